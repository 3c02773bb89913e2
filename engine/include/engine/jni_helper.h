// The engine's JNI support: the in-process Java VM, the Java environment of
// the calling thread, static method lookup and calls, and text conversion.
//
// One Java VM per process. The runner and the tests start it with
// jni::startJvm(classPath, options); a library loaded by Java receives it in
// JNI_OnLoad. Either way JniHelper::getJavaVM() gives it afterwards.
//
// Texts: the system's texts are UTF-8. JNI's own "UTF" functions use a
// modified UTF-8 (NUL as two bytes, characters outside the BMP as two
// three-byte surrogates), so texts cross through UTF-16 instead
// (NewString / GetStringRegion): Chinese text and emoji arrive unchanged.
// Invalid UTF-8 becomes U+FFFD; a null Java string becomes "".
//
// Lookups never leave a Java exception pending: a missing class or method is
// reported by a false return (and one log line), and an exception thrown by
// a called method is logged and cleared (the call helpers then return false).
// Every local reference made here is released here; the caller of
// getStaticMethodInfo releases info.classID.
//
// Natives exported for the host's Java helper class are named by the JNI
// rule Java_<mangled class path>_<method>; HALL_JNI_NATIVE(method) spells
// that name for the helper class of this build (method names without '_'):
//
//     extern "C" JNIEXPORT void JNICALL
//     HALL_JNI_NATIVE(nativenoticecallback)(JNIEnv* env, jclass, jstring name, jstring data);
//
// Thread safety: every function may be called from any thread; a JNIEnv
// belongs to the thread that got it. Threads that getEnv() attached are
// detached when they end.
#pragma once

#include <jni.h>

#include <string>
#include <tuple>
#include <vector>

// The host's Java helper class (a build setting, as a JNI class path).
#ifndef HALL_JAVA_HELPER_CLASS
#error "HALL_JAVA_HELPER_CLASS comes from engine/cmake/jni_settings.cmake"
#endif
// The same class path mangled for native names ('_' -> "_1", '/' -> '_').
#ifndef HALL_JNI_CLASS_MANGLED
#error "HALL_JNI_CLASS_MANGLED comes from engine/cmake/jni_settings.cmake"
#endif

#define HALL_JNI_PASTE_(prefix, method) Java_##prefix##_##method
#define HALL_JNI_PASTE(prefix, method) HALL_JNI_PASTE_(prefix, method)
#define HALL_JNI_NATIVE(method) HALL_JNI_PASTE(HALL_JNI_CLASS_MANGLED, method)

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: DeleteLocalRef it after the call
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    // The process's VM: the one set, started or loaded into; null if none.
    static JavaVM* getJavaVM();

    // The environment of the calling thread, attaching it when needed (it
    // is detached at thread exit); null without a VM.
    static JNIEnv* getEnv();

    // Looks a static method up by class path ("org/gamehall/host/HallHelper"),
    // name and JNI signature. False (nothing pending, nothing to release)
    // when the VM, the class or the method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // UTF-8 <-> Java strings. newJavaString gives a local reference (null
    // only when Java is out of memory).
    static std::string jstring2string(JNIEnv* env, jstring text);
    static std::string jstring2string(jstring text);
    static jstring newJavaString(JNIEnv* env, const std::string& text);

    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // Static calls by class path, name and signature. The arguments are
    // converted (std::string and const char* to Java strings, bool to
    // jboolean, integers to jint) and released after the call. False when
    // the method is missing or threw; `result` is then left unchanged.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args);
    template <typename... Args>
    static bool callStaticBooleanMethod(bool& result, const char* className, const char* methodName,
                                        const char* signature, const Args&... args);
    template <typename... Args>
    static bool callStaticIntMethod(int& result, const char* className, const char* methodName,
                                    const char* signature, const Args&... args);
    template <typename... Args>
    static bool callStaticStringMethod(std::string& result, const char* className, const char* methodName,
                                       const char* signature, const Args&... args);
};

namespace jni {

// System property through which the host's Java helper class learns the path
// of the native library to System.load().
inline constexpr const char* kNativeLibraryProperty = "hall.native.library";

// Starts the process's Java VM with `classPath` (entries separated by ':')
// and further VM options ("-Dname=value", ...). When a VM already runs in
// the process it is returned as it is (a process can hold only one; its
// class path cannot change). Null when the VM cannot be created.
JavaVM* startJvm(const std::string& classPath, const std::vector<std::string>& options = {});

// UTF-8 <-> UTF-16 as the Java strings hold them.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* text, size_t length);

// Keeps the local references of converted arguments until the call is done.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_)
            if (ref != nullptr) env_->DeleteLocalRef(ref);
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    jstring keep(jstring ref) {
        refs_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

inline jstring toJava(JNIEnv* env, LocalRefs& refs, const std::string& value) {
    return refs.keep(JniHelper::newJavaString(env, value));
}
inline jstring toJava(JNIEnv* env, LocalRefs& refs, const char* value) {
    return refs.keep(JniHelper::newJavaString(env, value != nullptr ? value : ""));
}
inline jboolean toJava(JNIEnv*, LocalRefs&, bool value) { return value ? JNI_TRUE : JNI_FALSE; }
inline jint toJava(JNIEnv*, LocalRefs&, int value) { return value; }
inline jlong toJava(JNIEnv*, LocalRefs&, long long value) { return value; }

// Runs one static call: lookup, conversion, call, exception check, release.
template <typename Call, typename... Args>
bool callStatic(const char* className, const char* methodName, const char* signature, Call call,
                const Args&... args) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, className, methodName, signature)) return false;
    bool ok = false;
    {
        LocalRefs refs(info.env);
        auto javaArgs = std::make_tuple(toJava(info.env, refs, args)...);
        // A conversion that ran out of Java memory leaves an exception
        // pending, and no call may be made then.
        if (!info.env->ExceptionCheck()) {
            std::apply([&](auto... converted) { call(info, converted...); }, javaArgs);
        }
        ok = !JniHelper::clearException(info.env);
    }
    info.env->DeleteLocalRef(info.classID);
    return ok;
}

}  // namespace jni

template <typename... Args>
bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args) {
    return jni::callStatic(
        className, methodName, signature,
        [](const JniMethodInfo& info, auto... javaArgs) {
            info.env->CallStaticVoidMethod(info.classID, info.methodID, javaArgs...);
        },
        args...);
}

template <typename... Args>
bool JniHelper::callStaticBooleanMethod(bool& result, const char* className, const char* methodName,
                                        const char* signature, const Args&... args) {
    jboolean value = JNI_FALSE;
    bool ok = jni::callStatic(
        className, methodName, signature,
        [&value](const JniMethodInfo& info, auto... javaArgs) {
            value = info.env->CallStaticBooleanMethod(info.classID, info.methodID, javaArgs...);
        },
        args...);
    if (ok) result = value == JNI_TRUE;
    return ok;
}

template <typename... Args>
bool JniHelper::callStaticIntMethod(int& result, const char* className, const char* methodName,
                                    const char* signature, const Args&... args) {
    jint value = 0;
    bool ok = jni::callStatic(
        className, methodName, signature,
        [&value](const JniMethodInfo& info, auto... javaArgs) {
            value = info.env->CallStaticIntMethod(info.classID, info.methodID, javaArgs...);
        },
        args...);
    if (ok) result = value;
    return ok;
}

template <typename... Args>
bool JniHelper::callStaticStringMethod(std::string& result, const char* className, const char* methodName,
                                       const char* signature, const Args&... args) {
    std::string value;
    bool ok = jni::callStatic(
        className, methodName, signature,
        [&value](const JniMethodInfo& info, auto... javaArgs) {
            auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, javaArgs...));
            if (text != nullptr && !info.env->ExceptionCheck()) value = JniHelper::jstring2string(info.env, text);
            if (text != nullptr) info.env->DeleteLocalRef(text);
        },
        args...);
    if (ok) result = value;
    return ok;
}

}  // namespace engine
