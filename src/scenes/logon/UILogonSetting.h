// UILogonSetting: the settings popup of the login screen. For now it only
// records that it was asked to open; the popup itself comes later.
//
// Thread safety: main thread only.
#pragma once

class UILogonSetting {
public:
    UILogonSetting() = delete;

    static void ShowLogonSetting();

    // How many times ShowLogonSetting was called in this process.
    static int get_show_count();
};
