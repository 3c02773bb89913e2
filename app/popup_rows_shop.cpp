// The runner's popup rows of shop and payment (see popup_rows.h).
#include "popup_rows.h"

#include "core/class_global_data.h"
#include "features/shop/UIMonthExpireHint.h"
#include "features/shop/UIPay.h"
#include "features/shop/UISimpleShop.h"

namespace {

// Product types of the configuration.
constexpr int kGoldProduct = 1;
// The month-card right the sample account demo1 holds.
constexpr int kSampleMonthCard = 101007;

// The payment of the first gold product of the configuration.
void open_pay() {
    struct_product_data product;
    for (const struct_product_data& p : get_share_global_data()->products) {
        if (p.type == kGoldProduct) {
            product = p;
            break;
        }
    }
    UIPay::ShowPay(product, "");
}

}  // namespace

std::vector<popup_row> shop_popup_rows() {
    return {
        {"UIPay", open_pay},
        {"UISimpleShop", [] { UISimpleShop::ShowSimpleShopWithID("3006", "首充礼包", false); }},
        {"UIMonthExpireHint", [] { UIMonthExpireHint::ShowMonthExpireHint(kSampleMonthCard); }},
    };
}
