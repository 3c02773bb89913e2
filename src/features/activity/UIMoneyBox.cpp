/*
 * Shows the money-box record of the web-data service and turns a tap on the buy button into a pay
 * task. Payment results and the end of the countdown request the record, and the data message that
 * follows makes reload_data() draw it. reload_data() picks one of three states, sold out, filling
 * or full, and keeps the product id that on_btn_buy() sends. The help popup has an instance slot
 * of its own.
 */
#include "features/activity/UIMoneyBox.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

UIMoneyBox* g_money_box = nullptr;
UIMoneyBoxHelp* g_money_box_help = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kPaySuccess = "MSG_PAY_SUCCESS";
const char* const kPayCancel = "MSG_PAY_CANCEL";
const char* const kPayFail = "MSG_PAY_FAIL";
const char* const kMoneyBoxData = "MSG_WEB_MONEY_BOX";
const char* const kTaskMessage = "MSG_DO_TASK";
const engine::Vec2 kPricePlace(0, 6);
// The record before its first reply reads now and max 1.
constexpr int kRecordNotYet = 1;

}  // namespace

UIMoneyBox::UIMoneyBox() {
    listening_.listen(kPaySuccess, &UIMoneyBox::on_update_pay_success);
    listening_.listen(kPayCancel, &UIMoneyBox::on_update_pay_cancel);
    listening_.listen(kPayFail, &UIMoneyBox::on_update_pay_fail);
    listening_.listen(kMoneyBoxData, &UIMoneyBox::on_update_moneybox_data);
}

UIMoneyBox::~UIMoneyBox() {
    // Another popup may hold the slot by now, so it is emptied only when it still points here.
    if (g_money_box == this) g_money_box = nullptr;
}

bool UIMoneyBox::init() {
    if (!init_layout("common/moneybox/fnt_price.fnt", "1元开启", kPricePlace)) return false;
    buy_->addTouchEventListener(this, &UIMoneyBox::on_btn_buy);
    return true;
}

UIBaseView* UIMoneyBox::Instance() { return single_instance(g_money_box); }

void UIMoneyBox::ShowMoneyBox() {
    UIMoneyBox* popup = single_instance(g_money_box);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIMoneyBox::show() {
    class_global_web_data* web = get_share_global_web_data();
    // Both numbers have to be 1 for a request: a record of 300 out of 1000 counts as arrived, and
    // the popup opens without asking.
    if (web->money_box_now == kRecordNotYet && web->money_box_max == kRecordNotYet) web->request_money_box_info();
    setVisible(true);
}

void UIMoneyBox::reload_data() {
    const class_global_web_data* web = get_share_global_web_data();
    const int32_t gold = web->money_box_now;
    const int32_t capacity = web->money_box_max;
    seconds_left_ = web->money_box_expires;
    product_id_ = web->money_box_product_id;
    // The count started for the earlier record ends before a new state is chosen.
    stop_countdown();
    show_amount(gold, capacity);
    // The product is tested before the amounts, so 1000 of 1000 with product 0 shows as sold out,
    // not as full.
    if (product_id_ == 0) {
        show_sold_out();
        return;
    }
    if (gold != capacity) {
        show_filling(gold, capacity);
        return;
    }
    show_full();
    struct_product_data product;
    // Without the product there is no price to write, so the popup stays as show_full() left it.
    if (!get_share_global_data()->get_product_data_by_id(product, std::to_string(product_id_))) return;
    // A price of 6 reads "6元开启".
    price_label_->setText(class_tools::string_replace_key_with_integer("{PRICE}元开启", "{PRICE}", product.price));
    if (product.price == kHintPrice) price_hint_->setVisible(true);
}

void UIMoneyBox::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Set inactive before the task goes out, so that a second tap does not post a second payment
    // while the first is under way.
    set_buy_active(false);
    char task[32];
    // Product 42 gives "pay:42". The longest 32-bit number takes 11 characters, so with the prefix
    // and the closing zero at most 16 of the 32 bytes are used.
    std::snprintf(task, sizeof task, "pay:%d", product_id_);
    get_share_game_observer()->post(kTaskMessage, engine::String::create(task));
}

void UIMoneyBox::on_countdown_over() { get_share_global_web_data()->request_money_box_info(); }

void UIMoneyBox::reload_if_visible() {
    // Nothing is drawn here; the popup keeps its old state until the reply reaches
    // on_update_moneybox_data().
    if (isVisible()) get_share_global_web_data()->request_money_box_info();
}

void UIMoneyBox::on_update_pay_success(engine::Ref*) { reload_if_visible(); }

void UIMoneyBox::on_update_pay_cancel(engine::Ref*) { reload_if_visible(); }

void UIMoneyBox::on_update_pay_fail(engine::Ref*) { reload_if_visible(); }

void UIMoneyBox::on_update_moneybox_data(engine::Ref*) {
    if (isVisible()) reload_data();
}

void UIMoneyBox::open_help() { UIMoneyBoxHelp::ShowMoneyBoxHelp(); }

// ---- help -----------------------------------------------------------------------

UIMoneyBoxHelp::~UIMoneyBoxHelp() {
    if (g_money_box_help == this) g_money_box_help = nullptr;
}

void UIMoneyBoxHelp::ShowMoneyBoxHelp() {
    UIMoneyBoxHelp* popup = single_instance(g_money_box_help);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}
