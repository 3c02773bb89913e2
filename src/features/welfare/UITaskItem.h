// UITaskItem: one row of the task popup's lists (710 x 110, anchor (0, 0.5)):
// the task's picture, name, award text, a progress bar with its count, and
// the row button: go to the task (running), claim its award (claimable) or
// the claimed look (claimed, no touch).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "web/class_global_web_data.h"

class UIButtonEx;

class UITaskItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 710;
    static constexpr float kHeight = 110;
    // The resource package of the task pictures.
    static constexpr int kLogoPackage = 5000;

    static UITaskItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UITaskItem"; }

    // Shows the task (a copy is kept).
    void setData(const struct_task_data& task);
    struct_task_data getData() const { return task_; }

    // The row button's touch: go, claim or nothing by the task's status.
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The percent the bar shows for a count of a target: 0 hides the bar, 1
    // shows as 2, above 99 as 100.
    static int shown_percent(int current, int target);
    // The package file of a task picture name, or "" when the name cannot
    // name a file of that package (empty, absolute, a ".." segment, a
    // backslash).
    static std::string logo_file(const std::string& logo_url);
    // The award text with every two-character "\n" read as ",".
    static std::string award_text(const std::string& reward_name);

    engine::ui::ImageView* get_logo() const { return logo_; }
    engine::ui::Text* get_name_label() const { return name_; }
    engine::ui::Text* get_award_label() const { return award_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_count_label() const { return count_; }
    UIButtonEx* get_button() const { return button_; }
    engine::ui::TextBMFont* get_caption() const { return caption_; }

private:
    struct_task_data task_;
    engine::ui::ImageView* logo_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* award_ = nullptr;
    engine::ui::ImageView* bar_back_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    UIButtonEx* button_ = nullptr;
    engine::ui::TextBMFont* caption_ = nullptr;
};
