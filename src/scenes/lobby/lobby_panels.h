// The view panels of the lobby: the game list (view 1), the rule, site and
// node panels of views 2 and 3 and the more-games panel.
// Each is an engine layout that the lobby's view switch shows, hides and
// re-enters; enter() and leave() are counted so that the switch can be
// checked. The game list is UIGamePanel (lobby_game_panel.h), the more-games
// panel UISwitchPanel (lobby_switch_panel.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/layout.h"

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

// The variant, site and node panels of views 2 and 3, each in its own file.
#include "scenes/lobby/lobby_node_panel.h"
#include "scenes/lobby/lobby_rule_panel.h"
#include "scenes/lobby/lobby_site_panel.h"
