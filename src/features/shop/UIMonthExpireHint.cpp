#include "features/shop/UIMonthExpireHint.h"

void UIMonthExpireHint::ShowMonthExpireHint(int right) {
    show<UIMonthExpireHint>("UIMonthExpireHint", call_text("ShowMonthExpireHint", right));
}
