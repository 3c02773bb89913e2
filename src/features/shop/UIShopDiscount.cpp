#include "features/shop/UIShopDiscount.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/web_reply.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIDiscountHelp.h"
#include "features/shop/UIPay.h"
#include "features/shop/pay_support.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_support.h"
#include "web/class_global_web_data.h"

namespace {

constexpr const char kUpdateDiscount[] = "MSG_WEB_DISCOUNT_DATA_UDATA";
constexpr const char kNotStarted[] = "活动尚未开始，抢购时间：";
constexpr const char kBoughtToday[] = "您今日已参与过限时抢购，请明日继续！";
constexpr const char kSoldOut[] = "礼包库存不足，无法购买！";
constexpr const char kClaimDone[] = "领奖成功";
constexpr const char kRewardKey[] = "reward";

class_global_data* g() { return get_share_global_data(); }
class_global_web_data* w() { return get_share_global_web_data(); }

}  // namespace

UIShopDiscount::UIShopDiscount() {
    get_share_game_observer()->insert_listener(this, &UIShopDiscount::on_update_discount_data, kUpdateDiscount);
}

UIShopDiscount::~UIShopDiscount() { get_share_game_observer()->delete_listener(this, kUpdateDiscount); }

bool UIShopDiscount::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(discount_page::kPageWidth, discount_page::kPageHeight));
    if (!discount_page::build(this, widgets_)) return false;
    for (UIDiscountWeek* gift : widgets_.gifts) gift->addTouchEventListener(this, &UIShopDiscount::on_btn_gift);
    widgets_.claim_button->addTouchEventListener(this, &UIShopDiscount::on_btn_luck_bag);
    widgets_.sale_title->addTouchEventListener(this, &UIShopDiscount::on_btn_help);
    for (UIDiscountProp* card : widgets_.cards) {
        card->addTouchEventListener(this, &UIShopDiscount::on_btn_discount_prop);
    }
    schedule(&UIShopDiscount::on_schedule, discount_page::kTickSeconds);
    return true;
}

void UIShopDiscount::on_update_discount_data(engine::Ref*) { reload_data(); }

void UIShopDiscount::on_item_enter(int) {
    if (entered_) return;
    entered_ = true;
    reload_data();
    // The request goes out on the next frame: an opener that builds the shop
    // and then reads the discount data's state to choose its page still
    // finds the data loaded.
    scheduleOnce(&UIShopDiscount::on_enter_request, 0);
}

void UIShopDiscount::on_enter_request(float) { w()->request_discount_info(); }

void UIShopDiscount::on_item_leave() { entered_ = false; }

void UIShopDiscount::reload_data() {
    for (UIDiscountWeek* gift : widgets_.gifts) gift->setVisible(false);
    const std::vector<struct_product_discount> gifts = w()->recommend_list;
    for (size_t i = 0; i < gifts.size() && i < widgets_.gifts.size(); ++i) {
        UIDiscountWeek* gift = widgets_.gifts[i];
        const std::string id = std::to_string(gifts[i].id);
        gift->loadTextureNormal(discount_page::pack_picture(id));
        struct_product_data product;
        if (!g()->get_product_data_by_id(product, id)) continue;
        gift->set_data(product);
        gift->setTag(gifts[i].id);
        gift->setVisible(true);
        gift->set_status(gifts[i].can_buy ? 0 : 1);
    }

    discount_page::show_luck_bag(widgets_, w()->can_draw);

    for (UIDiscountProp* card : widgets_.cards) card->setVisible(false);
    const std::vector<struct_product_discount> packs = w()->limited_time_list;
    const bool before_start = w()->limited_time_expires < 0;
    for (size_t i = 0; i < packs.size() && i < widgets_.cards.size(); ++i) {
        UIDiscountProp* card = widgets_.cards[i];
        const std::string id = std::to_string(packs[i].id);
        card->loadTextureNormal(discount_page::pack_picture(id));
        struct_product_data product;
        if (!g()->get_product_data_by_id(product, id)) continue;
        card->set_data(product, packs[i].stock_total, packs[i].stock);
        card->setVisible(true);
        card->get_mask()->setVisible(false);
        card->setTouchEnabled(true);
        if (!packs[i].can_buy || before_start) card->get_mask()->setVisible(true);
    }

    widgets_.sale_time_label->setString(
        "抢购时间 " + discount_page::window_text(w()->limited_time_start, w()->limited_time_end));
    const int64_t expires = w()->limited_time_expires;
    restart_countdown(expires < 0 ? -expires : expires);
}

void UIShopDiscount::restart_countdown(int64_t seconds) {
    seconds_left_ = seconds;
    unschedule(&UIShopDiscount::on_update_time);
    counting_ = false;
    // A sale that has run out is asked about once: with no seconds left
    // after the countdown's own request, or twice in a row, the countdown
    // stays stopped until data with time left arrives; the 60 s refresh
    // while entered still asks.
    const bool ended_again = seconds == 0 && (last_reload_ended_ || asked_at_end_);
    last_reload_ended_ = seconds == 0;
    if (seconds != 0) asked_at_end_ = false;
    if (ended_again) return;
    schedule(&UIShopDiscount::on_update_time, discount_page::kTickSeconds);
    counting_ = true;
}

void UIShopDiscount::on_update_time(float) {
    const int64_t old = seconds_left_;
    seconds_left_ = old - 1;
    if (old <= 0) {
        unschedule(&UIShopDiscount::on_update_time);
        counting_ = false;
        asked_at_end_ = true;
        w()->request_discount_info();
        return;
    }
    widgets_.countdown_label->setString(discount_page::countdown_text(old - 1, w()->limited_time_expires <= 0));
}

void UIShopDiscount::on_schedule(float) {
    ++refresh_ticks_;
    if (refresh_ticks_ < discount_page::kRefreshTicks) return;
    refresh_ticks_ = 0;
    if (entered_) w()->request_discount_info();
}

void UIShopDiscount::on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const int id = static_cast<engine::Node*>(sender)->getTag();
    for (const struct_product_discount& pack : w()->recommend_list) {
        if (pack.id != id) continue;
        UIDiscountDetails::ShowDiscountDetails(id, pack.can_buy);
        return;
    }
}

void UIShopDiscount::on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    if (w()->limited_time_expires < 0) {
        UIHinting::ShowHinting(
            kNotStarted + discount_page::window_text(w()->limited_time_start, w()->limited_time_end), false);
        return;
    }
    const struct_product_data product = static_cast<UIDiscountProp*>(sender)->getData();
    for (const struct_product_discount& pack : w()->limited_time_list) {
        if (std::to_string(pack.id) != product.id) continue;
        if (!pack.can_buy) {
            UIHinting::ShowHinting(kBoughtToday, false);
            return;
        }
        if (pack.stock <= 0) {
            UIHinting::ShowHinting(kSoldOut, false);
            return;
        }
    }
    UIPay::ShowPay(product, "");
}

void UIShopDiscount::on_btn_help(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    UIDiscountHelp::ShowDiscountHelp();
}

void UIShopDiscount::on_btn_luck_bag(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    request_luck_award();
}

void UIShopDiscount::request_luck_award() {
    const std::string url = g()->make_url(class_tools::string_replace_key_with_integer(
        g()->make_url(web_api::kLuckBag), "{ID}", w()->lottery_id));
    pay_support::send_get(url, this, httpresponse_selector(UIShopDiscount::on_http_luck_award));
}

void UIShopDiscount::on_http_luck_award(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    const hall_reply::web_reply reply = hall_reply::read_reply(response);
    if (reply.kind != hall_reply::reply_kind::answered) return;
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    g()->request_user_data();
    w()->request_discount_info();
    const Json::Value& data = reply.resdata;
    const Json::Value reward = data.isObject() && data.isMember(kRewardKey) ? data[kRewardKey] : data;
    if (!UIAward::ShowAward(reward)) UIHinting::ShowHinting(kClaimDone, false);
}
