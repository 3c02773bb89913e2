/*
 * Forwards rule requests through one installed function pointer; the static slot starts null, and
 * a later install replaces the sender for the calls that follow.
 */
#include "features/user/user_rule_console.h"

namespace user_rule_console {

namespace {
sender& slot() {
    static sender installed = nullptr;
    return installed;
}
}  // namespace

void install(sender installed) { slot() = installed; }

bool send(engine::Ref* target, rule_answer handler, int prop, int type, int param3, int param4) {
    if (slot() == nullptr) return false;
    return slot()(target, handler, prop, type, param3, param4);
}

}  // namespace user_rule_console
