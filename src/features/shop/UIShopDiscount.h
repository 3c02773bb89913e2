// UIShopDiscount: the shop's discount page (tag 4) where payment by ingots
// is off (second module word without bit 0x200000; with it the shop builds
// UIShopDiscountEx). Under the title "特惠" it shows the day's two gift packs
// (a tap opens their details), the daily luck bag with its claim (URL id
// 124), and the flash sale: its time, a countdown to its start or end, and
// four cards whose tap checks the sale rules and hands the pack's product to
// the payment popup, whose verdict alone counts.
//
// Everything shown comes from the web-data service's discount data (URL id
// 123), asked for and redrawn as shop_discount_page says.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/shop/shop_discount_page.h"

class UIShopDiscount : public shop_discount_page {
public:
    std::string getDescription() const override { return "UIShopDiscount"; }

    void reload_data() override;
    void on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

protected:
    void request_data() override;
    int lottery_id() const override;
    void request_after_claim() override;
};
