// UINodeTaskItem: one row of a lobby page's task list (UINodeTaskPanel): the
// task's name, its progress while it runs, the claim button while its award
// is claimable, the claimed stamp once claimed, and its award icons.
// UINodeTaskAwardItem: one award icon of a row (90 x 30) with its count.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/row_pool.h"
#include "web/class_global_web_data.h"

class UILabelEx;

class UINodeTaskAwardItem : public engine::ui::Layout {
public:
    static constexpr float kWidth = 90;
    static constexpr float kHeight = 30;

    static UINodeTaskAwardItem* create();
    bool init() override;
    using engine::ui::Layout::init;
    std::string getDescription() const override { return "UINodeTaskAwardItem"; }
    // The icon "scene_room/nodetask/prop_{ID}.png" and the decimal count.
    void init(int prop_id, int count);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_count() const { return count_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* count_ = nullptr;
};

class UINodeTaskItem : public UIButtonEx {
public:
    static constexpr int kSpareAwards = 3;

    static UINodeTaskItem* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UINodeTaskItem"; }

    // Fills the row from the web task list: 1, or 0 when the list has no
    // task of that id or the task has no target.
    int initNodeTaskItem(int task_id);
    void on_btn_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_task_id() const { return task_id_; }
    const struct_task_data& get_task() const { return task_; }
    UILabelEx* get_name_label() const { return name_; }
    engine::ui::ImageView* get_progress_caption() const { return caption_; }
    engine::ui::ImageView* get_progress_back() const { return bar_back_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_count_label() const { return count_; }
    UIButtonEx* get_claim_button() const { return claim_; }
    engine::ui::ImageView* get_claimed_stamp() const { return stamp_; }
    const std::vector<UINodeTaskAwardItem*>& get_awards() const { return awards_.rows(); }

private:
    int task_id_ = 0;
    struct_task_data task_;
    UILabelEx* name_ = nullptr;
    engine::ui::ImageView* caption_ = nullptr;
    engine::ui::ImageView* bar_back_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    UIButtonEx* claim_ = nullptr;
    engine::ui::ImageView* stamp_ = nullptr;
    // The award pictures, in placing order; hidden ones are kept for the
    // next task.
    row_pool<UINodeTaskAwardItem> awards_;
    // Makes an award picture on the row.
    UINodeTaskAwardItem* make_award();
};
