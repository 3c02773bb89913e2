/*
 * Builds a payment method button from a background, a badge, an icon and a label, and restyles it
 * on demand. init must succeed first, since the other methods use the children without testing
 * them. set_data must precede set_product, which acts only when the stored method is Alipay.
 * Selection changes just the background and the label colour, so it is independent of the method's
 * content.
 */
#include "features/shop/UIPayItem.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/shop/pay_support.h"
#include "ui/kit/popup_kit.h"

namespace {

constexpr const char kPlainPicture[] = "common/pay/btn_item.png";
constexpr const char kSelectedPicture[] = "common/pay/item_select.png";
const engine::Color3B kPlainColour(159, 118, 70);
const engine::Color3B kSelectedColour(245, 132, 64);
constexpr float kBadgeY = 103;
constexpr float kIconY = 20;
constexpr float kNameY = -55;
// Channel buttons exist in this area only.
constexpr int kChannelArea = 1;

}  // namespace

UIPayItem* UIPayItem::create() {
    auto* item = engine::createAutoreleased<UIPayItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIPayItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file(kPlainPicture));
    badge = engine::ui::ImageView::create();
    method_icon = engine::ui::ImageView::create();
    name_label = engine::ui::Text::create("", "", kNameFontSize);
    if (badge == nullptr || method_icon == nullptr || name_label == nullptr) return false;
    badge->setVisible(false);
    name_label->setColor(kPlainColour);
    place(badge, 0, kBadgeY);
    place(method_icon, 0, kIconY);
    place(name_label, 0, kNameY);
    return true;
}

void UIPayItem::place(engine::ui::Widget* child, float x, float y) {
    child->setPosition(engine::Vec2(x, y));
    addChild(child);
}

void UIPayItem::set_data(int m) {
    setTag(m);
    method = m;
    // Hidden first, so a button that changes from Alipay to another method does not keep its
    // badge.
    badge->setVisible(false);
    class_global_data* g = get_share_global_data();
    switch (m) {
    case pay_support::kMethodWechat:
        name_label->setString("微信支付");
        method_icon->loadTexture(popup_kit::common_file("common/pay/pay_wechat.png"));
        break;
    case pay_support::kMethodAlipay:
        name_label->setString("支付宝支付");
        method_icon->loadTexture(popup_kit::common_file("common/pay/pay_alipay.png"));
        badge->setVisible(true);
        break;
    case pay_support::kMethodChannel:
        // In another area the tag and method are still set, but the icon and name stay as they
        // were. Within it, channel 7 loads channel_7.png; a channel that channel_of does not know
        // still gets a picture by number, with the general name.
        if (g->get_area_id() == kChannelArea) {
            const int channel = g->get_channel_id();
            method_icon->loadTexture(
                popup_kit::common_file("common/pay/channel_" + std::to_string(channel) + ".png"));
            const pay_support::channel_method* c = pay_support::channel_of(channel);
            name_label->setString(c != nullptr ? c->name : pay_support::kOtherChannelName);
        }
        break;
    default:
        break;
    }
}

void UIPayItem::set_select(bool selected) {
    loadTextureNormal(popup_kit::common_file(selected ? kSelectedPicture : kPlainPicture));
    name_label->setColor(selected ? kSelectedColour : kPlainColour);
}

void UIPayItem::set_product(std::string product_id) {
    if (method != pay_support::kMethodAlipay) return;
    // Hidden before the search, so a product without a picture does not show the previous
    // product's. Product 3006 looks for products/hint/3006.png.
    badge->setVisible(false);
    const std::string hint = popup_kit::common_file("products/hint/" + product_id + ".png");
    if (class_tools::file_exist(hint)) {
        badge->loadTexture(hint);
        badge->setVisible(true);
    }
}
