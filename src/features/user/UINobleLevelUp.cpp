#include "features/user/UINobleLevelUp.h"

#include "core/class_global_data.h"

namespace {
constexpr int kLobbyScene = 3;
}  // namespace

void UINobleLevelUp::ShowNobleLevelUp(int old_level, int new_level) {
    if (get_share_global_data()->get_curr_scene() != kLobbyScene) return;
    show<UINobleLevelUp>("UINobleLevelUp", call_text("ShowNobleLevelUp", old_level, new_level));
}
