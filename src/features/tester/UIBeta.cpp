#include "features/tester/UIBeta.h"

void UIBeta::ShowBeta() { show<UIBeta>("UIBeta", call_text("ShowBeta")); }

void UIBeta::on_uilogon_result(std::string account, std::string) {
    keep("UIBeta", call_text("on_uilogon_result", account));
}
