#include "features/welfare/lobby_welfare_calls.h"

#include <string>

#include "features/feature_calls.h"

void UINewbieTaskEx::ShowNewbieTask(int mode) {
    feature_calls::record("UINewbieTaskEx::ShowNewbieTask(" + std::to_string(mode) + ")");
}
void UITask::ShowTask() { feature_calls::record("UITask::ShowTask()"); }
void UIWelfareCenter::ShowWelfareCenter() { feature_calls::record("UIWelfareCenter::ShowWelfareCenter()"); }
bool UIWelfareCenter::get_red_point_status() { return false; }
void UIMonthToken::ShowMonthToken() { feature_calls::record("UIMonthToken::ShowMonthToken()"); }
void UIGrowthFund::ShowGrowthFund() { feature_calls::record("UIGrowthFund::ShowGrowthFund()"); }
void UIMoneyBox::ShowMoneyBox() { feature_calls::record("UIMoneyBox::ShowMoneyBox()"); }
void UIMoneyBoxNew::ShowMoneyNewBox() { feature_calls::record("UIMoneyBoxNew::ShowMoneyNewBox()"); }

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
    std::string ids;
    for (size_t i = 0; i < task_ids_.size(); ++i) ids += (i == 0 ? "" : ",") + std::to_string(task_ids_[i]);
    feature_calls::record("UINodeTaskPanel::create(" + std::to_string(width) + "," + std::to_string(height) + ",[" +
                          ids + "])");
    return true;
}

void UINodeTaskPanel::enter() { feature_calls::record("UINodeTaskPanel::enter()"); }
void UINodeTaskPanel::leave() { feature_calls::record("UINodeTaskPanel::leave()"); }
