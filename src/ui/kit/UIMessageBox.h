// UIMessageBox: the modal question or notice box: a message, one or two
// buttons, and a result delivered to a handler of the caller with a
// caller-chosen integer and pointer. Each ShowMessageBox builds a new box on
// the current main layer, above the earlier ones; a closing button hides the
// box, its handler runs once the closing animation has ended (0.15 s), and
// the box then removes itself. Neither the close button nor the back key
// closes a box; the topmost box swallows the back key.
//
// Kinds (which buttons show, what a press does):
//   0: OK at (0, -110); OK closes, then its handler.
//   1: OK at (-140, -110), Cancel at (140, -110); both close, then handler.
//   2: OK at (0, -110); OK calls its handler at once, the box stays.
//   3: as 1, but OK calls at once and the box stays.
//   4: as 1, but Cancel calls at once and the box stays.
//   5: as 1, both call at once and the box stays.
//   other: OK at (0, -140); OK closes, then its handler.
//
// Handler targets: a target that is not an ancestor of the box is retained
// while the box lives, so a handler never runs on a freed object; a target
// that holds the box in its tree cannot outlive it anyway (and retaining it
// would keep both alive for ever).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

// A handler of a box: a member function of the target taking (user integer,
// user pointer).
using SEL_MessageBox = void (engine::Ref::*)(int, void*);
template <typename T>
SEL_MessageBox messagebox_selector(void (T::*member)(int, void*)) {
    return static_cast<SEL_MessageBox>(member);
}

class UIMessageBox : public UIPopups {
public:
    static constexpr float kWidth = 592;
    static constexpr float kHeight = 391;
    static constexpr float kTitleInset = 27;
    static constexpr float kMessageFontSize = 30;
    static constexpr float kMessageWidth = 500;
    static constexpr float kMessageHeight = 172;
    static constexpr float kMessageY = 23;
    static constexpr float kButtonY = -110;
    static constexpr float kButtonX = 140;
    static constexpr float kOtherKindY = -140;
    static constexpr float kHiddenCancelY = -82;

    enum pending_result { kNone = 0, kOk = 1, kCancel = 2 };

    UIMessageBox() = default;
    ~UIMessageBox() override;

    // A new box on the current main layer, raised above every view so far,
    // filled and opened. Returns the box (owned by its parent), or null when
    // there is no main layer or it cannot be built.
    static UIMessageBox* ShowMessageBox(std::string text, std::string title, int kind, std::string ok_text,
                                        std::string cancel_text, engine::Ref* ok_target, SEL_MessageBox ok_handler,
                                        engine::Ref* cancel_target, SEL_MessageBox cancel_handler, int user_int,
                                        void* user_ptr);

    bool init() override;
    std::string getDescription() const override { return "UIMessageBox"; }
    std::string page_name() override { return getDescription(); }
    // id = the kind, text = the message in GBK.
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override { UIPopups::on_enter_start(); }
    void on_leave_finish() override;

    void show(std::string text, std::string title, int kind, std::string ok_text, std::string cancel_text,
              engine::Ref* ok_target, SEL_MessageBox ok_handler, engine::Ref* cancel_target,
              SEL_MessageBox cancel_handler, int user_int, void* user_ptr);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_cancel() const { return cancel_; }
    engine::ui::TextBMFont* get_ok_label() const { return ok_label_; }
    engine::ui::TextBMFont* get_cancel_label() const { return cancel_label_; }
    engine::ui::Text* get_message_label() const { return message_; }
    int get_kind() const { return kind_; }
    const std::string& get_title() const { return title_; }

private:
    // Whether a press of OK (true) or Cancel closes the box in this kind.
    bool ok_closes() const;
    bool cancel_closes() const;
    void call(engine::Ref* target, SEL_MessageBox handler);
    void hold_targets();
    void drop_targets();

    engine::ui::Text* message_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* cancel_ = nullptr;
    engine::ui::TextBMFont* ok_label_ = nullptr;
    engine::ui::TextBMFont* cancel_label_ = nullptr;
    engine::Ref* ok_target_ = nullptr;
    SEL_MessageBox ok_handler_ = nullptr;
    engine::Ref* cancel_target_ = nullptr;
    SEL_MessageBox cancel_handler_ = nullptr;
    int user_int_ = 0;
    void* user_ptr_ = nullptr;
    int kind_ = 0;
    std::string message_text_;
    std::string title_;
    int pending_ = kNone;
    // Targets this box retained (see the header comment).
    engine::Ref* held_[2] = {nullptr, nullptr};
};
