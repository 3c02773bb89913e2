// UIFlopHelpEX: the flop's help picture in a frameless popup closed by its
// own close button.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIFlopHelpEX : public UIPopups {
public:
    UIFlopHelpEX() = default;
    ~UIFlopHelpEX() override;

    static UIFlopHelpEX* Instance();
    static void ShowUIFlopHelpEX();

    bool init() override;
    std::string getDescription() const override { return "UIFlopHelpEX"; }
    void show();
};
