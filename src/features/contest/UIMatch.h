// UIMatch: the daily match popup of one game: a column of tabs, one per
// match of the game's day (URL id 135, asked again at every showing), and
// beside it the ranking panel of the chosen match. Tabs are pooled for the
// popup's life; panels are kept per match id and only shown and hidden.
//
// It opens through ShowMatch with the game id as decimal text (the task
// command "open:24|{ID}"); any other text opens nothing.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/scroll_view.h"
#include "features/contest/UIMatchTab.h"
#include "features/contest/UIRangePanel.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"
#include "web/struct_match_data.h"

class UIMatch : public UIPopups {
public:
    static constexpr float kWidth = 828;
    static constexpr float kHeight = 572;
    static constexpr float kColumnWidth = 216;
    static constexpr float kColumnHeight = 480;
    static constexpr float kTabStep = 96;
    static constexpr float kTabTopGap = 47;
    static constexpr float kTopRowFrom = 432;
    static constexpr int kBottomTabs = 5;

    UIMatch() = default;
    ~UIMatch() override;
    bool init() override;
    std::string getDescription() const override { return "UIMatch"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Opens the popup for the game of that id (decimal digits only).
    static void ShowMatch(std::string id);
    static UIMatch* Instance();

    void request_match_lists();
    void on_http_match_lists(const hall_reply::web_reply& reply);
    void reload_tab();
    void reload_range();
    void clear_tab();
    UIMatchTab* get_a_tab();
    UIRangePanel* get_a_panel(int match_id);
    void on_btn_tab(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_enter_start() override;
    void on_leave_finish() override;

    engine::ui::ScrollView* get_column() const { return column_; }
    UIMatchTab* get_chosen() const { return chosen_; }
    const std::vector<UIMatchTab*>& get_tabs() const { return pool_.rows(); }
    const std::deque<UIMatchTab*>& get_pool() const { return pool_.spares(); }
    const std::map<int, UIRangePanel*>& get_panels() const { return panels_; }
    const std::string& get_game_id() const { return game_id_; }
    const std::vector<struct_match_data>& get_matches() const { return matches_; }

private:
    engine::ui::ScrollView* column_ = nullptr;
    UIMatchTab* chosen_ = nullptr;
    // The tabs shown and the hidden ones kept; the last hidden is reused first.
    row_pool<UIMatchTab> pool_{row_pool<UIMatchTab>::reuse::newest_first};
    std::map<int, UIRangePanel*> panels_;
    std::string game_id_;
    std::vector<struct_match_data> matches_;
    web_call call_{this};
};
