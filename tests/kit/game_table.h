// The game's table in a test that plays a round: the running game scene and
// its layer, and its widgets by name.
//
// Thread safety: main thread of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "engine/ui/widget.h"
#include "game/layer_game.h"
#include "game/scene_game.h"

namespace testkit {

// The running scene when it is the game's; null otherwise.
inline scene_game* game_scene() {
    return dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
}

// The game's layer of the running game scene; null without one.
inline layer_game* game_layer() {
    scene_game* scene = game_scene();
    return scene != nullptr ? scene->get_game_layer() : nullptr;
}

// The first widget named name under node, depth first; null when none is.
inline engine::ui::Widget* find_widget(engine::Node* node, const std::string& name) {
    if (node == nullptr) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) {
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) return widget;
        }
        if (engine::ui::Widget* found = find_widget(child, name)) return found;
    }
    return nullptr;
}

// Taps the visible widget named name of the game's layer (a failure when
// it is missing, hidden or takes no tap).
inline void tap_game_widget(const std::string& name) {
    engine::ui::Widget* widget = find_widget(game_layer(), name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->isVisible()) << name;
    ASSERT_TRUE(engine::testing::tapWidget(widget)) << name;
}

}  // namespace testkit
