// The fixture of the task views' tests: the popup test's main layer on a
// 1280 x 720 design area, its writable folder with the common package 7000
// and the prop package 5000 and a settings database of its own, every
// feature bit on, and small task records.
// The bundled web server is not started: a test that needs it starts web_.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/testing.h"
#include "kit/engine_scene.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

namespace welfaretest {

inline struct_task_data task(int id, uint32_t label, int status, int current = 0, int target = 1) {
    struct_task_data t;
    t.task_id = id;
    t.label = label;
    t.status = status;
    t.curr_count = current;
    t.complete_count = target;
    t.task_name = "task " + std::to_string(id);
    return t;
}

// A node's box in world (design) space.
inline engine::Rect world_box(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

// Whether `inner` lies inside `outer`, a point of slack for rounding.
inline bool box_inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 1.0f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

// How many frame pixels inside a node's box change, by more than a few
// steps of a channel, between the frame drawn with the node and without it:
// what the player makes out of it, after all that is drawn over it.
inline int pixels_seen(engine::Node* node) {
    constexpr int kStep = 24;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getOpenGLView()->getFrameSize();
    const int width = static_cast<int>(frame.width);
    const int height = static_cast<int>(frame.height);
    const engine::Rect box = director->getOpenGLView()->getDesignToFrameTransform().apply(world_box(node));
    engine::Renderer shown(width, height);
    director->drawFrame(shown);
    const bool was_visible = node->isVisible();
    node->setVisible(false);
    engine::Renderer hidden(width, height);
    director->drawFrame(hidden);
    node->setVisible(was_visible);
    int count = 0;
    for (int y = std::max(0, static_cast<int>(box.getMinY())); y < std::min(height, static_cast<int>(box.getMaxY()));
         ++y) {
        for (int x = std::max(0, static_cast<int>(box.getMinX())); x < std::min(width, static_cast<int>(box.getMaxX()));
             ++x) {
            const engine::Color4B a = shown.getPixel(x, y);
            const engine::Color4B b = hidden.getPixel(x, y);
            if (std::abs(a.r - b.r) > kStep || std::abs(a.g - b.g) > kStep || std::abs(a.b - b.b) > kStep) ++count;
        }
    }
    return count;
}

class WelfareSceneTest : public testkit::PopupTest {
protected:
    WelfareSceneTest() {
        setup_.width = 1280;
        setup_.height = 720;
        setup_.packages = {"7000", "5000"};
        setup_.web = false;
    }
    void SetUp() override {
        PopupTest::SetUp();
        folder_ = scene_.folder();
        root_ = root();
        // The settings (a flop's sign-in day, a hint shown once) are the
        // test's own, not those an earlier test of the process left.
        g()->open_database(writable() + "database.db");
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        w()->task_list.clear();
        g()->prop_map.clear();
    }
    void TearDown() override {
        PopupTest::TearDown();
        shown_views::clear();
        drain_bus();
        w()->task_list.clear();
        g()->prop_map.clear();
    }

    static class_global_web_data* w() { return get_share_global_web_data(); }
    static void drain_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // Posts the task list's change and lets the views hear it.
    static void tasks_changed() {
        get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", nullptr);
        engine::testing::advance(0.1);
    }

    std::filesystem::path folder_;
    UIRootLayer* root_ = nullptr;
};

}  // namespace welfaretest
