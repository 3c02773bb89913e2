#include "scenes/logon/UIPhoneLogon.h"

#include "core/class_tools.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIPhoneLogon* g_instance = nullptr;
constexpr const char kFolder[] = "common/phone/logon/";
constexpr float kFontSize = 28;
using popup_kit::text_of;
}  // namespace

UIPhoneLogon::~UIPhoneLogon() {
    // Clears the shared pointer only if it still refers to this object, so destroying another
    // instance does not drop the current one.
    if (g_instance == this) g_instance = nullptr;
}

bool UIPhoneLogon::init() {
    const std::string folder = kFolder;
    // Has to run before the listeners are attached below, since it creates code_button_.
    if (!init_frame(folder, engine::Vec2(190, -10))) return false;
    if (!add_phone_code_rows(folder, 430, 240, kFontSize, phone_, code_)) return false;
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(0, -130), true);
    if (ok_ == nullptr) return false;
    code_button_->addTouchEventListener(this, &UIPhoneLogon::on_btn_code);
    ok_->addTouchEventListener(this, &UIPhoneLogon::on_btn_ok);
    return true;
}

UIPhoneLogon* UIPhoneLogon::Instance() { return UIBaseView::single_instance(g_instance); }

void UIPhoneLogon::ShowPhoneLogon(class_uiphone_callback* listener) {
    UIPhoneLogon* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(listener);
}

void UIPhoneLogon::show(class_uiphone_callback* listener) {
    prefill_phone(phone_);
    // The old code is dropped at every opening, while prefill_phone keeps a number already typed.
    code_->setText("");
    listener_ = listener;
    setVisible(true);
}

std::string UIPhoneLogon::phone_error(const std::string& phone) {
    if (phone.empty()) return "手机号码不能为空";
    if (!logon_popup::is_valid_phone(phone)) return "手机号码格式不正确，请核对后再试";
    return std::string();
}

std::string UIPhoneLogon::code_error(const std::string& code) {
    if (code.empty()) return "验证码不能为空";
    // size() counts bytes, so two Chinese characters of three UTF-8 bytes each also pass here; the
    // content is left to is_valid_code.
    if (code.size() != 6) return "验证码长度不正确，请核对后再试";
    if (!logon_popup::is_valid_code(code)) return "验证码格式不正确，请核对后再试";
    return std::string();
}

void UIPhoneLogon::on_btn_code(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string phone = text_of(phone_);
    const std::string error = phone_error(phone);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    request_code(phone, kCodeTypeLogon);
}

void UIPhoneLogon::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string phone = text_of(phone_);
    const std::string code = text_of(code_);
    std::string error = phone_error(phone);
    // The code is checked only once the number has passed, so the player sees one message at a
    // time, the number's first.
    if (error.empty()) error = code_error(code);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The popup stays open after the call, and without a listener a valid entry has no effect.
    if (listener_ != nullptr) listener_->on_uiphone_result(kResultKind, phone, code, "");
}
