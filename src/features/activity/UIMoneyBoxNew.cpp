/*
 * Draws a piggy bank from group props and sells its content for ingots. Opening the popup, a
 * purchase result or a refused tap asks for the props again, and the data message that follows
 * runs reload_data(), which shows the bank as sold out, filling or full, or hides the popup when
 * the data cannot be used. A tap goes through on_btn_buy() to on_real_buy(), which checks the
 * props once more before it opens the ingot payment.
 */
#include "features/activity/UIMoneyBoxNew.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/shop/UIPayByIngot.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

UIMoneyBoxNew* g_money_box_new = nullptr;
UIMoneyBoxNewHelp* g_money_box_new_help = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kPaySuccess = "MSG_INGOT_PAY_SUCCESS";
const char* const kPayCancel = "MSG_INGOT_PAY_CANCEL";
const char* const kPayFail = "MSG_INGOT_PAY_FAIL";
const char* const kMoneyBoxData = "MSG_WEB_MONEY_BOX";
const engine::Vec2 kPricePlace(5, 3);
// The state of a group prop that means present and running.
constexpr int kRunning = 1;

class_global_data* g() { return get_share_global_data(); }

int32_t value_of(uint32_t id) { return static_cast<int32_t>(g()->get_group_prop_value_by_id(id)); }

}  // namespace

UIMoneyBoxNew::UIMoneyBoxNew() {
    listening_.listen(kPaySuccess, &UIMoneyBoxNew::on_update_pay_success);
    listening_.listen(kPayCancel, &UIMoneyBoxNew::on_update_pay_cancel);
    listening_.listen(kPayFail, &UIMoneyBoxNew::on_update_pay_fail);
    listening_.listen(kMoneyBoxData, &UIMoneyBoxNew::on_update_moneybox_data);
}

UIMoneyBoxNew::~UIMoneyBoxNew() {
    if (g_money_box_new == this) g_money_box_new = nullptr;
}

bool UIMoneyBoxNew::init() {
    if (!init_layout("common/moneybox/wz2.fnt", "10元宝开启", kPricePlace)) return false;
    buy_->addTouchEventListener(this, &UIMoneyBoxNew::on_btn_buy);
    return true;
}

UIBaseView* UIMoneyBoxNew::Instance() { return single_instance(g_money_box_new); }

void UIMoneyBoxNew::ShowMoneyNewBox() {
    UIMoneyBoxNew* popup = single_instance(g_money_box_new);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIMoneyBoxNew::show() {
    // Asked at every opening, with no test for values already held; the popup shows at once and is
    // redrawn when the reply comes.
    get_share_global_web_data()->request_money_reset_info();
    setVisible(true);
}

void UIMoneyBoxNew::reload_data() {
    const int32_t gold = value_of(kPropGold);
    const int32_t capacity = value_of(kPropCapacity);
    // Without this test, 0 gold of a capacity of 0 would pass the comparison below as a full bank.
    if (capacity == 0) {
        UIHinting::ShowHinting("数据错误(1)，请重新登录！", false);
        setVisible(false);
        return;
    }
    const int64_t end = g()->get_group_prop_endtime_by_id(kPropFilling);
    // An end time of 1 or more becomes the seconds left: end 5000 at server time 4400 gives 600.
    // Zero or less is kept as it is, without taking the clock off.
    seconds_left_ = static_cast<int32_t>(end >= 1 ? end - g()->get_server_time() : end);
    tiers_bought_ = value_of(kPropTiers);
    stop_countdown();
    show_amount(gold, capacity);
    // Tested before the amounts, so with 5 tiers bought the bank is sold out even if its gold
    // equals the capacity.
    if (tiers_bought_ >= kAllTiers) {
        show_sold_out();
        return;
    }
    if (gold != capacity) {
        show_filling(gold, capacity);
        return;
    }
    show_full();
    struct_product_data product;
    // A full bank whose product is not in the list has no price to offer, so the popup closes
    // instead of showing the buy button.
    if (!g()->get_product_data_by_id(product, std::to_string(value_of(kPropProduct)))) {
        UIHinting::ShowHinting("商品列表不存在，请重新登录！", false);
        setVisible(false);
        return;
    }
    // A price of 1 gives 1 * 10 and reads "10元宝开启", the same text that init() starts with.
    price_label_->setText(
        class_tools::string_replace_key_with_integer("{PRICE}元宝开启", "{PRICE}", product.price * kIngotsPerYuan));
}

void UIMoneyBoxNew::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Inactive from here on, so that a second tap cannot start another purchase before the first
    // one has reported.
    set_buy_active(false);
    on_real_buy();
}

void UIMoneyBoxNew::on_real_buy() {
    // The props are read afresh at the tap: since the last reload the bank may have been emptied
    // or its period may have ended.
    if (value_of(kPropGold) < value_of(kPropCapacity)) {
        UIHinting::ShowHinting("条件不足,购买失败", false);
    } else if (g()->get_group_prop_state_by_id(kPropOpen) == kRunning &&
               g()->get_group_prop_state_by_id(kPropFilling) == kRunning) {
        // The purchase reports through the ingot messages, which reload.
        UIPayByIngot::ShowPayByIngot(std::to_string(value_of(kPropProduct)));
        return;
    } else {
        UIHinting::ShowHinting("储蓄罐已过期清零，请在重新存满后购买。", false);
    }
    // Reached by both refusals. No purchase has started, so no purchase message will follow, and
    // this request is what brings the redraw after on_btn_buy() has set the button inactive.
    get_share_global_web_data()->request_money_reset_info();
}

void UIMoneyBoxNew::reload_if_visible() {
    if (isVisible()) get_share_global_web_data()->request_money_reset_info();
}

void UIMoneyBoxNew::on_update_pay_success(engine::Ref*) { reload_if_visible(); }

void UIMoneyBoxNew::on_update_pay_cancel(engine::Ref*) { reload_if_visible(); }

void UIMoneyBoxNew::on_update_pay_fail(engine::Ref*) { reload_if_visible(); }

void UIMoneyBoxNew::on_update_moneybox_data(engine::Ref*) {
    // UIMoneyBox listens for the same message. Without the test a hidden bank with a capacity of 0
    // would put its error hint over whatever page is showing.
    if (isVisible()) reload_data();
}

void UIMoneyBoxNew::open_help() { UIMoneyBoxNewHelp::ShowMoneyBoxNewHelp(); }

// ---- help -----------------------------------------------------------------------

UIMoneyBoxNewHelp::~UIMoneyBoxNewHelp() {
    if (g_money_box_new_help == this) g_money_box_new_help = nullptr;
}

void UIMoneyBoxNewHelp::ShowMoneyBoxNewHelp() {
    UIMoneyBoxNewHelp* popup = single_instance(g_money_box_new_help);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}
