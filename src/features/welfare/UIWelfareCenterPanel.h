// UIWelfareCenterPanel: one tab of the welfare centre, a horizontal list
// of entry buttons (680 x 435). Its builders turn the shared state (feature
// bits, group props, web records) into entry records; sort_select_item
// shows them in status order (actionable, not yet possible, done for now)
// on buttons that are made only when a tab has more records than buttons
// and reused across rebuilds. Tab 3, the hot games, comes from
// "common/welfarecenter/welfarecenter.json" of package 7000, filtered by the
// sample's area, channel and app and by each game's rule script.
//
// Thread safety: main thread only.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/ui/scroll_view.h"
#include "ui/kit/row_pool.h"

class UIWelfareCenterItem;

// One entry of a tab.
struct struct_welfare_item_data {
    int game_id = 0;
    int type = 0;       // background 1 to 11; 0 for hot games (icon)
    int status = 0;     // 1 actionable, 3 not yet possible, 2 done for now
    int hint_pic = 0;   // 0 none, 1 hot, 2 worth, 3 can get
    int label_pic = 0;  // 1 to 10
    bool tip = false;   // red dot
    std::string common; // task command of the tap
    std::string icon;   // picture of a hot game
    std::string extra;
};

class UIWelfareCenterPanel : public engine::ui::ScrollView {
public:
    static constexpr float kWidth = 680;
    static constexpr float kHeight = 435;
    static constexpr float kEntryWidth = 250;
    static constexpr int kHotGamesPackage = 7000;

    static UIWelfareCenterPanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIWelfareCenterPanel"; }

    static void set_data(struct_welfare_item_data& record, int hint_pic, int label_pic, bool tip, int status,
                         std::string common, int type);

    void reload_free_glod_data();
    void reload_discount_benefits_data();
    void reload_hot_game_data();
    // The ids of the first "recommon" object for (area, channel, app).
    static bool json_compare(Json::Value file, int area, int channel, int app, std::vector<int>& out);
    void sort_select_item(int tab);
    bool get_discount_benefits_tip_status() const;

    // Tab 1.
    void reload_lottery_data();
    void reload_official_data();
    void reload_month_token_data();
    void reload_growth_fund_data();
    void reload_task_data();
    void reload_invite_data();
    // Tab 2.
    void reload_cornucopia_data();
    void reload_flash_sale_data();
    void reload_first_shop_data();
    void reload_money_box_data();
    void reload_oracle_data();

    // Whether the growth fund has something to claim.
    static bool growth_fund_claimable();

    int get_shown_count() const { return shown_count_; }
    bool has_shown_tip() const;
    const std::vector<struct_welfare_item_data>& get_records() const { return records_; }
    // The entries made: the shown ones in list order, then the kept ones.
    std::vector<UIWelfareCenterItem*> get_items() const {
        std::vector<UIWelfareCenterItem*> all = items_.rows();
        all.insert(all.end(), items_.spares().begin(), items_.spares().end());
        return all;
    }
    // The shown entries in list order.
    std::vector<UIWelfareCenterItem*> shown_items() const;

private:
    void add(int hint_pic, int label_pic, bool tip, int status, const char* common, int type);

    row_pool<UIWelfareCenterItem> items_;
    std::vector<struct_welfare_item_data> records_;
    int shown_count_ = 0;
};
