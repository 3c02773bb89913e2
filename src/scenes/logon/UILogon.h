// UILogon: the account-and-password form of the login screen. Prefilled
// with the account that last logged in on this device (only when a box is
// empty), it checks that both texts are present and hands them to its
// listener after hiding itself. It talks to no server.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "scenes/logon/class_logon_popup_callbacks.h"
#include "ui/kit/UIPopups.h"

class UIEditBox;

class UILogon : public UIPopups {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 466;

    UILogon() = default;
    ~UILogon() override;
    bool init() override;
    std::string getDescription() const override { return "UILogon"; }

    static UILogon* Instance();
    static void ShowLogon(class_uilogon_callback* listener);
    void show(class_uilogon_callback* listener);

    void on_enter_start() override;
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_customer(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIEditBox* get_account_box() const { return account_; }
    UIEditBox* get_password_box() const { return password_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_customer() const { return customer_; }

private:
    UIEditBox* account_ = nullptr;
    UIEditBox* password_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* customer_ = nullptr;
    class_uilogon_callback* listener_ = nullptr;
};
