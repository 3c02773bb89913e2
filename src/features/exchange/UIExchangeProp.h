// UIExchangeProp: the prize catalogue, tab page 1 of the exchange centre.
// Every entry of the tab asks the web-data service for a fresh catalogue.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopupItem.h"

class UIExchangeProp : public UIPopupItem {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;

    static UIExchangeProp* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeProp"; }
    // argument: the show type to highlight (1 or more), else none.
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    int get_selected_type() const { return selected_type_; }

private:
    int selected_type_ = -1;
};
