#include "features/welfare/UINodeTaskPanel.h"

#include "features/feature_stand_in.h"

UINodeTaskPanel* UINodeTaskPanel::create(int width, int height, std::vector<int> task_ids) {
    auto* panel = new UINodeTaskPanel();
    if (!panel->init(width, height, std::move(task_ids))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UINodeTaskPanel::init(int width, int height, std::vector<int> task_ids) {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    task_ids_ = std::move(task_ids);
    std::string ids = "[";
    for (size_t i = 0; i < task_ids_.size(); ++i) ids += (i == 0 ? "" : ",") + std::to_string(task_ids_[i]);
    feature_stand_in::keep("UINodeTaskPanel", feature_stand_in::call_text("create", width, height, ids + "]"));
    return true;
}

void UINodeTaskPanel::enter() { feature_stand_in::keep("UINodeTaskPanel", feature_stand_in::call_text("enter")); }
void UINodeTaskPanel::leave() { feature_stand_in::keep("UINodeTaskPanel", feature_stand_in::call_text("leave")); }
