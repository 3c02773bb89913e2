/*
 * Keeps one set of openers in a function-local static, ready whenever load-time code first calls
 * install.
 */
#include "features/user/user_account_popups.h"

namespace user_account_popups {

namespace {
openers& slot() {
    static openers installed;
    return installed;
}
}  // namespace

void install(const openers& installed) { slot() = installed; }

const openers& get() { return slot(); }

}  // namespace user_account_popups
