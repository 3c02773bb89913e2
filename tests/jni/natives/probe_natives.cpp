// Natives of the test class org/gamehall/test/JniProbe, in a library that
// links libhall.so: the Java VM finds them by their JNI names, and the work
// they post goes to the one main-thread queue of the process.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/jni_helper.h"
#include "engine/main_queue.h"
#include "jni_probe_results.h"

extern "C" JNIEXPORT void JNICALL Java_org_gamehall_test_JniProbe_nativeDeliver(JNIEnv* env, jclass, jint code,
                                                                               jstring text) {
    // Converted here, on the Java thread; the result is handed over by value.
    std::string converted = engine::JniHelper::jstring2string(env, text);
    std::thread::id javaThread = std::this_thread::get_id();
    engine::MainQueue::instance().post([code, converted, javaThread] {
        jni_probe_results().push_back({static_cast<int>(code), converted, javaThread, std::this_thread::get_id()});
    });
}

std::vector<jni_probe_result>& jni_probe_results() {
    static std::vector<jni_probe_result> results;
    return results;
}
