#include "features/tester/UIBeta.h"

namespace {
std::vector<std::string>& beta_calls() {
    static std::vector<std::string> calls;
    return calls;
}
int g_operation_shown = 0;
}  // namespace

void UIBeta::ShowBeta() { beta_calls().push_back("ShowBeta"); }

void UIBeta::on_uilogon_result(std::string account, std::string) {
    beta_calls().push_back("on_uilogon_result:" + account);
}

const std::vector<std::string>& UIBeta::calls() { return beta_calls(); }

void UIBeta::clear_calls() { beta_calls().clear(); }

void UIBetaOperation::ShowBetaOperation() { ++g_operation_shown; }

int UIBetaOperation::shown_count() { return g_operation_shown; }

void UIBetaOperation::clear_calls() { g_operation_shown = 0; }
