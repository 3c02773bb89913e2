#include "features/welfare/UIMonthToken.h"

UIBaseView* UIMonthToken::Instance() { return instance<UIMonthToken>("UIMonthToken"); }

void UIMonthToken::ShowMonthToken() {
    show<UIMonthToken>("UIMonthToken", call_text("ShowMonthToken"));
}
