#include "scenes/lobby/lobby_panels.h"

#include "engine/director.h"

namespace {

template <typename T>
T* create_with_id(int id) {
    T* panel = new T();
    if (!panel->init(id)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}
}  // namespace

// ---- rule, site and node panels ----

UIRulePanel* UIRulePanel::create(int game_id) { return create_with_id<UIRulePanel>(game_id); }
bool UIRulePanel::init(int game_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game_id;
    setSize(engine::Size(455, 402));
    return true;
}

UISitePanel* UISitePanel::create(int rule_id) { return create_with_id<UISitePanel>(rule_id); }
bool UISitePanel::init(int rule_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = rule_id;
    setSize(engine::Size(390, 437));
    return true;
}

UINodePanel* UINodePanel::create(int game_id) { return create_with_id<UINodePanel>(game_id); }
bool UINodePanel::init(int game_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game_id;
    return true;
}
