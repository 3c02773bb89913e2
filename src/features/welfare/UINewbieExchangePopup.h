// UINewbieExchangePopup: the one-time hint that sends the player to the
// prize exchange's prop page once the newbie winning days are done.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UINewbieExchangePopup : public UIPopups {
public:
    UINewbieExchangePopup() = default;
    ~UINewbieExchangePopup() override;

    static UINewbieExchangePopup* Instance();
    static void ShowUINewExchangePopup();

    bool init() override;
    std::string getDescription() const override { return "UINewbieExchangePopup"; }
    void show();
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_button() const { return ok_; }

private:
    UIButtonEx* ok_ = nullptr;
};
