#include "scenes/logon/UIPhoneCodePopup.h"

#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr int kInputFlagClear = 3;
constexpr float kOneSecond = 1.0f;
using popup_kit::text_of;
// The number and code rows of the login and binding popups.
constexpr float kRowLabelX = -245;
constexpr float kRowHeight = 60;
constexpr float kPhoneRowY = 80;
constexpr float kPhoneBackX = 50;
constexpr float kPhoneBackWidth = 460;
constexpr float kCodeRowY = -10;
constexpr float kCodeBackX = -40;
constexpr float kCodeBackWidth = 280;
// The code request, under the overlay: a lost reply toasts its kind's text,
// a refusal its envelope.
const web_policy kCodePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"获取验证码失败...", "获取手机验证码失败...", "获取手机验证码失败..."};
    return policy;
}();
}  // namespace

// Stops with false as soon as the base init, the button or the label fails. A missing title
// picture is not checked and does not stop the popup.
bool UIPhoneCodePopup::init_frame(const std::string& folder, const engine::Vec2& code_position) {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/phone/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, folder + "title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    code_button_ = popup_kit::add_button(this, folder + "btn_code.png", code_position, true);
    if (code_button_ == nullptr) return false;
    // This is the look the button takes when on_action_start turns its brightness off.
    code_button_->loadTextureDisabled(popup_kit::common_file(folder + "btn_code_disabled.png"));
    countdown_ = engine::ui::TextBMFont::create("", popup_kit::common_file(folder + "fnt_code.fnt"));
    if (countdown_ == nullptr) return false;
    // Centred on the button: a button's children are placed from its anchor.
    countdown_->setPosition(engine::Vec2(0, 0));
    code_button_->addChild(countdown_);
    return true;
}

void UIPhoneCodePopup::prefill_phone(UIEditBox* box) {
    // A number already in the box wins, so reopening a popup keeps what the player typed.
    if (!text_of(box).empty()) return;
    std::string phone = get_share_global_data()->self_user_data.phone;
    if (phone.empty()) phone = class_tools::get_phone_number();
    box->setText(phone.c_str());
}

UIEditBox* UIPhoneCodePopup::add_box(const char* placeholder, const engine::Size& size, float font_size,
                                     const engine::Vec2& lower_left) {
    UIEditBox* box = UIEditBox::create(placeholder, size, "Arial", font_size);
    if (box == nullptr) return nullptr;
    box->setInputFlag(kInputFlagClear);
    box->setColor(popup_kit::kTextColour);
    // With the anchor in the corner, the position below is the box's lower left and not its
    // centre.
    box->setAnchorPoint(engine::Vec2(0, 0));
    box->setPosition(lower_left);
    addChild(box);
    return box;
}

bool UIPhoneCodePopup::add_phone_code_rows(const std::string& folder, float phone_width, float code_width,
                                           float font_size, UIEditBox*& phone, UIEditBox*& code) {
    popup_kit::add_picture(this, folder + "label_phone.png", engine::Vec2(kRowLabelX, kPhoneRowY));
    popup_kit::add_picture(this, folder + "label_code.png", engine::Vec2(kRowLabelX, kCodeRowY));
    engine::ui::ImageView* phone_back =
        popup_kit::add_picture(this, folder + "edit_back.png", engine::Vec2(kPhoneBackX, kPhoneRowY));
    engine::ui::ImageView* code_back =
        popup_kit::add_picture(this, folder + "edit_back.png", engine::Vec2(kCodeBackX, kCodeRowY));
    // The two out pointers are assigned only after this check, so a missing back leaves them as
    // the caller set them.
    if (phone_back == nullptr || code_back == nullptr) return false;
    phone_back->setScale9Enabled(true);
    phone_back->setSize(engine::Size(kPhoneBackWidth, kRowHeight));
    code_back->setScale9Enabled(true);
    code_back->setSize(engine::Size(kCodeBackWidth, kRowHeight));
    // Half the width and half the row height are taken off the centre of the back to get the
    // corner add_box wants. With a phone_width of 430, x is 50 - 215 = -165 and y is 80 - 30 = 50,
    // which leaves 15 points of the 460 wide back free on each side.
    phone = add_box("输入手机号码", engine::Size(phone_width, kRowHeight), font_size,
                    engine::Vec2(kPhoneBackX - phone_width / 2, kPhoneRowY - kRowHeight / 2));
    code = add_box("输入验证码", engine::Size(code_width, kRowHeight), font_size,
                   engine::Vec2(kCodeBackX - code_width / 2, kCodeRowY - kRowHeight / 2));
    return phone != nullptr && code != nullptr;
}

void UIPhoneCodePopup::request_code(const std::string& phone, const char* code_type) {
    code_call_.get(web_api::kSmsCode, {{"{PHONE}", phone}, {"{PHONE_TYPE}", code_type}}, kCodePolicy,
                   [this](const hall_reply::web_reply& reply) { on_http_code_result(reply); });
}

void UIPhoneCodePopup::on_http_code_result(const hall_reply::web_reply&) {
    UIHinting::ShowHinting(code_sent_text(), false);
    action(kResendSeconds);
}

// Queues start, then a show step and a one second pause per second, then finish. For 60 the label
// reads 60 at once and 1 after 59 seconds, and the button is free after 60. With 0 the loop adds
// nothing and finish follows start directly.
void UIPhoneCodePopup::action(int seconds) {
    counter_ = seconds;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::CallFunc::create([this] { on_action_start(); }));
    for (int i = 0; i < seconds; ++i) {
        steps.push_back(engine::CallFunc::create([this] { on_action_update(); }));
        steps.push_back(engine::DelayTime::create(kOneSecond));
    }
    steps.push_back(engine::CallFunc::create([this] { on_action_finish(); }));
    // A countdown still running must go first, or two sequences would both lower counter_ and the
    // earlier one would free the button too soon.
    code_button_->stopAllActions();
    code_button_->runAction(engine::Sequence::create(steps));
}

void UIPhoneCodePopup::on_action_start() {
    code_button_->setBright(false);
    code_button_->setTouchEnabled(false);
    countdown_->setText("");
}

void UIPhoneCodePopup::on_action_update() {
    // Shown before it is lowered, so the first number is the full count and 0 never appears.
    countdown_->setText(countdown_text(counter_));
    --counter_;
}

void UIPhoneCodePopup::on_action_finish() {
    countdown_->setText("");
    code_button_->setBright(true);
    code_button_->setTouchEnabled(true);
}
