#include "features/welfare/UIGrowthFund.h"

UIBaseView* UIGrowthFund::Instance() { return instance<UIGrowthFund>("UIGrowthFund"); }

void UIGrowthFund::ShowGrowthFund() {
    show<UIGrowthFund>("UIGrowthFund", call_text("ShowGrowthFund"));
}
