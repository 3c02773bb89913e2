// UIAwardCenter: the award centre, a small drop-down hub of up to seven
// icon buttons anchored by its top-left corner at a point the caller
// gives: luck wheel, month card, month token, growth fund, invitation,
// fortune draw and piggy bank, each shown while its feature is on, with a
// red dot on the ones that have something to collect. A tap outside the
// hub closes it; a button opens its feature and leaves the hub open.
//
// Red dots: the luck wheel while group prop 101019 is not running; the
// month card while a month card runs without its day's claim right; the
// month token while the month-token data has a claim; the growth fund
// while a level or a growth-fund task can be claimed.
//
// One instance per main layer.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIAwardCenter : public UIPopups {
public:
    enum button_index { kLuckWheel, kMonthCard, kMonthToken, kGrowthFund, kInvite, kOracle, kMoneyBox, kButtons };

    static constexpr float kWidth = 290;
    static constexpr float kHeight = 186;
    static constexpr int kPerRow = 3;
    static constexpr float kRowPitch = 92;
    static constexpr float kFirstRowY = -42;
    // The rows of buttons the frame's own height holds.
    static constexpr int kFrameRows = 2;

    UIAwardCenter();
    ~UIAwardCenter() override;
    bool init() override;
    std::string getDescription() const override { return "UIAwardCenter"; }

    // Opens the hub with its top-left corner at point (main-layer
    // coordinates).
    static void ShowAwardCenter(const engine::Vec2& point);
    // The live hub under the current main layer, null when none (tests).
    static UIAwardCenter* current();
    void show(const engine::Vec2& point);

    void on_update_user_data(engine::Ref* object);
    void on_update_tip_monthtoken(engine::Ref* object);
    void on_update_tip_growthfund(engine::Ref* object);
    void on_btn_sound(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_button(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The growth-fund level the group props reach (prop 5092 / 1000, at
    // most 30) and whether something of the growth fund can be claimed.
    static bool growth_fund_claimable();
    static bool month_card_claimable();

    UIButtonEx* get_button(int index) const { return index >= 0 && index < kButtons ? buttons_[index] : nullptr; }

private:
    UIButtonEx* buttons_[kButtons] = {};
    bus_listening listening_{this};
};
