// UIExchange: the prize-exchange centre, a tabbed popup of 902 x 578 over
// the exchange pages, bound from the top in the order: 4 the snatch-treasure
// activity (UIExchangeActive, with module2 bit 0x10000), 3 the treasure-hunt
// periods (UIExchangeLoot, with module2 bit 16), 1 the catalogue
// (UIExchangeProp) and 2 the order history (UIExchangeRecord). A page that
// cannot be built is left out; the centre works without its tab.
//
// Around the pages: the ordinary tickets (prop 1002) with the add button to
// the lottery page on every tab but 4, the special tickets (prop 1061) on
// tab 4; the delivery-address button when the catalogue held a prize of
// show type 3 or 4 as the centre was built; the loot-record button and the
// rule button on tabs 3 and 4; the customer-service button (module bit
// 0x8000) on the other tabs. The catalogue tab carries a red dot while some
// prize not paid with tickets alone is affordable.
//
// Every showing sends one "QNShowExchange" event naming the tab that is
// current when the opening starts; a tab switch sends none.
//
// One centre per main layer; Instance() builds it hidden; both openers give
// null when it cannot be built. Every opener but a redemption calls
// ShowExchange() and then SwitchItem(tab, argument).
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIControl.h"

class UIExchange : public UIControl {
public:
    static constexpr float kWidth = 902;
    static constexpr float kHeight = 578;
    static constexpr int kPropTab = 1;
    static constexpr int kRecordTab = 2;
    static constexpr int kLootTab = 3;
    static constexpr int kActiveTab = 4;
    static constexpr uint32_t kLootModule2 = 16;
    static constexpr uint32_t kActiveModule2 = 0x10000;
    static constexpr uint32_t kCustomerModule = 0x8000;
    static constexpr uint32_t kTicketProp = 1002;
    static constexpr uint32_t kSpecialTicketProp = 1061;
    static constexpr float kButtonRowY = -257;
    static constexpr float kRowXWithAddress = 230;
    static constexpr float kRowXAlone = 365;
    static constexpr float kRuleLeftOfRecord = 90;

    UIExchange();
    ~UIExchange() override;
    bool init() override;
    std::string getDescription() const override { return "UIExchange"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void SwitchItem(int tab, int argument) override;

    // The centre, made hidden when missing; null without a main layer or
    // when it cannot be built.
    static UIExchange* Instance();
    // Opens the centre (or brings the open one forward); returns it, or null.
    static UIExchange* ShowExchange();
    void show() { setVisible(true); }

    void on_update_user_data(engine::Ref* object);
    void on_update_tip_exchange(engine::Ref* object);
    void send_action_event();

    void on_btn_lottery(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_address(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_record(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_customer(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_rule(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ImageView* get_ticket_panel() const { return ticket_panel_; }
    engine::ui::Text* get_ticket_count() const { return ticket_count_; }
    engine::ui::ImageView* get_special_panel() const { return special_panel_; }
    engine::ui::Text* get_special_count() const { return special_count_; }
    UIControlBtn* get_prop_button() const { return prop_button_; }
    UIButtonEx* get_address_button() const { return address_button_; }
    UIButtonEx* get_customer_button() const { return customer_button_; }
    UIButtonEx* get_record_button() const { return record_button_; }
    engine::ui::ImageView* get_rule_picture() const { return rule_picture_; }
    UIButtonEx* get_rule_button() const { return rule_button_; }

private:
    engine::ui::ImageView* ticket_panel_ = nullptr;
    engine::ui::Text* ticket_count_ = nullptr;
    engine::ui::ImageView* special_panel_ = nullptr;
    engine::ui::Text* special_count_ = nullptr;
    UIControlBtn* prop_button_ = nullptr;
    UIButtonEx* customer_button_ = nullptr;
    UIButtonEx* record_button_ = nullptr;
    engine::ui::ImageView* rule_picture_ = nullptr;
    UIButtonEx* rule_button_ = nullptr;
    UIButtonEx* address_button_ = nullptr;
    bus_listening listening_{this};
};
