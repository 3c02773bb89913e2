/*
 * Forwards to the shared loading overlay with one fixed set of texts and one colour, so the plain
 * and the percentage form look alike.
 */
#include "features/activity/script_popup_support.h"

#include <cstdint>
#include <cstdio>

#include "core/class_global_data.h"
#include "ui/kit/UILoading.h"

namespace script_popup {

void show_loading(bool show) { UILoading::ShowLoading(show, kLoadingText, kLoadingColour, false); }

std::string loading_percent_text(int done, int total) {
    // Widened to 64 bits before multiplying: 30,000,000 x 100 would overflow an int.
    const int percent = total <= 0 ? 0 : static_cast<int>(static_cast<int64_t>(done) * 100 / total);
    char text[64];
    std::snprintf(text, sizeof(text), kLoadingPercentText, percent);
    return text;
}

void show_loading_progress(int done, int total) {
    UILoading::ShowLoading(true, loading_percent_text(done, total), kLoadingColour, false);
}

bool in_lobby() { return get_share_global_data()->get_curr_scene() == kLobbyScene; }

}  // namespace script_popup
