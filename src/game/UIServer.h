// UIServer: the tester's test-server console of the lobby. Until the tester
// tools are built, Instance() gives a console that only records the answers
// its script sends back (null outside the lobby scene, id 3).
#pragma once

#include <string>
#include <vector>

class UIServer {
public:
    struct answer {
        int code = 0;
        std::string text;
    };
    static UIServer* Instance();
    // The script's answer to the waiting rule call.
    void call_back(int code, std::string text);
    const std::vector<answer>& answers() const { return answers_; }
    void clear_answers() { answers_.clear(); }

private:
    std::vector<answer> answers_;
};
