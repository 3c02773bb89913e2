// UINewbieItemEx: one newbie task row (678 x 106): name, progress bar and
// count, award cells and one button that claims a claimable task through
// the web-data service; the winning row also shows its day picture.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "web/class_global_web_data.h"

class UIButtonEx;

class UINewbieItemEx : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 678;
    static constexpr float kHeight = 106;
    static constexpr int kHiddenProp = 1050;
    static constexpr int kStatusRunning = 1;
    static constexpr int kStatusClaimable = 2;
    static constexpr int kStatusClaimed = 4;

    static UINewbieItemEx* create();
    bool init() override;
    std::string getDescription() const override { return "UINewbieItemEx"; }

    void setData(const struct_task_data& task);
    struct_task_data getData() const { return task_; }
    void set_btnok_status(int status);
    void set_curr_day(int day);
    void light_action();
    void m_ptr_btn_ok_set_pic(const std::string& picture);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The bar's percent for a progress: 0 hides it, 1 shows 2.
    static int bar_percent(int current, int target);

    UIButtonEx* get_button() const { return ok_; }
    const std::string& get_button_picture() const { return ok_picture_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_progress_label() const { return progress_; }
    engine::ui::Text* get_title() const { return title_; }
    engine::ui::ScrollView* get_award_view() const { return awards_; }
    engine::ui::ImageView* get_day_image() const { return day_; }
    engine::ui::ImageView* get_light() const { return light_; }
    int get_curr_day() const { return curr_day_; }

private:
    engine::ui::Text* title_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* progress_ = nullptr;
    engine::ui::ScrollView* awards_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    std::string ok_picture_;
    engine::ui::ImageView* day_ = nullptr;
    engine::ui::ImageView* light_ = nullptr;
    struct_task_data task_;
    int curr_day_ = 0;
};
