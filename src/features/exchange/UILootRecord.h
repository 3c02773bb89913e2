// UILootRecord: the player's own treasure-hunt stakes, opened from the
// exchange centre's loot-record button.
//
// One popup per main layer (UIBaseView::single_instance).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UILootRecord : public UIPopups {
public:
    static constexpr float kWidth = 662;
    static constexpr float kHeight = 464;

    UILootRecord() = default;
    ~UILootRecord() override;
    bool init() override;
    std::string getDescription() const override { return "UILootRecord"; }
    std::string page_name() override { return getDescription(); }

    static UILootRecord* Instance();
    static void ShowLootRecord();
};
