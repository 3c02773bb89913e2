// The runner's popup rows of welfare and tasks (see popup_rows.h).
#include "popup_rows.h"

#include "engine/actions.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/welfare/UIGrowthFundHelp.h"
#include "features/welfare/UIWelfareCenter.h"
#include "popup_tour.h"

#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "features/welfare/UITokenHint.h"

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
        // (which the tour closes) and closes itself once the picture is taken.
        {"growthfundhelp",
         [] {
             UIGrowthFund::ShowGrowthFund();
             UIGrowthFundHelp::ShowGrowthFundHelp();
             UIGrowthFundHelp* view = UIGrowthFundHelp::Instance();
             if (view == nullptr) return;
             view->runAction(engine::Sequence::create(
                 engine::DelayTime::create(static_cast<float>(popup_tour::kShotSeconds) + 0.2f),
                 engine::CallFunc::create(
                     [view] { view->on_btn_close(nullptr, engine::ui::Widget::TouchEventType::ENDED); })));
         }},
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
