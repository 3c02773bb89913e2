// UIShopDiscountEx: the shop's discount page (tag 4) where payment by ingots
// is on (second module word bit 0x200000). It shows the screen of
// UIShopDiscount, fed differently:
// - the gift packs are today's two ids of the discount configuration
//   (weekday of the server time, Sunday 7), chosen once when the page is
//   built; with fewer than two ids both keep the empty-pack picture;
// - the flash-sale cards are the configured sale ids that the sale-window
//   reply (URL id 153) lists, the first four with a shop product (the id
//   3035 is left out while group prop 220001 has value 1);
// - masks follow the purchase counts and each product's own sale window,
//   the luck bag the draw reply (URL id 154); the claim uses the
//   configuration's luck-bag id;
// - cards are paid with ingots (UIPayByIngot), whose verdict alone counts.
//
// A card tap on a product without a purchase limit (purchase_times 0) goes
// on to the stock check and the ingot payment, as its unmasked card shows.
// A card whose own window is closed while the sale runs answers with the
// not-in-time toast and starts no payment.
//
// The countdown, the 60 s refresh while entered and the stop after a sale
// that has run out twice are those of shop_discount_page.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "features/shop/shop_discount_page.h"

class UIShopDiscountEx : public shop_discount_page {
public:
    // The product left out while the group prop has the value below.
    static constexpr int kNewcomerPack = 3035;
    static constexpr uint32_t kNewcomerProp = 220001;
    static constexpr int64_t kNewcomerPropOn = 1;

    // The page, then today's gift packs.
    bool init() override;
    std::string getDescription() const override { return "UIShopDiscountEx"; }

    void reload_data() override;
    void on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

protected:
    void request_data() override;
    int lottery_id() const override;
    void request_after_claim() override;
};
