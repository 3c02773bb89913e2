// Internal to the platform bridge: the results that the host's Java side
// returns through the natives, and the low-level JNI calls that pair a Java
// call with the native that answers it.
//
// The natives run on whatever Java thread the host uses, at any time: before
// class_tools::init, between scenes, after class_tools::destroy. The result
// lock and the notice lock exist from the moment the library is loaded and
// are never destroyed, so such an answer is stored (or dropped for want of a
// target), never a crash.
//
// Thread safety: the java_natives entry points from any thread; everything
// else on the main thread. Slot codes, texts, records, targets, members, tag
// and data are read and written only under the result lock; targets are
// retained and released on the main thread only, and called only after the
// lock is released.
#pragma once

#include <cstdint>
#include <string>

#include "core/class_tools.h"

// ---- Native entry points: what each native does once its Java arguments
// ---- are converted to UTF-8 (a null Java string is ""). The JNI exports
// ---- (java_natives.cpp) call these; tests without a VM call them directly.
namespace java_natives {

void nativemessageboxcallback(const std::string& button);
void nativechannellogincallback(int code, const std::string& text);
void nativechannellogoutcallback(int code, const std::string& text);
void nativecreatecustomimagecallback(int code, const std::string& path);
void nativerunurlcallback(int code);
void nativewechatlogincallback(int code, const std::string& text);
void nativesharewechatcallback(int code, const std::string& text);
void nativelaunchwechatcallback(int code, const std::string& text);
void nativepartneraccountcallback(int code, const std::string& first, const std::string& second,
                                  const std::string& third);
void nativerequestpermissonscallback(int code, const std::string& text);
void nativereshowadskitcallback(int code, const std::string& text);
void nativenoticecallback(const std::string& name, const std::string& data);
// Accepted; they have no effect.
void nativechannelinitcallback(int code, const std::string& text);
void nativechannelchangelogincallback(int code, const std::string& text);
void nativechangeaccountcallback(int code);

// Payment verdicts (class_payment.cpp).
void nativeweixinpaycallback(const std::string& result);
void nativealipaycallback(const std::string& result);
void nativechannelpaycallback(const std::string& result);
void nativechannelpayrepaircallback(const std::string& result, const std::string& order);

}  // namespace java_natives

// ---- Low-level JNI layer. Each call stores the function given by its caller
// ---- (one per kind, replaced at every call, under the result lock) before it
// ---- calls Java; the matching native calls the stored function, when there
// ---- is one, outside the lock. The result is the Java method's boolean
// ---- (false when it is missing or throws; show_messagebox_jni: whether the
// ---- method was called).
using messagebox_jni_function = void (*)(int code);  // 0 "ok", 1 "cancel"
using result_jni_function = void (*)(int code, const std::string& text);
using run_url_jni_function = void (*)(int code);

bool show_messagebox_jni(messagebox_jni_function function, const std::string& title, const std::string& text,
                         int kind);
bool channel_login_jni(result_jni_function function);
bool channel_logout_jni(result_jni_function function);
bool create_custom_image_jni(result_jni_function function, int width, int height);
bool run_url_jni(run_url_jni_function function, const std::string& url);

// ---- The result slots (tools_platform.cpp).
namespace java_results {

// The eleven answer kinds, in the order of delivery.
enum slot_kind {
    kChannelLogin,
    kChannelLogout,
    kCustomImage,
    kWechatLogin,
    kShare,
    kLaunchProgram,
    kPartnerAccount,
    kPermissions,
    kAdsKit,
    kRunUrl,
    kMessageBox,
    kSlotCount
};

// Fills a slot: the text and then the code, under the result lock. A second
// answer before the next tick replaces the first. -1 is "empty".
void store(slot_kind kind, int code, const std::string& text);
void store_partner_account(int code, const struct_partner_account& account);
// Stores the one target of a slot (not the message box), retaining it and
// releasing the one it replaces; a null target or member stores "none".
void set_target(slot_kind kind, engine::Ref* target, SEL_JavaResult member);
// The message box's six values: both targets and members, tag and data.
void set_messagebox_targets(engine::Ref* ok_target, SEL_JavaResult ok_member, engine::Ref* cancel_target,
                            SEL_JavaResult cancel_member, int tag, void* data);
// Appends a notice at the tail of the notice queue.
void queue_notice(const std::string& name, const std::string& data);

// The low-level layer's function of each kind, stored under the result lock.
void store_messagebox_function(messagebox_jni_function function);
void store_channel_login_function(result_jni_function function);
void store_channel_logout_function(result_jni_function function);
void store_custom_image_function(result_jni_function function);
void store_run_url_function(run_url_jni_function function);

}  // namespace java_results
