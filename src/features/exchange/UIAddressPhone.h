// UIAddressPhone: the popup in which the player enters the mobile number
// that phone-credit prizes are sent to. The number is typed twice; when both
// entries are valid and equal it is stored through the delivery-contact
// request (URL 91) with the name and address left empty. A successful save
// gives the own user the delivery-contact right bit, posts
// "MSG_CHANGE_ADDRESS" (the redemption popup reads the contact again) and
// closes the popup. Both fields start empty at every show; the number never
// goes to the log.
//
// One popup per main layer; ShowAddressPhone builds it on first use and
// closing only hides it.
//
// Thread safety: main thread only; the reply arrives on the main thread.
#pragma once

#include <string>

#include "core/hall_reply.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIEditBox;

class UIAddressPhone : public UIPopups {
public:
    static constexpr float kWidth = 662;
    static constexpr float kHeight = 464;

    UIAddressPhone();
    ~UIAddressPhone() override;

    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIAddressPhone* Instance();
    static void ShowAddressPhone();

    bool init() override;
    std::string getDescription() const override { return "UIAddressPhone"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Empties both fields and shows the popup.
    void show();
    void on_btn_change_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_change_address(const hall_reply::web_reply& reply);

    // The toast of the first check the two entries fail; "" when they pass.
    static std::string check_phones(const std::string& phone, const std::string& repeat);

    UIEditBox* get_phone_box() const { return phone_box_; }
    UIEditBox* get_repeat_box() const { return repeat_box_; }
    UIButtonEx* get_ok_button() const { return ok_button_; }

private:
    UIEditBox* phone_box_ = nullptr;
    UIEditBox* repeat_box_ = nullptr;
    UIButtonEx* ok_button_ = nullptr;
    web_call call_{this};
};
