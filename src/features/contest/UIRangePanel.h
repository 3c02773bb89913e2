// UIRangePanel: the ranking panel of one daily match inside the daily match
// popup: how many places win a prize, the first 20 places (URL id 136, asked
// at every showing), the player's own row, and by the server time either a
// countdown to the start, the start-game button or the final own place.
// Buttons: the prize exchange centre, the match help and a refresh.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "features/contest/UIRangeItem.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"
#include "web/struct_match_data.h"

class UIButtonEx;

class UIRangePanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 590;
    static constexpr float kHeight = 490;
    static constexpr float kListWidth = 578;
    static constexpr float kListHeight = 340;
    static constexpr float kRowStep = 78;
    static constexpr float kRowTopGap = 37;
    static constexpr float kRowX = 289;
    static constexpr int kRankingStart = 1;
    static constexpr int kRankingSize = 20;
    static constexpr uint32_t kExchangeModule2 = 0x100;
    static constexpr uint32_t kLootModule2 = 0x10;

    ~UIRangePanel() override;
    static UIRangePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIRangePanel"; }

    // Showing requests the ranking; hiding stops the countdown.
    void setVisible(bool visible) override;
    void set_match_data(struct_match_data match) { match_ = std::move(match); }
    const struct_match_data& get_match_data() const { return match_; }

    void request_match_ranks();
    void on_http_match_ranks(const hall_reply::web_reply& reply);
    void reload_data();
    void on_schedule(float dt);
    UIRangeItem* get_a_rank();
    void clear_rank();
    void on_btn_start_game(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_exchange(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_refresh(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The countdown text of c seconds before the tick.
    static std::string countdown_text(int c);

    int get_request_count() const { return requests_; }
    engine::ui::Text* get_range() const { return range_; }
    UIButtonEx* get_exchange() const { return exchange_; }
    UIButtonEx* get_help() const { return help_; }
    UIButtonEx* get_refresh() const { return refresh_; }
    UIButtonEx* get_start_game() const { return start_game_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::TextBMFont* get_countdown_label() const { return countdown_label_; }
    UIRangeItem* get_own_row() const { return own_row_; }
    const std::vector<UIRangeItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UIRangeItem*>& get_pool() const { return pool_.spares(); }
    const std::vector<struct_match_rank_data>& get_tops() const { return tops_; }
    const struct_match_rank_data& get_own() const { return own_; }
    int get_countdown() const { return countdown_; }
    bool is_ticking() const;

private:
    engine::ui::Text* range_ = nullptr;
    UIButtonEx* exchange_ = nullptr;
    UIButtonEx* help_ = nullptr;
    UIButtonEx* refresh_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    // The rows shown and the hidden ones kept; the last hidden is reused first.
    row_pool<UIRangeItem> pool_{row_pool<UIRangeItem>::reuse::newest_first};
    UIRangeItem* own_row_ = nullptr;
    UIButtonEx* start_game_ = nullptr;
    engine::ui::TextBMFont* countdown_label_ = nullptr;
    std::vector<struct_match_rank_data> tops_;
    struct_match_rank_data own_;
    struct_match_data match_;
    int countdown_ = 0;
    int requests_ = 0;
    web_call call_{this};
};
