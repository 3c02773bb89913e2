// UIExchangeActive: the snatch-treasure activity, tab page 4 of the exchange
// centre.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopupItem.h"

class UIExchangeActive : public UIPopupItem {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;

    static UIExchangeActive* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeActive"; }
};
