#include "net/class_game_action.h"

#include <utility>

bool class_game_action::send_action(std::string page_name, int context_id, std::string context_text,
                                    std::string guid, std::string parent_guid,
                                    std::string path_guid, std::string action_name,
                                    int action_value, std::string action_text) {
    if (report_listener_) {
        page_report report{std::move(page_name), context_id,   std::move(context_text),
                           std::move(guid),      std::move(parent_guid), std::move(path_guid),
                           std::move(action_name), action_value, std::move(action_text)};
        report_listener_(report);
    }
    return true;
}

void class_game_action::set_report_listener(std::function<void(const page_report&)> listener) {
    report_listener_ = std::move(listener);
}

class_game_action* get_share_game_action() {
    static class_game_action* action = new class_game_action;
    return action;
}
