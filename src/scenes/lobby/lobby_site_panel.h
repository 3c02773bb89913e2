// UISitePanel: lobby view 3, the sites of one game (a variant) as a column
// of buttons (UISiteItem) of 362 x 104 from y 312 downward, one per site in
// ascending site id; the friend-room site (kind 4) only with the second
// feature word's bit 0x800. The panel does not scroll: a fifth site and
// later ones stand below its lower edge.
//
// A site button shows the site's picture (by game id, else by the game's
// type), the rule value "caption" beside a gold icon and the level name
// (rule value "caption_ex", else the built-in name of site ids 100 to 400);
// the friend-room site shows neither. A tap posts "site:" with game id x
// 1000 + site id, or "create:" with the game id for the friend-room site.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "scenes/lobby/lobby_panels.h"
#include "ui/kit/UIButtonEx.h"

class UISiteItem : public UIButtonEx {
public:
    static constexpr int kFriendSite = 4;

    static UISiteItem* create();
    virtual bool initSiteItem(struct_site_data site);
    std::string getDescription() const override { return "UISiteItem"; }

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const struct_site_data& get_site() const { return site_; }
    // The picture chosen for the button (existing or not).
    const std::string& get_picture() const { return picture_; }
    engine::ui::ImageView* get_gold_icon() const { return gold_; }
    engine::ui::Text* get_caption() const { return caption_; }
    engine::ui::Text* get_level_name() const { return level_; }
    // The command of a tap.
    std::string site_command() const;

private:
    struct_site_data site_;
    std::string picture_;
    engine::ui::ImageView* gold_ = nullptr;
    engine::ui::Text* caption_ = nullptr;
    engine::ui::Text* level_ = nullptr;
};

class UISitePanel : public lobby_view_panel {
public:
    static constexpr float kWidth = 390;
    static constexpr float kHeight = 416;
    static constexpr float kItemWidth = 362;
    static constexpr float kItemHeight = 104;
    static constexpr float kTopY = 312;

    static UISitePanel* create(int game);
    using engine::ui::Layout::init;
    virtual bool init(int game);
    std::string getDescription() const override { return "UISitePanel"; }
    void enter() override;
    void leave() override;
    void setTouchEnabled(bool on) override;
    void setVisible(bool visible) override;

    int get_game() const { return game_; }
    const std::vector<UISiteItem*>& get_items() const { return items_; }

private:
    int game_ = 0;
    std::vector<UISiteItem*> items_;
};
