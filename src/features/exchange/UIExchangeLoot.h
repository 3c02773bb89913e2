// UIExchangeLoot: the treasure-hunt period list, a tab page of the exchange
// centre: every current period (URL id 104 with "{DUOBAOID}" 0) as a cell
// (UIExchangeLootItem) in a grid of three columns, ended periods first, then
// running, not started and drawn ones, each group in reply order; periods of
// any other status are not shown. Running cells count down to their end
// and switch to the drawing picture when it passes.
//
// The request, the tick, the polling and the overlay are the period pages'
// (loot_list_page). A page that was never entered does not poll.
//
// A tap on a cell opens the period popup (UITreasure) on a copy of its
// record, unless the cell shows an ended or a not-started period. Cells are
// never destroyed while the page lives: a reload returns them to a pool.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "features/exchange/loot_list_page.h"
#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIButtonEx.h"
class UIArmature;
class UILabelEx;
class UIRichText;
class UIUserFace;

// One period cell.
class UIExchangeLootItem : public loot_cell {
public:
    static constexpr const char* kArmatureFile = "ani/ani_loot/xinbandt_huojiangwanjia.json";
    static constexpr const char* kArmatureName = "xinbandt_huojiangwanjia";

    UIExchangeLootItem();
    ~UIExchangeLootItem() override;
    static UIExchangeLootItem* create();
    bool init() override;
    using loot_cell::init;
    std::string getDescription() const override { return "UIExchangeLootItem"; }

    void draw_loot_data();
    void set_ui_by_data(int status) override;

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::ImageView* get_countdown() const { return countdown_; }
    engine::ui::Text* get_start_text() const { return start_text_; }
    engine::ui::ImageView* get_order_mark() const { return order_mark_; }
    engine::ui::ImageView* get_prize() const { return prize_; }
    UIRichText* get_stakes() const { return stakes_; }
    const std::string& get_stakes_text() const { return stakes_text_; }
    engine::ui::ImageView* get_my_stakes() const { return my_stakes_; }
    engine::ui::Text* get_my_label() const { return my_label_; }
    UIButtonEx* get_stake_button() const { return stake_button_; }
    engine::ui::TextBMFont* get_stake_cost() const { return stake_cost_; }
    engine::ui::ImageView* get_drawing() const { return drawing_; }
    engine::ui::ImageView* get_unstart_corner() const { return unstart_corner_; }
    engine::ui::ImageView* get_unstart() const { return unstart_; }
    engine::ui::ImageView* get_drawn_shade() const { return drawn_shade_; }
    UIArmature* get_armature() const { return armature_; }
    UIUserFace* get_winner_face() const { return winner_face_; }
    UILabelEx* get_winner_name() const { return winner_name_; }

private:
    engine::ui::Text* title_ = nullptr;
    engine::ui::ImageView* countdown_ = nullptr;
    engine::ui::Text* start_text_ = nullptr;
    engine::ui::ImageView* order_mark_ = nullptr;
    engine::ui::ImageView* prize_ = nullptr;
    UIRichText* stakes_ = nullptr;
    engine::ui::ImageView* my_stakes_ = nullptr;
    UIUserFace* my_face_ = nullptr;
    engine::ui::Text* my_label_ = nullptr;
    UIButtonEx* stake_button_ = nullptr;
    engine::ui::TextBMFont* stake_cost_ = nullptr;
    engine::ui::ImageView* drawing_ = nullptr;
    engine::ui::ImageView* unstart_corner_ = nullptr;
    engine::ui::ImageView* unstart_ = nullptr;
    engine::ui::ImageView* drawn_shade_ = nullptr;
    UIArmature* armature_ = nullptr;
    UIUserFace* winner_face_ = nullptr;
    UILabelEx* winner_name_ = nullptr;

    std::string stakes_text_;
    bool registered_ = false;
};

class UIExchangeLoot : public loot_list_page<UIExchangeLootItem> {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;
    static constexpr float kViewWidth = 700;
    static constexpr float kViewHeight = 430;
    static constexpr float kViewLeft = 10;
    static constexpr float kViewBottom = 74;
    static constexpr float kCellWidth = 234;
    static constexpr float kCellHeight = 340;
    static constexpr int kColumns = 3;

    UIExchangeLoot();
    ~UIExchangeLoot() override;
    static UIExchangeLoot* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeLoot"; }
    void on_item_enter(int argument) override;

    void update_panel() override;
};
