// class_tools: the calls into the host's Java helper class.
//
// Each operation looks its static method up by name and JNI signature at
// every call through the engine's JNI support, converts texts from UTF-8,
// and releases every local reference it made. Newer methods exist only from
// a given bridge version on: a gated operation asks get_plugin_version again
// each time and, below its version, takes its fallback without looking the
// method up. A missing class or method, no Java VM, or a Java exception
// (cleared at once) gives the operation's fallback; nothing fails loudly.
#include "core/class_global_data.h"
#include "core/feature_bits.h"
#include "core/screen_notices.h"
#include "engine/jni_helper.h"
#include "platform/java_results.h"

namespace {

using engine::JniHelper;
using java_results::slot_kind;

constexpr const char* kHelper = HALL_JAVA_HELPER_CLASS;

// The bridge versions from which newer Java methods exist.
constexpr int kVersionProgramShare = 1001;
// Each gate compares with >=, so a host at 1003 has the program share, the program launch and the
// game notices, but takes the fallback for everything from 1004 up.
constexpr int kVersionLaunchProgram = 1002;
constexpr int kVersionGameNotices = 1003;
constexpr int kVersionPartnerApp = 1004;
constexpr int kVersionPermissions = 1005;  // also third_party_init, phone model and version
constexpr int kVersionRepairOrder = 1006;
constexpr int kVersionAppDetails = 1007;
constexpr int kVersionPhoneAbi = 1008;
constexpr int kVersionSendData = 1009;
constexpr int kVersionWifiConnect = 1010;
constexpr int kVersionAdsKit = 1011;

// Sharing through the WeChat SDK is offered only with this module bit; else
// the shares open the WeChat app by its app URL scheme (its Android package
// name followed by "://").
using feature_bits::kModuleWechatShare;
constexpr const char* kWechatAppScheme = "com.tencent.mm://";

// The limit counts UTF-8 bytes, not characters: a name of 11 Chinese characters at three bytes
// each is 33 bytes and already too long.
constexpr size_t kDeviceNameMax = 32;  // bytes; a longer name is not sent
constexpr const char* kNoDeviceName = "undefine";
constexpr const char* kLongDeviceName = "undefine1";
constexpr const char* kAbiBeforeBridge = "armeabi-v7a";
constexpr const char* kUpgradeHint = "该版本暂不支持该功能，请升级后再试";

// Immediate answers of operations that hosts below their version lack.
constexpr int kPermissionsBeforeBridge = 0;
// This value goes straight to the target in start_ads_kit. It could not travel through a result
// slot, where -1 means "empty".
constexpr int kAdsKitBeforeBridge = -1;

// JNI signatures.
#define HALL_S "Ljava/lang/String;"
// A signature must match the Java method exactly, return type included, or the lookup fails and
// the operation quietly gives its fallback. Adjacent literals are joined, so kSigTwoStringsBool
// reads "(Ljava/lang/String;Ljava/lang/String;)Z".
constexpr const char* kSigInt = "()I";
constexpr const char* kSigBool = "()Z";
constexpr const char* kSigVoid = "()V";
constexpr const char* kSigString = "()" HALL_S;
constexpr const char* kSigStringBool = "(" HALL_S ")Z";
constexpr const char* kSigTwoStringsBool = "(" HALL_S HALL_S ")Z";

// A failed version query counts as version 0, which is below the smallest minimum of 1001, so
// every gated operation then takes its fallback. Each check costs a Java call.
bool at_version(int minimum) {
    return class_tools::get_platform_version() >= minimum;
}

// The fallback is placed in the result beforehand and stands when the Java call fails. A caller
// therefore cannot tell a failure from a real answer of the same value. The arguments must follow
// the order and types in the signature; the compiler does not compare the two.
template <typename... Args>
bool call_bool(bool fallback, const char* method, const char* signature, const Args&... args) {
    bool result = fallback;
    JniHelper::callStaticBooleanMethod(result, kHelper, method, signature, args...);
    return result;
}

// A failed call and an empty Java text both come back as "".
template <typename... Args>
std::string call_string(const char* method, const char* signature, const Args&... args) {
    std::string result;
    JniHelper::callStaticStringMethod(result, kHelper, method, signature, args...);
    return result;
}

// Gives true whether or not WeChat opened, so callers learn only that the attempt was made. No
// target is involved, hence no answer follows.
bool open_wechat_app() {
    call_bool(true, "show_url", kSigStringBool, std::string(kWechatAppScheme));
    return true;
}

bool wechat_share_offered() {
    return get_share_global_data()->have_module(kModuleWechatShare);
}

// The low-level layer's functions: the answer goes into its slot.
void messagebox_callback(int code) {
    java_results::store(java_results::kMessageBox, code, std::string());
}
void channel_login_callback(int code, const std::string& text) {
    java_results::store(java_results::kChannelLogin, code, text);
}
void channel_logout_callback(int code, const std::string& text) {
    java_results::store(java_results::kChannelLogout, code, text);
}
void create_custom_image_callback(int code, const std::string& path) {
    java_results::store(java_results::kCustomImage, code, path);
}
void run_url_callback(int code) {
    java_results::store(java_results::kRunUrl, code, std::string());
}

}  // namespace

// ---- low-level JNI layer ----------------------------------------------------

bool show_messagebox_jni(messagebox_jni_function function, const std::string& title, const std::string& text,
                         int kind) {
    // The function is stored before Java is called because the answer may come on another thread
    // before the call returns; stored afterwards, it could miss that answer. The same order holds
    // in the other four functions of this layer.
    java_results::store_messagebox_function(function);
    return JniHelper::callStaticVoidMethod(kHelper, "show_messagebox", "(" HALL_S HALL_S "I)V", title, text, kind);
}

bool channel_login_jni(result_jni_function function) {
    java_results::store_channel_login_function(function);
    return call_bool(false, "channel_login", kSigBool);
}

bool channel_logout_jni(result_jni_function function) {
    java_results::store_channel_logout_function(function);
    return call_bool(false, "channel_logout", kSigBool);
}

bool create_custom_image_jni(result_jni_function function, int width, int height) {
    java_results::store_custom_image_function(function);
    return call_bool(false, "create_custom_image", "(II)Z", width, height);
}

bool run_url_jni(run_url_jni_function function, const std::string& url) {
    java_results::store_run_url_function(function);
    // The fallback is true here and false in the login, logout and image calls, so a missing
    // run_url method still reports success.
    return call_bool(true, "run_url", kSigStringBool, url);
}

// ---- operations ---------------------------------------------------------------

int class_tools::get_platform_version() {
    // The 0 stays when the Java method is missing or throws. The value is not cached, so every
    // call asks Java again.
    int version = 0;
    JniHelper::callStaticIntMethod(version, kHelper, "get_plugin_version", kSigInt);
    return version;
}

void class_tools::show_messagebox(std::string text, std::string title, int kind, engine::Ref* ok_target,
                                  SEL_JavaResult ok_member, engine::Ref* cancel_target,
                                  SEL_JavaResult cancel_member, int tag, void* data) {
    // Targets first, then the box: a quick press must find them in place. Each call replaces all
    // six values, so an answer to an earlier box still open would go to the new targets.
    java_results::set_messagebox_targets(ok_target, ok_member, cancel_target, cancel_member, tag, data);
    show_messagebox_jni(messagebox_callback, title, text, kind);
}

std::string class_tools::get_mac() {
    return call_string("get_device_id", kSigString);
}

std::string class_tools::get_device_name() {
    // The first outcome is kept for the life of the process, a failure included. The two checks
    // below leave a stored name alone on later calls, because both substitutes are non-empty and
    // shorter than 32 bytes.
    static std::string cache;  // never empty after the first call
    if (cache.empty()) cache = call_string("get_device_name", kSigString);
    if (cache.empty()) cache = kNoDeviceName;
    // Exactly 32 bytes still passes; 33 bytes turn into "undefine1", which tells a name that was
    // too long from one that was missing.
    if (cache.size() > kDeviceNameMax) cache = kLongDeviceName;
    return cache;
}

std::string class_tools::get_phone_number() {
    return call_string("get_phone_number", kSigString);
}

bool class_tools::get_wifi_status() {
    // A failed query counts as true, the opposite of get_wifi_connect below, which gives false
    // both on failure and before version 1010.
    return call_bool(true, "get_wifi_status", kSigBool);
}

bool class_tools::get_wifi_connect() {
    return at_version(kVersionWifiConnect) && call_bool(false, "get_wifi_connect", kSigBool);
}

bool class_tools::get_install_status(std::string name) {
    // An empty name is answered with false without asking Java. For any other name a failed query
    // counts as installed.
    return !name.empty() && call_bool(true, "get_install_status", kSigStringBool, name);
}

int class_tools::get_curr_battery() {
    // A level of -1 means that the battery could not be read.
    int level = -1;
    JniHelper::callStaticIntMethod(level, kHelper, "get_curr_battery", kSigInt);
    return level;
}

bool class_tools::open_url(std::string url) {
    return call_bool(true, "show_url", kSigStringBool, url);
}

bool class_tools::show_url(std::string url) {
    return call_bool(true, "open_url", kSigStringBool, url);
}

bool class_tools::run_url(std::string url, engine::Ref* target, SEL_JavaResult member) {
    // The target is set before the Java call so that an early answer finds it. It stays stored,
    // and retained, even when the call gives false, until the next set_target for this slot.
    java_results::set_target(java_results::kRunUrl, target, member);
    return run_url_jni(run_url_callback, url);
}

bool class_tools::send_sms(std::string first, std::string second) {
    return call_bool(false, "send_sms", kSigTwoStringsBool, first, second);
}

bool class_tools::create_custom_image(int width, int height, engine::Ref* target, SEL_JavaResult member) {
    java_results::set_target(java_results::kCustomImage, target, member);
    return create_custom_image_jni(create_custom_image_callback, width, height);
}

bool class_tools::copy_to_pasteboard(std::string text) {
    return call_bool(false, "set_copy_string", kSigStringBool, text);
}

std::string class_tools::read_from_pasteboard() {
    return call_string("get_copy_string", kSigString);
}

bool class_tools::wechat_logon(engine::Ref* target, SEL_JavaResult member) {
    // No function is stored for this kind, unlike the channel login: the low-level layer has none
    // for it, so only the target has to be in place before the call.
    java_results::set_target(java_results::kWechatLogin, target, member);
    return call_bool(false, "wechat_login", kSigBool);
}

bool class_tools::channel_logon(engine::Ref* target, SEL_JavaResult member) {
    java_results::set_target(java_results::kChannelLogin, target, member);
    return channel_login_jni(channel_login_callback);
}

bool class_tools::channel_logout(engine::Ref* target, SEL_JavaResult member) {
    java_results::set_target(java_results::kChannelLogout, target, member);
    return channel_logout_jni(channel_logout_callback);
}

bool class_tools::third_party_init() {
    return at_version(kVersionPermissions) && call_bool(false, "third_party_init", kSigBool);
}

bool class_tools::channel_repair_order() {
    return at_version(kVersionRepairOrder) && call_bool(false, "channel_repair_order", kSigBool);
}

bool class_tools::share_wechat(std::string title, std::string message, std::string picture, std::string link,
                               int scene, engine::Ref* target, SEL_JavaResult member) {
    // On this path the target is neither stored nor called, so a caller must not wait for an
    // answer. Title, picture, link and scene are dropped; only the message survives, on the
    // clipboard.
    if (!wechat_share_offered()) {
        // A link share by hand: the message goes to the clipboard, WeChat opens.
        copy_to_pasteboard(message);
        return open_wechat_app();
    }
    java_results::set_target(java_results::kShare, target, member);
    return call_bool(false, "share_wechat", "(" HALL_S HALL_S HALL_S HALL_S "I)Z", title, message, picture, link,
                     scene);
}

bool class_tools::share_wechat_image(std::string picture, int scene, engine::Ref* target, SEL_JavaResult member) {
    if (!wechat_share_offered()) return open_wechat_app();
    // The file is checked before the target is stored, so a missing picture gives false and leaves
    // the slot's earlier target untouched.
    if (!file_exist(picture)) return false;
    java_results::set_target(java_results::kShare, target, member);
    return call_bool(false, "share_wechat_image", "(" HALL_S "I)Z", picture, scene);
}

bool class_tools::share_wechat_program(std::string title, std::string message, std::string picture,
                                       std::string link, std::string card_picture, std::string program_id,
                                       std::string program_page, int scene, engine::Ref* target,
                                       SEL_JavaResult member) {
    if (!wechat_share_offered()) return open_wechat_app();
    if (!at_version(kVersionProgramShare)) {
        // Below version 1001 the program share becomes a link share: picture is used, while
        // card_picture, program_id and program_page are dropped. The file check below is skipped,
        // since it concerns only the card picture.
        return share_wechat(title, message, picture, link, scene, target, member);
    }
    if (!file_exist(card_picture)) return false;
    java_results::set_target(java_results::kShare, target, member);
    // The third text (the link share's picture) is not the program's.
    return call_bool(false, "share_wechat_program", "(" HALL_S HALL_S HALL_S HALL_S HALL_S HALL_S "I)Z", title,
                     message, link, card_picture, program_id, program_page, scene);
}

bool class_tools::launch_wechat_program(std::string first, std::string second, engine::Ref* target,
                                        SEL_JavaResult member) {
    if (!at_version(kVersionLaunchProgram)) {
        // The user sees the hint and the caller gets false; the target is not called.
        screen_notices::show_hint(kUpgradeHint, false);
        return false;
    }
    java_results::set_target(java_results::kLaunchProgram, target, member);
    return call_bool(false, "launch_wechat_program", kSigTwoStringsBool, first, second);
}

std::string class_tools::get_phone_abi() {
    // The fixed name is given only below version 1008. From 1008 on, a failed call gives ""
    // instead, so callers have to handle both.
    if (!at_version(kVersionPhoneAbi)) return kAbiBeforeBridge;
    return call_string("get_phone_abi", kSigString);
}

bool class_tools::get_partner_app_account(engine::Ref* target, SEL_JavaResult member) {
    // The gate comes before set_target, so an old host leaves the slot as it was and the target
    // gets no answer; false is the only sign.
    if (!at_version(kVersionPartnerApp)) return false;
    java_results::set_target(java_results::kPartnerAccount, target, member);
    return call_bool(false, "get_partner_app_account", kSigBool);
}

bool class_tools::set_partner_app_account(std::string first, std::string second) {
    return at_version(kVersionPartnerApp) && call_bool(false, "set_partner_app_account", kSigTwoStringsBool, first,
                                                       second);
}

bool class_tools::open_app_details() {
    return at_version(kVersionAppDetails) && call_bool(false, "open_app_details", kSigBool);
}

bool class_tools::get_permissions_check(std::string list) {
    // An empty list or a host below 1005 counts as granted, and so does a failed Java call.
    if (list.empty() || !at_version(kVersionPermissions)) return true;
    return call_bool(true, "get_permissions_check", kSigStringBool, list);
}

bool class_tools::request_permissions(std::string list, engine::Ref* target, SEL_JavaResult member) {
    if (!at_version(kVersionPermissions)) {
        // The target is called here directly, before request_permissions returns, with code 0 and
        // null data. From version 1005 on the answer comes at a later tick instead, so a caller
        // must be ready for both orders. Target and member are both checked because calling
        // through a null one is undefined.
        if (target != nullptr && member != nullptr) (target->*member)(kPermissionsBeforeBridge, nullptr);
        return true;
    }
    java_results::set_target(java_results::kPermissions, target, member);
    return call_bool(true, "request_permissions", kSigStringBool, list);
}

bool class_tools::send_data_to_android(std::string kind, std::string data) {
    // An old host reports true although nothing was sent; false arises only from version 1009 on,
    // when Java refuses or the call fails.
    if (!at_version(kVersionSendData)) return true;
    return call_bool(false, "send_data_to_android", kSigTwoStringsBool, kind, data);
}

bool class_tools::start_ads_kit(engine::Ref* target, SEL_JavaResult member) {
    if (!at_version(kVersionAdsKit)) {
        // As in request_permissions, the answer comes during the call, here with -1, while the
        // returned true says only that the request was handled.
        if (target != nullptr && member != nullptr) (target->*member)(kAdsKitBeforeBridge, nullptr);
        return true;
    }
    java_results::set_target(java_results::kAdsKit, target, member);
    return call_bool(true, "start_ads_kit", kSigBool);
}

void class_tools::notice_game_start() {
    // Nothing is reported back: below version 1003, or when the call fails, the notice is simply
    // lost.
    if (at_version(kVersionGameNotices)) JniHelper::callStaticVoidMethod(kHelper, "notice_game_start", kSigVoid);
}

void class_tools::notice_game_end() {
    if (at_version(kVersionGameNotices)) JniHelper::callStaticVoidMethod(kHelper, "notice_game_end", kSigVoid);
}

bool class_tools::bool_install_packagename(std::string name) {
    return at_version(kVersionPartnerApp) && call_bool(false, "bool_install_packagename", kSigStringBool, name);
}

bool class_tools::bool_delete_app_by_name(std::string name) {
    return at_version(kVersionPartnerApp) && call_bool(false, "bool_delete_app_by_name", kSigStringBool, name);
}

bool class_tools::bool_install_plugin() {
    // Not gated by a version: a host without the method gives false through the fallback.
    return call_bool(false, "get_install_plugin", kSigBool);
}

std::string class_tools::get_phone_model() {
    if (!at_version(kVersionPermissions)) return std::string();
    return call_string("get_phone_model", kSigString);
}

std::string class_tools::get_phone_version() {
    if (!at_version(kVersionPermissions)) return std::string();
    std::string version;
    // The return value is checked so that a failed call gives "" and not a bare "android". A Java
    // answer of "9" becomes "android9".
    if (!JniHelper::callStaticStringMethod(version, kHelper, "get_phone_version", kSigString)) return std::string();
    return "android" + version;
}
