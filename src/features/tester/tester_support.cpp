/*
 * Decides who may use the tester buttons and hands two actions to other layers: the restart goes
 * through the main queue, the account form through a stored function pointer, which is null until
 * an opener is installed.
 */
#include "features/tester/tester_support.h"

#include "core/class_global_data.h"
#include "core/tester_build.h"
#include "engine/main_queue.h"
#include "ui/kit/UIHinting.h"
#include "web/scene_update.h"

namespace tester_support {
namespace {
logon_opener g_opener = nullptr;
}  // namespace

bool allowed_or_refuse() {
    if (tester_build::beta_build() || get_share_global_data()->select_user_right(kTesterRight)) return true;
    UIHinting::ShowHinting(kRefusedText, false);
    return false;
}

void restart_later() {
    engine::MainQueue::instance().post([] { scene_update::restart(); });
}

void install_logon_opener(logon_opener opener) { g_opener = opener; }

bool open_logon(class_uilogon_callback* listener) {
    if (g_opener == nullptr) return false;
    g_opener(listener);
    return true;
}

}  // namespace tester_support
