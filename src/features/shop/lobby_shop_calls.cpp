#include "features/shop/lobby_shop_calls.h"

#include "features/feature_calls.h"

void UIBank::ShowBank() { feature_calls::record("UIBank::ShowBank()"); }

void UIBankHint::ShowBankHint() { feature_calls::record("UIBankHint::ShowBankHint()"); }
