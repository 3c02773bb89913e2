// Tying a mobile number to the logged-in account. UIPhoneBind binds a first
// number (URL id 55); UIPhoneChange replaces the bound number after the
// player typed the old one (URL id 95). Both prove the number with an SMS
// code (code type "3"), and on success store the number that travelled
// with the request (its tag), add the bound-phone right and reload the own
// props.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "scenes/logon/UIPhoneCodePopup.h"

class UIPhoneBind : public UIPhoneCodePopup {
public:
    static constexpr uint32_t kBoundPhoneRight = 0x400000;

    UIPhoneBind() = default;
    ~UIPhoneBind() override;
    bool init() override;
    std::string getDescription() const override { return "UIPhoneBind"; }

    static UIPhoneBind* Instance();
    static void ShowPhoneBind();
    void show();

    void on_btn_code(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_bind_phone(const hall_reply::web_reply& reply);

    UIEditBox* get_phone_box() const { return phone_; }
    UIEditBox* get_code_box() const { return code_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    UIEditBox* phone_ = nullptr;
    UIEditBox* code_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    web_call bind_call_{this};
};

class UIPhoneChange : public UIPhoneCodePopup {
public:
    UIPhoneChange() = default;
    ~UIPhoneChange() override;
    bool init() override;
    std::string getDescription() const override { return "UIPhoneChange"; }

    static UIPhoneChange* Instance();
    static void ShowPhoneChange();
    void show();

    // The old-number placeholder for the own phone.
    static std::string old_placeholder(const std::string& own_phone);

    void on_btn_code(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_change_phone(const hall_reply::web_reply& reply);

    UIEditBox* get_old_box() const { return old_; }
    UIEditBox* get_phone_box() const { return phone_; }
    UIEditBox* get_code_box() const { return code_; }
    UIButtonEx* get_ok() const { return ok_; }

protected:
    std::string code_sent_text() const override { return "验证码已发送到新手机号码中"; }

private:
    UIEditBox* old_ = nullptr;
    UIEditBox* phone_ = nullptr;
    UIEditBox* code_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    web_call change_call_{this};
};
