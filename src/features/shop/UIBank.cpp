#include "features/shop/UIBank.h"

void UIBank::ShowBank() {
    show<UIBank>("UIBank", call_text("ShowBank"));
}
