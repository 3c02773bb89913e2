// UIShopDiscount: the shop's discount page (tag 4) where payment by ingots
// is off (second module word without bit 0x200000; with it the shop builds
// UIShopDiscountEx). Under the title "特惠" it shows the day's two gift packs
// (a tap opens their details), the daily luck bag with its claim (URL id
// 124), and the flash sale: its time, a countdown to its start or end, and
// four cards whose tap checks the sale rules and hands the pack's product to
// the payment popup, whose verdict alone counts.
//
// Everything shown comes from the web-data service: the page asks for the
// discount data (URL id 123) when it is entered, every 60 s while it stays
// entered and once when the countdown runs out, and redraws itself on every
// "MSG_WEB_DISCOUNT_DATA_UDATA" whether entered or not.
//
// The countdown restarts from the magnitude of the held seconds at every
// reload. When a reload gives no seconds left and the reload before it gave
// none either, or the countdown has already asked when it ran out, the
// countdown stays stopped until data with time left arrives: a server
// answering 0 again and again is asked once at the end and then only by the
// 60 s refresh while the page is entered, never every second.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/http_client.h"
#include "features/shop/discount_page_parts.h"
#include "ui/kit/UIPopupItem.h"

class UIShopDiscount : public UIPopupItem {
public:
    UIShopDiscount();
    ~UIShopDiscount() override;
    bool init() override;
    std::string getDescription() const override { return "UIShopDiscount"; }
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
