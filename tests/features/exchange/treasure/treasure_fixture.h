// Shared fixture of the treasure-hunt page tests: the widget-kit scene
// (virtual clock, sample package 7000, a main layer), a local web server
// whose replies the tests script (and can hold), the treasure-hunt URL
// templates pointing at it, the own tickets, a fixed time zone and server
// clock, and a counter of "MSG_UPDATE_DUOBAO".
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/hall_json.h"
#include "core/own_props.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "engine/render_texture.h"
#include "engine/ui/ui_testing.h"
#include "features/exchange/struct_exchange_loot.h"
#include "kit/engine_scene.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/scene_shot.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"

namespace exchange_treasure_test {

// Counts "MSG_UPDATE_DUOBAO" posts.
struct duobao_sink : engine::Ref {
    // Starts at 0 for each test, since GoogleTest builds a new fixture object, and this sink with
    // it, every time.
    int count = 0;
    void on_update(engine::Ref*) { ++count; }
};

// 2026-12-27 09:00:00 in UTC+8.
constexpr int64_t kNow = 1798333200;

// One period element of a reply, with the keys the tests change.
struct period_spec {
    int id = 57;
    int status = 1;
    // The tests use 1002 as the ordinary ticket and 1061 as the special one.
    int ticket_id = 1002;
    int per_ticket = 2;
    int per_max_count = 20;
    // Stakes the player has already made in this period; per_max_count less this is the room left.
    int my_puts = 0;
    int order_times = 0;
    // Shown as the number of periods in the standing order line.
    int unstart_times = 3;
    // Running by default: begun ten minutes before the fixed server time, with one hour left.
    int64_t start_time = kNow - 600;
    int64_t end_time = kNow + 3600;
    // 0 means no winner, and the reply then has no win_user at all.
    int win_userid = 0;
    int idx = 12;
    int puted_count = 40;
    int least_count = 100;
    std::string name = "手机";
};

// Builds the element as the server would send it. Values that no test varies are written in
// directly, and nested objects come into being when their first key is assigned.
inline Json::Value period_json(const period_spec& p) {
    Json::Value v(Json::objectValue);
    v["id"] = p.id;
    v["idx"] = p.idx;
    v["ticket_id"] = p.ticket_id;
    // Must match the offset used by the tests' records, where period 57 goes with exchange 1057.
    v["exchange_id"] = p.id + 1000;
    v["exchange"]["logo"] = 1250;
    v["exchange"]["name"] = p.name;
    v["description"] = "一部手机";
    v["per_ticket"] = p.per_ticket;
    v["least_count"] = p.least_count;
    v["puted_count"] = p.puted_count;
    // The casts pick one Json::Value constructor, whatever type int64_t is on the platform.
    v["start_time"] = static_cast<Json::Int64>(p.start_time);
    v["end_time"] = static_cast<Json::Int64>(p.end_time);
    v["status"] = p.status;
    v["per_max_count"] = p.per_max_count;
    v["my_puted"]["puts"] = p.my_puts;
    // Derived so that the reply agrees with itself: 4 stakes at 2 tickets are 8 tickets.
    v["my_puted"]["tickets"] = p.my_puts * p.per_ticket;
    v["order_times"] = p.order_times;
    v["unstart_times"] = p.unstart_times;
    v["winner_puted"]["puts"] = 6;
    if (p.win_userid != 0) {
        v["win_user"]["userid"] = p.win_userid;
        v["win_user"]["nickname"] = "赢家";
        v["win_user"]["gender"] = 1;
        v["win_user"]["faceid"] = 0;
        v["win_user"]["frame"] = 1;
    }
    return v;
}

// A successful reply holding the periods in the order given.
inline std::string reply_of(const std::vector<period_spec>& periods) {
    Json::Value root(Json::objectValue);
    root["rescode"] = 1;
    root["resmsg"] = "ok";
    // Made an array explicitly, so that an empty list is sent as [] and not as null.
    root["resdata"] = Json::Value(Json::arrayValue);
    for (const period_spec& p : periods) root["resdata"].append(period_json(p));
    return hall_json::write_compact(root, true);
}

// The message is pasted into the JSON text as it is, so it must hold no quotes, backslashes or
// control characters.
inline std::string ok_reply(const std::string& message) {
    return std::string(R"({"rescode":1,"resmsg":")") + message + R"(","resdata":[]})";
}

class TreasureTest : public kit_test::KitTest {
protected:
    // Global data is shared by the whole process, so URLs, tickets and toasts are emptied before
    // each test fills in its own. If the server did not start, the fatal assertion ends the setup
    // here and the test body is not run.
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(http_.started()) << http_.error();
        setenv("TZ", "Asia/Shanghai", 1);
        // The C library takes up the changed TZ here; local times then come out the same on each
        // machine.
        tzset();
        g()->url_map.clear();
        // kNow is below 2147483647, so the cast loses nothing.
        g()->set_server_time(static_cast<int32_t>(kNow));
        g()->props().entries().clear();
        UIHinting::clear_shown();
        set_url(web_api::kTreasurePeriods, "/loot?id={DUOBAOID}&ticket={TICKETID}");
        set_url(web_api::kTreasureStake, "/bet?id={DUOBAOID}&count={COUNT}");
        set_url(web_api::kTreasureOrder, "/order?id={DUOBAOID}&count={COUNT}");
        set_url(web_api::kTreasureCancelOrder, "/cancel?id={DUOBAOID}");
        set_url(web_api::kUserProps, "/userdata?min={MINID}&max={MAXID}");
        // Own data requests get a refusal without props, so tests can count them while the tickets
        // come from own().
        http_.serve("/userdata", R"({"rescode":0,"resmsg":"no"})");
        get_share_game_observer()->insert_listener(&duobao_, &duobao_sink::on_update, "MSG_UPDATE_DUOBAO");
    }
    void TearDown() override {
        // The observer holds a pointer to a member of this fixture, so it has to go before the
        // fixture does.
        get_share_game_observer()->delete_listener(&duobao_, "MSG_UPDATE_DUOBAO");
        // Releases a held reply before the server is stopped; the frames after that let requests
        // under way finish while the scene still exists.
        gate_open_ = true;
        http_.stop();
        testkit::frames_until(testkit::web_idle, 2000);
        g()->url_map.clear();
        g()->props().entries().clear();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }
    // Puts the local server's address before the path; a second call for the same id replaces the
    // template, which lets a test redirect one request.
    void set_url(int id, const std::string& path_and_query) { g()->url_map[id] = http_.url(path_and_query); }
    // Writes the ticket count straight into the global data, without a request to the server.
    static void own(int prop, int64_t count) { g()->set_prop_value_by_id(static_cast<uint32_t>(prop), count); }

    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    static std::vector<std::string> toasts() { return testkit::toasts(); }

    // A route of path whose replies wait until the gate opens (or the
    // server stops); the reply is then body.
    void serve_held(const std::string& path, const std::string& body) {
        // The gate closes before the route exists, so no request can slip through early. The
        // handler keeps its own copy of body because it runs after this function has returned.
        gate_open_ = false;
        http_.route("GET", path, [this, body](const httplib::Request&, httplib::Response& response) {
            const auto deadline = std::chrono::steady_clock::now() + kMaxHold;
            // Waits in steps of 5 ms on the real clock, since the handler runs on a server thread
            // that the virtual clock does not drive. The gate, the deadline or the server's stop
            // ends the wait.
            while (!gate_open_ && std::chrono::steady_clock::now() < deadline &&
                   !http_.waitForStop(std::chrono::milliseconds(5))) {
            }
            response.set_content(body, "text/plain");
        });
    }
    void open_gate() { gate_open_ = true; }

    // Saves a picture of the screen under build/tests/features/exchange/treasure/shots/.
    void save_shot(const std::string& name) {
        EXPECT_FALSE(testkit::save_scene_shot(scene_, "tests/features/exchange/treasure/shots", name).empty()) << name;
    }

    static constexpr std::chrono::seconds kMaxHold{20};
    testkit::HttpTestServer http_;
    duobao_sink duobao_;
    // Atomic because the test thread writes it while a server thread reads it.
    std::atomic<bool> gate_open_{true};
};

}  // namespace exchange_treasure_test
