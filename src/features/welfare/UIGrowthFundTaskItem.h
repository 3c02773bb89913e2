// UIGrowthFundTaskItem: one of the growth fund's three task rows: the
// task's description, a progress bar with its counts and a button that
// claims the task's experience once it is claimable. A claimable task shown
// here writes today's day into "growth_fund_task_<user>_<task>", so that the
// lobby queues the fund at most once a day per claimable task.
//
// Thread safety: main thread only.
#pragma once

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "ui/kit/web_call.h"
#include "web/class_global_web_data.h"

class UIButtonEx;

class UIGrowthFundTaskItem : public engine::ui::ImageView {
public:
    static constexpr float kTextSize = 20;

    static UIGrowthFundTaskItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIGrowthFundTaskItem"; }

    void set_data(struct_task_data task);
    void request_task_award(int task_id);
    // The reply's task is the call's tag: the task the request claimed.
    void on_http_task_award(const hall_reply::web_reply& reply);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const struct_task_data& get_task() const { return task_; }
    engine::ui::Text* get_desc_label() const { return desc_; }
    engine::ui::Text* get_count_label() const { return count_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    UIButtonEx* get_button() const { return button_; }
    // The picture the button shows now (empty until a task set one).
    const std::string& get_button_picture() const { return button_picture_; }

private:
    struct_task_data task_;
    engine::ui::Text* desc_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    UIButtonEx* button_ = nullptr;
    std::string button_picture_;
    web_call claim_call_{this};
};
