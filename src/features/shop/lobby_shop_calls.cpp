/*
 * Answers the lobby's calls to these popups by writing the call with its arguments as one line to
 * feature_calls, with no payment made. The Instance() methods return a feature_seam_view looked up
 * by the popup's name.
 */
#include "features/shop/lobby_shop_calls.h"

#include "core/class_global_data.h"
#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

void UIBank::ShowBank() { feature_calls::record("UIBank::ShowBank()"); }

void UIBankHint::ShowBankHint() { feature_calls::record("UIBankHint::ShowBankHint()"); }

feature_seam_view* UIPay::Instance() {
    feature_calls::record("UIPay::Instance()");
    return feature_seam_view::get("UIPay");
}
bool UIPay::ShowPay(struct_product_data product, std::string hint) {
    feature_calls::record("UIPay::ShowPay(" + product.id + "," + hint + ")");
    return true;
}
bool UIPay::ShowPay(std::string product_id, std::string hint, engine::Ref*, SEL_PayFunc, int value, std::string text) {
    struct_product_data product;
    // An unknown id returns before the record, so the log holds only calls whose product was
    // found. The target and selector are neither logged nor called.
    if (!get_share_global_data()->get_product_data_by_id(product, product_id)) return false;
    feature_calls::record("UIPay::ShowPay(" + product_id + "," + hint + "," + std::to_string(value) + "," + text + ")");
    return true;
}
feature_seam_view* UIFightFail::Instance() { return feature_seam_view::get("UIFightFail"); }
void UIMonthExpireHint::ShowMonthExpireHint(int right) {
    feature_calls::record("UIMonthExpireHint::ShowMonthExpireHint(" + std::to_string(right) + ")");
}
