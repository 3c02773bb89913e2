// class_tools: the platform bridge's result slots and notice queue, its
// start-up, scene reset and per-tick delivery, and the native entry points
// that fill them.
//
// Java threads answer through the natives at any time; the answers wait in
// one slot per kind (a later answer of a kind replaces an earlier one) and
// in the notice queue until the periodic driver's next tick hands them to
// the objects that asked, on the main thread.
#include <deque>
#include <mutex>

#include "core/class_game_observer.h"
#include "engine/value.h"
#include "platform/java_results.h"

namespace {

using engine::Ref;
using engine::RefPtr;

// One answer kind. The message box uses target/member for OK and the cancel
// pair for cancel, with its tag and data.
struct struct_java_result {
    int32_t code = -1;  // -1: empty
    std::string text;
    struct_partner_account account;
    RefPtr<Ref> target;
    SEL_JavaResult member = nullptr;
    RefPtr<Ref> cancel_target;
    SEL_JavaResult cancel_member = nullptr;
    int tag = 0;
    void* data = nullptr;
};

struct struct_notice_context {
    std::string name;
    std::string data;
};

struct bridge_state {
    std::mutex result_lock;
    struct_java_result slots[java_results::kSlotCount];
    // The low-level layer's functions, one per kind that has one.
    messagebox_jni_function messagebox_function = nullptr;
    result_jni_function channel_login_function = nullptr;
    result_jni_function channel_logout_function = nullptr;
    result_jni_function custom_image_function = nullptr;
    run_url_jni_function run_url_function = nullptr;

    std::mutex notice_lock;
    std::deque<struct_notice_context> notices;  // oldest first, no limit
};

// Created when the library is loaded and never destroyed: a native that
// comes before init or after destroy (or while the process exits) still
// finds its locks.
bridge_state& state() {
    static bridge_state* s = new bridge_state;
    return *s;
}
[[maybe_unused]] bridge_state& g_loaded_state = state();

// Drops every target; the references go after the lock is released, since
// a target's destructor may itself use the bridge.
void drop_targets(bool clear_codes) {
    std::vector<RefPtr<Ref>> dropped;
    {
        std::lock_guard<std::mutex> lock(state().result_lock);
        for (struct_java_result& slot : state().slots) {
            dropped.push_back(std::move(slot.target));
            dropped.push_back(std::move(slot.cancel_target));
            slot.target.reset();
            slot.cancel_target.reset();
            slot.member = nullptr;
            slot.cancel_member = nullptr;
            if (clear_codes) {
                slot.code = -1;
                slot.text.clear();
                slot.account = struct_partner_account();
            }
        }
    }
}

template <typename Function>
Function read_function(Function bridge_state::*field) {
    std::lock_guard<std::mutex> lock(state().result_lock);
    return state().*field;
}

template <typename Function>
void write_function(Function bridge_state::*field, Function function) {
    std::lock_guard<std::mutex> lock(state().result_lock);
    state().*field = function;
}

}  // namespace

// ---- result slots ---------------------------------------------------------

namespace java_results {

void store(slot_kind kind, int code, const std::string& text) {
    std::lock_guard<std::mutex> lock(state().result_lock);
    struct_java_result& slot = state().slots[kind];
    slot.text = text;
    slot.code = code;
}

void store_partner_account(int code, const struct_partner_account& account) {
    std::lock_guard<std::mutex> lock(state().result_lock);
    struct_java_result& slot = state().slots[kPartnerAccount];
    slot.account = account;
    slot.code = code;
}

void set_target(slot_kind kind, engine::Ref* target, SEL_JavaResult member) {
    RefPtr<Ref> replaced;
    RefPtr<Ref> stored(target != nullptr && member != nullptr ? target : nullptr);
    std::lock_guard<std::mutex> lock(state().result_lock);
    struct_java_result& slot = state().slots[kind];
    replaced.swap(slot.target);
    slot.target.swap(stored);
    slot.member = slot.target ? member : nullptr;
}

void set_messagebox_targets(engine::Ref* ok_target, SEL_JavaResult ok_member, engine::Ref* cancel_target,
                            SEL_JavaResult cancel_member, int tag, void* data) {
    RefPtr<Ref> ok(ok_target != nullptr && ok_member != nullptr ? ok_target : nullptr);
    RefPtr<Ref> cancel(cancel_target != nullptr && cancel_member != nullptr ? cancel_target : nullptr);
    std::lock_guard<std::mutex> lock(state().result_lock);
    struct_java_result& slot = state().slots[kMessageBox];
    slot.target.swap(ok);  // the replaced ones are released after the lock
    slot.member = slot.target ? ok_member : nullptr;
    slot.cancel_target.swap(cancel);
    slot.cancel_member = slot.cancel_target ? cancel_member : nullptr;
    slot.tag = tag;
    slot.data = data;
}

void queue_notice(const std::string& name, const std::string& data) {
    std::lock_guard<std::mutex> lock(state().notice_lock);
    state().notices.push_back(struct_notice_context{name, data});
}

}  // namespace java_results

// ---- low-level functions of the JNI layer -----------------------------------

namespace java_results {

void store_messagebox_function(messagebox_jni_function function) {
    write_function(&bridge_state::messagebox_function, function);
}
void store_channel_login_function(result_jni_function function) {
    write_function(&bridge_state::channel_login_function, function);
}
void store_channel_logout_function(result_jni_function function) {
    write_function(&bridge_state::channel_logout_function, function);
}
void store_custom_image_function(result_jni_function function) {
    write_function(&bridge_state::custom_image_function, function);
}
void store_run_url_function(run_url_jni_function function) {
    write_function(&bridge_state::run_url_function, function);
}

}  // namespace java_results

// ---- native entry points ----------------------------------------------------

namespace java_natives {

void nativemessageboxcallback(const std::string& button) {
    int code;
    if (button == "ok") {
        code = 0;
    } else if (button == "cancel") {
        code = 1;
    } else {
        return;  // not an answer of the box: it stays open
    }
    messagebox_jni_function function = read_function(&bridge_state::messagebox_function);
    if (function != nullptr) function(code);
}

void nativechannellogincallback(int code, const std::string& text) {
    result_jni_function function = read_function(&bridge_state::channel_login_function);
    if (function != nullptr) function(code, text);
}

void nativechannellogoutcallback(int code, const std::string& text) {
    result_jni_function function = read_function(&bridge_state::channel_logout_function);
    if (function != nullptr) function(code, text);
}

void nativecreatecustomimagecallback(int code, const std::string& path) {
    result_jni_function function = read_function(&bridge_state::custom_image_function);
    if (function != nullptr) function(code, path);
}

void nativerunurlcallback(int code) {
    run_url_jni_function function = read_function(&bridge_state::run_url_function);
    if (function != nullptr) function(code);
}

void nativewechatlogincallback(int code, const std::string& text) {
    java_results::store(java_results::kWechatLogin, code, text);
}

void nativesharewechatcallback(int code, const std::string& text) {
    java_results::store(java_results::kShare, code, text);
}

void nativelaunchwechatcallback(int code, const std::string& text) {
    java_results::store(java_results::kLaunchProgram, code, text);
}

void nativepartneraccountcallback(int code, const std::string& first, const std::string& second,
                                  const std::string& third) {
    java_results::store_partner_account(code, struct_partner_account{first, second, third});
}

void nativerequestpermissonscallback(int code, const std::string& text) {
    java_results::store(java_results::kPermissions, code, text);
}

void nativereshowadskitcallback(int code, const std::string& text) {
    java_results::store(java_results::kAdsKit, code, text);
}

void nativenoticecallback(const std::string& name, const std::string& data) {
    java_results::queue_notice(name, data);
}

void nativechannelinitcallback(int, const std::string&) {}
void nativechannelchangelogincallback(int, const std::string&) {}
void nativechangeaccountcallback(int) {}

}  // namespace java_natives

// ---- lifecycle and delivery -------------------------------------------------

void class_tools::init() {
    drop_targets(true);
}

void class_tools::reset() {
    drop_targets(false);
}

// The locks stay: a Java thread may still answer while the process ends.
void class_tools::destroy() {
    drop_targets(false);
}

void class_tools::on_update() {
    using java_results::slot_kind;
    for (int index = 0; index < java_results::kSlotCount; ++index) {
        const auto kind = static_cast<slot_kind>(index);
        int code;
        std::string text;
        struct_partner_account account;
        RefPtr<Ref> target;
        SEL_JavaResult member;
        RefPtr<Ref> answered_once;  // the channel login or logout target, released after the call
        int tag;
        void* data;
        {
            std::lock_guard<std::mutex> lock(state().result_lock);
            struct_java_result& slot = state().slots[kind];
            if (slot.code == -1) continue;
            code = slot.code;
            slot.code = -1;
            text = slot.text;
            account = slot.account;
            tag = slot.tag;
            data = slot.data;
            if (kind == java_results::kMessageBox) {
                target = code == 0 ? slot.target : code == 1 ? slot.cancel_target : RefPtr<Ref>();
                member = code == 0 ? slot.member : code == 1 ? slot.cancel_member : nullptr;
            } else {
                target = slot.target;
                member = slot.member;
            }
            if (kind == java_results::kChannelLogin || kind == java_results::kChannelLogout) {
                answered_once.swap(slot.target);
                slot.member = nullptr;
            }
        }
        if (!target || member == nullptr) continue;  // nobody waits: dropped
        Ref* object = target.get();
        switch (kind) {
        case java_results::kMessageBox:
            (object->*member)(tag, data);
            break;
        case java_results::kRunUrl:
            (object->*member)(code, nullptr);
            break;
        case java_results::kPartnerAccount:
            (object->*member)(code, &account);
            break;
        default:
            (object->*member)(code, const_cast<char*>(text.c_str()));
            break;
        }
    }

    std::deque<struct_notice_context> notices;
    {
        std::lock_guard<std::mutex> lock(state().notice_lock);
        notices.swap(state().notices);
    }
    for (const struct_notice_context& notice : notices) {
        get_share_game_observer()->post(notice.name.c_str(), engine::String::create(notice.data));
    }
}
