/*
 * Opens this popup by class name, passing along its own text.
 */
#include "features/welfare/UIMoneyBoxNew.h"

UIBaseView* UIMoneyBoxNew::Instance() { return instance<UIMoneyBoxNew>("UIMoneyBoxNew"); }

void UIMoneyBoxNew::ShowMoneyNewBox() {
    show<UIMoneyBoxNew>("UIMoneyBoxNew", call_text("ShowMoneyNewBox"));
}
