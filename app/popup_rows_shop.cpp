// The runner's popup rows of shop and payment (see popup_rows.h).
#include "popup_rows.h"

#include "core/class_global_data.h"
#include "engine/ui/ui_testing.h"
#include "features/shop/UIBank.h"
#include "features/shop/UIBankHint.h"
#include "features/shop/UIFightFail.h"
#include "features/shop/UIFightFailHint.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIDiscountHelp.h"
#include "features/shop/UIMonthExpireHint.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPropBuy.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"

namespace {

// Product types of the configuration.
constexpr int kGoldProduct = 1;
// The month-card right the sample account demo1 holds.
constexpr int kSampleMonthCard = 101007;
// Sample discount packs: gold and a timed right; five contents.
constexpr int kTwoContentsPack = 3031;
constexpr int kFiveContentsPack = 3033;

// The shop opened on a page, as the lobby's openers do.
void open_shop_page(int page) {
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(page);
}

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

// The relief offer the sample game leaves after a lost round, and the
// hint's shortfall beyond the own ingots.
constexpr const char kSampleReliefOffer[] = "{\"id\":\"duel106_relief\",\"cost\":20,\"gold\":50000}";
constexpr int kSampleShortfall = 5;

void open_relief_offer() {
    get_share_global_data()->set_config_value(UIFightFail::kOfferSetting, kSampleReliefOffer);
    UIFightFail::ShowFightFail();
}

void open_relief_hint() {
    UIFightFailHint::ShowFightFailHint(static_cast<int>(get_share_global_data()->get_self_ingot()) + kSampleShortfall);
}

// The bank with its help opened by the "?" button, tapped as the player
// taps it: once the popup has grown to its size and its balance query has
// answered (until then the busy overlay takes every touch).
constexpr const char kHelpTapKey[] = "bankhelp_tap";

void open_bank_help() {
    UIBank::ShowBank();
    UIBank* bank = UIBank::Instance();
    if (bank == nullptr) return;
    bank->schedule(
        [bank](float) {
            if (bank->is_busy() || bank->get_back()->getNumberOfRunningActions() > 0) return;
            bank->unschedule(kHelpTapKey);
            engine::testing::tapWidget(bank->get_help_button());
        },
        kHelpTapKey);
}

}  // namespace

std::vector<popup_row> shop_popup_rows() {
    return {
        {"shop-gold", [] { open_shop_page(UIShop::kTagGold); }},
        {"shop-ingot", [] { open_shop_page(UIShop::kTagIngot); }},
        {"shop-prop", [] { open_shop_page(UIShop::kTagProp); }},
        {"shop-month", [] { open_shop_page(UIShop::kTagMonth); }},
        // The first product of the sample prop shop.
        {"propbuy", [] { UIPropBuy::ShowPropBuy(1); }},
        {"UIPay", open_pay},
        {"UISimpleShop", [] { UISimpleShop::ShowSimpleShopWithID("3006", "首充礼包", false); }},
        {"UIMonthExpireHint", [] { UIMonthExpireHint::ShowMonthExpireHint(kSampleMonthCard); }},
        {"bank", [] { UIBank::ShowBank(); }},
        {"bankhelp", open_bank_help},
        {"bankhint", [] { UIBankHint::ShowBankHint(); }},
        {"fightfail", open_relief_offer},
        {"fightfailhint", open_relief_hint},
        // The discount page (the group-prop form for accounts with payment
        // by ingots), the details of a sample pack of two and of five
        // contents, and the flash-sale help.
        {"shop-discount", [] { open_shop_page(UIShop::kTagDiscount); }},
        {"discountdetails", [] { UIDiscountDetails::ShowDiscountDetails(kTwoContentsPack, true); }},
        {"discountdetails-5", [] { UIDiscountDetails::ShowDiscountDetails(kFiveContentsPack, true); }},
        {"discounthelp", [] { UIDiscountHelp::ShowDiscountHelp(); }},
    };
}
