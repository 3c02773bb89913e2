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
// that has run out twice are those of UIShopDiscount.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/http_client.h"
#include "features/shop/discount_page_parts.h"
#include "ui/kit/UIPopupItem.h"

class UIShopDiscountEx : public UIPopupItem {
public:
    // The product left out while the group prop has the value below.
    static constexpr int kNewcomerPack = 3035;
    static constexpr uint32_t kNewcomerProp = 220001;
    static constexpr int64_t kNewcomerPropOn = 1;

    UIShopDiscountEx();
    ~UIShopDiscountEx() override;
    bool init() override;
    std::string getDescription() const override { return "UIShopDiscountEx"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void on_update_discount_data(engine::Ref* object);
    void reload_data();
    void on_schedule(float dt);
    void on_update_time(float dt);
    void on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_luck_bag(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_luck_award();
    void on_http_luck_award(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    // What the page shows.
    const discount_page::widgets& get_widgets() const { return widgets_; }
    bool is_entered() const { return entered_; }
    int64_t get_seconds_left() const { return seconds_left_; }
    bool is_counting() const { return counting_; }

private:
    void restart_countdown(int64_t seconds);
    // The data request of an entry.
    void on_enter_request(float dt);

    discount_page::widgets widgets_;
    bool entered_ = false;
    int refresh_ticks_ = 0;
    int64_t seconds_left_ = 0;
    bool counting_ = false;
    // Whether the last reload gave no seconds left, and whether the
    // countdown asked for data when it ran out (until time left arrives).
    bool last_reload_ended_ = false;
    bool asked_at_end_ = false;
};
