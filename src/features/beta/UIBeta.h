// UIBeta: the tester panel. For now it only records that it was asked to
// open; the panel itself (and the rules for who may use it) comes later.
//
// Thread safety: main thread only.
#pragma once

class UIBeta {
public:
    UIBeta() = delete;

    // Opens the tester panel on the current main layer.
    static void ShowBeta();

    // How many times ShowBeta was called in this process.
    static int get_show_count();
};
