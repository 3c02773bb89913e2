/*
 * Fills a fixed set of list rows from the shared web task data. Creation makes the rows hidden,
 * one per task id, and later refreshes only hide, refill and reposition them. A refresh runs once
 * at the end of init and again on the task message: it looks up the ids, keeps the tasks found
 * with a positive target count, and hands out rows from the front in status order. When nothing
 * qualifies, the empty picture stays up instead.
 */
#include "features/welfare/UINodeTaskPanel.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "features/welfare/UINodeTaskItem.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
const char* const kMsgTasks = "MSG_WEB_TASK_DATA_UPDATA";
// Statuses in the order the list shows them: claimable, running, claimed.
constexpr int kStatusOrder[] = {2, 1, 4};
// The list keeps 8 free on each side and 49 above it: a panel 400 high gives a list 335 high that
// spans 16 to 351.
constexpr float kListLeft = 8;
constexpr float kListBottom = 16;
constexpr float kListWidthInset = 16;
constexpr float kListHeightInset = 65;
constexpr float kEmptyDrop = 10;
}  // namespace

UINodeTaskPanel::UINodeTaskPanel() {
    listening_.listen(kMsgTasks, &UINodeTaskPanel::on_update_task_data);
}

UINodeTaskPanel::~UINodeTaskPanel() = default;

UINodeTaskPanel* UINodeTaskPanel::create(int width, int height, std::vector<int> task_ids) {
    auto* panel = new UINodeTaskPanel();
    // A failed init drops the creation reference, which frees the half-built panel; on success
    // autorelease hands it over, so the caller must add it to a parent or retain it.
    if (!panel->init(width, height, std::move(task_ids))) {
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UINodeTaskPanel::init(int width, int height, std::vector<int> task_ids) {
    if (!engine::ui::Layout::init()) return false;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    setSize(engine::Size(w, h));
    // The base version is called by name because the panel's own override does nothing.
    engine::ui::Layout::setAnchorPoint(engine::Vec2(0, 0));
    back_ = engine::ui::ImageView::create(popup_kit::common_file("scene_room/nodetask/back.png"));
    empty_ = engine::ui::ImageView::create(popup_kit::common_file("scene_room/nodetask/hint.png"));
    list_ = engine::ui::ScrollView::create();
    if (back_ == nullptr || empty_ == nullptr || list_ == nullptr) return false;
    back_->setScale9Enabled(true);
    back_->setSize(engine::Size(w, h));
    back_->setAnchorPoint(engine::Vec2(0, 0));
    back_->setPosition(engine::Vec2(0, 0));
    addChild(back_);
    empty_->setPosition(engine::Vec2(static_cast<float>(width / 2), static_cast<float>(height / 2) - kEmptyDrop));
    empty_->setVisible(false);
    addChild(empty_);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setClippingEnabled(true);
    list_->setBounceEnabled(true);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(w - kListWidthInset, h - kListHeightInset));
    list_->setInnerContainerSize(list_->getSize());
    list_->setPosition(engine::Vec2(kListLeft, kListBottom));
    addChild(list_);
    // The ids must be stored before the loop, which makes one row for each, and the refresh below
    // needs the pictures, the list and the rows in place.
    task_ids_ = std::move(task_ids);
    for (size_t i = 0; i < task_ids_.size(); ++i) {
        UINodeTaskItem* row = UINodeTaskItem::create();
        if (row == nullptr) return false;
        row->setVisible(false);
        list_->addChild(row);
        rows_.push_back(row);
    }
    on_update_task_data();
    return true;
}

void UINodeTaskPanel::setTouchEnabled(bool enabled) {
    engine::ui::Layout::setTouchEnabled(enabled);
    for (UINodeTaskItem* row : rows_) row->setTouchEnabled(enabled);
}

void UINodeTaskPanel::on_update_task_data(engine::Ref*) {
    empty_->setVisible(true);
    for (UINodeTaskItem* row : rows_) row->setVisible(false);
    class_global_web_data* web = get_share_global_web_data();
    std::vector<struct_task_data> qualifying;
    for (int id : task_ids_) {
        struct_task_data task;
        if (web->select_task_data(id, task) != 0 && task.complete_count > 0) qualifying.push_back(task);
    }
    if (qualifying.empty()) return;
    empty_->setVisible(false);
    // The content is never shorter than the view, so a few rows still start at the top. Three
    // tasks in a list 200 high give 240, with row bottoms at 160, 80 and 0.
    const float height =
        std::max(kRowSpacing * static_cast<float>(qualifying.size()), list_->getSize().height);
    list_->setInnerContainerSize(engine::Size(kInnerWidth, height));
    size_t next = 0;
    float y = height - kRowSpacing;
    for (int status : kStatusOrder) {
        for (const struct_task_data& task : qualifying) {
            // The second test keeps the index inside rows_, which never grows after init.
            if (task.status != status || next >= rows_.size()) continue;
            UINodeTaskItem* row = rows_[next++];
            row->setAnchorPoint(engine::Vec2(0, 0));
            row->setTag(task.task_id);
            row->setVisible(true);
            row->initNodeTaskItem(task.task_id);
            row->setPosition(engine::Vec2(0, y));
            y -= kRowSpacing;
        }
    }
}
