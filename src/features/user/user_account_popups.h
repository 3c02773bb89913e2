// The account popups the profile page opens (real name, password, phone)
// live with the login scene, a floor above the feature popups: the login
// scene's floor installs their openers here when the library loads, and the
// page calls through them; an opener not installed does nothing.
//
// Thread safety: install at load time; call on the main thread.
#pragma once

namespace user_account_popups {

struct openers {
    void (*show_real_name)() = nullptr;   // the verified real name (UIShowRealName)
    void (*fill_real_name)() = nullptr;   // the verification form (UIRealName)
    void (*change_password)() = nullptr;  // UIChangePassword
    void (*bind_phone)() = nullptr;       // UIPhoneBind
    void (*change_phone)() = nullptr;     // UIPhoneChange
};

void install(const openers& installed);
const openers& get();

}  // namespace user_account_popups
