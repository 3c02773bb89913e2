// Answers that end in a login or back on the button screen: WeChat, the
// channel SDK, the partner app, the account and phone popups; and the
// consent: the agreement popup, the check box, the permission popup and
// request, and the once-per-process SDK initialisation.
//
// Passwords, SDK result texts and tokens are passed on, never logged.
#include <json/value.h>

#include <cstdio>
#include <fstream>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "net/class_game_lobby.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "scenes/logon/layer_logon.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"

namespace {

class_global_data* g() {
    return get_share_global_data();
}

constexpr const char* kRealNameToast = "据相关政策要求，请先进行实名认证后再登录游戏。";
constexpr const char* kWechatFailed = "微信认证失败，请重新尝试";
constexpr const char* kChannelFailed = "渠道认证失败，请重新尝试";
constexpr const char* kAgreementToast = "请先勾选接受相关协议政策再继续登录";
constexpr const char* kLogPath = "/api/overt/collect/log/get?";
// The channel log: its reply, whatever it is, shows nothing.
const web_policy kChannelLogPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::silent;
    return policy;
}();

// Reads the SDK's data as a C string and copies it; null becomes an empty string, so handlers can
// be called without data.
std::string text_of(void* data) {
    const char* text = static_cast<const char*>(data);
    return text != nullptr ? std::string(text) : std::string();
}

std::string marker_path() {
    return class_tools::get_document_path() + "agreement";
}

// "1" only when the SDK reported success with a JSON object whose "adult"
// member is there and is not "0".
std::string real_name_state(int code, const std::string& text) {
    if (code != 0) {
        return "0";
    }
    Json::Value root;
    // Text that does not parse, is not an object or lacks the member gives "0". The object test
    // must come before isMember(), which is meant for objects.
    if (!parse_json_text(text, root) || !root.isObject() || !root.isMember("adult")) {
        return "0";
    }
    const Json::Value& adult = root["adult"];
    std::string value;
    if (adult.isString()) {
        value = adult.asString();
    } else if (adult.isIntegral() || adult.isBool()) {
        // Brings numbers and booleans to the same text form as strings: false and 0 become "0",
        // while true becomes "1" and 18 becomes "18", which both end as "1".
        value = std::to_string(adult.asLargestInt());
    } else if (adult.isNull()) {
        return "0";
    } else {
        // Fractions, arrays and objects do not come out as the bare text "0", so they count as
        // "1".
        value = adult.toStyledString();
    }
    return value == "0" ? "0" : "1";
}

}  // namespace

// Also called directly by start_wechat() with code 1 and null data. The loading box is closed
// before the outcome is looked at, so neither branch can leave it on the screen.
void layer_logon::on_auth_wechat_result(int code, void* data) {
    UILoading::ShowLoading(false, "", true);
    if (code == 0) {
        action_auth(class_game_lobby::kKindWechat, text_of(data), "", "");
        return;
    }
    // Code 2 has its own message on channel 24 only; elsewhere it is an ordinary failure.
    UIHinting::ShowHinting(code == 2 && g()->get_channel_id() == 24 ? kRealNameToast : kWechatFailed, false);
    action_auth_show();
}

void layer_logon::send_channel_log(const std::string& text) {
    const std::string& host = get_channel_log_host();
    if (host.empty()) {
        return;
    }
    channel_log_.get_address("https://" + host + kLogPath + class_tools::url_encode(text), kChannelLogPolicy, nullptr);
}

void layer_logon::on_auth_channel_result(int code, void* data) {
    UILoading::ShowLoading(false, "", true);
    class_global_data* global = g();
    std::string account;
    std::string password;
    const std::string text = text_of(data);
    // On channel 8 a failed SDK answer does not stop the login, except while is_checking_version()
    // holds. Other channels go on only with code 0.
    if (global->get_channel_id() == 8) {
        if (code != 0 && global->is_checking_version()) {
            UIHinting::ShowHinting(kChannelFailed, false);
            action_auth_show();
            return;
        }
        // Written on failure too, as "0", so a value from an earlier login does not survive. Code
        // 0 with {"adult":1} stores "1".
        global->set_config_value("hwrealname", real_name_state(code, text));
        std::string channel_text;
        if (code == 0) {
            channel_text = text;
        } else if (code >= kLoggedChannelCode && data != nullptr) {
            send_channel_log(text);
        }
        global->get_local_accout(account, password);
        action_auth(class_game_lobby::kKindChannel, account, password, channel_text);
        return;
    }
    if (code == 0) {
        global->get_local_accout(account, password);
        action_auth(class_game_lobby::kKindChannel, account, password, text);
        return;
    }
    UIHinting::ShowHinting(code == 2 && global->get_channel_id() == 24 ? kRealNameToast : kChannelFailed, false);
    action_auth_show();
}

// The partner app's account logs in at once; the consent stays with the
// agreement popup and the check box.
void layer_logon::on_get_partner_account_result(int code, void* data) {
    // Here data points to a record and not to text as in the other SDK handlers, so it must not go
    // through text_of(). A null record is handled like a failure.
    const struct_partner_account* record = static_cast<const struct_partner_account*>(data);
    if (code == 0 && record != nullptr) {
        // Stored as soon as a record arrives, even if its account or password is empty and the
        // button screen follows.
        g()->set_config_value("partner_packagename", record->package_name);
        if (!record->account.empty() && !record->password.empty()) {
            // Turns automatic login on and stores the account, so that a later auto_auth_logon()
            // can use it without asking the partner app again.
            g()->set_temp_value("auth_auto", 1);
            g()->set_local_accout(record->account, record->password);
            action_auth(class_game_lobby::kKindAccount, record->account, record->password, "");
            return;
        }
    }
    // Comes before the hint because it makes the agreement strip visible when its module is on;
    // action_server_back() then pulses that strip.
    action_auth_show();
    if (g()->get_config_value("agreement", 0LL) == 0) {
        UIHinting::ShowHinting(kAgreementToast, false);
        action_server_back();
    }
}

void layer_logon::on_uilogon_result(std::string account, std::string password) {
    if (account.empty() || password.empty()) {
        UIHinting::ShowHinting("账号或密码格式不正确，请核对后再试(1)", false);
        return;
    }
    // The size counts bytes, not characters: a Chinese character takes three in UTF-8. The limit
    // itself is already refused. The (1) and (2) in the toasts tell which check failed.
    if (account.size() >= kMaxTextBytes || password.size() >= kMaxTextBytes) {
        UIHinting::ShowHinting("账号或密码格式不正确，请核对后再试(2)", false);
        return;
    }
    action_auth(class_game_lobby::kKindAccount, account, password, "");
}

void layer_logon::on_uiphone_result(int, std::string phone, std::string code, std::string) {
    if (phone.empty() || code.empty()) {
        UIHinting::ShowHinting("手机或验证码格式不正确，请核对后再试(1)", false);
        return;
    }
    // Tests only which characters occur, not how many, so the length is not checked here.
    if (!class_tools::is_phone_characters(phone) || !class_tools::is_number_characters(code)) {
        UIHinting::ShowHinting("手机或验证码格式不正确，请核对后再试(2)", false);
        return;
    }
    // The popup may already be gone, hence the null test. It is hidden so that it does not cover
    // the progress state started below.
    if (UIPhoneLogon* popup = UIPhoneLogon::Instance()) {
        popup->setVisible(false);
    }
    action_auth(class_game_lobby::kKindPhone, phone, code, "");
}

// Reached from the check box and from both permission answers. The flag lives in the global data
// and not in the layer, so a new login scene in the same process does not initialise again; it is
// set before the call, so a nested call returns at once.
void layer_logon::third_party_init_once() {
    if (g()->get_temp_value("tempThridinit", 0) != 0) {
        return;
    }
    g()->set_temp_value("tempThridinit", 1);
    class_tools::third_party_init();
}

bool layer_logon::check_permissions() {
    return class_tools::get_permissions_check(g()->get_permissions());
}

// The consent marker of the area-1 build; a file that cannot be written or
// removed is left as it is.
void layer_logon::write_marker(bool present) {
    if (g()->get_area_id() != 1) {
        return;
    }
    const std::string path = marker_path();
    if (present) {
        // An existing marker is not rewritten, so repeated consent leaves the file untouched.
        if (class_tools::file_exist(path)) {
            return;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            return;
        }
        out.write("1", 1);
        out.flush();
        return;
    }
    if (class_tools::file_exist(path)) {
        std::remove(path.c_str());
    }
}

// Either answer records the policy version and goes on to the configuration fetch. A refusal also
// turns automatic login off and removes the marker, so the player ends on the button screen.
void layer_logon::on_agreement_result(int result) {
    g()->set_config_value("policy_version", static_cast<long long>(g()->get_policy_version()));
    if (result == 1) {
        write_marker(true);
    } else {
        g()->set_temp_value("auth_auto", 0);
        write_marker(false);
    }
    action_init();
}

// Keeps the tag, the picture, the stored "agreement" value and the marker file in step.
// login_button_allowed() reads the tag, while on_logon_result() reads the stored value, so
// changing one alone would make them disagree.
void layer_logon::on_btn_server_check(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    popup_kit::play_click();
    const std::string base = "scene_logon/";
    if (check_->getTag() == 1) {
        check_->setTag(0);
        check_->loadTextureNormal(g()->get_common_file(g()->get_resource_id(), base + "nocheck.png"));
        g()->set_config_value("agreement", 0LL);
        write_marker(false);
        return;
    }
    check_->setTag(1);
    check_->loadTextureNormal(g()->get_common_file(g()->get_resource_id(), base + "check.png"));
    g()->set_config_value("agreement", 1LL);
    write_marker(true);
    // Initialisation waits for consent and permissions together. If permissions are missing, a
    // login button opens their popup and its answer leads to the initialisation.
    if (check_permissions()) {
        third_party_init_once();
    }
}

// Waits only when a system request was really started, as on_request_permissions_result() then
// finishes the job. A refusal, or a request that could not start, initialises at once.
void layer_logon::on_permissions_result(int result) {
    if (result == 1 &&
        class_tools::request_permissions(g()->get_permissions(), this,
                                         java_result_selector(&layer_logon::on_request_permissions_result))) {
        return;
    }
    third_party_init_once();
}

void layer_logon::on_request_permissions_result(int code, void*) {
    if (code != 0) {
        // A refusal is noted for this run but does not hold back the initialisation.
        g()->set_temp_value("temp_permissions_fail", 1);
    }
    third_party_init_once();
}
