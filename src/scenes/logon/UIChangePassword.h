// UIChangePassword: a new password for the logged-in account, typed twice.
// The popup checks the entries, sends the new password (URL id 8) and, on
// success, stores what the server returned as the own password and its
// digest, in the stored account and in the account list (both keep it
// sealed). The request's address carries the password and is never logged.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIEditBox;

class UIChangePassword : public UIPopups {
public:
    static constexpr size_t kMinLength = 4;
    static constexpr size_t kMaxLength = 16;
    static constexpr float kWidth = 666;
    static constexpr float kHeight = 468;

    UIChangePassword() = default;
    ~UIChangePassword() override;
    bool init() override;
    std::string getDescription() const override { return "UIChangePassword"; }

    static UIChangePassword* Instance();
    static void ShowChangePassword();

    void on_btn_change_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_change_password(const hall_reply::web_reply& reply);

    // The first failing check of the two entries, "" when they pass.
    static std::string password_error(const std::string& first, const std::string& again);

    UIEditBox* get_password_box() const { return password_; }
    UIEditBox* get_again_box() const { return again_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    UIEditBox* password_ = nullptr;
    UIEditBox* again_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    web_call change_call_{this};
};
