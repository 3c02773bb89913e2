/*
 * Offers one prop for sale and buys it on a tap, topping up ingots through UIPay first when the
 * balance is too low. show fills the widgets and keeps the record, from which on_btn_ok chooses
 * between a direct purchase, a top-up, a toast and an offer to open the shop. The top-up carries
 * the prop's id, so on_call_back_buy does not depend on the stored record. Both purchase paths
 * share call_, whose pending state holds back a second request.
 */
#include "features/shop/UIPropBuy.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {
UIPropBuy* g_prop_buy = nullptr;

constexpr const char kShowEvent[] = "QNShowPropBuy";
constexpr const char kFinishEvent[] = "QNFinishPropBuy";
constexpr const char kPropIdKey[] = "qnfi_prop_id";
constexpr const char kBuyButton[] = "BtnPropBuy";
constexpr const char kShopButton[] = "BtnPropBuyShop";
constexpr const char kPriceLine[] = "价格:{PRICE}（拥有:{INGOT}元宝）";
constexpr const char kTopUpText[] = "元宝不足，即将为你购买{NUM}元宝，并自动兑换为【{NAME}】";
constexpr const char kAwardMember[] = "geted_award";
constexpr int kMessageBoxOkCancel = 1;

const engine::Vec2 kItemFrame(-190, 20);
const engine::Vec2 kNamePosition(-85, 105);
const engine::Vec2 kPricePosition(-85, 65);
const engine::Vec2 kInfoFrame(93, -9);
const engine::Vec2 kDescPosition(-163, 37);
const engine::Vec2 kBuyPosition(0, -130);
const engine::Size kDescArea(340, 80);
constexpr float kNameSize = 30;
constexpr float kPriceSize = 26;
constexpr float kDescSize = 22;
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kPriceColour(167, 91, 67);
const engine::Color3B kDescColour(163, 113, 99);

// The purchase: swallowing overlay; a lost reply toasts its hint (a failed
// transfer without its status), a refused one its envelope.
const web_policy kBuyPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"购买失败,请稍后再试", "购买失败,请稍后再试", "解析购买数据失败"};
    policy.failed_status = false;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

void send_prop_event(const char* name, int id) {
    struct_event event;
    event.name = name;
    event.text = class_tools::get_guid();
    event.int_map[kPropIdKey] = id;
    get_share_game_action()->send_event(event);
}

engine::ui::Text* make_label(engine::Node* parent, float size, const engine::Color3B& colour,
                             const engine::Vec2& position, const engine::Vec2& anchor) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}
}  // namespace

// Registered on construction, so a popup made through create() is also the one Instance() starts
// from; the newest one made takes the place.
UIPropBuy::UIPropBuy() { g_prop_buy = this; }

UIPropBuy::~UIPropBuy() {
    // The test keeps a newer popup registered when an older one is destroyed.
    if (g_prop_buy == this) g_prop_buy = nullptr;
}

UIPropBuy* UIPropBuy::create() {
    auto* popup = engine::createAutoreleased<UIPropBuy>();
    if (popup == nullptr) return nullptr;
    return popup;
}

UIPropBuy* UIPropBuy::Instance() { return UIBaseView::single_instance(g_prop_buy); }

void UIPropBuy::ShowPropBuy(struct_prop_product record) {
    UIPropBuy* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(record);
}

void UIPropBuy::ShowPropBuy(int id) {
    UIPropBuy* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(id);
}

bool UIPropBuy::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/propbuy/back.png"));
    // Positions count from the popup's centre with y upwards, so half the height less the inset
    // puts the title just below the top edge.
    popup_kit::add_picture(this, "common/propbuy/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    engine::ui::ImageView* frame = popup_kit::add_picture(this, "common/propbuy/item.png", kItemFrame);
    engine::ui::ImageView* info = popup_kit::add_picture(this, "common/propbuy/info_back.png", kInfoFrame);
    icon_ = engine::ui::ImageView::create();
    // Tested before use, because the frame becomes the icon's parent and the info panel the
    // description's.
    if (frame == nullptr || info == nullptr || icon_ == nullptr) return false;
    frame->addChild(icon_);
    // The left-middle anchor fixes the left edge, so name and price grow to the right whatever
    // their length. The description is anchored at its top left corner and runs downwards.
    name_label_ = make_label(this, kNameSize, kNameColour, kNamePosition, engine::Vec2(0, 0.5f));
    price_label_ = make_label(this, kPriceSize, kPriceColour, kPricePosition, engine::Vec2(0, 0.5f));
    desc_label_ = make_label(info, kDescSize, kDescColour, kDescPosition, engine::Vec2(0, 1));
    buy_button_ = popup_kit::add_button(this, "common/propbuy/btn_buy.png", kBuyPosition, true);
    if (name_label_ == nullptr || price_label_ == nullptr || desc_label_ == nullptr || buy_button_ == nullptr) {
        return false;
    }
    desc_label_->setTextAreaSize(kDescArea);
    buy_button_->addTouchEventListener(this, &UIPropBuy::on_btn_ok);
    return true;
}

bool UIPropBuy::page_context(int& id, std::string& text) {
    // The page is identified by the prop's logo number, not by the id of its shop record.
    id = product_.logo;
    text.clear();
    return true;
}

void UIPropBuy::show(struct_prop_product record) {
    product_ = record;
    class_global_data* global = get_share_global_data();
    struct_prop_describe describe;
    // The logo number is the key to the description, whose own id then picks the icon; the
    // record's id is used for the event and the purchase. Without a description no show event is
    // sent and the popup's visibility stays as it was.
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(record.logo), describe)) return;
    send_prop_event(kShowEvent, record.id);
    icon_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(describe.id)));
    name_label_->setText(describe.name);
    desc_label_->setText(describe.desc);
    // The price is shown as the record's fund_name text, whereas on_btn_ok compares the numeric
    // price with the balance.
    std::string price = class_tools::string_replace_key(kPriceLine, "{PRICE}", record.fund_name);
    price = class_tools::string_replace_key(price, "{INGOT}", std::to_string(global->get_self_ingot()));
    price_label_->setText(price);
    setVisible(true);
}

// Shows the first record with that id; an unknown id changes nothing on the popup.
void UIPropBuy::show(int id) {
    for (const struct_prop_product& record : get_share_global_data()->prop_products) {
        if (record.id == id) {
            show(record);
            return;
        }
    }
}

// Starting from kSurplusBound makes it an exclusive limit: a package with that surplus or more is
// never taken. For a shortfall of 180, packages of 500 and then 200 are both copied to out in
// turn, as surplus 320 falls to 20, provided the bound is above 320. A later equal surplus does
// not replace the choice.
bool UIPropBuy::choose_package(int64_t shortfall, struct_product_data& out) {
    int64_t best = kSurplusBound;
    bool found = false;
    for (const struct_product_data& product : get_share_global_data()->products) {
        if (product.type != kIngotPackageType || product.amount < shortfall) continue;
        const int64_t surplus = static_cast<int64_t>(product.amount) - shortfall;
        if (surplus < best) {
            best = surplus;
            out = product;
            found = true;
        }
    }
    return found;
}

void UIPropBuy::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event(kBuyButton);
    class_global_data* global = get_share_global_data();
    const int64_t ingots = global->get_self_ingot();
    // A prop not paid in ingots skips the balance test and goes straight to the request. For the
    // others, a balance equal to the price is enough.
    if (product_.pay_type != kPayTypeIngot || ingots >= product_.price) {
        if (call_.pending()) return;
        // Sent before the request, so it marks an attempt and not a success. The pending test
        // above keeps a repeated tap from reporting the same purchase twice.
        send_prop_event(kFinishEvent, product_.id);
        buy(product_.id);
        return;
    }
    // Without this module neither a package nor the shop is offered, and the attempt ends with the
    // toast.
    if (!global->have_module(kTopUpModule)) {
        UIHinting::ShowHinting("您的元宝不足，无法购买。", false);
        return;
    }
    // Positive here, since the balance test failed: a price of 500 with 320 ingots leaves 180.
    const int64_t shortfall = static_cast<int64_t>(product_.price) - ingots;
    struct_product_data package;
    if (choose_package(shortfall, package)) {
        // The text names the whole package, not the shortfall: 200 ingots when 180 are missing.
        std::string text = class_tools::string_replace_key_with_integer(kTopUpText, "{NUM}", package.amount);
        text = class_tools::string_replace_key(text, "{NAME}", product_.prop_name);
        // The prop's id travels as the callback's number and the text stays empty;
        // on_call_back_buy reads only the number.
        UIPay::ShowPay(package.id, text, this, static_cast<SEL_PayFunc>(&UIPropBuy::on_call_back_buy), product_.id,
                       "");
        return;
    }
    // The page number passed here comes back as the value of on_btn_messagebox_shop, which
    // switches the shop to it. The second answer has no handler, so declining leaves this popup
    // open.
    UIMessageBox::ShowMessageBox("您的元宝不足，是否立即充值？", "", kMessageBoxOkCancel, "立即充值", "稍后再说", this,
                                 messagebox_selector(&UIPropBuy::on_btn_messagebox_shop), nullptr, nullptr,
                                 kShopIngotPage, nullptr);
}

// Uses the id given when the top-up began, because the popup may show another prop by the time the
// payment is confirmed.
void UIPropBuy::on_call_back_buy(int id, std::string) {
    if (call_.pending()) return;
    send_prop_event(kFinishEvent, id);
    buy(id);
}

void UIPropBuy::on_btn_messagebox_shop(int value, void*) {
    get_share_game_action()->send_button_event(kShopButton);
    UIShop::ShowShop();
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(value);
    setVisible(false);
}

void UIPropBuy::buy(int id) {
    // Repeats the callers' test so that buy itself never starts a second request; theirs comes
    // earlier to hold back the finish event as well.
    if (call_.pending()) return;
    call_.get(web_api::kPropShop, {{"{SHOPID}", id}}, kBuyPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_prop_buy(reply); });
}

// There is no success test because kBuyPolicy answers lost and refused replies with toasts of its
// own. In those cases the popup stays open for another try.
void UIPropBuy::on_http_prop_buy(const hall_reply::web_reply& reply) {
    Json::Value award = reply.resdata;
    if (award.isObject() && award.isMember(kAwardMember)) award = award[kAwardMember];
    // Data that yields no award to show still counts as a purchase, so a plain toast takes the
    // award popup's place.
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting("购买成功", false);
    // The purchase may have spent ingots, so the own values are requested again.
    get_share_global_data()->request_user_data();
    setVisible(false);
}
