/*
 * Holds two popups at the two ends of an account deletion: one requests it, the other tells the
 * player that it is pending and offers to withdraw it. Both send their request with the same
 * policy. A deletion goes from button to message box to request and ends in a logout; a withdrawal
 * refreshes the user data and hides the notice, while declining it logs out. Each popup has one
 * shared instance, reached through Instance() and forgotten by its destructor.
 */
#include "scenes/logon/UIAccountDestroy.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
UIAccountDestroy* g_destroy = nullptr;
UIAccountRestart* g_restart = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kTextSize = 28;

// The deletion and its withdrawal, under the overlay: a lost reply toasts
// one text for every kind, a refusal its envelope.
const web_policy kAccountPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"接口访问失败...", "接口访问失败...", "接口访问失败..."};
    return policy;
}();
}  // namespace

// ---- deletion ----------------------------------------------------------------

UIAccountDestroy::~UIAccountDestroy() {
    // The comparison keeps the destruction of some other object of this class from clearing the
    // pointer to the shared one.
    if (g_destroy == this) g_destroy = nullptr;
}

bool UIAccountDestroy::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/accountdestroy/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/accountdestroy/title.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, "common/accountdestroy/message.png", engine::Vec2(0, 30));
    ok_ = popup_kit::add_button(this, "common/accountdestroy/btn_ok.png", engine::Vec2(0, -200), true);
    // Checked before the listener is attached; a missing button fails init() instead of being
    // dereferenced.
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIAccountDestroy::on_btn_ok);
    return true;
}

UIAccountDestroy* UIAccountDestroy::Instance() { return UIBaseView::single_instance(g_destroy); }

void UIAccountDestroy::ShowAccountDestroy() {
    UIAccountDestroy* popup = Instance();
    if (popup == nullptr) return;
    // The instance is reused, so its z-order is fetched anew for each showing.
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

// Sends nothing yet: the request goes out only from on_btn_messagebox_ok(), which the message box
// gets as its callback.
void UIAccountDestroy::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIMessageBox::ShowMessageBox(
        "账号申请删除后，系统将在15天后彻底删除您的所有个人信息和账号数据，并且无法恢复，确认是否要删除账号？", "提示", 1,
        "", "", this, messagebox_selector(&UIAccountDestroy::on_btn_messagebox_ok), nullptr, nullptr, 0, nullptr);
}

void UIAccountDestroy::on_btn_messagebox_ok(int, void*) {
    destroy_call_.get(web_api::kAccountDestroy, {}, kAccountPolicy,
                      [this](const hall_reply::web_reply& reply) { on_http_result(reply); });
}

// The reply's content is not read; reaching this handler is enough to log the player out.
void UIAccountDestroy::on_http_result(const hall_reply::web_reply&) {
    logon_popup::logout_to_launch();
}

// ---- the pending-deletion notice ---------------------------------------------

UIAccountRestart::~UIAccountRestart() {
    if (g_restart == this) g_restart = nullptr;
}

bool UIAccountRestart::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/accountrestart/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    // With the close button hidden, the player is left with the choice between withdrawing and
    // logging out.
    get_close()->setVisible(false);
    popup_kit::add_picture(this, "common/accountrestart/title.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    text_ = popup_kit::add_label(this, "", kTextSize, engine::Vec2(0, 25));
    ok_ = popup_kit::add_button(this, "common/accountrestart/btn_ok.png", engine::Vec2(120, -120), true);
    cancel_ = popup_kit::add_button(this, "common/accountrestart/btn_cancel.png", engine::Vec2(-120, -120), true);
    if (text_ == nullptr || ok_ == nullptr || cancel_ == nullptr) return false;
    // Fixes the label to a 465 x 200 box, so that the long sentence wraps inside it and is centred
    // vertically instead of stretching the label to its text.
    text_->ignoreContentAdaptWithSize(false);
    text_->setSize(engine::Size(465, 200));
    text_->setTextAreaSize(engine::Size(465, 200));
    text_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    text_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    ok_->addTouchEventListener(this, &UIAccountRestart::on_btn_ok);
    cancel_->addTouchEventListener(this, &UIAccountRestart::on_btn_cancel);
    return true;
}

UIAccountRestart* UIAccountRestart::Instance() { return UIBaseView::single_instance(g_restart); }

void UIAccountRestart::ShowAccountRestart() {
    UIAccountRestart* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // Goes through show() rather than setVisible(), because the remaining time has to be written
    // into the text each time.
    popup->show();
}

// Less than a day is told in hours, anything else in whole days. Taking a day as 24 hours, 23
// gives 23 hours, 24 gives 1 day and 25 gives 2 days; 0 gives 0 hours.
std::string UIAccountRestart::left_text(uint32_t hours) {
    if (hours < kHoursPerDay) {
        return class_tools::string_replace_key(
            "您已申请账号删除，将在{HOUR}小时后永久删除账号数据，申请删除账号期间将无法进行游戏，是否撤销账号删除申请？",
            "{HOUR}", std::to_string(hours));
    }
    // Rounds a started day up. Testing the remainder, instead of adding to hours before dividing,
    // cannot overflow for large values.
    const uint32_t days = hours / kHoursPerDay + (hours % kHoursPerDay != 0 ? 1 : 0);
    return class_tools::string_replace_key(
        "您已申请账号删除，将在{DAY}天后永久删除账号数据，申请删除账号期间将无法进行游戏，是否撤销账号删除申请？", "{DAY}",
        std::to_string(days));
}

void UIAccountRestart::show() {
    // The time left is read once per showing, in hours as left_text() expects; the text does not
    // count down while the notice stays open.
    text_->setText(left_text(get_share_global_data()->get_prop_status_left_time(kPendingStatus)));
    setVisible(true);
}

void UIAccountRestart::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The notice stays visible while the request runs; on_http_result() hides it.
    restore_call_.get(web_api::kAccountRestore, {}, kAccountPolicy,
                      [this](const hall_reply::web_reply& reply) { on_http_result(reply); });
}

void UIAccountRestart::on_http_result(const hall_reply::web_reply&) {
    // Asks for fresh user data, since what the client holds dates from before the withdrawal. The
    // popup is then hidden, not destroyed, and can be shown again.
    get_share_global_data()->request_user_data();
    UIHinting::ShowHinting("您的帐号清除申请已经撤销...", false);
    setVisible(false);
}

// Sends no request, so the deletion stays pending, and the player goes back to the launch stage.
void UIAccountRestart::on_btn_cancel(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    logon_popup::logout_to_launch();
}
