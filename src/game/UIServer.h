// UIServer: the tester's test-server console of the lobby. Until the tester
// tools are built, Instance() gives a console that only records the answers
// its script sends back (null outside the lobby scene, id 3).
//
// Running() is the look-up for callers that must never make a console: it
// gives the console only when one was made before (a tester started it) and
// the lobby is the current scene. run_rule() keeps its call
// ("UIServer: run_rule(200001,1,1,0)", tests/kit/shown_views.h) and waits
// for the script's answer, which call_back() hands to the waiting caller
// once.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"

class UIServer {
public:
    using rule_answer = void (engine::Ref::*)(int, std::string);
    struct answer {
        int code = 0;
        std::string text;
    };
    static UIServer* Instance();
    // The console a tester started, in the lobby only; never makes one.
    static UIServer* Running();
    // Hands a rule request to the console's script; the answer goes to
    // handler on target (held until then). A newer request replaces a
    // waiting one.
    void run_rule(engine::Ref* target, rule_answer handler, int prop, int type, int param3, int param4);
    // The script's answer to the waiting rule call.
    void call_back(int code, std::string text);
    const std::vector<answer>& answers() const { return answers_; }
    void clear_answers() { answers_.clear(); }

private:
    std::vector<answer> answers_;
    engine::Ref* waiting_ = nullptr;
    rule_answer waiting_handler_ = nullptr;
};
