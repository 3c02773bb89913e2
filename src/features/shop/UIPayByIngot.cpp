/*
 * Carries a request to buy a product along one of several routes: payment with money, an exchange
 * for ingots after a confirmation box, or a top-up whose completion starts the exchange. Both
 * ShowPayByIngot overloads end in purchase_step, which picks the route from the product and the
 * current ingot balance. The box relies on the product kept in the popup, while the top-up carries
 * the product id through UIPay as text. Both meet again in send_buy, and on_http_buy turns its
 * reply into a toast or award and a bus message.
 */
#include "features/shop/UIPayByIngot.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_number.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "features/shop/pay_support.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/web_call.h"

namespace {

UIPayByIngot* g_instance = nullptr;

// The first-purchase product, always paid with money.
constexpr const char kFirstPurchaseId[] = "3006";
constexpr int kTypeIngots = 2;
// The shop's ingot page.
constexpr int kShopIngotPage = 1;

class_global_data* g() { return get_share_global_data(); }

// The purchase: no overlay; a reply without an envelope is silent, except
// JSON that is no object, which counts as a failed purchase; a refused one
// refreshes the own values and fails, so the handler reads them.
const web_policy kBuyPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();

}  // namespace

UIPayByIngot::~UIPayByIngot() {
    // Cleared only while it still names this object, so that destroying another instance leaves
    // the current one reachable.
    if (g_instance == this) g_instance = nullptr;
}

bool UIPayByIngot::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    return true;
}

bool UIPayByIngot::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UIPayByIngot* UIPayByIngot::Instance() { return UIBaseView::single_instance(g_instance); }

bool UIPayByIngot::ShowPayByIngot(struct_product_data wanted) {
    UIPayByIngot* popup = Instance();
    if (popup == nullptr) return true;
    popup->setLocalZOrder(class_tools::get_index());
    popup->purchase_step(wanted);
    return true;
}

bool UIPayByIngot::ShowPayByIngot(std::string product_id) {
    UIPayByIngot* popup = Instance();
    // This test comes before the lookup, so without a popup even an unknown id gives true. False
    // means that the list was searched and has no such product.
    if (popup == nullptr) return true;
    popup->setLocalZOrder(class_tools::get_index());
    struct_product_data wanted;
    if (!g()->get_product_data_by_id(wanted, product_id)) return false;
    popup->purchase_step(wanted);
    return true;
}

// With a shortfall of 180 and packages of 100, 200 and 500, the 100 is skipped, the 200 is kept
// with an excess of 20, and the 500 loses with 320. The strict comparison keeps the first of
// equals and rejects an excess of exactly kMaxExcess. On false, out is untouched.
bool UIPayByIngot::select_package(int64_t shortfall, struct_product_data& out) {
    const struct_product_data* chosen = nullptr;
    int64_t best = kMaxExcess;
    for (const struct_product_data& p : g()->products) {
        if (p.type != kTypeIngots || p.amount < shortfall) continue;
        const int64_t excess = static_cast<int64_t>(p.amount) - shortfall;
        if (excess < best) {
            best = excess;
            chosen = &p;
        }
    }
    if (chosen == nullptr) return false;
    out = *chosen;
    return true;
}

void UIPayByIngot::purchase_step(const struct_product_data& wanted) {
    setVisible(false);
    // This route leaves the stored product alone, because UIPay gets no callback into this popup
    // and nothing reads it afterwards.
    if (!g()->have_module2(feature_bits::kModule2NewShop) || wanted.id == kFirstPurchaseId ||
        wanted.type == kTypeIngots) {
        UIPay::ShowPay(wanted, "");
        return;
    }
    // Stored before the box opens: on_box_ok is given no id and takes it from here.
    product = wanted;
    // Widened before the multiplication, so the cost is computed in 64 bits. A price of 6 costs 60
    // ingots; with 100 in hand the box announces 40 left, and with exactly 60 the exchange still
    // goes ahead with 0 left.
    const int64_t cost = static_cast<int64_t>(product.price) * kIngotsPerYuan;
    const int64_t ingots = g()->get_self_ingot();
    if (ingots >= cost) {
        const std::string text = " 您将花费" + std::to_string(cost) + "元宝兑换【" + product.name + "】，兑换后剩" +
                                 std::to_string(ingots - cost) + "元宝，请点击确认?";
        UIMessageBox::ShowMessageBox(text, "提示", 1, "确定", "取消", this,
                                     messagebox_selector(&UIPayByIngot::on_box_ok), this,
                                     messagebox_selector(&UIPayByIngot::on_box_cancel), 0, nullptr);
        return;
    }
    struct_product_data package;
    if (!select_package(cost - ingots, package)) {
        UIHinting::ShowHinting("您的元宝不足，无法购买。", false);
        UIShop::ShowShop();
        UIShop* shop = UIShop::Instance();
        if (shop != nullptr) shop->SwitchItem(kShopIngotPage);
        return;
    }
    // For a cost of 300 with 120 ingots in hand and a package of 200, the text promises 20 left:
    // 120 + 200 - 300.
    const std::string text = "元宝不足，即将充值" + std::to_string(package.amount) + "元宝（￥" +
                             std::to_string(package.price) + "）并自动兑换【" + product.name + "】，兑换后剩" +
                             std::to_string(ingots + package.amount - cost) + "元宝";
    const std::string product_id = product.id;
    // With a single method the text appears as a toast and the payment follows with an empty hint;
    // otherwise the payment popup shows the text itself.
    if (pay_support::offered_method_count() == 1) {
        UIHinting::ShowHinting(text, true);
        // The package id goes through an integer: leading zeros are lost.
        const std::string package_id = std::to_string(hall_number::leading_int64(package.id));
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kHandOverSeconds), engine::CallFunc::create([this, package_id, product_id] {
                 UIPay::ShowPay(package_id, "", this, pay_selector(&UIPayByIngot::on_call_back_buy), 1, product_id);
                 setVisible(false);
             })}));
        return;
    }
    UIPay::ShowPay(package.id, text, this, pay_selector(&UIPayByIngot::on_call_back_buy), 1, product_id);
}

void UIPayByIngot::on_box_ok(int, void*) { send_buy(product.id); }

void UIPayByIngot::on_box_cancel(int, void*) { get_share_game_observer()->post("MSG_INGOT_PAY_CANCEL", nullptr); }

// The number is unused. The id is the one handed to UIPay when the top-up began, so the exchange
// is for that product even if the stored one has changed since.
void UIPayByIngot::on_call_back_buy(int, std::string product_id) { send_buy(product_id); }

// The balance is not tested again on either route; a refusal comes back through on_http_buy.
void UIPayByIngot::send_buy(const std::string& product_id) {
    // The product id goes into the address as the product list has it.
    const std::string address =
        class_tools::string_replace_key(web_call::address_of(web_api::kIngotBuy, {{"{NUM}", 1}}), "{ID}", product_id);
    call_.get_address(address, kBuyPolicy, [this](const hall_reply::web_reply& reply) { on_http_buy(reply); });
}

void UIPayByIngot::on_http_buy(const hall_reply::web_reply& reply) {
    // deliver_lost brings lost replies here as well, so they are sorted out first and end without
    // a bus message.
    if (reply.kind != hall_reply::reply_kind::answered && reply.kind != hall_reply::reply_kind::not_object) return;
    // Asked for before the outcome is examined, so a refused or unreadable reply refreshes the
    // balance too.
    g()->request_user_data();
    if (reply.kind == hall_reply::reply_kind::not_object) {
        // JSON without an envelope: no code says it was bought.
        get_share_game_observer()->post("MSG_INGOT_PAY_FAIL", nullptr);
        return;
    }
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        get_share_game_observer()->post("MSG_INGOT_PAY_FAIL", nullptr);
        return;
    }
    const Json::Value& data = reply.resdata;
    // The award is either a member of the reply data or the data itself. isMember may be asked
    // only of an object, hence the type test before it.
    const Json::Value award = data.isObject() && data.isMember("geted_award") ? data["geted_award"] : data;
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting("支付成功", false);
    get_share_game_observer()->post("MSG_INGOT_PAY_SUCCESS", nullptr);
}
