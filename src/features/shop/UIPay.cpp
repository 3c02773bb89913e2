/*
 * Takes one product through the choice of a payment method, the order, the payment and the polling
 * of its result. Both ShowPay forms settle the callback before show_step, which orders at once
 * when a single method is offered and otherwise waits for the buy button. The order reply fills
 * order_no and starts class_payment, whose three callbacks lead to query_order. Its replies repeat
 * the query until the order is paid or poll_count is used up, ending in on_paid or give_up. Since
 * poll_count, order_no and order_pending are shared, each route sets the count before its first
 * query.
 */
#include "features/shop/UIPay.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/web_api.h"
#include "engine/main_queue.h"
#include "engine/value.h"
#include "features/shop/UIPayItem.h"
#include "features/shop/pay_support.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"
#include "web/scene_update.h"

namespace {

// The reply of a request that could not be sent (its address is missing):
// read as a transfer that failed.
hall_reply::web_reply unsent_reply() {
    hall_reply::web_reply reply;
    reply.kind = hall_reply::reply_kind::failed;
    return reply;
}

UIPay* g_instance = nullptr;

using pay_support::kMethodAlipay;
using pay_support::kMethodChannel;
using pay_support::kMethodWechat;

const engine::Color3B kLabelColour(123, 56, 38);
const engine::Color3B kDescColour(247, 241, 236);
constexpr float kLabelFontSize = 30;
constexpr float kDescFontSize = 24;

// Pay-type codes of the order.
constexpr int kPayCodeWechat = 3011;
constexpr int kPayCodeAlipay = 3002;
constexpr int kPayCodeArea2 = 3000;
constexpr int kChannelArea = 1;
constexpr int kArea2 = 2;
// The channel whose login must have passed the real-name check.
constexpr int kRealNameChannel = 8;

// Product types.
constexpr int kTypeGold = 1;
constexpr int kTypeIngots = 2;
constexpr int kIngotsPerYuan = 10;
constexpr int kGoldUnit = 10000;

// User rights.
constexpr uint32_t kRightVerified = 0x80000;
constexpr uint32_t kRightAdult = 0x100000;

// The paid status of an order query.
constexpr int kOrderPaid = 1;

constexpr const char kSettingCurrentMethod[] = "qncurrpayment";
constexpr const char kSettingMethods[] = "qnpayments";

constexpr const char kRealNameShowText[] =
    "根据国家新闻出版署《关于防止未成年人沉迷网络游戏的通知》的相关要求，没有完成实名认证的用户无法充值";
constexpr const char kRealNameBuyText[] =
    "根据国家新闻出版署《关于防止未成年人沉迷网络游戏的通知》的相关要求，没有完成实名认证的用户无法进行充值";

// A method's rule bit and minor bit of the payment word.
struct method_rule {
    int method;
    // When this bit is set, paying by the method needs a verified user; when it is clear, neither
    // check applies to the method.
    uint32_t rule_bit;
    // Looked at only after rule_bit and the verified right have passed; when set, the adult right
    // is needed as well.
    uint32_t minor_bit;
};
constexpr method_rule kRules[] = {
    {kMethodWechat, 0x10000, 0x100000},
    {kMethodAlipay, 0x20000, 0x200000},
    {kMethodChannel, 0x40000, 0x400000},
};

class_global_data* g() { return get_share_global_data(); }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

// The order: swallowing overlay while it is made. Its failures have their
// own numbered texts (the failed transfer's without its status) and a
// refused order shows the server's text in a message box, so the handler
// reads every kind of reply.
const web_policy kCreateOrderPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.busy_text = "正在创建订单";
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();

// A query of the order's status. The overlay stands over the whole run of
// queries, the waits between them included, so the popup shows and hides it
// itself; every kind of reply counts one query, so the handler reads them all.
const web_policy kQueryOrderPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();

// A reply member read as text; a member of another type reads as "".
std::string text_member(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

}  // namespace

UIPay::UIPay() {
    g_instance = this;
    // Results are received from construction on. The same registration is repeated right before
    // each purchase.
    class_payment::set_callback(this);
    listening_.listen("MSG_ENTER_FOREGROUND", &UIPay::on_enter_foreground);
}

UIPay::~UIPay() {
    // Taken off before anything else, so that no payment result reaches a popup being destroyed.
    class_payment::set_callback(nullptr);
    // Gives back the reference set_callback took for a caller whose payment never completed.
    if (callback_target != nullptr) callback_target->release();
    if (g_instance == this) g_instance = nullptr;
}

bool UIPay::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/pay/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    title_label = popup_kit::add_label(this, "", kLabelFontSize, engine::Vec2(-290, 140));
    price_label = popup_kit::add_label(this, "", kLabelFontSize, engine::Vec2(95, 140));
    buy_button = popup_kit::add_button(this, "common/pay/btn_buy.png", engine::Vec2(0, -186), true);
    if (title_label == nullptr || price_label == nullptr || buy_button == nullptr) return false;
    for (engine::ui::Text* label : {title_label, price_label}) {
        label->setColor(kLabelColour);
        // Anchored at the middle of the left edge, so a longer text grows to the right and its
        // start stays in place.
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    buy_button->addTouchEventListener(this, &UIPay::on_btn_buy);
    // Paired by index with methods below: the loop stores each new item through the pointer to its
    // field, so both arrays must keep the same order. show_step and select_method later use all
    // three fields without a null check.
    UIPayItem** items[] = {&wechat_item, &alipay_item, &channel_item};
    const int methods[] = {kMethodWechat, kMethodAlipay, kMethodChannel};
    for (int i = 0; i < 3; ++i) {
        UIPayItem* item = UIPayItem::create();
        if (item == nullptr) return false;
        item->set_data(methods[i]);
        item->setVisible(false);
        item->addTouchEventListener(this, &UIPay::on_btn_item);
        addChild(item);
        *items[i] = item;
    }
    more_button = popup_kit::add_button(this, "common/pay/btn_more_pay.png", engine::Vec2(160, -65), true);
    check_button = popup_kit::add_button(this, "common/pay/img_check_2.png", engine::Vec2(-185, -125), false);
    hint_button = popup_kit::add_button(this, "common/pay/hint.png", engine::Vec2(30, -125), false);
    desc_label = popup_kit::add_label(this, "", kDescFontSize, engine::Vec2(0, -275));
    if (more_button == nullptr || check_button == nullptr || hint_button == nullptr || desc_label == nullptr) {
        return false;
    }
    desc_label->setColor(kDescColour);
    // The description stands below the frame, on the dimmed screen.
    desc_label->setName("desc_label");
    more_button->addTouchEventListener(this, &UIPay::on_btn_more);
    check_button->addTouchEventListener(this, &UIPay::on_btn_check);
    hint_button->addTouchEventListener(this, &UIPay::on_btn_hint);
    // Starts as given, in line with the img_check_2 picture the check button was created with.
    consent = true;
    poll_count = 0;
    return true;
}

UIPay* UIPay::Instance() { return UIBaseView::single_instance(g_instance); }

bool UIPay::ShowPay(struct_product_data product, std::string hint) {
    UIPay* popup = Instance();
    if (popup == nullptr) return false;
    popup->setLocalZOrder(class_tools::get_index());
    // Drops the callback of an earlier caller, which would otherwise be called when this product
    // is paid.
    popup->set_callback(nullptr, nullptr, 0, std::string());
    return popup->show_step(product, hint);
}

bool UIPay::ShowPay(std::string product_id, std::string hint, engine::Ref* target, SEL_PayFunc selector, int value,
                    std::string text) {
    UIPay* popup = Instance();
    if (popup == nullptr) return false;
    popup->setLocalZOrder(class_tools::get_index());
    struct_product_data product;
    // An unknown product leaves before the callback is replaced, so the popup keeps its earlier
    // product and caller.
    if (!g()->get_product_data_by_id(product, product_id)) return false;
    popup->set_callback(target, selector, value, std::move(text));
    return popup->show_step(product, hint);
}

// Holds one reference to the target until on_paid, the next set_callback or the destructor gives
// it back. The new target is retained before the old one is released: if both are the same object
// and this was its last reference, the other order would destroy it.
void UIPay::set_callback(engine::Ref* target, SEL_PayFunc selector, int value, std::string text) {
    if (target != nullptr) target->retain();
    if (callback_target != nullptr) callback_target->release();
    callback_target = target;
    callback_selector = selector;
    callback_value = value;
    callback_text = std::move(text);
}

bool UIPay::page_context(int& id, std::string& text) {
    id = product.price;
    text = product.id;
    return true;
}

// Gives null for any other value. Callers here pass only the three known methods and use the
// result unchecked.
UIPayItem* UIPay::get_item(int method) const {
    switch (method) {
    case kMethodWechat: return wechat_item;
    case kMethodAlipay: return alipay_item;
    case kMethodChannel: return channel_item;
    default: return nullptr;
    }
}

// ---- showing -------------------------------------------------------------------

bool UIPay::show_step(const struct_product_data& shown, const std::string& hint) {
    // Copied, because the order, the events and page_context read the product long after the
    // caller's object may be gone.
    product = shown;
    // Sent before the methods are counted, so a show that ends without any payment method is
    // reported as well.
    struct_event event;
    event.name = "QNShowPay";
    event.text = get_guid();
    event.string_map["qnfs_product_id"] = product.id;
    get_share_game_action()->send_event(event);

    std::string title = "购买:" + product.name;
    if (product.type == kTypeGold && !product.desc.empty()) title += "(" + product.desc + ")";
    title_label->setString(title);

    const std::string price = std::to_string(product.price);
    // Widened before multiplying, so a large price cannot overflow an int. A price of 30 gives 300
    // ingots.
    const std::string ingots = std::to_string(static_cast<long long>(product.price) * kIngotsPerYuan);
    if (product.type == kTypeGold) {
        // Gold is written in units of ten thousand with the rest dropped: an amount of 605000
        // reads as 60.
        desc_label->setString("支付" + price + "元购买" + ingots + "元宝，并自动兑换成" +
                              std::to_string(product.amount / kGoldUnit) + "万金币");
        desc_label->setVisible(true);
    } else if (product.type == kTypeIngots) {
        // The caller's hint appears only for ingot products; the other types describe what the
        // ingots are turned into.
        desc_label->setString(hint);
        desc_label->setVisible(!hint.empty());
    } else {
        desc_label->setString("支付" + price + "元购买" + ingots + "元宝，并自动兑换成" + product.name);
        desc_label->setVisible(true);
    }
    // The same price in two units: with the new shop module 30 reads as 30 yuan, without it as 300
    // ingots.
    price_label->setString(g()->have_module2(feature_bits::kModule2NewShop) ? "价格:" + price + "元"
                                                                          : "价格:" + ingots + "元宝");

    // Must run before the count below, because it rebuilds shown_methods for this show.
    lay_out_methods();
    more_button->setVisible(false);
    int offered = 0;
    int first = 0;
    // The order of this list makes the default: Alipay when offered, else WeChat, else the
    // channel's own method.
    for (int m : {kMethodAlipay, kMethodWechat, kMethodChannel}) {
        if ((shown_methods & static_cast<uint32_t>(m)) == 0) continue;
        if (first == 0) first = m;
        ++offered;
    }
    if (offered == 0) {
        UIHinting::ShowHinting("充值暂未开通", false);
        return false;
    }
    // With nothing to choose, the order is made without making the popup visible here. The return
    // value true means only that no rule stopped it; create_order reports its own failures to the
    // player.
    if (offered == 1) {
        UIPayItem* item = get_item(first);
        for (int m : {kMethodAlipay, kMethodWechat, kMethodChannel}) get_item(m)->setVisible(m == first);
        item->setPosition(engine::Vec2(0, 0));
        select_method(first);
        if (!rules_allow(true)) return false;
        create_order();
        return true;
    }
    // Masking with the methods on offer turns a stored method that is no longer available into 0,
    // which then falls back to the first one offered.
    const uint32_t stored =
        static_cast<uint32_t>(g()->get_config_value(kSettingCurrentMethod, 0LL)) & shown_methods;
    // A stored Alipay choice is shown alone in the middle, with the others behind the more button.
    // Any other stored choice keeps the full row and is only marked.
    if (stored == kMethodAlipay) {
        select_method(kMethodAlipay);
        for (int m : {kMethodWechat, kMethodChannel}) get_item(m)->setVisible(false);
        alipay_item->setPosition(engine::Vec2(0, 0));
        alipay_item->setVisible(true);
        more_button->setVisible(true);
    } else {
        select_method(stored == kMethodWechat || stored == kMethodChannel ? static_cast<int>(stored) : first);
    }
    setVisible(true);
    return true;
}

// Rebuilds shown_methods and the row from the payment modules, left to right as Alipay, WeChat,
// channel. Everything is hidden first, so a method switched off since the last show does not
// linger. A single method stays hidden and unplaced here; show_step does that itself. The more
// button calls this again to unfold the row.
void UIPay::lay_out_methods() {
    for (int m : {kMethodAlipay, kMethodWechat, kMethodChannel}) get_item(m)->setVisible(false);
    shown_methods = 0;
    std::vector<UIPayItem*> listed;
    if (g()->have_module_payment(feature_bits::kPaymentAlipay)) {
        shown_methods |= kMethodAlipay;
        alipay_item->set_product(product.id);
        listed.push_back(alipay_item);
    }
    if (g()->have_module_payment(feature_bits::kPaymentWechat)) {
        shown_methods |= kMethodWechat;
        listed.push_back(wechat_item);
    }
    if (g()->have_module_payment(feature_bits::kPaymentChannel)) {
        shown_methods |= kMethodChannel;
        listed.push_back(channel_item);
    }
    if (listed.size() == 2) {
        listed[0]->setPosition(engine::Vec2(-kTwoMethodsX, 0));
        listed[1]->setPosition(engine::Vec2(kTwoMethodsX, 0));
    } else if (listed.size() == 3) {
        listed[0]->setPosition(engine::Vec2(-kThreeMethodsX, 0));
        listed[1]->setPosition(engine::Vec2(0, 0));
        listed[2]->setPosition(engine::Vec2(kThreeMethodsX, 0));
    }
    if (listed.size() >= 2) {
        for (UIPayItem* item : listed) item->setVisible(true);
    }
}

// Marks exactly one item and drops any value that is not a known method, so selected_method cannot
// be set here to something create_order has no branch for.
void UIPay::select_method(int method) {
    if (method != kMethodWechat && method != kMethodAlipay && method != kMethodChannel) return;
    for (int m : {kMethodWechat, kMethodAlipay, kMethodChannel}) get_item(m)->set_select(m == method);
    selected_method = method;
    // Stores the set of methods on offer, not the choice. The choice is saved by on_paid, once a
    // payment has gone through.
    g()->set_config_value(kSettingMethods, static_cast<long long>(shown_methods));
}

// Returns true when the selected method may be used, else shows the reason in a box and returns
// false. Without the real-name module nothing is checked. The parameter only picks the wording of
// the first box.
bool UIPay::rules_allow(bool from_show) {
    if (!g()->have_module(feature_bits::kModuleRealName)) return true;
    for (const method_rule& rule : kRules) {
        // At most one row can match, since the three methods differ. With WeChat selected, bit
        // 0x10000 set and 0x100000 clear, a verified user passes without the age check; with
        // 0x10000 clear, even an unverified one does.
        if (rule.method != selected_method || !g()->have_module_payment(rule.rule_bit)) continue;
        // Verification comes first, so an unverified user is led to the real-name form and not
        // told to be a minor.
        if (!g()->select_user_right(kRightVerified)) {
            UIMessageBox::ShowMessageBox(from_show ? kRealNameShowText : kRealNameBuyText, "提示", 0, "确定", "",
                                         this, messagebox_selector(&UIPay::on_real_name_ok), nullptr, nullptr, 0,
                                         nullptr);
            return false;
        }
        if (g()->have_module_payment(rule.minor_bit) && !g()->select_user_right(kRightAdult)) {
            UIMessageBox::ShowMessageBox("未成年人无法进行充值", "提示", 0, "确定", "", nullptr, nullptr, nullptr,
                                         nullptr, 0, nullptr);
            return false;
        }
    }
    return true;
}

void UIPay::on_real_name_ok(int, void*) {
    // The lobby's and the game's task command 9 opens the real-name form.
    engine::String* command = engine::String::create("open:9");
    get_share_game_observer()->send("MSG_DO_TASK", command);
}

// ---- buttons -------------------------------------------------------------------

void UIPay::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // Checked before the payment rules, so an unticked box gives only this toast and no message
    // box.
    if (!consent) {
        UIHinting::ShowHinting("请勾选充值的提示和约定", false);
        return;
    }
    if (selected_method == 0) return;
    if (rules_allow(false)) create_order();
}

void UIPay::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // A sender that is not a payment item gives null here and the tap changes nothing.
    auto* item = dynamic_cast<UIPayItem*>(sender);
    if (item != nullptr) select_method(item->get_method());
}

void UIPay::on_btn_more(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // Brings the folded methods back side by side. The selection is not touched, so the marked
    // item stays marked.
    lay_out_methods();
    more_button->setVisible(false);
}

void UIPay::on_btn_check(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    consent = !consent;
    check_button->loadTextureNormal(
        popup_kit::common_file(consent ? "common/pay/img_check_2.png" : "common/pay/img_check_1.png"));
}

void UIPay::on_btn_hint(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    class_tools::open_url(g()->make_url(g()->recharge_address));
}

// The base class handles the touch first and the cancel message follows, only at the end of the
// touch. on_btn_popups_touch does the same, so listeners hear of either way out.
void UIPay::on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    UIPopups::on_btn_popups_close(sender, type);
    if (ended(type)) get_share_game_observer()->send("MSG_PAY_CANCEL", nullptr);
}

void UIPay::on_btn_popups_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    UIPopups::on_btn_popups_touch(sender, type);
    if (ended(type)) get_share_game_observer()->send("MSG_PAY_CANCEL", nullptr);
}

// ---- the order -------------------------------------------------------------------

void UIPay::create_order() {
    // Stays 0 until a branch finds a code, so 0 doubles as "not supported" below. For the channel
    // method the area decides: area 2 has a fixed code, area 1 takes it from the channel's entry,
    // and an area or channel without one ends in the toast.
    int code = 0;
    if (selected_method == kMethodWechat) {
        code = kPayCodeWechat;
    } else if (selected_method == kMethodAlipay) {
        code = kPayCodeAlipay;
    } else if (g()->get_area_id() == kArea2) {
        code = kPayCodeArea2;
    } else if (g()->get_area_id() == kChannelArea) {
        const pay_support::channel_method* channel = pay_support::channel_of(g()->get_channel_id());
        if (channel != nullptr) code = channel->pay_code;
    }
    if (code == 0) {
        UIHinting::ShowHinting("不支持的支付方式", false);
        return;
    }
    // Stands before the request, so no order is made for a login that has to be repeated. Only a
    // stored "0" stops the payment; a missing value reads as empty and passes.
    if (g()->get_area_id() == kChannelArea && g()->get_channel_id() == kRealNameChannel &&
        g()->get_config_value("hwrealname", "") == "0") {
        g()->set_config_value("last_hwrealname", "0");
        UIMessageBox::ShowMessageBox("重新登录游戏完成实名认证后，才允许使用支付功能", "提示", 1, "重新登录",
                                     "稍后再说", this, messagebox_selector(&UIPay::on_relogin_ok), nullptr, nullptr,
                                     0, nullptr);
        return;
    }
    // The location and the product's alias go into the address as they are.
    std::string address = web_call::address_of(
        web_api::kPayOrder, {{"{MONEY}", product.price}, {"{PAYTYPE}", code}, {"{FUNDTYPE}", product.type}});
    address = class_tools::string_replace_key(address, "{LOCATION}", g()->get_config_value("last_game_location", "0"));
    address = class_tools::string_replace_key(address, "{PRODUCT}", product.alias);
    address = class_tools::string_replace_key(address, "{PAYCHANNEL}", "0");
    if (!create_call_.get_address(address, kCreateOrderPolicy,
                                  [this](const hall_reply::web_reply& reply) { on_http_create_order(reply); })) {
        // No order address: the order fails as a transfer that failed does,
        // so the player is told rather than left with a tap that did nothing.
        on_http_create_order(unsent_reply());
        return;
    }
    // Reached only when the request could be sent. The pay events later measure their interval
    // from this moment.
    order_time = g()->get_server_time();
    send_order_event("QNCreateOrder", false);
}

void UIPay::on_relogin_ok(int, void*) {
    g()->set_temp_value("auth_auto", 0);
    g()->set_config_value("last_hwrealname", "0");
    // The box that asked belongs to the scene being replaced: switch once
    // its handler has returned.
    engine::MainQueue::instance().post([] { scene_update::restart(); });
}

void UIPay::on_http_create_order(const hall_reply::web_reply& reply) {
    // The number in each toast tells the stage: 1 to 3 stand for replies that never became a JSON
    // object, 4 further down for a successful reply without a usable order number.
    switch (reply.kind) {
    case hall_reply::reply_kind::no_response:
        UIHinting::ShowHinting("订单创建失败(1)，请稍后再试...", false);
        return;
    case hall_reply::reply_kind::failed:
        UIHinting::ShowHinting("订单创建失败(2)，请稍后再试...", false);
        return;
    case hall_reply::reply_kind::not_json:
    case hall_reply::reply_kind::not_object:
        UIHinting::ShowHinting("订单创建失败(3)，请稍后再试...", false);
        return;
    case hall_reply::reply_kind::answered:
        break;
    }
    if (!reply.success()) {
        UIMessageBox::ShowMessageBox(reply.resmsg, "提示", 0, "确定", "", nullptr, nullptr, nullptr, nullptr, 0,
                                     nullptr);
        return;
    }
    // The number has to arrive as a JSON string. A bare 12345 reads as empty and ends in toast 4,
    // while "12345" is accepted.
    order_no = text_member(reply.resdata);
    if (order_no.empty()) {
        UIHinting::ShowHinting("订单创建失败(4)，请稍后再试...", false);
        return;
    }
    UILoading::ShowLoading(true, "正在支付订单", true);
    UILoading::ShowLoading(true, "", true);
    struct_payment_order order;
    order.order = order_no;
    order.text2 = product.alias;
    order.text3 = product.name;
    order.pay_type = selected_method;
    order.value1 = product.price;
    order.value2 = static_cast<int32_t>(g()->self_user_data.user_id);
    order.value3 = 0;
    // Set before the purchase starts, so a return to the foreground can find the order even if no
    // payment callback has come.
    order_pending = true;
    class_payment::set_callback(this);
    class_payment::buy_product(order);
}

// A reported success is not yet taken as paid: the server's answer to the query decides. The
// argument is unused, since order_no already names the order.
void UIPay::payment_success(std::string) {
    UILoading::ShowLoading(false, "", true);
    poll_count = kPollsAfterSuccess;
    query_order(order_no);
}

// A reported failure is checked with the server as well, because the order may have been paid all
// the same. Only the number of polls differs from a success.
void UIPay::payment_fail(std::string) {
    UILoading::ShowLoading(false, "", true);
    poll_count = kPollsAfterFailure;
    query_order(order_no);
}

// Here the order comes from the argument and replaces order_no, because the repeated queries read
// that field and not a parameter.
void UIPay::payment_repair(std::string order) {
    UILoading::ShowLoading(false, "", true);
    poll_count = kPollsAfterFailure;
    order_no = std::move(order);
    query_order(order_no);
}

void UIPay::on_enter_foreground(engine::Ref*) {
    // The wait leaves room for a payment callback. If one arrives first, its query clears
    // order_pending and the delayed check does nothing.
    scheduleOnce(&UIPay::query_after_foreground, kForegroundSeconds);
}

void UIPay::query_after_foreground(float) {
    if (!order_pending) return;
    poll_count = kPollsAfterSuccess;
    query_order(order_no);
}

void UIPay::query_again(float) { query_order(order_no); }

void UIPay::query_order(const std::string& order) {
    // on_paid empties order_no, so a callback or timer that comes after a paid order ends here
    // without a request.
    if (order.empty()) return;
    // Cleared by the first query, so that returning to the foreground during the polling does not
    // start a second run or reset the count.
    order_pending = false;
    // The order number goes into the address as the server gave it.
    const std::string address =
        class_tools::string_replace_key(web_call::address_of(web_api::kPayQuery, {}), "{ORDERNO}", order);
    if (!query_call_.get_address(address, kQueryOrderPolicy,
                                 [this](const hall_reply::web_reply& reply) { on_http_query_order(reply); })) {
        // No query address: the query fails as a failed transfer does.
        on_http_query_order(unsent_reply());
        return;
    }
    // Shown only when the request went out; the figure is the number of repeats still left.
    UILoading::ShowLoading(true, "正在查询订单结果(" + std::to_string(poll_count) + ")", true);
}

void UIPay::on_http_query_order(const hall_reply::web_reply& reply) {
    // The first reply hides the popup whatever it says; from then on the player sees only the
    // overlay, toasts and boxes.
    setVisible(false);
    // A body that cannot be read ends the run at once. Lost, failed, refused and unpaid replies
    // are tried again below.
    if (reply.kind == hall_reply::reply_kind::not_json || reply.kind == hall_reply::reply_kind::not_object) {
        poll_count = 0;
        give_up("订单查询失败(3)，请稍后再试...", false);
        return;
    }
    // The order of the tests matters: looking up a member is valid only on an object and asInt
    // only on a number, so each test protects the next. A status sent as the text "1" does not
    // count as paid.
    const bool paid = reply.success() && reply.resdata.isObject() && reply.resdata["status"].isInt() &&
                      reply.resdata["status"].asInt() == kOrderPaid;
    if (paid) {
        on_paid(reply);
        return;
    }
    // The count is of repeats, so a start of 3 makes four queries: their replies find 3, 2, 1 and
    // 0, and the last one gives up.
    if (poll_count >= 1) {
        --poll_count;
        scheduleOnce(&UIPay::query_again, kPollSeconds);
        return;
    }
    // Reached only with no repeats left, so the toast describes the last reply and not the earlier
    // ones.
    switch (reply.kind) {
    case hall_reply::reply_kind::no_response:
        give_up("订单查询失败(1)，请稍后再试...", false);
        return;
    case hall_reply::reply_kind::failed:
        give_up("订单查询失败(2)，请稍后再试...", false);
        return;
    default:
        break;
    }
    poll_count = 0;
    // A refused query shows the server's text. An accepted one whose order is still unpaid is the
    // only case that may offer customer service, and only with that module on.
    if (!reply.success()) {
        give_up(hall_reply::envelope_text(reply), false);
    } else {
        give_up("订单支付失败", g()->have_module(feature_bits::kModuleCustomerService));
    }
}

// The common end of an unsuccessful run: it takes the polling overlay down, tells listeners,
// reports the event and shows the toast. With service_box set, a box offering customer service is
// opened as well.
void UIPay::give_up(const std::string& toast, bool service_box) {
    if (service_box) {
        UIMessageBox::ShowMessageBox("您是否遇到支付问题？请联系客服进行反馈", "提示", 1, "咨询客服", "稍后再说",
                                     this, messagebox_selector(&UIPay::on_service_ok), nullptr, nullptr, 0, nullptr);
    }
    UILoading::ShowLoading(false, "", true);
    get_share_game_observer()->post("MSG_PAY_FAIL", nullptr);
    send_order_event("QNPayFail", true);
    UIHinting::ShowHinting(toast, false);
}

void UIPay::on_service_ok(int, void*) {
    const std::string address = g()->get_feedback_address();
    if (!address.empty()) class_tools::open_url(address);
}

void UIPay::on_paid(const hall_reply::web_reply& reply) {
    // Saved only after a paid order, so the next show starts from a method that has worked for
    // this player.
    g()->set_config_value(kSettingCurrentMethod, static_cast<long long>(selected_method));
    get_share_game_observer()->post("MSG_PAY_SUCCESS", nullptr);
    send_order_event("QNPaySuccess", true);
    poll_count = 0;
    UILoading::ShowLoading(false, "", true);
    g()->set_config_value("last_pay_time_" + std::to_string(g()->self_user_data.user_id),
                          class_tools::get_current_date());
    // Marks the order as finished: query_order ignores an empty number.
    order_no.clear();
    // Fetches the player's data again, since the payment has changed it on the server.
    g()->request_user_data();
    if (callback_target != nullptr && callback_selector != nullptr) {
        // Taken off first: the call may open a new payment.
        engine::Ref* target = callback_target;
        const SEL_PayFunc selector = callback_selector;
        const int value = callback_value;
        const std::string text = callback_text;
        callback_target = nullptr;
        callback_selector = nullptr;
        // A caller that has left its scene is not called.
        auto* node = dynamic_cast<engine::Node*>(target);
        // A target that is not a node has no running state to test and is called in any case.
        if (node == nullptr || node->isRunning()) (target->*selector)(value, text);
        // Gives back the reference taken in set_callback. The field was emptied before the call,
        // so a new payment opened inside it cannot release this target a second time.
        target->release();
        UIHinting::ShowHinting("支付成功", false);
        return;
    }
    const Json::Value& data = reply.resdata;
    // The award is the geted_award member when there is one, else the whole data. isObject comes
    // first because isMember is meant for objects.
    const Json::Value award = data.isObject() && data.isMember("geted_award") ? data["geted_award"] : data;
    // When no award could be shown, the plain success toast makes sure the player still gets an
    // answer.
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting("支付成功", false);
}

void UIPay::send_order_event(const char* name, bool with_interval) {
    struct_event event;
    event.name = name;
    event.text = get_guid();
    event.string_map["qnfs_product_id"] = product.id;
    event.int_map["qnfi_payment_type"] = selected_method;
    // Only the two outcome events carry the time since the order: made at 1000 and paid at 1042
    // gives 42. At creation there is nothing to measure yet.
    if (with_interval) {
        event.int_map["qnfi_interval_time"] = static_cast<int>(g()->get_server_time() - order_time);
    }
    get_share_game_action()->send_event(event);
}
