/*
 * Connects native code to the Java VM: it finds the VM, gives each thread its environment, looks
 * up static methods and converts strings. The VM pointer is shared by all threads and comes from
 * JNI_OnLoad, setJavaVM() or a search for a running VM. getEnv() attaches a native thread when
 * needed, and a thread-local object detaches it when the thread ends. Text passes through UTF-16
 * with conversions of its own, because JNI's UTF functions use a modified UTF-8 that encodes zero
 * and characters above 0xFFFF differently.
 */
#include "engine/jni_helper.h"

#include <atomic>

#include "engine/log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches the thread at its end when getEnv() attached it.
struct ThreadAttachment {
    // Stays null on a thread that was already attached, so the destructor does not detach a thread
    // that Java or other code manages.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char16_t kReplacement = 0xFFFD;

// Writes one code point as one to four bytes: 0xE9 becomes 0xC3 0xA9. It does not reject
// surrogates; utf16ToUtf8() replaces lone ones beforehand.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// --- UTF-8 <-> UTF-16 ------------------------------------------------------------

namespace jni {

// Invalid input does not fail; each broken sequence becomes a replacement character and decoding
// goes on. The output never has more units than the input has bytes, so the reserve is sufficient.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char lead = p[i];
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t length;
        char32_t c;
        // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80
        // decodes to 0, which is below 0x80.
        char32_t minimum;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            out += kReplacement;  // a stray continuation byte or an invalid lead
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops at the first byte that is not a continuation. For E2 82 41, k ends at 2, so one
        // replacement is written and 41 is still read as a letter.
        for (; k < length && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k) c = (c << 6) | (p[i + k] & 0x3F);
        if (k < length) {
            // Truncated sequence: one replacement, continue at the byte that broke it.
            out += kReplacement;
            i += k;
            continue;
        }
        // The sequence is complete here, so it is skipped as a whole even if its value is
        // rejected: ED A0 80 decodes to 0xD800 and gives one replacement, not three.
        i += length;
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kReplacement;  // overlong, out of range or a surrogate
        } else if (c >= 0x10000) {
            // Splits the remaining 20 bits into two halves: 0x1F600 becomes 0xF600, whose halves
            // 0x3D and 0x200 give D83D DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    // Three bytes per unit is the upper bound, since a surrogate pair takes four bytes for two
    // units.
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a surrogate without its partner
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace jni

// --- VM and environment --------------------------------------------------------

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        // A VM made by someone else in this process (an embedding host).
        jsize count = 0;
        if (JNI_GetCreatedJavaVMs(&vm, 1, &count) == JNI_OK && count > 0) {
            JavaVM* expected = nullptr;
            // Stores the VM only if no other thread has set one in the meantime; the load
            // afterwards returns whichever was kept.
            g_vm.compare_exchange_strong(expected, vm);
            return g_vm.load();
        }
        return nullptr;
    }
    return vm;
}

// The result is valid on the calling thread only and must not be handed to another. Null means
// that there is no VM or that attaching failed.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        log("JniHelper: cannot get the Java environment (%d)", static_cast<int>(rc));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("hall-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        log("JniHelper: cannot attach the thread to the Java VM");
        return nullptr;
    }
    // Set only after a successful attach made here, so that the thread is detached when it ends.
    t_attachment.vm = vm;
    return env;
}

// Returns true if an exception was pending, and logs it. The exception is cleared before its text
// is fetched, because FindClass and the method calls may not run while one is pending.
bool JniHelper::clearException(JNIEnv* env) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown)";
    if (thrown != nullptr) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwableClass != nullptr
                                 ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;")
                                 : nullptr;
        if (toString != nullptr) {
            auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString() can throw as well; the text then stays "(unknown)", and the
            // ExceptionClear() below removes the second exception.
            if (!env->ExceptionCheck()) text = jstring2string(env, description);
            if (description != nullptr) env->DeleteLocalRef(description);
        }
        env->ExceptionClear();
        if (throwableClass != nullptr) env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(thrown);
    }
    log("JniHelper: Java exception %s", text.c_str());
    return true;
}

// Fills info only on success and leaves it untouched otherwise. classID is then a local reference
// that the caller has to delete, and env ties the result to this thread.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    if (className == nullptr || methodName == nullptr || signature == nullptr) return false;
    JNIEnv* env = getEnv();
    if (env == nullptr) return false;
    // A lookup with an exception pending is not allowed; an earlier one is stale.
    clearException(env);
    jclass found = env->FindClass(className);
    if (found == nullptr) {
        // A failed lookup leaves a Java exception pending, which would disturb the next JNI call.
        env->ExceptionClear();
        log("JniHelper: class %s not found", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (method == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        log("JniHelper: static method %s.%s%s not found", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

// --- texts -------------------------------------------------------------------

std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return std::string();
    // Counts UTF-16 units, not characters. The region call copies them into our buffer, so nothing
    // has to be released afterwards.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    return jni::utf16ToUtf8(units.data(), units.size());
}

std::string JniHelper::jstring2string(jstring text) { return jstring2string(getEnv(), text); }

// Returns a local reference, or null without an environment. The length is passed explicitly, so
// zero characters inside the text survive.
jstring JniHelper::newJavaString(JNIEnv* env, const std::string& text) {
    if (env == nullptr) return nullptr;
    std::u16string units = jni::utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

}  // namespace engine

// A library that Java loads with System.load() receives the VM here (the
// way an Android host hands it over).
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    // Tells the VM which JNI version the library needs; the VM refuses to load it if it does not
    // support that version.
    return JNI_VERSION_1_6;
}
