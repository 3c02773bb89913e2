/*
 * Serves popups that host a script package: it tells whether an update is due, shows the
 * download's progress, passes on the back key and ends the run. The two ids in package_run carry
 * the state between these steps.
 */
#include "features/activity/script_popup.h"

#include <cstdint>
#include <cstdio>

#include "core/class_global_data.h"
#include "core/script_host_port.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIPopups.h"
#include "web/class_game_update.h"

namespace script_popup {

void show_loading(bool show) { UILoading::ShowLoading(show, kLoadingText, kLoadingColour, false); }

std::string loading_percent_text(int done, int total) {
    // Widened before multiplying, as 30000000 times 100 overflows an int. 1 of 3 gives 33.
    const int percent = total <= 0 ? 0 : static_cast<int>(static_cast<int64_t>(done) * 100 / total);
    char text[64];
    std::snprintf(text, sizeof(text), kLoadingPercentText, percent);
    return text;
}

void show_loading_progress(int done, int total) {
    UILoading::ShowLoading(true, loading_percent_text(done, total), kLoadingColour, false);
}

bool in_lobby() { return get_share_global_data()->get_curr_scene() == kLobbyScene; }

namespace {
const char* const kBackFunction = "on_click_back";
}  // namespace

bool package_current(int package_id) {
    class_global_data* global = get_share_global_data();
    return global->get_local_game_version(package_id) >= global->get_newest_game_version(package_id);
}

// Each id is zeroed once stopped, so a second call does nothing.
void package_run::stop() {
    if (request_id != 0) {
        get_share_game_update()->stop_download(request_id);
        request_id = 0;
    }
    if (engine_id != 0) {
        get_share_global_data()->stop_script_engine(engine_id);
        engine_id = 0;
    }
}

void pass_back_key(UIPopups* popup, const package_run& run) {
    popup->retain();
    const bool called = script_host_port::call_function(run.engine_id, kBackFunction, nullptr);
    // A popup whose touch is disabled is not hidden, even when the script did not answer.
    if (!called && popup->isTouchEnabled()) popup->setVisible(false);
    popup->release();
}

void finish_leave(UIPopups* popup, package_run& run) {
    // Must precede stop(), which zeroes request_id and would leave the overlay showing.
    if (run.request_id != 0) show_loading(false);
    run.stop();
    popup->removeFromParent();
}

}  // namespace script_popup
