// UIFlopPopupEX: the flop's choice popup (570 x 396) when the number is
// claimed before any refresh: claim it as it is (the stored callback gets
// (0, none)) or buy a refresh card (product 3086). Taps beside the frame do
// nothing.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIFlopPopupEX : public UIPopups {
public:
    using callback = void (engine::Ref::*)(int, void*);
    static constexpr float kWidth = 570;
    static constexpr float kHeight = 396;

    UIFlopPopupEX() = default;
    ~UIFlopPopupEX() override;

    static UIFlopPopupEX* Instance();
    static void ShowUIFlopPopupEX(engine::Ref* target, callback function);

    bool init() override;
    std::string getDescription() const override { return "UIFlopPopupEX"; }
    void show(engine::Ref* target, callback function);

    void on_btn_getward(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_claim_button() const { return claim_; }
    UIButtonEx* get_buy_button() const { return buy_; }

private:
    engine::Ref* target_ = nullptr;
    callback function_ = nullptr;
    UIButtonEx* claim_ = nullptr;
    UIButtonEx* buy_ = nullptr;
};
