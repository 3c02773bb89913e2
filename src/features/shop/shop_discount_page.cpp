#include "features/shop/shop_discount_page.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "features/shop/UIDiscountHelp.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

constexpr const char kUpdateDiscount[] = "MSG_WEB_DISCOUNT_DATA_UDATA";
constexpr const char kClaimDone[] = "领奖成功";
constexpr const char kRewardKey[] = "reward";

// The luck bag's claim: no overlay, a lost reply is silent, a refused one
// toasts its envelope.
const web_policy kClaimPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

}  // namespace

shop_discount_page::shop_discount_page() {
    listening_.listen(kUpdateDiscount, &shop_discount_page::on_update_discount_data);
}

bool shop_discount_page::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(discount_page::kPageWidth, discount_page::kPageHeight));
    if (!discount_page::build(this, widgets_)) return false;
    for (UIDiscountWeek* gift : widgets_.gifts) gift->addTouchEventListener(this, &shop_discount_page::on_btn_gift);
    widgets_.claim_button->addTouchEventListener(this, &shop_discount_page::on_btn_luck_bag);
    widgets_.sale_title->addTouchEventListener(this, &shop_discount_page::on_btn_help);
    for (UIDiscountProp* card : widgets_.cards) {
        card->addTouchEventListener(this, &shop_discount_page::on_btn_discount_prop);
    }
    schedule(&shop_discount_page::on_schedule, discount_page::kTickSeconds);
    return true;
}

void shop_discount_page::on_update_discount_data(engine::Ref*) { reload_data(); }

void shop_discount_page::on_item_enter(int) {
    if (entered_) return;
    entered_ = true;
    reload_data();
    // The request goes out on the next frame: an opener that builds the shop
    // and then reads the discount data's state to choose its page still
    // finds the data loaded.
    scheduleOnce(&shop_discount_page::on_enter_request, 0);
}

void shop_discount_page::on_enter_request(float) { request_data(); }

void shop_discount_page::on_item_leave() { entered_ = false; }

void shop_discount_page::restart_countdown(int64_t seconds) {
    seconds_left_ = seconds;
    unschedule(&shop_discount_page::on_update_time);
    counting_ = false;
    // A sale that has run out is asked about once: with no seconds left
    // after the countdown's own request, or twice in a row, the countdown
    // stays stopped until data with time left arrives; the 60 s refresh
    // while entered still asks.
    const bool ended_again = seconds == 0 && (last_reload_ended_ || asked_at_end_);
    last_reload_ended_ = seconds == 0;
    if (seconds != 0) asked_at_end_ = false;
    if (ended_again) return;
    schedule(&shop_discount_page::on_update_time, discount_page::kTickSeconds);
    counting_ = true;
}

void shop_discount_page::on_update_time(float) {
    const int64_t old = seconds_left_;
    seconds_left_ = old - 1;
    if (old <= 0) {
        unschedule(&shop_discount_page::on_update_time);
        counting_ = false;
        asked_at_end_ = true;
        request_data();
        return;
    }
    widgets_.countdown_label->setString(
        discount_page::countdown_text(old - 1, get_share_global_web_data()->limited_time_expires <= 0));
}

void shop_discount_page::on_schedule(float) {
    ++refresh_ticks_;
    if (refresh_ticks_ < discount_page::kRefreshTicks) return;
    refresh_ticks_ = 0;
    if (entered_) request_data();
}

void shop_discount_page::on_btn_help(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UIDiscountHelp::ShowDiscountHelp();
}

void shop_discount_page::on_btn_luck_bag(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    request_luck_award();
}

void shop_discount_page::request_luck_award() {
    // A claim still out is not sent again: the call would forget its reply.
    if (claim_.pending()) return;
    claim_.get(web_api::kLuckBag, {{"{ID}", lottery_id()}}, kClaimPolicy,
               [this](const hall_reply::web_reply& reply) { on_http_luck_award(reply); });
}

void shop_discount_page::on_http_luck_award(const hall_reply::web_reply& reply) {
    get_share_global_data()->request_user_data();
    request_after_claim();
    const Json::Value& data = reply.resdata;
    const Json::Value reward = data.isObject() && data.isMember(kRewardKey) ? data[kRewardKey] : data;
    if (!UIAward::ShowAward(reward)) UIHinting::ShowHinting(kClaimDone, false);
}
