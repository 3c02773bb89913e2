// Starting the process's Java VM (the runner and the tests do; on a phone
// the host application owns the VM).
#include <mutex>

#include "engine/jni_helper.h"
#include "engine/log.h"

namespace engine::jni {

JavaVM* startJvm(const std::string& classPath, const std::vector<std::string>& options) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (JavaVM* running = JniHelper::getJavaVM()) return running;

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    // The VM leaves SIGINT, SIGTERM, SIGHUP and SIGQUIT to the process.
    texts.push_back("-Xrs");
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(texts[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        log("JniHelper: cannot create the Java VM (%d)", static_cast<int>(rc));
        return nullptr;
    }
    JniHelper::setJavaVM(vm);
    return vm;
}

}  // namespace engine::jni
