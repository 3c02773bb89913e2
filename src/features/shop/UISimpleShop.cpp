/*
 * Shows a single product as an offer, or passes it straight to the ingot purchase. The static
 * entry points fetch the one shared popup, give it a new z order and hand over to a show method;
 * id and alias lookups end in show(), which stores the product and lays the popup out. An alias
 * without a local record goes through a web call first, and its reply is turned into a product
 * record for show(). The text and the pay-now flag wait in members meanwhile, so the reply uses
 * whatever they hold when it arrives.
 */
#include "features/shop/UISimpleShop.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/texture_cache.h"
#include "features/shop/UIPayByIngot.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {

// The popup Instance() works with; the destructor clears it so that it never points at a destroyed
// popup.
UISimpleShop* g_instance = nullptr;

constexpr const char kBackPicture[] = "common/simpleshop/back.png";
constexpr const char kButtonPicture[] = "products/big/guide_btn.png";
constexpr const char kTitleFont[] = "products/big/fnt_title.fnt";

class_global_data* g() { return get_share_global_data(); }

// The product of an alias: swallowing overlay. Each kind of failure has its
// own numbered text and a refused reply toasts the server's text even when it
// is empty, so the handler reads every kind of reply.
const web_policy kProductPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();

// A reply member of the type read; another type reads as absent.
std::string text_member(const Json::Value& object, const char* key) {
    // isObject() has to come first: jsoncpp's operator[] with a key fails on a value such as a
    // number or an array. A missing key yields a null value, which the type test then turns into
    // "".
    return object.isObject() && object[key].isString() ? object[key].asString() : std::string();
}
// A number beyond the int range also reads as 0, for example 3000000000, and so does a number sent
// as a string.
int int_member(const Json::Value& object, const char* key) {
    return object.isObject() && object[key].isInt() ? object[key].asInt() : 0;
}
long long integer_member(const Json::Value& object, const char* key) {
    return object.isObject() && object[key].isInt64() ? static_cast<long long>(object[key].asInt64()) : 0;
}

// The common package's picture of a product, else the fallback.
std::string product_picture(const std::string& pattern, const std::string& id, const char* fallback) {
    // With id "12", "products/big/big_{ID}.png" becomes "products/big/big_12.png"; the fallback is
    // taken when the package has no such file.
    const std::string own = popup_kit::common_file(class_tools::string_replace_key(pattern, "{ID}", id));
    return class_tools::file_exist(own) ? own : popup_kit::common_file(fallback);
}

}  // namespace

UISimpleShop::~UISimpleShop() {
    // Another popup made through create() may be destroyed while the shared one lives on, so only
    // the registered one clears the pointer.
    if (g_instance == this) g_instance = nullptr;
}

UISimpleShop* UISimpleShop::create() {
    auto* popup = engine::createAutoreleased<UISimpleShop>();
    if (popup == nullptr) return nullptr;
    return popup;
}

bool UISimpleShop::init() {
    if (!UIPopups::init()) return false;
    // A stand-by background until show() loads the product's own picture; the title and button
    // positions below are provisional for the same reason.
    loadTexture(popup_kit::common_file(kBackPicture));
    get_close()->setVisible(false);
    get_mask()->setTouchEnabled(true);
    title = engine::ui::TextBMFont::create("", popup_kit::common_file(kTitleFont));
    buy_button = popup_kit::add_button(this, kButtonPicture, engine::Vec2(0, 0), true);
    // Both pointers are used from here on without further tests, in show() too, so init() fails
    // when either is missing.
    if (title == nullptr || buy_button == nullptr) return false;
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(engine::Vec2(0, 0));
    addChild(title);
    buy_button->addTouchEventListener(this, &UISimpleShop::on_btn_buy);
    return true;
}

bool UISimpleShop::page_context(int& id, std::string& out) {
    // The number reported is the price; the product's id is a string and goes out as the text.
    id = product.price;
    out = product.id;
    return true;
}

UISimpleShop* UISimpleShop::Instance() { return UIBaseView::single_instance(g_instance); }

void UISimpleShop::ShowSimpleShop(const struct_product_data& product, std::string text, bool pay_now) {
    UISimpleShop* popup = Instance();
    if (popup == nullptr) return;
    // The popup is reused, so its z order is renewed on each call, not just when it is made.
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(product, text, pay_now);
}

void UISimpleShop::ShowSimpleShopWithAlias(std::string alias, std::string text, bool pay_now) {
    UISimpleShop* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show_with_alias(alias, text, pay_now);
}

void UISimpleShop::ShowSimpleShopWithID(std::string product_id, std::string title, bool pay_now) {
    UISimpleShop* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show_with_id(product_id, title, pay_now);
}

void UISimpleShop::show(const struct_product_data& shown, const std::string& shown_text, bool now) {
    struct_event event;
    event.name = "QNShowSimpleShop";
    event.text = get_guid();
    event.string_map["qnfs_product_id"] = shown.id;
    get_share_game_action()->send_event(event);
    // Counts pay-now calls as well, although they do not make the offer visible.
    ++show_count;
    pay_now = now;
    text = shown_text;
    product = shown;

    const std::string frame = product_picture("products/big/big_{ID}.png", product.id, kBackPicture);
    loadTexture(frame);
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(frame);
    // The popup takes the size of its picture; if the texture cannot be loaded, the former size
    // stays and the layout below uses that.
    if (texture != nullptr) setSize(texture->getContentSize());
    const engine::Size size = getSize();
    title->setString(text);
    // Positions count from the popup's centre. For a picture 400 high the title sits at 200 + 10 =
    // 210 and the button at -200 + 40 = -160.
    title->setPosition(engine::Vec2(0, size.height / 2 + kTitleAbove));
    buy_button->loadTextureNormal(product_picture("products/big/btn_{ID}.png", product.id, kButtonPicture));
    buy_button->setPosition(engine::Vec2(0, -size.height / 2 + kButtonInset));
    // Visibility is left as it was here: a hidden popup stays hidden and only the purchase is
    // started.
    if (pay_now) {
        UIPayByIngot::ShowPayByIngot(product);
    } else {
        setVisible(true);
    }
}

void UISimpleShop::show_with_id(const std::string& id, const std::string& shown_text, bool now) {
    pay_now = now;
    text = shown_text;
    struct_product_data found;
    if (g()->get_product_data_by_id(found, id)) {
        show(found, shown_text, now);
    } else {
        // The product of the previous offer is kept, since only show() replaces it.
        UIHinting::ShowHinting("该商品不存在，无法购买", false);
    }
}

void UISimpleShop::show_with_alias(const std::string& alias, const std::string& shown_text, bool now) {
    // on_http_product_data() receives nothing but the reply, so the text and the flag must be
    // stored before the request goes out.
    pay_now = now;
    text = shown_text;
    struct_product_data found;
    if (g()->get_product_data_by_alias(found, alias)) {
        show(found, shown_text, now);
        return;
    }
    // The alias goes into the address as it is; it comes back as the call's
    // tag.
    const std::string address =
        class_tools::string_replace_key(web_call::address_of(web_api::kProductAlias, {}), "{ALIAS}", alias);
    // Kept beside the call for get_pending_alias(), which reports it only while the call is
    // pending.
    asked_alias = alias;
    call_.get_address(
        address, kProductPolicy, [this](const hall_reply::web_reply& reply) { on_http_product_data(reply); }, alias);
}

void UISimpleShop::on_http_product_data(const hall_reply::web_reply& reply) {
    // Every failure returns before show(), so the product and the visibility of the popup stay
    // unchanged.
    switch (reply.kind) {
    case hall_reply::reply_kind::no_response:
        UIHinting::ShowHinting("获取商品信息失败(1)", false);
        return;
    case hall_reply::reply_kind::failed:
        UIHinting::ShowHinting("获取商品信息失败(2)", false);
        return;
    case hall_reply::reply_kind::not_json:
    case hall_reply::reply_kind::not_object:
        UIHinting::ShowHinting("获取商品信息失败(3)", false);
        return;
    case hall_reply::reply_kind::answered:
        break;
    }
    if (!reply.success()) {
        UIHinting::ShowHinting(reply.resmsg, false);
        return;
    }
    const Json::Value& data = reply.resdata;
    struct_product_data fetched;
    // The id arrives as a number and is kept as a string, 57 becoming "57"; a missing or mistyped
    // one becomes "0".
    fetched.id = std::to_string(integer_member(data, "product_id"));
    // Taken from the call's tag, where show_with_alias() put it, not from the reply's data.
    fetched.alias = call_.tag();
    fetched.name = text_member(data, "product_name");
    fetched.desc = text_member(data, "product_desc");
    fetched.price = int_member(data, "product_price");
    fetched.type = int_member(data, "product_type");
    show(fetched, text, pay_now);
}

void UISimpleShop::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // A touch reports several phases; acting on the last one alone gives one purchase per tap.
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // A copy, so the purchase keeps its product even if show() replaces the member in the
    // meantime.
    const struct_product_data bought = product;
    // The offer stays open when the ingot purchase was not shown, so the player can tap again.
    if (UIPayByIngot::ShowPayByIngot(bought)) setVisible(false);
}
