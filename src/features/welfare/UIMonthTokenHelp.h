// UIMonthTokenHelp: the month token's help (650 x 448): how experience is
// earned, and a play button that sends the player into the last game played
// (or the lobby's first game).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIMonthTokenHelp : public UIPopups {
public:
    static constexpr float kWidth = 650;
    static constexpr float kHeight = 448;

    UIMonthTokenHelp() = default;
    ~UIMonthTokenHelp() override;

    static UIMonthTokenHelp* Instance();
    static void ShowTokenHelp();

    bool init() override;
    std::string getDescription() const override { return "UIMonthTokenHelp"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_btn_play_game(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The game the play button enters: the game of "last_game_location"
    // (a game id followed by a three-digit room id), else the first game of
    // the lobby's first group, else 0.
    static int game_to_play();

    UIButtonEx* get_play_button() const { return play_; }

private:
    UIButtonEx* play_ = nullptr;
};
