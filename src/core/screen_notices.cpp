/*
 * Holds two replaceable functions and passes each notice to the one installed, dropping it when
 * empty. The holders are built on first use, so installing works during static initialisation, in
 * whatever order that runs.
 */
#include "core/screen_notices.h"

#include <utility>

namespace screen_notices {

namespace {

// Both live until the process ends.
hint_shower& hint() {
    static hint_shower* h = new hint_shower;
    return *h;
}

loading_shower& loading() {
    static loading_shower* l = new loading_shower;
    return *l;
}

}  // namespace

void set_hint_shower(hint_shower shower) { hint() = std::move(shower); }

void set_loading_shower(loading_shower shower) { loading() = std::move(shower); }

void show_hint(std::string text, bool swallow) {
    if (hint()) hint()(std::move(text), swallow);
}

void show_loading(bool show, std::string text, bool swallow) {
    if (loading()) loading()(show, std::move(text), swallow);
}

}  // namespace screen_notices
