/*
 * Turns the lobby's calls to the user centre and noble popups into text records carrying their
 * arguments, while UIChangeName hands out a named seam view. ShowUserCenter returns the one static
 * centre, so a caller can go straight on to SwitchItem.
 */
#include "features/user/lobby_user_calls.h"

#include <string>

#include "core/class_global_data.h"
#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

UIUserCenter* UIUserCenter::ShowUserCenter() {
    feature_calls::record("UIUserCenter::ShowUserCenter()");
    return Instance();
}
UIUserCenter* UIUserCenter::Instance() {
    static UIUserCenter centre;
    return &centre;
}
void UIUserCenter::SwitchItem(int page, int sub) {
    feature_calls::record("UIUserCenter::SwitchItem(" + std::to_string(page) + "," + std::to_string(sub) + ")");
}
void UINoble::ShowNoble(int level) { feature_calls::record("UINoble::ShowNoble(" + std::to_string(level) + ")"); }

void UINobleLevelUp::ShowNobleLevelUp(int old_level, int new_level) {
    // Outside scene 3 the call returns before recording, so it leaves no trace.
    if (get_share_global_data()->get_curr_scene() != 3) return;
    feature_calls::record("UINobleLevelUp::ShowNobleLevelUp(" + std::to_string(old_level) + "," +
                          std::to_string(new_level) + ")");
}
feature_seam_view* UIChangeName::Instance() { return feature_seam_view::get("UIChangeName"); }
