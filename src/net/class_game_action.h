// class_game_action: the user-action client. It reports what the player does
// to the action server; the page tracker hands it each recorded page through
// send_action.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

class class_game_action {
public:
    // The page tracker's report hook: page name, context id, context text, the
    // entry's (or action's) GUID, the parent entry's GUID, the path GUID,
    // action name, value and text. Nothing is sent; returns true.
    bool send_action(std::string page_name, int context_id, std::string context_text,
                     std::string guid, std::string parent_guid, std::string path_guid,
                     std::string action_name, int action_value, std::string action_text);

    // The nine values of one report, for a listener that watches them (tests).
    struct page_report {
        std::string page_name;
        int context_id = 0;
        std::string context_text, guid, parent_guid, path_guid, action_name;
        int action_value = 0;
        std::string action_text;
    };
    // Installs (or, with an empty function, removes) a listener that sees every
    // report handed to send_action.
    void set_report_listener(std::function<void(const page_report&)> listener);

private:
    std::function<void(const page_report&)> report_listener_;
};

// The process-wide user-action client, created on first use, never freed.
class_game_action* get_share_game_action();
