#include "scenes/logon/UIPhoneBind.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
// Each popup has its own shared instance, cleared by its own destructor.
UIPhoneBind* g_bind = nullptr;
UIPhoneChange* g_change = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kFontSize = 26;
using popup_kit::text_of;

// A binding and a change, under the overlay: a lost reply toasts its kind's
// text, a refusal its envelope.
const web_policy kBindPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"绑定手机失败...", "绑定手机失败...", "解析绑定手机失败..."};
    return policy;
}();
const web_policy kChangePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"改绑手机失败...", "改绑手机失败...", "改绑手机手机失败..."};
    return policy;
}();

// A success: the popup has hidden; the own record takes the number that
// went with the request.
void finish_success(const Json::Value& resdata, const std::string& phone, const char* done) {
    // The award may sit under its own key or be the whole of resdata. The object test guards
    // isMember, which must not be called on an array or a plain value.
    const Json::Value award =
        resdata.isObject() && resdata.isMember("geted_award") ? resdata["geted_award"] : resdata;
    // The success line is the fallback for a reply without an award that can be shown, so the
    // player sees one or the other.
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting(done, false);
    class_global_data* global = get_share_global_data();
    // The number and the right are set locally at once, so the interface does not have to wait for
    // the user data requested below.
    global->self_user_data.phone = phone;
    global->add_user_right(UIPhoneBind::kBoundPhoneRight);
    global->request_user_data();
}

}  // namespace

// ---- binding -------------------------------------------------------------------

UIPhoneBind::~UIPhoneBind() {
    if (g_bind == this) g_bind = nullptr;
}

bool UIPhoneBind::init() {
    const std::string folder = "common/phone/bind/";
    // Has to come first: code_button_, which gets its listener below, is not created here but
    // expected from the frame.
    if (!init_frame(folder, engine::Vec2(190, -10))) return false;
    if (!add_phone_code_rows(folder, 400, 250, kFontSize, phone_, code_)) return false;
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(0, -130), true);
    if (ok_ == nullptr) return false;
    code_button_->addTouchEventListener(this, &UIPhoneBind::on_btn_code);
    ok_->addTouchEventListener(this, &UIPhoneBind::on_btn_ok);
    return true;
}

UIPhoneBind* UIPhoneBind::Instance() { return UIBaseView::single_instance(g_bind); }

void UIPhoneBind::ShowPhoneBind() {
    UIPhoneBind* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIPhoneBind::show() {
    prefill_phone(phone_);
    // A code from an earlier opening is dropped, while the number is filled in again.
    code_->setText("");
    setVisible(true);
}

void UIPhoneBind::on_btn_code(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string phone = text_of(phone_);
    // Only the number matters at this point; the code box is still empty when a code is asked for.
    const std::string error = UIPhoneLogon::phone_error(phone);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    request_code(phone, kCodeTypeBind);
}

void UIPhoneBind::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string phone = text_of(phone_);
    const std::string code = text_of(code_);
    std::string error = UIPhoneLogon::phone_error(phone);
    if (error.empty()) error = UIPhoneLogon::code_error(code);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The number goes with the request as its tag.
    bind_call_.get(web_api::kBindPhone, {{"{PHONE}", phone}, {"{CODE}", code}}, kBindPolicy,
                   [this](const hall_reply::web_reply& reply) { on_http_bind_phone(reply); }, phone);
}

void UIPhoneBind::on_http_bind_phone(const hall_reply::web_reply& reply) {
    if (UIPhoneBind* popup = Instance()) popup->setVisible(false);
    finish_success(reply.resdata, bind_call_.tag(), "手机绑定成功");
}

// ---- change --------------------------------------------------------------------

UIPhoneChange::~UIPhoneChange() {
    if (g_change == this) g_change = nullptr;
}

bool UIPhoneChange::init() {
    const std::string folder = "common/phone/change/";
    if (!init_frame(folder, engine::Vec2(195, -60))) return false;
    const float rows[] = {100, 20, -60};
    const char* labels[] = {"label_oldphone.png", "label_phone.png", "label_code.png"};
    const float widths[] = {440, 440, 272};
    const float centres[] = {60, 60, -24};
    // The three backgrounds share a left edge: 440 wide around 60 and 272 wide around -24 both
    // start at x -160. The shorter code row ends at 112, which leaves room for the code button.
    for (int i = 0; i < 3; ++i) {
        popup_kit::add_picture(this, folder + labels[i], engine::Vec2(-245, rows[i]));
        engine::ui::ImageView* back =
            popup_kit::add_picture(this, folder + "edit_back.png", engine::Vec2(centres[i], rows[i]));
        if (back == nullptr) return false;
        back->setScale9Enabled(true);
        back->setSize(engine::Size(widths[i], 60));
    }
    // Each position is the centre of the background less half the box: 60 - 205 for a width of
    // 410, and 100 - 30 = 70 for a height of 60. The other two boxes follow the same sum with
    // their own row and width.
    old_ = add_box("请输入手机号码", engine::Size(410, 60), kFontSize, engine::Vec2(60 - 205, 70));
    phone_ = add_box("请输入新手机号码", engine::Size(410, 60), kFontSize, engine::Vec2(60 - 205, -10));
    code_ = add_box("输入验证码", engine::Size(230, 60), kFontSize, engine::Vec2(-24 - 115, -90));
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(0, -150), true);
    if (old_ == nullptr || phone_ == nullptr || code_ == nullptr || ok_ == nullptr) return false;
    code_button_->addTouchEventListener(this, &UIPhoneChange::on_btn_code);
    ok_->addTouchEventListener(this, &UIPhoneChange::on_btn_ok);
    return true;
}

UIPhoneChange* UIPhoneChange::Instance() { return UIBaseView::single_instance(g_change); }

void UIPhoneChange::ShowPhoneChange() {
    UIPhoneChange* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

std::string UIPhoneChange::old_placeholder(const std::string& own_phone) {
    // Also protects the replace below, which throws when position 3 lies past the end of the text,
    // as it would for an empty number.
    if (!logon_popup::is_valid_phone(own_phone)) return "完善原手机号";
    std::string masked = own_phone;
    // Covers the fourth to seventh digits: 13812345678 becomes 138****5678.
    masked.replace(3, 4, "****");
    return class_tools::string_replace_key("完善{PHONE}手机号码", "{PHONE}", masked);
}

void UIPhoneChange::show() {
    // The own number appears only masked, as a placeholder; the player has to type it in full, and
    // it is compared when a button is tapped.
    old_->setPlaceHolder(old_placeholder(get_share_global_data()->self_user_data.phone).c_str());
    old_->setText("");
    phone_->setText(class_tools::get_phone_number().c_str());
    code_->setText("");
    setVisible(true);
}

void UIPhoneChange::on_btn_code(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string own = get_share_global_data()->self_user_data.phone;
    const std::string old_phone = text_of(old_);
    const std::string phone = text_of(phone_);
    std::string error = UIPhoneLogon::phone_error(phone);
    // Each test runs only while no error is set, so the first failure decides the hint. The old
    // number must match the record before it is compared with the new one.
    if (error.empty() && old_phone != own) error = "请输入正确的原手机号码";
    if (error.empty() && old_phone == phone) error = "老号码与新号码相同，无需改绑";
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The code goes to the new number, under the same code type as a first binding.
    request_code(phone, kCodeTypeBind);
}

void UIPhoneChange::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string own = get_share_global_data()->self_user_data.phone;
    const std::string old_phone = text_of(old_);
    const std::string phone = text_of(phone_);
    const std::string code = text_of(code_);
    // The checks in their order; the first that fails is shown.
    const auto first_error = [&]() -> std::string {
        if (old_phone.empty()) return "原手机号码不能为空";
        if (!logon_popup::is_valid_phone(old_phone)) return "原手机号码格式不正确，请核对后再试";
        if (phone.empty()) return "新手机号码不能为空";
        if (!logon_popup::is_valid_phone(phone)) return "新手机号码格式不正确，请核对后再试";
        const std::string code_error = UIPhoneLogon::code_error(code);
        if (!code_error.empty()) return code_error;
        if (old_phone != own) return "请输入正确的原手机号码";
        if (old_phone == phone) return "老号码与新号码相同，无需改绑";
        return std::string();
    };
    const std::string error = first_error();
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The new number goes with the request as its tag.
    change_call_.get(web_api::kChangePhone, {{"{OLDPHONE}", old_phone}, {"{PHONE}", phone}, {"{CODE}", code}},
                     kChangePolicy, [this](const hall_reply::web_reply& reply) { on_http_change_phone(reply); },
                     phone);
}

void UIPhoneChange::on_http_change_phone(const hall_reply::web_reply& reply) {
    if (UIPhoneChange* popup = Instance()) popup->setVisible(false);
    finish_success(reply.resdata, change_call_.tag(), "手机改绑成功");
}
