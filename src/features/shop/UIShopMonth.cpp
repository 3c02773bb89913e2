/*
 * Builds one cell per month card and keeps each in step with the user's group props. setData
 * stores the product, and reload_data derives everything shown from it and the current props, so
 * it can be run again at any time. The page creates its cells on the first entry and reruns
 * reload_data on each user-data message. Buying and claiming change nothing on a cell directly;
 * the new state appears with the next such run.
 */
#include "features/shop/UIShopMonth.h"

#include <json/value.h>

#include <cstdlib>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPayByIngot.h"
#include "features/shop/UIShopGold.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {

constexpr const char kUpdateSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kFirstCard[] = "3041";
constexpr const char kPriceFont[] = "common/shop/monthshop/fnt_price.fnt";
const engine::Color3B kRunningColour(255, 255, 255);
const engine::Color3B kOfferColour(157, 73, 31);
constexpr int kActiveState = 1;

class_global_data* g() { return get_share_global_data(); }

// The day's award: no overlay, a lost reply is silent, a refused one toasts
// its envelope.
const web_policy kAwardPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

std::string card_picture(const std::string& id) { return popup_kit::common_file("common/shop/monthshop/prop_" + id + ".png"); }

}  // namespace

UIShopMonthItem* UIShopMonthItem::create() {
    auto* item = engine::createAutoreleased<UIShopMonthItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIShopMonthItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    // Stands in until setData brings the cell's own product and picture.
    loadTexture(card_picture(kFirstCard));
    // A picture measures its children from its centre.
    flag = popup_kit::add_picture(this, "common/shop/monthshop/img_flag_1.png", engine::Vec2(-89, 50));
    buy_button = popup_kit::add_button(this, "common/shop/monthshop/btn_buy.png", engine::Vec2(0, -170), true);
    renew_button = popup_kit::add_button(this, "common/shop/monthshop/btn_renew.png", engine::Vec2(50, 153), true);
    // Shares its place with the buy button, so reload_data must never show both.
    award_button = popup_kit::add_button(this, "common/shop/monthshop/btn_award.png", engine::Vec2(0, -170), true);
    time_label = engine::ui::Text::create("", "", kTimeFontSize);
    price_label = engine::ui::TextBMFont::create("", popup_kit::common_file(kPriceFont));
    // The children are used right below, so a missing one ends the setup here.
    if (flag == nullptr || buy_button == nullptr || renew_button == nullptr || award_button == nullptr ||
        time_label == nullptr || price_label == nullptr) {
        return false;
    }
    flag->setAnchorPoint(engine::Vec2(0, 0.5f));
    flag->addChild(time_label);
    award_button->loadTextureDisabled(popup_kit::common_file("common/shop/monthshop/btn_disaward.png"));
    price_label->setPosition(engine::Vec2(0, 0));
    buy_button->addChild(price_label);
    buy_button->addTouchEventListener(this, &UIShopMonthItem::on_btn_buy);
    // Renewing is another purchase of the same product, hence the shared handler.
    renew_button->addTouchEventListener(this, &UIShopMonthItem::on_btn_buy);
    award_button->addTouchEventListener(this, &UIShopMonthItem::on_btn_award);
    return true;
}

// atoi gives 0 for an id that doesn't start with a number; reload_data treats such a card as not
// bought.
int UIShopMonthItem::card_number() const { return std::atoi(product.id.c_str()); }

std::string UIShopMonthItem::time_text(long long hours) {
    if (hours <= 0) return "已过期";
    if (hours < kHoursPerDay) return "剩1天";
    // Part days round up: 24 hours give 1 day, 25 give 2. Anything from 1 to 23 hours was already
    // answered as 1 day.
    const long long days = hours / kHoursPerDay + (hours % kHoursPerDay != 0 ? 1 : 0);
    return class_tools::string_replace_key("剩{TIME}天", "{TIME}", std::to_string(days));
}

void UIShopMonthItem::setData(const struct_product_data& shown) {
    product = shown;
    reload_data();
}

void UIShopMonthItem::reload_data() {
    loadTexture(card_picture(product.id));
    // on_btn_buy tests the same bit, which keeps the price shown and the payment opened in one
    // currency.
    if (g()->have_module2(UIShopGold::kPayByIngotModule)) {
        price_label->setString(class_tools::string_replace_key_with_integer(
            "{PRICE}元宝", "{PRICE}", product.price * UIShopGold::kIngotsPerYuan));
    } else {
        price_label->setString(class_tools::string_replace_key_with_integer("{PRICE}元", "{PRICE}", product.price));
    }
    const int n = card_number();
    // For product 3041 the running state is read from prop 101007, the claimed state from 111007
    // and the time left from 1007.
    const uint32_t active_id = static_cast<uint32_t>(n + kActiveOffset);
    if (n > 0 && g()->get_group_prop_state_by_id(active_id) == kActiveState) {
        buy_button->setVisible(false);
        renew_button->setVisible(true);
        award_button->setVisible(true);
        flag->loadTexture(popup_kit::common_file("common/shop/monthshop/img_flag_2.png"));
        time_label->setColor(kRunningColour);
        // A card whose entry has no end time never ends.
        if (g()->get_group_prop_endtime_by_id(active_id) == 0) {
            time_label->setString("");
        } else {
            time_label->setString(
                time_text(g()->get_prop_status_left_time(static_cast<uint32_t>(n + kStatusOffset))));
        }
        const bool claimed =
            g()->get_group_prop_state_by_id(static_cast<uint32_t>(n + kClaimedOffset)) == kActiveState;
        award_button->setBright(!claimed);
        // setBright only changes the look; touch has to be switched off as well to stop a second
        // claim.
        award_button->setTouchEnabled(!claimed);
    } else {
        buy_button->setVisible(true);
        renew_button->setVisible(false);
        award_button->setVisible(false);
        flag->loadTexture(popup_kit::common_file("common/shop/monthshop/img_flag_1.png"));
        time_label->setString("持续7天");
        time_label->setColor(kOfferColour);
    }
    // Placed last because both branches load a flag picture, and the label is centred on the width
    // of the one now shown.
    time_label->setPosition(engine::Vec2(flag->getContentSize().width / 2, 0));
}

void UIShopMonthItem::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    if (g()->have_module2(UIShopGold::kPayByIngotModule)) {
        UIPayByIngot::ShowPayByIngot(product);
    } else {
        UIPay::ShowPay(product, "");
    }
}

void UIShopMonthItem::on_btn_award(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // A claim still out is not sent again: the call would forget its reply.
    if (claim_.pending()) return;
    // The id sent is the one whose time left the cell shows, 1007 for product 3041.
    claim_.get(web_api::kMonthCardAward, {{"{FOUNDID}", card_number() + kStatusOffset}}, kAwardPolicy,
               [this](const hall_reply::web_reply& reply) { on_http_monthcard_award(reply); });
}

void UIShopMonthItem::on_http_monthcard_award(const hall_reply::web_reply& reply) {
    const Json::Value& data = reply.resdata;
    // The award may sit under "geted_award" or be the whole of resdata; both forms are accepted.
    const Json::Value reward = data.isObject() && data.isMember("geted_award") ? data["geted_award"] : data;
    // If there is no award to show, the reply's own message is shown instead.
    if (!UIAward::ShowAward(reward)) UIHinting::ShowHinting(reply.resmsg, false);
    // The award button is not touched here: it turns grey once the claimed prop has arrived and
    // reload_data runs again.
    g()->request_user_data();
}

// Listening starts before init; a message that comes before the first entry finds items empty and
// does nothing.
UIShopMonth::UIShopMonth() { listening_.listen(kUpdateSelfData, &UIShopMonth::on_update_user_data); }

bool UIShopMonth::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    bool any = false;
    for (const struct_product_data& p : g()->products) any = any || p.type == kMonthKind;
    // Without a single month-card product the page hides itself.
    setVisible(any);
    return true;
}

void UIShopMonth::on_item_enter(int) {
    // Later entries must not build the cells again, or each card would appear twice.
    if (entered) return;
    entered = true;
    // The first centre is 372 - 93 - 186 = 93, followed by 279, 465 and 651, so four cells fill
    // the width of 744. A fifth would be centred at 837, beyond the edge.
    float x = kWidth / 2 - kCellStep / 2 - kCellStep;
    for (const struct_product_data& p : g()->products) {
        if (p.type != kMonthKind) continue;
        UIShopMonthItem* item = UIShopMonthItem::create();
        if (item == nullptr) continue;
        item->setPosition(engine::Vec2(static_cast<float>(static_cast<int>(x)), kHeight / 2));
        addChild(item);
        // These are plain pointers to children of the page; a cell that is removed from the page
        // must leave this list too.
        items.push_back(item);
        item->setData(p);
        x += kCellStep;
    }
}

void UIShopMonth::on_update_user_data(engine::Ref*) {
    for (UIShopMonthItem* item : items) item->reload_data();
}
