// UIPhoneLogon: logging in with a mobile number and an SMS code. The popup
// asks for the code (code type "2"), checks number and code and hands them
// to its listener (kind 101); the listener starts the login and hides the
// popup. The popup itself never logs in.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "scenes/logon/UIPhoneCodePopup.h"
#include "scenes/logon/class_logon_popup_callbacks.h"

class UIPhoneLogon : public UIPhoneCodePopup {
public:
    // The kind handed to the listener.
    static constexpr int kResultKind = 101;

    UIPhoneLogon() = default;
    ~UIPhoneLogon() override;
    bool init() override;
    std::string getDescription() const override { return "UIPhoneLogon"; }

    static UIPhoneLogon* Instance();
    static void ShowPhoneLogon(class_uiphone_callback* listener);
    void show(class_uiphone_callback* listener);

    void on_btn_code(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIEditBox* get_phone_box() const { return phone_; }
    UIEditBox* get_code_box() const { return code_; }
    UIButtonEx* get_ok() const { return ok_; }

    // The first failing check of a number ("" when it passes), and of a code.
    static std::string phone_error(const std::string& phone);
    static std::string code_error(const std::string& code);

protected:
    std::string countdown_text(int seconds) const override { return "(" + std::to_string(seconds) + ")"; }

private:
    UIEditBox* phone_ = nullptr;
    UIEditBox* code_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    class_uiphone_callback* listener_ = nullptr;
};
