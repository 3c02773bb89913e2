// UINodeTaskPanel: the task list of a lobby page (a game's node view): one
// row per task the node names, claimable first, then running, then claimed,
// 80 apart in a scrolling list; the empty-list picture when none of the
// node's tasks has a target. Rows are made once, at creation, and the list
// refreshes on every change of the web task list.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

class UINodeTaskItem;

class UINodeTaskPanel : public engine::ui::Layout {
public:
    static constexpr float kRowSpacing = 80;
    static constexpr float kInnerWidth = 330;

    UINodeTaskPanel();
    ~UINodeTaskPanel() override;

    static UINodeTaskPanel* create(int width, int height, std::vector<int> task_ids);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> task_ids);
    std::string getDescription() const override { return "UINodeTaskPanel"; }
    void enter() {}
    void leave() {}
    void setTouchEnabled(bool enabled) override;
    // The panel keeps its anchor (0, 0).
    void setAnchorPoint(const engine::Vec2&) override {}
    void on_update_task_data(engine::Ref* object = nullptr);

    const std::vector<int>& get_task_ids() const { return task_ids_; }
    const std::vector<UINodeTaskItem*>& get_rows() const { return rows_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_empty_picture() const { return empty_; }

private:
    std::vector<int> task_ids_;
    std::vector<UINodeTaskItem*> rows_;  // one per id, in the order made
    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ImageView* empty_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    bus_listening listening_{this};
};
