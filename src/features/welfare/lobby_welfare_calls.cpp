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
