// Installs the account form as the tester panel's account login.
#include "features/tester/tester_support.h"
#include "scenes/logon/UILogon.h"

namespace {
struct installer {
    installer() {
        tester_support::install_logon_opener([](class_uilogon_callback* listener) { UILogon::ShowLogon(listener); });
    }
};
const installer kInstaller;
}  // namespace
