// UIMoneyBox: the piggy bank of installations without the group-prop bank:
// its state is the money-box record of the web-data service (now, max,
// expires, openProductid; openProductid 0: nothing more to buy this period)
// and it opens by a money purchase, the task command "pay:<product id>".
// Every payment result while the popup shows asks for the record again
// (class_global_web_data::request_money_box_info), and its arrival
// ("MSG_WEB_MONEY_BOX") shows it.
//
// The popup may exist hidden (Instance(), for the lobby's queue); hidden, it
// ignores payment results and data updates.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "features/activity/money_box_popup.h"

class UIMoneyBox : public money_box_popup {
public:
    // The product price that shows the hint picture on the buy button.
    static constexpr int32_t kHintPrice = 1;

    UIMoneyBox();
    ~UIMoneyBox() override;
    bool init() override;
    std::string getDescription() const override { return "UIMoneyBox"; }

    // The popup under the main layer, made and hung hidden when missing;
    // null without a main layer.
    static UIBaseView* Instance();
    // Raises the popup, asks for the record when it has not arrived yet
    // (now and max both 1) and shows it.
    static void ShowMoneyBox();
    void show();

    void reload_data() override;
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_pay_success(engine::Ref* object);
    void on_update_pay_cancel(engine::Ref* object);
    void on_update_pay_fail(engine::Ref* object);
    void on_update_moneybox_data(engine::Ref* object);

    int32_t get_product_id() const { return product_id_; }

protected:
    void open_help() override;
    // The emptied bank is asked for.
    void on_countdown_over() override;

private:
    void reload_if_visible();

    int32_t product_id_ = 0;
    bus_listening listening_{this};
};

// The help of the older piggy bank.
class UIMoneyBoxHelp : public money_box_help {
public:
    ~UIMoneyBoxHelp() override;
    std::string getDescription() const override { return "UIMoneyBoxHelp"; }
    static void ShowMoneyBoxHelp();
};
