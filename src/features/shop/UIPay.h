// UIPay: the payment popup. It sells one configured product for money: the
// product with a choice of payment methods (WeChat, Alipay, the channel SDK
// of the build), the real-name and minor rules, a server order (URL id 14)
// handed to the payment bridge (class_payment), and then, whatever the
// bridge reports, the order's status (URL id 94) asked until it is paid or
// the allowed queries run out. The outcome goes to the bus ("MSG_PAY_SUCCESS",
// "MSG_PAY_FAIL" posted; "MSG_PAY_CANCEL" sent by the close handlers), to
// analytics and to the player (the reward popup or a toast), or to the
// caller's completion callback instead of the reward popup.
//
// Order states: none (order_no empty, not pending) -> creating (URL 14
// sent) -> handed over (order_no set, pending; the bridge pays) -> querying
// (not pending, poll_count counts down, one query a second) -> paid
// (order_no emptied) or given up (order_no kept, so that a later verdict of
// the bridge asks about the same order again). Closing the popup changes
// none of this.
//
// One instance hangs on the main layer and is the one receiver of the
// bridge's verdicts; the lobby makes it after every login (Instance()) so
// that late verdicts and repairs are confirmed. Each outstanding request and
// the completion target are retained; a target that has left its scene by
// the time the order is paid is not called.
//
// Thread safety: main thread only (the bridge hands its verdicts over on the
// main thread).
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "core/struct_config_records.h"
#include "core/hall_reply.h"
#include "engine/ui/text.h"
#include "engine/ref.h"
#include "platform/class_payment.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIPayItem;

// The caller's result function of a payment: (value, text) as given.
using SEL_PayFunc = void (engine::Ref::*)(int, std::string);
template <typename T>
SEL_PayFunc pay_selector(void (T::*member)(int, std::string)) {
    return static_cast<SEL_PayFunc>(member);
}

class UIPay : public UIPopups, public class_payment_callback {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 500;
    // Queries allowed after the current one: after a reported success or a
    // return to the foreground, and after a failure or a repair.
    static constexpr int kPollsAfterSuccess = 10;
    static constexpr int kPollsAfterFailure = 3;
    static constexpr float kPollSeconds = 1.0f;
    static constexpr float kForegroundSeconds = 1.0f;
    // Placement of two and of three method buttons.
    static constexpr float kTwoMethodsX = 130;
    static constexpr float kThreeMethodsX = 200;

    UIPay();
    ~UIPay() override;
    bool init() override;
    std::string getDescription() const override { return "UIPay"; }
    std::string page_name() override { return "UIPay"; }
    bool page_context(int& id, std::string& text) override;
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void on_btn_popups_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

    void payment_success(std::string order) override;
    void payment_fail(std::string order) override;
    void payment_repair(std::string order) override;

    // The payment popup on the main layer, made hidden when missing; null
    // without a main layer.
    static UIPay* Instance();
    // Shows the payment of the product with the hint (empty: none) and no
    // completion callback; whether it was shown or went straight to the
    // order.
    static bool ShowPay(struct_product_data product, std::string hint);
    // The same for the product with that id; false (nothing changed) when no
    // product has it. On a confirmed payment target's selector gets
    // (value, text), once, in place of the reward popup.
    static bool ShowPay(std::string product_id, std::string hint, engine::Ref* target, SEL_PayFunc selector,
                        int value, std::string text);

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_more(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_check(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_hint(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_create_order(const hall_reply::web_reply& reply);
    void on_http_query_order(const hall_reply::web_reply& reply);
    void on_enter_foreground(engine::Ref* object);
    // The message boxes' answers.
    void on_real_name_ok(int value, void* data);
    void on_relogin_ok(int value, void* data);
    void on_service_ok(int value, void* data);

    // What the popup holds, for its owner's tests.
    const struct_product_data& get_product() const { return product; }
    uint32_t get_shown_methods() const { return shown_methods; }
    int get_selected_method() const { return selected_method; }
    const std::string& get_order_no() const { return order_no; }
    bool get_consent() const { return consent; }
    int get_poll_count() const { return poll_count; }
    bool is_order_pending() const { return order_pending; }
    bool has_callback() const { return callback_target != nullptr && callback_selector != nullptr; }
    UIPayItem* get_item(int method) const;
    UIButtonEx* get_more_button() const { return more_button; }
    UIButtonEx* get_buy_button() const { return buy_button; }
    UIButtonEx* get_check_button() const { return check_button; }
    UIButtonEx* get_hint_button() const { return hint_button; }
    engine::ui::Text* get_desc_label() const { return desc_label; }
    engine::ui::Text* get_title_label() const { return title_label; }
    engine::ui::Text* get_price_label() const { return price_label; }

private:
    bool show_step(const struct_product_data& product, const std::string& hint);
    // The offered methods in their order, each shown; laid out side by side.
    void lay_out_methods();
    void select_method(int method);
    // True when the purchase may go on; else its message box shows. from_show
    // picks the show step's wording of the real-name text.
    bool rules_allow(bool from_show);
    void create_order();
    void query_order(const std::string& order);
    void query_again(float dt);
    void query_after_foreground(float dt);
    void on_paid(const hall_reply::web_reply& reply);
    // The end of an order's querying without payment: the toast and the
    // failure's messages.
    void give_up(const std::string& toast, bool service_box);
    void send_order_event(const char* name, bool with_interval);
    void set_callback(engine::Ref* target, SEL_PayFunc selector, int value, std::string text);

    UIPayItem* wechat_item = nullptr;
    UIPayItem* alipay_item = nullptr;
    UIPayItem* channel_item = nullptr;
    UIButtonEx* more_button = nullptr;
    UIButtonEx* buy_button = nullptr;
    UIButtonEx* check_button = nullptr;
    UIButtonEx* hint_button = nullptr;
    engine::ui::Text* desc_label = nullptr;
    engine::ui::Text* title_label = nullptr;
    engine::ui::Text* price_label = nullptr;
    struct_product_data product;
    uint32_t shown_methods = 0;
    int selected_method = 0;
    std::string order_no;
    bool consent = true;
    int poll_count = 0;
    int64_t order_time = 0;
    engine::Ref* callback_target = nullptr;  // retained while stored
    SEL_PayFunc callback_selector = nullptr;
    int callback_value = 0;
    std::string callback_text;
    bool order_pending = false;
    // The order being made and the status query: a repair's query may run
    // beside a new order.
    web_call create_call_{this};
    web_call query_call_{this};
    bus_listening listening_{this};
};
