// The runner's popup rows of shop and payment (see popup_rows.h).
#include "popup_rows.h"

#include "features/shop/UIPropBuy.h"
#include "features/shop/UIShop.h"

namespace {

// The shop opened on a page, as the lobby's openers do.
void open_shop_page(int page) {
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(page);
}

}  // namespace

std::vector<popup_row> shop_popup_rows() {
    return {
        {"shop-gold", [] { open_shop_page(UIShop::kTagGold); }},
        {"shop-ingot", [] { open_shop_page(UIShop::kTagIngot); }},
        {"shop-prop", [] { open_shop_page(UIShop::kTagProp); }},
        // The first product of the sample prop shop.
        {"propbuy", [] { UIPropBuy::ShowPropBuy(1); }},
    };
}
