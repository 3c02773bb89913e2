/*
 * Runs the discount page from two sources: the configuration says which packs belong on it, and
 * discount_info_map says how each one sells. init ties today's packs to the gift buttons through
 * their tags, and reload_data and on_btn_gift later use those tags as keys into the map. Sale
 * cards are dealt out anew on each redraw and carry their product, from which a tap finds the
 * current info again before any ingot payment starts.
 */
#include "features/shop/UIShopDiscountEx.h"

#include <cstdlib>
#include <ctime>
#include <map>

#include "core/class_global_data.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIPayByIngot.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

constexpr const char kNotInTime[] = "当前未在抢购活动时间内，抢购时间：";
constexpr const char kSoldOut[] = "礼包库存不足，请选择其他抢购礼包或参与下期抢购活动。";
constexpr const char kBought[] = "你已购买抢购礼包，请选择其他抢购礼包或参与下期抢购活动。";
constexpr int kSunday = 7;

class_global_data* g() { return get_share_global_data(); }
class_global_web_data* w() { return get_share_global_web_data(); }

// Whether the purchases the info allows are used up (0 allows any number).
bool used_up(const struct_discount_info& info) {
    // With purchase_times 1 and purchased_times 1 the pack is used up; with purchase_times 0 it
    // never is, however many were bought.
    return info.purchase_times > 0 && info.purchased_times >= info.purchase_times;
}

// Whether the server time lies outside the info's own sale window.
bool out_of_window(const struct_discount_info& info) {
    const int64_t now = g()->get_server_time();
    // Both ends belong to the window: a time equal to starttime or endtime still counts as inside.
    return now < info.starttime || now > info.endtime;
}

// Today's weekday of the server time in local time, Monday 1 to Sunday 7.
int server_weekday() {
    const std::time_t t = static_cast<std::time_t>(g()->get_server_time());
    std::tm tm{};
    // 0 is no weekday in this numbering, so a failed conversion can't pass for a real day.
    if (localtime_r(&t, &tm) == nullptr) return 0;
    // tm_wday already counts Monday as 1 to Saturday as 6; only Sunday, its 0, has to be moved to
    // 7.
    return tm.tm_wday == 0 ? kSunday : tm.tm_wday;
}

}  // namespace

bool UIShopDiscountEx::init() {
    // The base page has to be built first, since the code below works on the buttons in widgets_.
    if (!shop_discount_page::init()) return false;
    for (UIDiscountWeek* gift : widgets_.gifts) {
        gift->setVisible(true);
        // Neither of the two states reload_data sets: -1 stays until the map has an entry for the
        // button's tag.
        gift->set_status(-1);
    }
    // Today's packs, chosen once for the page's life.
    const std::vector<int32_t> today = g()->discount_config_week[server_weekday()];
    // today is indexed by button below, which relies on widgets_.gifts holding no more than
    // kGiftButtons entries.
    if (today.size() >= static_cast<size_t>(discount_page::kGiftButtons)) {
        for (size_t i = 0; i < widgets_.gifts.size(); ++i) {
            widgets_.gifts[i]->loadTextureNormal(discount_page::pack_picture(std::to_string(today[i])));
            // The tag is the pack's id from here on; changing it would cut the button off from its
            // info and its details popup.
            widgets_.gifts[i]->setTag(today[i]);
        }
    } else {
        for (UIDiscountWeek* gift : widgets_.gifts) gift->loadTextureNormal(discount_page::pack_picture("0"));
    }
    return true;
}

void UIShopDiscountEx::request_data() { w()->request_discount_info2(); }

int UIShopDiscountEx::lottery_id() const { return g()->discount_config_lottery_id; }

// A claim changes the luck bag, so only the draw info is asked for again, not the sale info that
// request_data fetches.
void UIShopDiscountEx::request_after_claim() { w()->request_discount_draw_info(); }

void UIShopDiscountEx::reload_data() {
    const std::map<int, struct_discount_info> infos = w()->discount_info_map;
    for (UIDiscountWeek* gift : widgets_.gifts) {
        auto it = infos.find(gift->getTag());
        // A pack without info keeps the status it had before.
        if (it == infos.end()) continue;
        gift->set_status(1);
        if (!used_up(it->second)) gift->set_status(0);
        struct_product_data product;
        if (g()->get_product_data_by_id(product, std::to_string(gift->getTag()))) gift->set_data(product);
    }

    discount_page::show_luck_bag(widgets_, w()->can_draw);

    for (UIDiscountProp* card : widgets_.cards) card->setVisible(false);
    const bool newcomer_taken = g()->get_group_prop_value_by_id(kNewcomerProp) == kNewcomerPropOn;
    // Counts the cards in use, not the ids looked at, so skipped ids leave no gap: when the first
    // configured id is left out, the second takes the first card.
    size_t filled = 0;
    for (const int32_t id : g()->discount_config_limited) {
        if (id == kNewcomerPack && newcomer_taken) continue;
        if (filled >= widgets_.cards.size()) break;
        auto it = infos.find(id);
        if (it == infos.end()) continue;
        const struct_discount_info& info = it->second;
        UIDiscountProp* card = widgets_.cards[filled];
        card->loadTextureNormal(discount_page::pack_picture(std::to_string(info.id)));
        struct_product_data product;
        // filled has not moved yet, so the next id takes this same card and replaces the picture
        // just loaded.
        if (!g()->get_product_data_by_id(product, std::to_string(id))) continue;
        card->set_data(product, info.stock_max, info.stock);
        card->setVisible(true);
        card->get_mask()->setVisible(false);
        card->setTouchEnabled(true);
        // Stock plays no part in the mask; a sold-out pack is turned away when its card is tapped.
        if (used_up(info) || out_of_window(info)) card->get_mask()->setVisible(true);
        ++filled;
    }

    widgets_.sale_time_label->setString(
        "抢购时间 " + discount_page::window_text(w()->limited_time_start, w()->limited_time_end));
    const int64_t expires = w()->limited_time_expires;
    restart_countdown(expires < 0 ? -expires : expires);
}

void UIShopDiscountEx::on_btn_gift(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const int id = static_cast<engine::Node*>(sender)->getTag();
    auto it = w()->discount_info_map.find(id);
    // Until the reply lists this pack there is no purchase count to judge by, so the tap opens
    // nothing.
    if (it == w()->discount_info_map.end()) return;
    UIDiscountDetails::ShowDiscountDetails(id, !used_up(it->second));
}

void UIShopDiscountEx::on_btn_discount_prop(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string window = discount_page::window_text(w()->limited_time_start, w()->limited_time_end);
    if (w()->limited_time_expires < 0) {
        UIHinting::ShowHinting(kNotInTime + window, false);
        return;
    }
    const struct_product_data product = static_cast<UIDiscountProp*>(sender)->getData();
    const int id = std::atoi(product.id.c_str());
    auto it = w()->discount_info_map.find(id);
    // A product the current map no longer lists is answered as sold out.
    if (it == w()->discount_info_map.end()) {
        UIHinting::ShowHinting(kSoldOut, false);
        return;
    }
    const struct_discount_info info = it->second;
    // The order of the checks picks the toast: a pack already bought says so, even if its window
    // has closed or its stock is gone.
    if (used_up(info)) {
        UIHinting::ShowHinting(kBought, false);
        return;
    }
    // The product's own window closed while the page's sale runs.
    if (out_of_window(info)) {
        UIHinting::ShowHinting(kNotInTime + window, false);
        return;
    }
    if (info.stock < 1) {
        UIHinting::ShowHinting(kSoldOut, false);
        return;
    }
    UIPayByIngot::ShowPayByIngot(product);
}
