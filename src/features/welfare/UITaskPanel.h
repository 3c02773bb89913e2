// UITaskPanel: the list of one task group of the task popup (736 x 520): its
// tasks in rows, claimable first, then running, then claimed; the group's
// empty-list picture and its reset-time text. Rows are pooled.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/row_pool.h"
#include "web/class_global_web_data.h"

class UITaskItem;

class UITaskPanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 520;
    static constexpr float kListWidth = 710;
    // The list's height beside the guide row (style 1) and alone.
    static constexpr float kListHeightWithGuides = 325;
    static constexpr float kListHeight = 435;
    static constexpr float kRowSpacing = 110;

    static UITaskPanel* create();
    bool init() override;
    std::string getDescription() const override { return "UITaskPanel"; }

    void set_task_module_id(int label);
    int get_task_module_id() const { return label_; }
    // 1: the shorter list that leaves room for the guide row; else the tall one.
    void set_task_panel_style(int style);
    void updata_panel();

    // Status 4 removes the task; another status is taken by the first task
    // of that id; then the panel is laid out again.
    void set_task_status(int task_id, int status);
    void on_task_call_back(int task_id, int status) { set_task_status(task_id, status); }
    // 0 removes every task, else the first of that id; the list goes to its top.
    void clear_item(int task_id);
    void add_item(const struct_task_data& task) { tasks_.push_back(task); }
    int get_task_count() const { return static_cast<int>(tasks_.size()); }
    // 1 when a task is claimable.
    int tips() const;
    UITaskItem* get_a_item();

    const std::vector<struct_task_data>& get_tasks() const { return tasks_; }
    const std::vector<UITaskItem*>& get_rows() const { return rows_.rows(); }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_empty_picture() const { return empty_; }
    engine::ui::Text* get_reset_label() const { return reset_; }

private:
    int label_ = 0;
    std::vector<struct_task_data> tasks_;
    // The rows, in placing order; the newest hidden row is reused first.
    row_pool<UITaskItem> rows_{row_pool<UITaskItem>::reuse::newest_first};
    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::ImageView* empty_ = nullptr;
    engine::ui::Text* reset_ = nullptr;
};
