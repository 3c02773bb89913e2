// UIChangeName: the rename popup. The player types a new nickname and picks
// a sex (one of two check boxes shows its hook); OK checks the text and
// sends both (URL id 57). A success stores the nickname and sex that were
// sent, the rename right 0x1000000 and the new nickname in the stored
// account list, and asks for fresh own data.
//
// The nickname and sex travel with the request and come back on its reply,
// so a reply that arrives after the busy overlay's lock has lifted (and the
// box was edited meanwhile) stores what the server saw.
//
// One popup per main layer; it keeps its text between showings.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIEditBox;

class UIChangeName : public UIPopups {
public:
    // The longest nickname in UTF-8 bytes (8 Chinese characters).
    static constexpr size_t kMaxNicknameBytes = 24;
    // Own-right bit of a nickname changed once.
    static constexpr uint32_t kRenamedRight = 0x1000000;
    // Feature bit that shows the second hint at the bottom.
    static constexpr uint32_t kHintModule = 0x10000;
    static constexpr int kBoy = 1;
    static constexpr int kGirl = 0;

    UIChangeName() = default;
    ~UIChangeName() override;
    bool init() override;
    std::string getDescription() const override { return "UIChangeName"; }

    // The popup of the current main layer, made (hidden) when missing; null
    // without a main layer. Neither raises nor shows it.
    static UIChangeName* Instance();
    // Opens the popup at the next z-order with the hooks of the own sex.
    static void ShowChangeName();
    // Sets the hooks from the own sex and shows the popup.
    void show();

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_change_data(const hall_reply::web_reply& reply);

    // The first failing check of a typed nickname (UTF-8), "" when it passes.
    static std::string nickname_error(const std::string& text);
    // 1 while the boy hook shows, else 0.
    int chosen_sex() const;

    UIEditBox* get_edit_box() const { return edit_; }
    UIButtonEx* get_boy_box() const { return boy_box_; }
    UIButtonEx* get_girl_box() const { return girl_box_; }
    engine::ui::ImageView* get_boy_hook() const { return boy_hook_; }
    engine::ui::ImageView* get_girl_hook() const { return girl_hook_; }
    UIButtonEx* get_ok() const { return ok_; }
    engine::ui::ImageView* get_bottom_hint() const { return bottom_hint_; }

private:
    void set_hooks(int sex);
    UIButtonEx* add_sex_box(const engine::Vec2& position, const char* caption, const char* picture,
                            engine::ui::ImageView*& hook);

    UIEditBox* edit_ = nullptr;
    UIButtonEx* boy_box_ = nullptr;
    UIButtonEx* girl_box_ = nullptr;
    engine::ui::ImageView* boy_hook_ = nullptr;
    engine::ui::ImageView* girl_hook_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    engine::ui::ImageView* bottom_hint_ = nullptr;
    web_call change_call_{this};
};
