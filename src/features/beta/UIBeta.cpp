// The tester panel's opening call; it records the call and shows nothing yet.
#include "features/beta/UIBeta.h"

#include "engine/log.h"

namespace {
int g_show_count = 0;
}

void UIBeta::ShowBeta() {
    ++g_show_count;
    engine::log("UIBeta: tester panel asked for");
}

int UIBeta::get_show_count() {
    return g_show_count;
}
