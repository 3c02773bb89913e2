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

welfare_seam_view::~welfare_seam_view() {
    if (slot_ != nullptr && *slot_ == this) *slot_ = nullptr;
}

bool welfare_seam_view::init() {
    if (!UIBaseView::init()) return false;
    setVisible(false);
    setTouchEnabled(false);
    schedule(&welfare_seam_view::on_tick, 0.0f);
    return true;
}

void welfare_seam_view::on_tick(float) {
    if (!isVisible()) return;
    feature_calls::record(name_ + " shown");
    setVisible(false);
}

bool welfare_seam_view::on_key_back_clicked() {
    setVisible(false);
    return false;
}

namespace {
// One hidden stand-in per popup, kept while it hangs under the main layer.
UIBaseView* seam_instance(const char* name, welfare_seam_view*& slot) {
    feature_calls::record(std::string(name) + "::Instance()");
    if (slot != nullptr && UIBaseView::is_under_main(slot)) return slot;
    if (UIBaseView::main_root() == nullptr) return nullptr;
    auto* view = new welfare_seam_view(name, &slot);
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    slot = view;
    UIBaseView::attach_to_main(view);
    return view;
}
welfare_seam_view* g_month_token = nullptr;
welfare_seam_view* g_growth_fund = nullptr;
welfare_seam_view* g_money_box = nullptr;
welfare_seam_view* g_money_box_new = nullptr;
}  // namespace

UIBaseView* UIMonthToken::Instance() { return seam_instance("UIMonthToken", g_month_token); }
UIBaseView* UIGrowthFund::Instance() { return seam_instance("UIGrowthFund", g_growth_fund); }
UIBaseView* UIMoneyBox::Instance() { return seam_instance("UIMoneyBox", g_money_box); }
UIBaseView* UIMoneyBoxNew::Instance() { return seam_instance("UIMoneyBoxNew", g_money_box_new); }
