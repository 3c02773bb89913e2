// Helpers of the platform-bridge tests: a result target that records what
// reaches it, and the desktop host's sandbox as C++ sees it (scripting, the
// call log, notices on demand, waiting for the answers scheduled so far).
// The sandbox helpers need a Java VM with the host jar; without one they
// do nothing and give empty logs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/class_tools.h"
#include "engine/jni_helper.h"

namespace bridge_test {

// A result target. Tests hold one reference; the bridge holds its own while
// the target is stored. `alive` counts the objects not yet destroyed.
class result_target : public engine::Ref {
public:
    struct answer {
        int code;
        std::string text;  // the zero-terminated data as text
        bool has_data;
        std::string what;  // "result" or "cancel"
    };

    static result_target* make() { return new result_target(); }
    ~result_target() override { --alive(); }
    static int& alive() {
        static int count = 0;
        return count;
    }

    void on_result(int code, void* data) { record(code, data, "result"); }
    void on_cancel(int code, void* data) { record(code, data, "cancel"); }
    void on_partner(int code, void* data) {
        const auto* account = static_cast<const struct_partner_account*>(data);
        answers.push_back({code, account ? account->account + "|" + account->password + "|" + account->package_name : "",
                           account != nullptr, "partner"});
    }
    static SEL_JavaResult result() { return java_result_selector(&result_target::on_result); }
    static SEL_JavaResult cancel() { return java_result_selector(&result_target::on_cancel); }
    static SEL_JavaResult partner() { return java_result_selector(&result_target::on_partner); }

    std::vector<answer> answers;

private:
    result_target() { ++alive(); }
    void record(int code, void* data, const char* what) {
        answers.push_back({code, data ? static_cast<const char*>(data) : "", data != nullptr, what});
    }
};

// ---- the desktop host's sandbox -------------------------------------------------

// The sandbox class lives next to the host's helper class.
inline std::string sandbox_class() {
    std::string path = HALL_JAVA_HELPER_CLASS;
    return path.substr(0, path.rfind('/') + 1) + "HallSandbox";
}

inline void sandbox_reset() {
    engine::JniHelper::callStaticVoidMethod(sandbox_class().c_str(), "reset", "()V");
}

inline void sandbox_version(int version) {
    engine::JniHelper::callStaticVoidMethod(sandbox_class().c_str(), "set_version", "(I)V", version);
}

// How a host method behaves from now on (keys: returns, throws, code, text,
// text2, text3, order, count, delay, thread).
inline void sandbox_set(const std::string& method, const std::string& key, const std::string& value) {
    engine::JniHelper::callStaticVoidMethod(sandbox_class().c_str(), "set",
                                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", method, key,
                                            value);
}

inline void sandbox_notice(const std::string& name, const std::string& data) {
    engine::JniHelper::callStaticVoidMethod(sandbox_class().c_str(), "notice",
                                            "(Ljava/lang/String;Ljava/lang/String;)V", name, data);
}

// Waits (bounded) until every answer the sandbox scheduled so far was given.
// A host without the sandbox answers nothing: true at once.
inline bool sandbox_drain(long long timeout_ms = 10000) {
    bool done = false;
    if (!engine::JniHelper::callStaticBooleanMethod(done, sandbox_class().c_str(), "drain", "(J)Z", timeout_ms))
        return true;
    return done;
}

inline void sandbox_clear_log() {
    engine::JniHelper::callStaticVoidMethod(sandbox_class().c_str(), "clear_log", "()V");
}

// The calls since the last reset or clear, each as {method, arguments...}.
inline std::vector<std::vector<std::string>> sandbox_calls() {
    std::string log;
    engine::JniHelper::callStaticStringMethod(log, sandbox_class().c_str(), "log", "()Ljava/lang/String;");
    std::vector<std::vector<std::string>> calls;
    size_t start = 0;
    while (!log.empty() && start <= log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::vector<std::string> fields;
        size_t field = start;
        while (true) {
            size_t tab = log.find('\t', field);
            if (tab == std::string::npos || tab > end) tab = end;
            fields.push_back(log.substr(field, tab - field));
            if (tab == end) break;
            field = tab + 1;
        }
        calls.push_back(std::move(fields));
        start = end + 1;
    }
    return calls;
}

// The methods called, in order, without the bridge-version queries.
inline std::vector<std::string> sandbox_methods() {
    std::vector<std::string> names;
    for (const auto& call : sandbox_calls()) {
        if (call[0] != "get_plugin_version") names.push_back(call[0]);
    }
    return names;
}

}  // namespace bridge_test
