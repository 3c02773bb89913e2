/*
 * Keeps one console and passes a single rule request at a time between a caller and the script. A
 * static installer routes the props page's requests to run_rule when a console is running.
 * call_back logs each answer, then serves the waiting target.
 */
#include "game/UIServer.h"

#include "core/class_global_data.h"
#include "features/feature_stand_in.h"
#include "features/user/user_rule_console.h"

namespace {
constexpr int kLobbyScene = 3;
UIServer* g_console = nullptr;

// The props page's group props reach the running console only.
struct installer {
    installer() {
        user_rule_console::install([](engine::Ref* target, user_rule_console::rule_answer handler, int prop, int type,
                                      int param3, int param4) {
            UIServer* console = UIServer::Running();
            // False tells the caller that no console took the request.
            if (console == nullptr) return false;
            console->run_rule(target, handler, prop, type, param3, param4);
            return true;
        });
    }
};
const installer kInstaller;
}  // namespace

UIServer* UIServer::Instance() {
    if (get_share_global_data()->get_curr_scene() != kLobbyScene) return nullptr;
    if (g_console == nullptr) g_console = new UIServer();
    return g_console;
}

UIServer* UIServer::Running() {
    if (get_share_global_data()->get_curr_scene() != kLobbyScene) return nullptr;
    return g_console;
}

void UIServer::run_rule(engine::Ref* target, rule_answer handler, int prop, int type, int param3, int param4) {
    feature_stand_in::keep("UIServer", feature_stand_in::call_text("run_rule", prop, type, param3, param4));
    // Retained before the old target is released, so passing the same target again cannot destroy
    // it in between.
    if (target != nullptr) target->retain();
    if (waiting_ != nullptr) waiting_->release();
    waiting_ = target;
    waiting_handler_ = handler;
}

void UIServer::call_back(int code, std::string text) {
    answers_.push_back(answer{code, text});
    engine::Ref* target = waiting_;
    const rule_answer handler = waiting_handler_;
    // Cleared before the handler runs, so a new run_rule made inside it is not wiped.
    waiting_ = nullptr;
    waiting_handler_ = nullptr;
    if (target == nullptr) return;
    if (handler != nullptr) (target->*handler)(code, std::move(text));
    target->release();
}
