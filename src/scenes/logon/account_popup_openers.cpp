// Installs the openers of the account popups that the user centre's
// profile page reaches (features/user/user_account_popups.h) when the
// library loads.
#include "features/user/user_account_popups.h"
#include "scenes/logon/UIChangePassword.h"
#include "scenes/logon/UIPhoneBind.h"
#include "scenes/logon/UIRealName.h"

namespace {

struct installer {
    installer() {
        user_account_popups::openers openers;
        openers.show_real_name = [] { UIShowRealName::ShowRealName(); };
        openers.fill_real_name = [] { UIRealName::ShowRealName(false); };
        openers.change_password = UIChangePassword::ShowChangePassword;
        openers.bind_phone = UIPhoneBind::ShowPhoneBind;
        openers.change_phone = UIPhoneChange::ShowPhoneChange;
        user_account_popups::install(openers);
    }
};
const installer kInstaller;

}  // namespace
