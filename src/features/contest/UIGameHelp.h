// UIGameHelp: the rule pictures of the friend-room games: a column of game
// buttons on the left and the chosen game's rules beside it, a stack of up
// to nine pictures ("common/friendsite/rule/{GAMEID}/rule_1.png" onwards, up
// to the first missing number) that scrolls. A game gets a button only when
// its first rule picture exists; the viewer holds no text and sends no
// request.
//
// The lobby's rule button opens it with the game the lobby shows. Which
// games the column lists: with module bit 0x20 or second-module bit 0x200
// the games of every game entry, each once; otherwise those of the entry
// whose id is the game asked for, or when no entry has that id, of the
// first entry that lists it. The column is built once per viewer, from the
// files present at its first opening; later openings only choose a button.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/scroll_view.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIGameHelp : public UIPopups {
public:
    static constexpr float kWidth = 896;
    static constexpr float kHeight = 580;
    static constexpr float kRuleWidth = 700;
    static constexpr float kRuleHeight = 494;
    static constexpr float kColumnWidth = 176;
    static constexpr float kColumnHeight = 498;
    static constexpr int kColumnZOrder = 10;
    static constexpr float kItemStep = 80;
    static constexpr int kMaxRules = 9;
    static constexpr uint32_t kAllEntriesModule = 0x20;
    static constexpr uint32_t kAllEntriesModule2 = 0x200;

    UIGameHelp() = default;
    ~UIGameHelp() override;
    static UIGameHelp* create();
    bool init() override;
    std::string getDescription() const override { return "UIGameHelp"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Opens the viewer on a game (in any scene).
    static void ShowGameHelp(int game);
    // The viewer under the current main layer, or null.
    static UIGameHelp* Instance();

    void reload_data();
    UIControlBtn* get_a_item(int game_id);
    void check_item(UIControlBtn* item);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The games the column lists for the game asked for, in column order.
    std::vector<int> listed_games(int game_id) const;
    // The path of a rule picture of a game.
    static std::string rule_picture(int game_id, int number);

    int get_game_id() const { return game_id_; }
    bool is_built() const { return built_; }
    int get_build_count() const { return builds_; }
    UIControlBtn* get_current() const { return current_; }
    const std::vector<UIControlBtn*>& get_items() const { return pool_.rows(); }
    const std::deque<UIControlBtn*>& get_pool() const { return pool_.spares(); }
    engine::ui::ScrollView* get_rule_view() const { return rule_view_; }
    engine::ui::ScrollView* get_column() const { return column_; }

private:
    engine::ui::ScrollView* rule_view_ = nullptr;
    engine::ui::ScrollView* column_ = nullptr;
    // The game buttons shown and the hidden ones kept; the last hidden is
    // reused first.
    row_pool<UIControlBtn> pool_{row_pool<UIControlBtn>::reuse::newest_first};
    UIControlBtn* current_ = nullptr;
    bool built_ = false;
    int game_id_ = 0;
    int builds_ = 0;
};
