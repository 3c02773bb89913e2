// UIPhoneCodePopup: what the three phone popups share (login by code,
// binding, change): the SMS code request (URL id 52) and the 60-second
// resend countdown on the code button.
//
// The countdown runs as an action on the code button, so it goes on while
// the popup is hidden and ends by itself; a popup only hides, it is never
// rebuilt while its scene lives.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIEditBox;

class UIPhoneCodePopup : public UIPopups {
public:
    static constexpr int kResendSeconds = 60;
    static constexpr float kWidth = 666;
    static constexpr float kHeight = 468;
    // The code types of the request: logging in, binding or changing.
    static constexpr const char* kCodeTypeLogon = "2";
    static constexpr const char* kCodeTypeBind = "3";

    // Sends the code request for phone (checked by the caller) with the busy
    // overlay; the reply goes to on_http_code_result.
    void request_code(const std::string& phone, const char* code_type);
    void on_http_code_result(const hall_reply::web_reply& reply);

    // The resend countdown of n seconds.
    void action(int seconds);
    void on_action_start();
    void on_action_update();
    void on_action_finish();

    UIButtonEx* get_code_button() const { return code_button_; }
    engine::ui::TextBMFont* get_countdown() const { return countdown_; }
    int get_counter() const { return counter_; }

protected:
    // Builds the panel, the back picture and the code button with its label
    // from the pictures of folder ("common/phone/logon/" ...).
    bool init_frame(const std::string& folder, const engine::Vec2& code_position);
    // Prefill of a number box: its own text, else the own phone, else the
    // device's number.
    static void prefill_phone(UIEditBox* box);
    // A box of the phone popups: font "Arial", text shown in clear.
    UIEditBox* add_box(const char* placeholder, const engine::Size& size, float font_size,
                       const engine::Vec2& lower_left);
    // The number row and the code row of the login and binding popups: for
    // each a label and a field back from folder, and a box of the given width
    // centred on its back. False when a piece cannot be built.
    bool add_phone_code_rows(const std::string& folder, float phone_width, float code_width, float font_size,
                             UIEditBox*& phone, UIEditBox*& code);

    // "(%d)" in the login popup, "%d" in the others.
    virtual std::string countdown_text(int seconds) const { return std::to_string(seconds); }
    virtual std::string code_sent_text() const { return "验证码已发送..."; }

    UIButtonEx* code_button_ = nullptr;
    engine::ui::TextBMFont* countdown_ = nullptr;
    int counter_ = 0;
    // The code request; the binding, change or login request of a popup
    // may be out beside it.
    web_call code_call_{this};
};
