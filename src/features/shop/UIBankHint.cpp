#include "features/shop/UIBankHint.h"

void UIBankHint::ShowBankHint() {
    show<UIBankHint>("UIBankHint", call_text("ShowBankHint"));
}
