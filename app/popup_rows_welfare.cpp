// The runner's popup rows of welfare and tasks (see popup_rows.h).
#include "popup_rows.h"

#include "features/welfare/UIGrowthFund.h"
#include "features/welfare/UIGrowthFundHelp.h"
#include "features/welfare/UIWelfareCenter.h"

#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "features/welfare/UITokenHint.h"

namespace {

void open_growth_fund_help() {
    UIGrowthFund::ShowGrowthFund();
    UIGrowthFundHelp::ShowGrowthFundHelp();
}

bool growth_fund_help_shown() {
    UIGrowthFundHelp* view = UIGrowthFundHelp::Instance();
    return view != nullptr && view->isVisibleInWorld();
}

void leave_growth_fund_help() {
    UIGrowthFundHelp* view = UIGrowthFundHelp::Instance();
    if (view != nullptr) view->on_btn_close(nullptr, engine::ui::Widget::TouchEventType::ENDED);
}

}  // namespace

std::vector<popup_row> welfare_popup_rows() {
    return {
        {"task", UITask::ShowTask},
        {"monthtoken", UIMonthToken::ShowMonthToken},
        {"tokenhelp", UIMonthTokenHelp::ShowTokenHelp},
        {"tokenhint", [] { UITokenHint::ShowTokenHint({{1, 105000}, {2, 45}, {1002, 8}}, {}, 24); }},
        {"newbie", [] { UINewbieTaskEx::ShowNewbieTask(-1); }},
        {"newbieflop", [] { UINewbieTaskEx::ShowNewbieTask(0); }},
        {"newbietask", [] { UINewbieTaskEx::ShowNewbieTask(2); }},
        {"growthfund", UIGrowthFund::ShowGrowthFund},
        // The purchase view is no popup of the kit: it opens over the fund
        // (which the tour closes as a view the row brought) and is looked at
        // as it shows, then closed by its close button.
        {"growthfundhelp", open_growth_fund_help, growth_fund_help_shown, leave_growth_fund_help},
        {"welfare", UIWelfareCenter::ShowWelfareCenter},
        // The welfare centre on its other tabs.
        {"welfarefree",
         [] {
             UIWelfareCenter::ShowWelfareCenter();
             if (UIWelfareCenter* centre = UIWelfareCenter::Instance()) centre->select_panel(1);
         }},
        {"welfarediscount",
         [] {
             UIWelfareCenter::ShowWelfareCenter();
             if (UIWelfareCenter* centre = UIWelfareCenter::Instance()) centre->select_panel(2);
         }},
    };
}
