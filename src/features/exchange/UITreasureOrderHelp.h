// UITreasureOrderHelp: the picture popup that explains the standing order
// of the treasure hunt (its help picture carries the whole text). The stake
// page's help button opens it.
//
// One popup per main layer (UIBaseView::single_instance); closing is the
// popup base's (close button, mask, back key).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UITreasureOrderHelp : public UIPopups {
public:
    static constexpr float kWidth = 660;
    static constexpr float kHeight = 462;
    // The help picture's centre above the popup's centre.
    static constexpr float kPictureRise = 17;

    UITreasureOrderHelp() = default;
    ~UITreasureOrderHelp() override;
    bool init() override;
    std::string getDescription() const override { return "UITreasureOrderHelp"; }

    static UITreasureOrderHelp* Instance();
    static void ShowTreasureOrderHelp();
};
