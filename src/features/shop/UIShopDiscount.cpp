/*
 * Draws the discount page from the web-data service's last reply and turns taps into a details
 * popup or a payment. reload_data fills the gift buttons and sale cards by list position; the tap
 * handlers read the same shared data again, so a tap is judged by the newest reply and not by what
 * was drawn. A gift button is tied to its record by its tag, a sale card by the product it holds.
 */
#include "features/shop/UIShopDiscount.h"

#include "core/class_global_data.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIPay.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

constexpr const char kNotStarted[] = "活动尚未开始，抢购时间：";
constexpr const char kBoughtToday[] = "您今日已参与过限时抢购，请明日继续！";
constexpr const char kSoldOut[] = "礼包库存不足，无法购买！";

class_global_data* g() { return get_share_global_data(); }
class_global_web_data* w() { return get_share_global_web_data(); }

}  // namespace

void UIShopDiscount::request_data() { w()->request_discount_info(); }

int UIShopDiscount::lottery_id() const { return w()->lottery_id; }

void UIShopDiscount::request_after_claim() { w()->request_discount_info(); }

void UIShopDiscount::reload_data() {
    // Hiding every button first means that one without a list entry, or whose product is unknown,
    // stays hidden after the redraw.
    for (UIDiscountWeek* gift : widgets_.gifts) gift->setVisible(false);
    const std::vector<struct_product_discount> gifts = w()->recommend_list;
    for (size_t i = 0; i < gifts.size() && i < widgets_.gifts.size(); ++i) {
        UIDiscountWeek* gift = widgets_.gifts[i];
        const std::string id = std::to_string(gifts[i].id);
        gift->loadTextureNormal(discount_page::pack_picture(id));
        struct_product_data product;
        // The slot is skipped, not reused: if the first pack's product is unknown, the second
        // still lands on the second button.
        if (!g()->get_product_data_by_id(product, id)) continue;
        gift->set_data(product);
        gift->setTag(gifts[i].id);
        gift->setVisible(true);
        // Status 0 goes with a pack that can be bought, 1 with one that cannot.
        gift->set_status(gifts[i].can_buy ? 0 : 1);
    }

    discount_page::show_luck_bag(widgets_, w()->can_draw);

    for (UIDiscountProp* card : widgets_.cards) card->setVisible(false);
    const std::vector<struct_product_discount> packs = w()->limited_time_list;
    // A negative value means the sale has yet to start, and its size is the time until then. So
    // -90 masks every shown card and starts the countdown at 90, while 90 counts down to the end.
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
        // A masked card stays enabled for touch, because on_btn_discount_prop answers with the
        // reason it can't be bought.
        card->setTouchEnabled(true);
        if (!packs[i].can_buy || before_start) card->get_mask()->setVisible(true);
    }

    widgets_.sale_time_label->setString(
        "抢购时间 " + discount_page::window_text(w()->limited_time_start, w()->limited_time_end));
    const int64_t expires = w()->limited_time_expires;
    restart_countdown(expires < 0 ? -expires : expires);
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
        // Pack ids are numbers and product ids are text, so they are compared as text.
        if (std::to_string(pack.id) != product.id) continue;
        // This comes before the stock check, so a pack that is both bought and sold out gives the
        // bought-today toast.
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
