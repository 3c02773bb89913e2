// The natives of the host's Java helper class, exported under the JNI
// naming rule for the helper class of this build. Each converts its Java
// arguments to UTF-8 (a null Java string is "") and hands them to its entry
// point. They run on the host's Java threads; no C++ exception leaves them.
#include <jni.h>

#include "engine/jni_helper.h"
#include "platform/java_results.h"

namespace {

// The UTF-8 copy has to be made while the native is running, because a jstring argument is a local
// reference that dies when the native returns. The env must be the one passed to that native,
// since a JNIEnv belongs to a single thread.
std::string text_of(JNIEnv* env, jstring text) {
    return engine::JniHelper::jstring2string(env, text);
}

// Runs one entry point; an allocation failure drops the answer.
template <typename Body>
void guarded(Body body) {
    // The text conversions are written inside the lambdas, so an allocation failure there is
    // caught here as well as one in the entry point. Letting the exception go on would unwind into
    // the Java VM's own frames, which JNI does not support.
    try {
        body();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

// The only answer that arrives as a button text rather than a number; the low-level layer's
// function receives it as a code, 0 for "ok" and 1 for "cancel".
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativemessageboxcallback)(JNIEnv* env, jclass, jstring button) {
    guarded([&] { java_natives::nativemessageboxcallback(text_of(env, button)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannellogincallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativechannellogincallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannellogoutcallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativechannellogoutcallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativecreatecustomimagecallback)(JNIEnv* env, jclass, jint code, jstring path) {
    guarded([&] { java_natives::nativecreatecustomimagecallback(static_cast<int>(code), text_of(env, path)); });
}

// There is no text to convert, so env stays unnamed; only the code travels on.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativerunurlcallback)(JNIEnv*, jclass, jint code) {
    guarded([&] { java_natives::nativerunurlcallback(static_cast<int>(code)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativewechatlogincallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativewechatlogincallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativesharewechatcallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativesharewechatcallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativelaunchwechatcallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativelaunchwechatcallback(static_cast<int>(code), text_of(env, text)); });
}

// All three texts are converted before the entry point is entered, so a failure in any of them
// drops the whole answer and no half-filled account is stored.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativepartneraccountcallback)(JNIEnv* env, jclass, jint code, jstring first, jstring second, jstring third) {
    guarded([&] { java_natives::nativepartneraccountcallback(static_cast<int>(code), text_of(env, first), text_of(env, second), text_of(env, third)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativerequestpermissonscallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativerequestpermissonscallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativereshowadskitcallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativereshowadskitcallback(static_cast<int>(code), text_of(env, text)); });
}

// Notices go to a queue instead of a slot, so two that arrive between ticks are both kept, whereas
// a second answer to a slot replaces the first.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativenoticecallback)(JNIEnv* env, jclass, jstring name, jstring data) {
    guarded([&] { java_natives::nativenoticecallback(text_of(env, name), text_of(env, data)); });
}

// The entry point has no effect, but the export must stay as long as the Java class declares the
// native: calling a native without an implementation throws UnsatisfiedLinkError in Java.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannelinitcallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativechannelinitcallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannelchangelogincallback)(JNIEnv* env, jclass, jint code, jstring text) {
    guarded([&] { java_natives::nativechannelchangelogincallback(static_cast<int>(code), text_of(env, text)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechangeaccountcallback)(JNIEnv*, jclass, jint code) {
    guarded([&] { java_natives::nativechangeaccountcallback(static_cast<int>(code)); });
}

// The pay natives carry no code; the verdict is in the result text. It ends in the payment queue
// and reaches the callback from class_payment::on_update on the main thread, not from here.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativeweixinpaycallback)(JNIEnv* env, jclass, jstring result) {
    guarded([&] { java_natives::nativeweixinpaycallback(text_of(env, result)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativealipaycallback)(JNIEnv* env, jclass, jstring result) {
    guarded([&] { java_natives::nativealipaycallback(text_of(env, result)); });
}

JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannelpaycallback)(JNIEnv* env, jclass, jstring result) {
    guarded([&] { java_natives::nativechannelpaycallback(text_of(env, result)); });
}

// Unlike the other pay natives, this one brings its own order text, so the entry point is given
// the order along with the result.
JNIEXPORT void JNICALL HALL_JNI_NATIVE(nativechannelpayrepaircallback)(JNIEnv* env, jclass, jstring result, jstring order) {
    guarded([&] { java_natives::nativechannelpayrepaircallback(text_of(env, result), text_of(env, order)); });
}

}  // extern "C"
