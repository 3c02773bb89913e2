// The login settings popup's opening call; it records the call and shows
// nothing yet.
#include "scenes/logon/UILogonSetting.h"

#include "engine/log.h"

namespace {
int g_show_count = 0;
}

void UILogonSetting::ShowLogonSetting() {
    ++g_show_count;
    engine::log("UILogonSetting: settings popup asked for");
}

int UILogonSetting::get_show_count() {
    return g_show_count;
}
