// The login flow of the login screen: the progress state, the configuration
// fetch, the button screen, the automatic login, the login client's results
// with their failure boxes, the room notices and the hand-over to the hall.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/scene_road.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "net/class_game_enter.h"
#include "net/class_game_lobby.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "scenes/logon/layer_logon.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIPermissions.h"
#include "ui/kit/popup_kit.h"
#include "web/scene_update.h"

using feature_bits::kAuthAccount;
using feature_bits::kAuthChannel;
using feature_bits::kAuthWechat;

namespace {

class_global_data* g() {
    return get_share_global_data();
}

constexpr const char* kAgreementToast = "请先勾选接受相关协议政策再继续登录";
constexpr const char* kDirectGameFailed = "游戏登陆异常，请重新登陆后再试...";
// Runs in step with buttons_: action_auth_show() tests entry i to decide whether button i appears,
// so a change of order here needs the same change there. Entry 0 tests bit 8, entry 4 tests bit
// 16.
constexpr uint32_t kAuthBits[layer_logon::kButtonCount] = {8, 4, 2, 1, 16};

bool in_list(int value, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Common first step of the progress state and the button screen, so each starts from the same
// hidden set and then shows only what it needs.
void layer_logon::hide_login_widgets() {
    for (UIButtonEx* button : buttons_) {
        // Ends a pop-in sequence that is still waiting or running; otherwise a later
        // action_auth_show() would have two sequences driving the same scale.
        button->stopAllActions();
        button->setVisible(false);
    }
    history_->setVisible(false);
    check_->setVisible(false);
    words_->setVisible(false);
    terms_->setVisible(false);
    policy_->setVisible(false);
}

void layer_logon::show_progress_state() {
    hide_login_widgets();
    progress_back_->setVisible(true);
    bar_->setVisible(true);
    progress_text_->setVisible(true);
    // A retry comes through here again, so the percent left by the previous attempt has to be
    // cleared.
    bar_->setPercent(0);
    place_progress_armature();
}

// Starts the configuration fetch with this layer as the receiver. The answer comes to
// on_logon_result() under kKindConfig, which decides between automatic login and the button
// screen.
void layer_logon::action_init() {
    show_progress_state();
    get_share_game_lobby()->action(class_game_lobby::kKindConfig, "", "", "", this);
}

// The meaning of a, b and c depends on kind: account and password for kKindAccount, phone and code
// for kKindPhone, the SDK text alone for kKindWechat, account, password and SDK text for
// kKindChannel, and three empty strings for kKindVisitor.
void layer_logon::action_auth(int kind, std::string a, std::string b, std::string c) {
    show_progress_state();
    get_share_game_lobby()->action(kind, std::move(a), std::move(b), std::move(c), this);
}

// The kind is ignored, so the configuration fetch and every login share one bar and one text.
void layer_logon::on_logon_progress(int, int percent, std::string text) {
    bar_->setPercent(static_cast<float>(percent));
    progress_text_->setText(text);
    place_progress_armature();
}

// The state to which cancelled, failed or impossible logins return. It hides everything first and
// then shows only what the feature bits allow, so it can be called repeatedly and from any earlier
// state.
void layer_logon::action_auth_show() {
    hide_login_widgets();
    progress_back_->setVisible(false);
    bar_->setVisible(false);
    progress_text_->setVisible(false);
    if (g()->have_local_module2(feature_bits::kModule2Agreement)) {
        strip_->setVisible(true);
        check_->setVisible(true);
        words_->setVisible(true);
        terms_->setVisible(true);
        policy_->setVisible(true);
    }
    std::vector<UIButtonEx*> shown;
    for (int i = 0; i < kButtonCount; ++i) {
        if (g()->have_module_auth(kAuthBits[i])) {
            shown.push_back(buttons_[i]);
        }
    }
    // Also keeps the slot computation below from dividing by zero. The history button stays hidden
    // in this case.
    if (shown.empty()) {
        return;
    }
    history_->setVisible(g()->have_module_auth(kAuthAccount));
    const float w = engine::Director::getInstance()->getVisibleSize().width;
    const float n = static_cast<float>(shown.size());
    // The row is centred and shrinks to the screen width when the slots do not fit. With three
    // buttons and enough room, row is 3 slots and the centres fall at w/2 - slot, w/2 and w/2 +
    // slot; without enough room each slot becomes w/3.
    const float row = std::min(w, n * kButtonSlot);
    const float slot = row / n;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        UIButtonEx* button = shown[i];
        button->setVisible(true);
        // Starts at zero so that the button stays unseen during its delay. Button 0 pops in at
        // once and button i follows after i * kButtonDelay, each growing past full size to 1.1 and
        // settling at 1.0.
        button->setScale(0);
        button->setPosition(engine::Vec2(w / 2 - row / 2 + slot / 2 + static_cast<float>(i) * slot, kButtonY));
        button->runAction(engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i) * kButtonDelay),
                                                    engine::ScaleTo::create(0.1f, 1.1f),
                                                    engine::ScaleTo::create(0.1f, 1.0f)}));
    }
}

// Draws the eye to the agreement strip with two pulses after a one-second wait, 1.6 seconds in
// all. Stopping the old actions first makes a repeated press restart the pulses instead of
// overlapping them; the scales are absolute, so an interrupted pulse still ends at 1.0.
void layer_logon::action_server_back() {
    strip_->stopAllActions();
    strip_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
         engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

// The loading box stays up until on_auth_wechat_result() closes it. If the request cannot be
// started, that handler is called directly with code 1 and no data, so the box closes and the
// button screen returns just as after a failed answer.
void layer_logon::start_wechat() {
    UILoading::ShowLoading(true, "", true);
    if (!class_tools::wechat_logon(this, java_result_selector(&layer_logon::on_auth_wechat_result))) {
        on_auth_wechat_result(1, nullptr);
    }
}

// Works like start_wechat(), but the direct call with code 1 need not end on the button screen: on
// channel 8, on_auth_channel_result() can go on to a login with an empty SDK text.
void layer_logon::start_channel() {
    UILoading::ShowLoading(true, "", true);
    if (!class_tools::channel_logon(this, java_result_selector(&layer_logon::on_auth_channel_result))) {
        on_auth_channel_result(1, nullptr);
    }
}

// The checks every login button makes first; false when the press ends here.
bool layer_logon::login_button_allowed() {
    popup_kit::play_click();
    // The tag of check_ holds the tick: on_btn_server_check() sets 1 for ticked and 0 for not
    // ticked. Without the agreement bit the box is not shown, so its tag must not block the login.
    if (g()->have_local_module2(feature_bits::kModule2Agreement) && check_->getTag() == 0) {
        UIHinting::ShowHinting(kAgreementToast, false);
        action_server_back();
        return false;
    }
    // The press is not resumed after the permission popup: on_permissions_result() only leads to
    // the SDK initialisation, and the player has to press the login button again.
    if (!check_permissions()) {
        UIPermissions::ShowPermissions(this, 0);
        return false;
    }
    return true;
}

void layer_logon::on_btn_auth_register(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // The touch type is tested first, so that the other touch phases do not reach
    // login_button_allowed() with its click sound, toast and popup. The other login buttons rely
    // on the same order.
    if (type != engine::ui::Widget::TouchEventType::ENDED || !login_button_allowed()) {
        return;
    }
    std::string account;
    std::string password;
    g()->get_local_accout(account, password);
    // A stored account is used only when both parts are there; with either one missing the player
    // enters as a visitor.
    if (!account.empty() && !password.empty()) {
        action_auth(class_game_lobby::kKindAccount, account, password, "");
    } else {
        action_auth(class_game_lobby::kKindVisitor, "", "", "");
    }
}

void layer_logon::on_btn_auth_account(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !login_button_allowed()) {
        return;
    }
    // Nothing is sent yet: the popup hands its input to on_uilogon_result(), which checks it and
    // starts the login.
    UILogon::ShowLogon(this);
}

void layer_logon::on_btn_auth_phone(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !login_button_allowed()) {
        return;
    }
    UIPhoneLogon::ShowPhoneLogon(this);
}

void layer_logon::on_btn_auth_wechat(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !login_button_allowed()) {
        return;
    }
    start_wechat();
}

void layer_logon::on_btn_auth_channel(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !login_button_allowed()) {
        return;
    }
    start_channel();
}

// Picks a login without a press, or falls back to the button screen. A missing "auth_auto" counts
// as 0, which means no automatic login; missing permissions have the same effect, without opening
// the permission popup.
void layer_logon::auto_auth_logon() {
    class_global_data* global = g();
    if (global->get_temp_value("auth_auto", 0) == 0 || !check_permissions()) {
        action_auth_show();
        return;
    }
    // The value 2 leads to WeChat and 1 to the channel SDK, each only while its feature bit is
    // still on.
    const long long last = global->get_config_value("bool_channel_login", 0LL);
    // These channels do not fall through to the stored account: a value of 0, or a method whose
    // bit is off, ends on the buttons. On other builds a value of 2 is not looked at, and the
    // stored account is tried instead.
    if (global->get_area_id() == 1 && in_list(global->get_channel_id(), {22, 23, 24, 25})) {
        if (global->have_module_auth(kAuthWechat) && last == 2) {
            start_wechat();
        } else if (global->have_module_auth(kAuthChannel) && last == 1) {
            start_channel();
        } else {
            action_auth_show();
        }
        return;
    }
    if (global->have_module_auth(kAuthChannel) && last == 1) {
        start_channel();
        return;
    }
    std::string account;
    std::string password;
    global->get_local_accout(account, password);
    if (!account.empty() && !password.empty()) {
        action_auth(class_game_lobby::kKindAccount, account, password, "");
        return;
    }
    action_auth_show();
}

// Receives the answers to both action_init() and action_auth(). A successful configuration answer
// runs through the special cases in order, each returning once it has taken over; a successful
// login leads to page_finish().
void layer_logon::on_logon_result(int kind, int code, std::string text) {
    if (kind == class_game_lobby::kKindConfig) {
        if (code != 0) {
            show_failure(kind, code, text);
            return;
        }
        class_global_data* global = g();
        std::string account;
        std::string password;
        global->get_local_accout(account, password);
        const bool area1 = global->get_area_id() == 1;
        const int channel = global->get_channel_id();
        if (area1 && channel == 21 && account.empty() && password.empty()) {
            // True means that the answer will come to on_get_partner_account_result(), which
            // carries on the flow, so going on here would start a second login beside it. False
            // falls through to the usual choice.
            if (class_tools::get_partner_app_account(
                    this, java_result_selector(&layer_logon::on_get_partner_account_result))) {
                return;
            }
        }
        if (area1 && in_list(channel, {3, 4, 8, 10, 13, 16, 17, 24, 27}) && !account.empty() &&
            !password.empty()) {
            // The subtraction is done in unsigned 32 bits, where wrapping is well defined, and is
            // then read as signed, so a start time later than the server time gives a negative
            // value and fails the test. A difference of 604801 passes, 604800 does not.
            const int32_t since = static_cast<int32_t>(
                static_cast<uint32_t>(global->get_server_time()) -
                static_cast<uint32_t>(global->get_config_value("qnFirstStartTime", 0LL)));
            if (since > 604800 && class_tools::set_partner_app_account(account, password)) {
                // Once the account has been handed over, this run no longer logs in by itself and
                // waits on the button screen.
                global->set_temp_value("auth_auto", 0);
                action_auth_show();
                return;
            }
        }
        // Without a recorded consent there is no automatic login; the buttons make the player pass
        // the check in login_button_allowed().
        if (global->get_config_value("agreement", 0LL) != 0) {
            auto_auth_logon();
        } else {
            action_auth_show();
        }
        return;
    }
    // Ignores answers of other kinds. The test relies on the login kinds lying in one unbroken
    // range from kKindAccount to kKindChannel.
    if (kind < class_game_lobby::kKindAccount || kind > class_game_lobby::kKindChannel) {
        return;
    }
    if (code == 0) {
        page_finish();
        return;
    }
    show_failure(kind, code, text);
}

// Chooses the confirm action by kind and code: an old version opens the update page, a failed
// connection returns to the launch scene whatever the kind, another configuration failure fetches
// again, and another login failure shows the buttons.
void layer_logon::show_failure(int kind, int code, const std::string& text) {
    class_global_data* global = g();
    // Area 1 with channel 3 gets no customer service button, even when the module is on.
    const bool plain = global->get_area_id() == 1 && global->get_channel_id() == 3;
    const bool customer = !plain && global->have_local_module(feature_bits::kModuleCustomerService);
    SEL_MessageBox ok = nullptr;
    std::string ok_text = "立即重试";
    int box = 0;
    if (kind == class_game_lobby::kKindConfig && code == class_game_lobby::kCodeOldVersion) {
        ok = messagebox_selector(&layer_logon::on_btn_messagebox_update);
        ok_text = "立即更新";
        // The box number must agree with the buttons passed below: 5 and 4 go with the customer
        // service button, 2 and 0 without it.
        box = customer ? 5 : 2;
    } else {
        if (code == class_game_lobby::kCodeConnectFailed) {
            ok = messagebox_selector(&layer_logon::on_btn_messagebox_return);
        } else if (kind == class_game_lobby::kKindConfig) {
            ok = messagebox_selector(&layer_logon::on_btn_messagebox_init);
        } else {
            ok = messagebox_selector(&layer_logon::on_btn_messagebox_auth_show);
        }
        box = customer ? 4 : 0;
    }
    if (customer) {
        UIMessageBox::ShowMessageBox(text, "提示", box, ok_text, "咨询客服", this, ok, this,
                                     messagebox_selector(&layer_logon::on_btn_messagebox_customer), 0, nullptr);
    } else {
        UIMessageBox::ShowMessageBox(text, "提示", box, ok_text, "", this, ok, nullptr, nullptr, 0, nullptr);
    }
}

void layer_logon::on_btn_messagebox_return(int, void*) {
    switch_scene_later(false);
}

void layer_logon::on_btn_messagebox_update(int, void*) {
    logon_popup::open_page(g()->get_update_address());
}

void layer_logon::on_btn_messagebox_init(int, void*) {
    action_init();
}

void layer_logon::on_btn_messagebox_customer(int, void*) {
    logon_popup::open_page(g()->get_feedback_address());
}

void layer_logon::on_btn_messagebox_auth_show(int, void*) {
    action_auth_show();
}

void layer_logon::page_finish() {
    class_global_data* global = g();
    if (global->have_module2(feature_bits::kModule2DirectGame)) {
        // The emptiness tests must stay ahead of the calls to front(), which is undefined on an
        // empty container. If there is no entry or entering fails, the box below leads back to the
        // launch scene, not to the hall.
        if (!global->game_items.empty() && !global->game_items.front().list.empty() &&
            class_game_enter::enter_site(global->game_items.front().list.front())) {
            return;
        }
        UIMessageBox::ShowMessageBox(kDirectGameFailed, "提示", 0, "立即重试", "", this,
                                     messagebox_selector(&layer_logon::on_btn_messagebox_return), nullptr, nullptr,
                                     0, nullptr);
        return;
    }
    switch_scene_later(true);
}

// The switch runs from the main-thread queue: the handler that asked for it,
// and the login client or box that called the handler, return first and
// never run on a scene that is already gone.
void layer_logon::switch_scene_later(bool to_hall) {
    // The first request wins: a second one is dropped even if it names the other destination, so
    // two queued switches cannot remove two scenes.
    if (switch_pending_) {
        return;
    }
    switch_pending_ = true;
    // Captures only the flag and not this, because the layer may be destroyed with its scene
    // before the lambda ends.
    engine::MainQueue::instance().post([to_hall] {
        engine::Director* director = engine::Director::getInstance();
        if (to_hall) {
            director->purgeCachedData();
        }
        director->removeRunningScene();
        engine::Scene* scene = nullptr;
        if (to_hall) {
            scene = scene_road::make_scene(scene_road::stop::lobby);
        } else {
            scene = scene_update::create();
        }
        // If the scene could not be made, nothing is pushed; the old one has already been removed
        // by then.
        if (scene != nullptr) {
            director->pushScene(scene);
        }
    });
}

void layer_logon::on_room_notice(int code, std::string text, int, int, std::string) {
    if (code == 0) {
        UILoading::ShowLoading(false, "", true);
        return;
    }
    // Keeps the next login scene from logging straight back in with the same account after the
    // notice; the player has to choose a button.
    g()->set_temp_value("auth_auto", 0);
    UIMessageBox::ShowMessageBox(text, "提示", 0, "重新登录", "", this,
                                 messagebox_selector(&layer_logon::on_btn_messagebox_return), nullptr, nullptr, 0,
                                 nullptr);
}
