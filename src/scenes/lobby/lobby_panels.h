// The view panels of the lobby: the game list (view 1), the rule, site and
// node panels of views 2 and 3, the more-games panel and the noble banner.
// Each is an engine layout that the lobby's view switch shows, hides and
// re-enters; enter() and leave() are counted so that the switch can be
// checked. The game list draws one icon per hall game item. The more-games
// panel is UISwitchPanel (lobby_switch_panel.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

class UIButtonEx;

// A panel with the enter/leave pair of the lobby's views.
class lobby_view_panel : public engine::ui::Layout {
public:
    virtual void enter() { ++enter_count_; }
    virtual void leave() { ++leave_count_; }
    int get_enter_count() const { return enter_count_; }
    int get_leave_count() const { return leave_count_; }
    int get_panel_id() const { return panel_id_; }

protected:
    int panel_id_ = 0;

private:
    int enter_count_ = 0;
    int leave_count_ = 0;
};

// View 1: the games of the hall game items in a horizontal scroll view, one
// icon "scene_room/icons/games/{ID}.png" of the common package per item;
// a press posts "MSG_DO_TASK" with "game:%d".
class UIGamePanel : public lobby_view_panel {
public:
    static constexpr float kHeight = 367;
    static constexpr float kIconStep = 260;
    static constexpr float kFirstX = 160;
    static UIGamePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIGamePanel"; }
    void enter() override;
    // Horizontal position of the scroll content.
    void set_scroll_x(float x);
    float get_scroll_x() const;
    const std::vector<UIButtonEx*>& get_icons() const { return icons_; }
    void on_btn_game(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    void build_icons();
    engine::ui::ScrollView* scroll_ = nullptr;
    std::vector<UIButtonEx*> icons_;
};

// View 2: the variants of one game (keyed by game id).
class UIRulePanel : public lobby_view_panel {
public:
    static UIRulePanel* create(int game_id);
    using engine::ui::Layout::init;
    bool init(int game_id);
    std::string getDescription() const override { return "UIRulePanel"; }
};

// View 3: the sites of one variant (keyed by rule id).
class UISitePanel : public lobby_view_panel {
public:
    static UISitePanel* create(int rule_id);
    using engine::ui::Layout::init;
    bool init(int rule_id);
    std::string getDescription() const override { return "UISitePanel"; }
};

// Views 2 and 3: the game's node (keyed by game id).
class UINodePanel : public lobby_view_panel {
public:
    static UINodePanel* create(int game_id);
    using engine::ui::Layout::init;
    bool init(int game_id);
    std::string getDescription() const override { return "UINodePanel"; }
};

// The noble-online banner: empty until it receives banners.
class UINobleEnterPanel : public engine::ui::Layout {
public:
    static UINobleEnterPanel* create();
    std::string getDescription() const override { return "UINobleEnterPanel"; }
};
