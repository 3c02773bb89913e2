// The script-host stop, counted until the script host takes it over.
#include "web/script_host_seam.h"

namespace {
int g_count = 0;
int g_last = -1;
}  // namespace

void stop_script_engine(int handle) {
    ++g_count;
    g_last = handle;
}

int stop_script_engine_count() { return g_count; }
int stop_script_engine_last_handle() { return g_last; }
