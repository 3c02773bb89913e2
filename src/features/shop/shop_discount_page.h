// shop_discount_page: what the shop's two discount pages (UIShopDiscount,
// UIShopDiscountEx) share: the page's widgets (discount_page::build), the
// daily luck bag with its claim (URL id 124), the sale's help, the countdown
// of the flash sale and the refresh of the discount data. Each variant says
// where its packs and cards come from, how it asks for its data, which luck
// bag it claims and what a gift or card tap does.
//
// The page asks for its data when it is entered (on the next frame), every
// 60 s while it stays entered and once when the countdown runs out, and
// redraws itself on every "MSG_WEB_DISCOUNT_DATA_UDATA" whether entered or
// not (it listens from construction to destruction).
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

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "features/shop/discount_page.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/web_call.h"

class shop_discount_page : public UIPopupItem {
public:
    shop_discount_page();
    ~shop_discount_page() override = default;
    // Builds the widgets and wires the buttons; the variant's own setup
    // follows in its init.
    bool init() override;
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void on_update_discount_data(engine::Ref* object);
    virtual void reload_data() = 0;
    void on_schedule(float dt);
    void on_update_time(float dt);
    virtual void on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type) = 0;
    void on_btn_luck_bag(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type) = 0;
    void request_luck_award();
    void on_http_luck_award(const hall_reply::web_reply& reply);

    // What the page shows.
    const discount_page::widgets& get_widgets() const { return widgets_; }
    bool is_entered() const { return entered_; }
    int64_t get_seconds_left() const { return seconds_left_; }
    bool is_counting() const { return counting_; }

protected:
    // Asks the web-data service for the variant's discount data.
    virtual void request_data() = 0;
    // The id of the luck bag the claim sends.
    virtual int lottery_id() const = 0;
    // Asks again for what a claim changed (the luck bag's state).
    virtual void request_after_claim() = 0;
    void restart_countdown(int64_t seconds);

    discount_page::widgets widgets_;

private:
    // The data request of an entry.
    void on_enter_request(float dt);

    bool entered_ = false;
    int refresh_ticks_ = 0;
    int64_t seconds_left_ = 0;
    bool counting_ = false;
    // Whether the last reload gave no seconds left, and whether the
    // countdown asked for data when it ran out (until time left arrives).
    bool last_reload_ended_ = false;
    bool asked_at_end_ = false;
    web_call claim_{this};
    bus_listening listening_{this};
};
