// UIHinting: the application's toast, a short text on a stretchable plate
// that pops up 110 points above the centre of the screen, stays 2 s, then
// rises and fades away (2.6 s in all). One at a time: a text that comes while
// one shows is dropped. It is not a view of the view base: it never blocks
// the wait-visible queue and never takes the back key.
//
// One toast per scene, built on first use on the current main layer (the
// old one hangs under the old scene and goes with it).
//
// Every ShowHinting call is also recorded, in order, whether its text was
// shown or dropped, so that callers can be tested for what they asked (the
// latest kMaxLogged calls are kept).
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"

class UILabelEx;

class UIHinting : public engine::ui::Layout {
public:
    static constexpr float kFontSize = 24;
    static constexpr int kZAbovePopups = 10;
    static constexpr float kRise = 110;          // plate's centre above the screen's
    static constexpr float kRiseEnd = 220;       // where it ends its rise
    static constexpr int kMaxLineWidth = 500;    // lines are broken beyond this
    static constexpr float kNarrowWidth = 380;   // up to this: the standard plate
    static constexpr float kStandardPlate = 406;
    static constexpr float kWidePlate = 530;
    static constexpr float kPlateMargin = 20;
    static constexpr float kFadeInSeconds = 0.1f;
    static constexpr float kStaySeconds = 2.0f;
    static constexpr float kLeaveSeconds = 0.5f;

    UIHinting();
    ~UIHinting() override;

    // Gets or creates the toast on the current main layer, raises it above
    // the next popups and shows the text; swallow makes it take every touch
    // until it ends. Does nothing when the toast cannot be built.
    static void ShowHinting(std::string text, bool swallow);
    // The toast of the current scene, built when missing; null without a
    // main layer. Neither raises nor shows it.
    static UIHinting* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIHinting"; }

    // Shows the text unless a toast runs (then the text is dropped); true
    // in both cases.
    bool show(std::string text, bool swallow);
    void on_show_start() {}
    void on_show_end();

    engine::ui::ImageView* get_plate() const { return plate_; }
    UILabelEx* get_text() const { return text_; }

    // One recorded ShowHinting call.
    struct shown_call {
        std::string text;
        bool swallow;
    };
    // The latest calls (at most kMaxLogged), oldest first; cleared by
    // clear_shown().
    static constexpr size_t kMaxLogged = 64;
    static const std::vector<shown_call>& shown();
    static void clear_shown();

private:
    engine::ui::ImageView* plate_ = nullptr;
    UILabelEx* text_ = nullptr;
};
