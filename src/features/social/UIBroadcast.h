// UIBroadcast: the broadcast history, a modal popup that lists horn
// messages, oldest at the top and newest at the bottom, in a vertically
// scrolling view. Each line is a rich text; a tap on a line posts its action
// as a task command and clicks.
//
// Built the first time it is shown in a scene, it copies the push client's
// message history; from then on, as a push listener, it appends every new
// pushed message, also while hidden (a hidden popup lays its lines out when
// it is shown next). Closing only hides it; a new scene builds a new popup.
//
// In the game scene a tap leaves alone the two actions "opend:4" and
// "opend:22": no interpreter knows them, and the lobby popups they stand
// for do not open in a game.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "net/class_push_callback.h"
#include "ui/kit/UIPopups.h"

class UIRichText;

class UIBroadcast : public UIPopups, public class_push_callback {
public:
    static constexpr float kWidth = 876;
    static constexpr float kHeight = 580;
    static constexpr float kViewWidth = 794;
    static constexpr float kViewHeight = 434;
    static constexpr float kViewX = -397;
    static constexpr float kViewY = -241;
    // The inner area's width (the lines wrap at the view's width).
    static constexpr float kInnerWidth = 700;
    static constexpr float kFontSize = 24;
    static constexpr float kLineHeight = 25;
    // Gap below every line, and the inset of a line from the area's top-left.
    static constexpr int kLineGap = 20;
    static constexpr float kLineInset = 2;
    // The scene number of the game scene.
    static constexpr int kGameScene = 4;

    UIBroadcast();
    ~UIBroadcast() override;

    // Opens the popup, building it first in a new scene.
    static void ShowBroadcast();
    // The popup under the main layer, built when missing; neither raised
    // nor shown.
    static UIBroadcast* Instance();
    void show_broadcast();

    bool init() override;
    std::string getDescription() const override { return "UIBroadcast"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& code, std::string& text) override {
        code = 0;
        text.clear();
        return true;
    }

    void on_push_message(std::string text, std::string action) override;
    void on_push_bugle(std::string text, std::string action) override;

    // Adds one line at the bottom.
    void insert_message(std::string text, std::string action);
    // Stacks the lines from the top of the inner area, 20 points apart.
    void layout();
    void on_touch_event(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ScrollView* get_scroll_view() const { return scroll_; }
    const std::vector<engine::ui::ImageView*>& get_lines() const { return lines_; }
    int get_total_height() const { return total_height_; }
    // The rich text of a line.
    static UIRichText* text_of(engine::ui::ImageView* line);

private:
    engine::ui::ScrollView* scroll_ = nullptr;
    std::vector<engine::ui::ImageView*> lines_;
    int total_height_ = 0;
};
