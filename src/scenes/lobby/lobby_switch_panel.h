// UISwitchPanel: the lobby's full-screen more-games page. A horizontally
// scrolling wall of every game group of the hall game items (one
// UISwitchItem per game, the first one large) under a title bar with a
// return button and the gold and lottery-ticket balances. A tap on an icon
// brings a single-variant game up to date and then posts "switch:%d" with
// the game id as "MSG_DO_TASK".
//
// One pending game id is shared by all icons: only the icon whose game it
// names posts its command when its download ends. It is separate from the
// game list's and the variant panel's pending values.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "scenes/lobby/lobby_icon_cell.h"
#include "ui/kit/UIButtonEx.h"

// A game icon of the wall: posts "switch:%d" with the game id.
class UISwitchItem : public UIIconCell {
public:
    UISwitchItem();
    static UISwitchItem* create();
    std::string getDescription() const override { return "UISwitchItem"; }
    virtual bool initSwitchItem(int game_id, int index) { return init_icon(game_id, index); }
    int get_game_id() const { return get_id(); }

    // The game whose tap waits for its download (0: none).
    static int get_pending_game();
    static void set_pending_game(int game_id);
};

class UISwitchPanel : public engine::ui::Layout {
public:
    static constexpr float kFirstWidth = 244;
    static constexpr float kItemWidth = 216;
    static constexpr float kWallHeight = 386;

    UISwitchPanel();
    ~UISwitchPanel() override;
    static UISwitchPanel* create();
    bool init() override;
    std::string getDescription() const override { return "UISwitchPanel"; }
    void setTouchEnabled(bool on) override;
    void enter();
    void leave();

    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_lotter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_gold(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_user_data(engine::Ref* object);

    const std::vector<UISwitchItem*>& get_items() const { return items_; }
    engine::ui::ScrollView* get_scroll() const { return scroll_; }
    UIButtonEx* get_gold_button() const { return gold_; }
    UIButtonEx* get_lottery_button() const { return lottery_; }
    UIButtonEx* get_return_button() const { return return_; }
    engine::ui::Text* get_gold_label() const { return gold_label_; }

private:
    UIButtonEx* make_balance(const char* icon, engine::ui::Text*& label, engine::ui::ImageView*& plus_sign,
                             void (UISwitchPanel::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType));

    UIButtonEx* return_ = nullptr;
    UIButtonEx* gold_ = nullptr;
    UIButtonEx* lottery_ = nullptr;
    engine::ui::Text* gold_label_ = nullptr;
    engine::ui::Text* lottery_label_ = nullptr;
    engine::ui::ImageView* gold_plus_ = nullptr;
    engine::ui::ScrollView* scroll_ = nullptr;
    std::vector<UISwitchItem*> items_;
    bus_listening listening_{this};
};
