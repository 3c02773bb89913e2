// Shared fixture of the contest popup tests: the widget-kit scene (virtual
// clock, sample package 7000, a main layer, the driver's tick), a local web
// server whose replies the tests script, the contest URL templates pointing
// at it, a sink of the posted task commands and bus messages, and the
// own props and module words the sign-up rules read.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "engine/render_texture.h"
#include "engine/ui/ui_testing.h"
#include "features/contest/struct_contest_data.h"
#include "kit/engine_scene.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/scene_shot.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"

namespace contest_test {

// Counts "MSG_UPDATE_CONTEST_DATA" posts.
struct update_sink : engine::Ref {
    int count = 0;
    void on_update(engine::Ref*) { ++count; }
};

class ContestTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(http_.started()) << http_.error();
        g()->url_map.clear();
        g()->set_curr_scene(kLobbyScene);
        g()->set_local_module();
        UIHinting::clear_shown();
        get_share_game_observer()->insert_listener(&tasks_, &testkit::task_sink::on_task, "MSG_DO_TASK");
        get_share_game_observer()->insert_listener(&updates_, &update_sink::on_update, "MSG_UPDATE_CONTEST_DATA");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(&tasks_, "MSG_DO_TASK");
        get_share_game_observer()->delete_listener(&updates_, "MSG_UPDATE_CONTEST_DATA");
        http_.stop();
        testkit::frames_until(testkit::web_idle, 2000);
        g()->url_map.clear();
        g()->set_server_words(0, 0, 0, 0);
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static constexpr int kLobbyScene = 3;
    static class_global_data* g() { return get_share_global_data(); }

    void set_url(int id, const std::string& path_and_query) { g()->url_map[id] = http_.url(path_and_query); }

    static std::vector<std::string> toasts() { return testkit::toasts(); }
    static void modules(uint32_t bits) { get_share_global_data()->set_server_words(0, bits, 0, 0); }
    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }

    // Saves a picture of the screen under build/tests/features/contest/popups/shots/.
    void save_shot(const std::string& name) {
        EXPECT_FALSE(testkit::save_scene_shot(scene_, "tests/features/contest/popups/shots", name).empty()) << name;
    }

    testkit::HttpTestServer http_;
    testkit::task_sink tasks_;
    update_sink updates_;
};

}  // namespace contest_test

namespace contest_test {

// A prop description of the configuration, so that get_prop_name_by_id names it.
inline void describe_prop(int id, const std::string& name) {
    struct_prop_describe describe;
    describe.id = id;
    describe.name = name;
    get_share_global_data()->prop_describes[id] = describe;
}

inline struct_contest_reward rule(int begin, int end, std::vector<struct_contest_prop> data) {
    struct_contest_reward out;
    out.begin = begin;
    out.end = end;
    out.data = std::move(data);
    return out;
}

}  // namespace contest_test

namespace contest_test {

// A status list reply: "lists" of the given elements and an "applied_id".
inline std::string status_reply(const std::string& lists, int applied_id = 0) {
    return R"({"rescode":1,"resmsg":"ok","resdata":{"applied_id":)" + std::to_string(applied_id) +
           R"(,"lists":[)" + lists + "]}}";
}

inline std::string status_element(int id, int status, bool applied, int apply_count, int64_t start_time,
                                  int64_t apply_time = 0, int enable = 1) {
    return R"({"id":)" + std::to_string(id) + R"(,"status":)" + std::to_string(status) + R"(,"applied":)" +
           (applied ? "true" : "false") + R"(,"apply_count":)" + std::to_string(apply_count) +
           R"(,"start_time":)" + std::to_string(start_time) + R"(,"apply_time":)" + std::to_string(apply_time) +
           R"(,"enable":)" + std::to_string(enable) + "}";
}

// A fixed local time zone and a server clock at a known instant.
constexpr int64_t kNow = 1798333200;  // 2026-12-27 09:00:00 in UTC+8
inline void fix_clock() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    get_share_global_data()->set_server_time(static_cast<int32_t>(kNow));
}

}  // namespace contest_test

namespace contest_test {

// Where a node is drawn: its content box in world space, and that box's centre.
inline engine::Rect drawn_box(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}
inline engine::Vec2 drawn_centre(const engine::Node* node) {
    const engine::Rect box = drawn_box(node);
    return engine::Vec2(box.getMidX(), box.getMidY());
}
// Whether the inner box lies wholly inside the outer one (half a point of rounding).
inline bool drawn_inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

}  // namespace contest_test
