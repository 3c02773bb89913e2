#include "features/exchange/UIAddressPhone.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/exchange/contact_form.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIAddressPhone* g_address_phone = nullptr;

constexpr const char kChangeAddress[] = "MSG_CHANGE_ADDRESS";
const engine::Vec2 kPhoneLabel(-290, 75);
const engine::Vec2 kPhoneBack(-145, 75);
const engine::Vec2 kRepeatLabel(-290, -10);
const engine::Vec2 kRepeatBack(-145, -10);
const engine::Vec2 kHint(0, -84);
const engine::Vec2 kOk(0, -155);

// A save: the swallowing overlay, its hints for a lost reply (a failed
// transfer with its status), "%s(%d)" for a refused one.
const web_policy kChangePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"修改手机号码失败,请稍后再试", "修改手机号码失败", "解析修改手机号码数据失败"};
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();
}  // namespace

UIAddressPhone::UIAddressPhone() { g_address_phone = this; }

// Clears the shared pointer only while it still names this object, so that destroying an older
// popup cannot wipe out a newer one that has registered itself since.
UIAddressPhone::~UIAddressPhone() {
    if (g_address_phone == this) g_address_phone = nullptr;
}

UIAddressPhone* UIAddressPhone::Instance() { return UIBaseView::single_instance(g_address_phone); }

void UIAddressPhone::ShowAddressPhone() {
    UIAddressPhone* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

bool UIAddressPhone::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/propexchange/back2.png"));
    // The chain stops at the first picture that cannot be added, and init then fails as a whole.
    if (popup_kit::add_picture(this, "common/changeaddress/title.png",
                               engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_phone.png", kPhoneLabel) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_phone_again.png", kRepeatLabel) == nullptr ||
        popup_kit::add_picture(this, "common/changeaddress/hint2.png", kHint) == nullptr) {
        return false;
    }
    phone_box_ = contact_form::add_field(this, kPhoneBack, "请输入手机号码", contact_form::kInputPhone);
    repeat_box_ = contact_form::add_field(this, kRepeatBack, "请再次输入手机号码", contact_form::kInputPhone);
    ok_button_ = popup_kit::add_button(this, "common/changeaddress/btn_ok.png", kOk, true);
    // show() and the button handler use these pointers without a check, so init must not succeed
    // with one of them missing.
    if (phone_box_ == nullptr || repeat_box_ == nullptr || ok_button_ == nullptr) return false;
    ok_button_->addTouchEventListener(this, &UIAddressPhone::on_btn_change_ok);
    return true;
}

bool UIAddressPhone::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

void UIAddressPhone::show() {
    phone_box_->setText("");
    repeat_box_->setText("");
    setVisible(true);
}

// The first entry is checked completely before the second, and equality comes last, so two
// acceptable but different numbers give "手机号码输入不同". An empty second entry gives the same toast as
// an empty first one.
std::string UIAddressPhone::check_phones(const std::string& phone, const std::string& repeat) {
    if (phone.empty()) return "手机号码不能为空";
    if (!class_tools::is_phone_characters(phone)) return "手机号码格式不正确";
    if (repeat.empty()) return "手机号码不能为空";
    if (!class_tools::is_phone_characters(repeat)) return "手机号码格式不正确";
    if (phone != repeat) return "手机号码输入不同";
    return "";
}

void UIAddressPhone::on_btn_change_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string phone = popup_kit::text_of(phone_box_);
    const std::string failure = check_phones(phone, popup_kit::text_of(repeat_box_));
    if (!failure.empty()) {
        UIHinting::ShowHinting(failure, false);
        return;
    }
    // The number is URL-encoded into the address; name and address stay empty.
    call_.get(web_api::kAddressChange, {{"{NICKNAME}", ""}, {"{PHONE}", phone}, {"{ADDRESS}", ""}}, kChangePolicy,
              [this](const hall_reply::web_reply& reply) { on_http_change_address(reply); });
}

void UIAddressPhone::on_http_change_address(const hall_reply::web_reply&) {
    get_share_global_data()->add_user_right(contact_form::kContactRight);
    UIHinting::ShowHinting("修改成功...", false);
    setVisible(false);
    get_share_game_observer()->post(kChangeAddress, nullptr);
}
