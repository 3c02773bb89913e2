/*
 * Opens this popup by its class name through shared templates.
 */
#include "features/welfare/UIMoneyBox.h"

UIBaseView* UIMoneyBox::Instance() { return instance<UIMoneyBox>("UIMoneyBox"); }

void UIMoneyBox::ShowMoneyBox() {
    show<UIMoneyBox>("UIMoneyBox", call_text("ShowMoneyBox"));
}
