// UIMoneyBoxNew: the piggy bank whose whole state lives in six group props
// (220020 open for purchase this period, 220021 the filling with the end
// time that empties the bank, 220022 tiers bought, 220023 gold collected,
// 220024 the tier's capacity, 220025 the tier's product). Once the bank is
// full the player opens it by buying the tier's product with ingots
// (UIPayByIngot); every purchase result while the popup shows asks for the
// group props again (class_global_web_data::request_money_reset_info), and
// their arrival ("MSG_WEB_MONEY_BOX") shows them.
//
// The popup may exist hidden (Instance(), for the lobby's queue); hidden, it
// ignores purchase results and data updates.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "features/activity/money_box_popup.h"

class UIMoneyBoxNew : public money_box_popup {
public:
    static constexpr uint32_t kPropOpen = 220020;
    static constexpr uint32_t kPropFilling = 220021;
    static constexpr uint32_t kPropTiers = 220022;
    static constexpr uint32_t kPropGold = 220023;
    static constexpr uint32_t kPropCapacity = 220024;
    static constexpr uint32_t kPropProduct = 220025;
    // Tiers bought from which nothing more is for sale this period.
    static constexpr int32_t kAllTiers = 5;
    // Ingots per yuan of a tier's price.
    static constexpr int32_t kIngotsPerYuan = 10;

    UIMoneyBoxNew();
    ~UIMoneyBoxNew() override;
    bool init() override;
    std::string getDescription() const override { return "UIMoneyBoxNew"; }

    // The popup under the main layer, made and hung hidden when missing;
    // null without a main layer.
    static UIBaseView* Instance();
    // Raises the popup, asks for the group props and shows it.
    static void ShowMoneyNewBox();
    void show();

    void reload_data() override;
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_real_buy();
    void on_update_pay_success(engine::Ref* object);
    void on_update_pay_cancel(engine::Ref* object);
    void on_update_pay_fail(engine::Ref* object);
    void on_update_moneybox_data(engine::Ref* object);

    int32_t get_tiers_bought() const { return tiers_bought_; }

protected:
    void open_help() override;

private:
    void reload_if_visible();

    int32_t tiers_bought_ = 0;
    bus_listening listening_{this};
};

// The help of the group-prop piggy bank.
class UIMoneyBoxNewHelp : public money_box_help {
public:
    ~UIMoneyBoxNewHelp() override;
    std::string getDescription() const override { return "UIMoneyBoxNewHelp"; }
    static void ShowMoneyBoxNewHelp();
};
