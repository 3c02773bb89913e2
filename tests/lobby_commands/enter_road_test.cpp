// The enter road of the lobby's commands against the bundled room server:
// game ids, site codes and room entry codes, site kinds, the gold verdicts
// with their box, toasts and quick top-up offers, outdated packages, the
// forced enter and friend rooms; and the view commands (game, rule, switch,
// contest) on the operation stack.
#include <atomic>
#include <fstream>
#include <algorithm>
#include <memory>
#include <mutex>

#include "kit/offer_state.h"
#include "commands_fixture.h"
#include "kit/popup_fixture.h"
#include "core/class_tools.h"
#include "net/class_game_auxi.h"
#include "net/class_game_enter.h"
#include "net/class_game_lobby.h"
#include "net/class_game_room.h"
#include "aux_server.h"
#include "room_server.h"
#include "web_server.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_switch_panel.h"
#include "ui/kit/UILoading.h"
#include "web/UIGameUpdate.h"

namespace lobby_commands_test {
namespace {

constexpr int kGame = 106;
constexpr int kBoth = kRoomLimitMinGold | kRoomLimitMaxGold;

class EnterRoadTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        devserver::RoomServerOptions options;
        options.keepalive_interval_ms = 0;
        options.listeners.push_back({0, kGame, 2, 10});
        options.players = devserver::RoomServer::sample_players();
        server_ = std::make_unique<devserver::RoomServer>(std::move(options));
        ASSERT_TRUE(server_->start()) << server_->error();
        // The server holds every packet: a connection stays at its logon,
        // so the lobby stays up while the test reads what was entered.
        server_->set_hook([this](devserver::RoomServer&, devserver::PacketServer&, devserver::ConnId, int main,
                                 int sub, const std::vector<uint8_t>&) {
            if (main == 1 && sub == 4) ++logons_;
            return true;
        });
        port_ = server_->port();
        class_game_enter::set_room_picker([](size_t count) { return count - 1; });
        set_items({{1, {kGame}}});
        // Site 100: gold rooms 101 and 102 for 1000 to 5000 gold, top-up
        // price 12; site 200: a room without gold test; site 300: friend
        // rooms.
        add_room(kGame, 101, 1, kBoth, 1000, 5000, port_, "topup = '12'");
        add_room(kGame, 102, 1, kBoth, 1000, 5000, port_, "topup = '12'");
        add_room(kGame, 201, 5, 0, 0, 0, port_);
        add_room(kGame, 301, 4, 0, 0, 0, port_);
        add_product("3001", 1, 30);
        add_product("3002", 1, 12);
        words(0xFFFFFFFF, 0xFFFFFFFF);
        set_gold(2000);
        open_lobby(3);  // as from another lobby: no hints after a login
    }
    void TearDown() override {
        get_share_game_room()->stop_server();
        UILoading::ShowLoading(false, "", false);
        class_game_enter::set_room_picker(nullptr);
        if (server_) server_->stop();
        get_share_global_data()->set_config_value("last_pay_time_1001", "0");
        CommandsTest::TearDown();
    }

    // The room the command connected to (0 for none): the room client's
    // record once the server saw the logon, bounded by real time.
    int entered(const std::string& command) {
        get_share_game_room()->stop_server();
        logons_ = 0;
        run(command);
        return connected_room();
    }
    int connected_room() {
        if (!testkit::ticks_until([this] { return logons_ != 0; }, 5000)) return 0;
        const int room = get_share_game_room()->get_room_data().roomid;
        room_code_ = get_share_game_room()->get_room_code();
        get_share_game_room()->stop_server();
        UILoading::ShowLoading(false, "", false);
        return room;
    }
    // Runs a command that must not connect anywhere.
    void run_quietly(const std::string& command) {
        get_share_game_room()->stop_server();
        logons_ = 0;
        const size_t before = server_->peer().accepted_count();
        run(command, 5);
        EXPECT_EQ(server_->peer().accepted_count(), before) << command;
    }
    // The rule text of both rooms of site 100.
    static void site_rule(const std::string& rule) {
        for (struct_room_data& room : get_share_global_data()->room_list) {
            if (room.roomid / 100 == 1) room.rule = rule;
        }
    }
    static struct_broken_guide guide(int grade, const char* base, const char* product, int fail_to_offer) {
        struct_broken_guide g;
        g.grade = grade;
        g.base_product = base;
        g.base_product_gold = 1000000;
        g.product = product;
        g.fail_to_offer = fail_to_offer;
        return g;
    }

    std::unique_ptr<devserver::RoomServer> server_;
    std::atomic<int> logons_{0};
    std::string room_code_;
    int port_ = 0;
};

TEST_F(EnterRoadTest, CodesEnterTheGameASiteOrExactlyOneRoom) {
    struct row {
        const char* command;
        int64_t gold;
        int room;
    };
    const std::vector<row> rows = {
        {"enter:106", 2000, 102},     // first fitting gold site, the picked room
        {"enter:0", 2000, 102},       // the first group's first variant
        {"enter:106100", 2000, 102},  // a site code: a room of the site
        {"enter:106101", 2000, 101},  // a room entry code: exactly that room
        {"enter:106102", 1000, 102},
        {"enter:106201", 0, 201},     // no gold test in kind 5
        {"enter:106200", 0, 0},       // a whole site is entered only of kind 1
        {"fenter:106101", 999999, 101},  // no gold test when forced
        {"fenter:106", 2000, 102},        // a game id goes the ordinary road
        {"enter_friendsite:106|301|888888", 0, 301},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        set_gold(r.gold);
        if (std::string(r.command) == "fenter:106") {
            run(r.command);
            ASSERT_FALSE(tasks_->texts.empty());
            EXPECT_EQ(tasks_->texts.front(), "enter:106");
            continue;
        }
        if (r.room == 0) {
            run_quietly(r.command);
            continue;
        }
        EXPECT_EQ(entered(r.command), r.room);
        EXPECT_EQ(room_code_, std::string(r.command).rfind("enter_friendsite:", 0) == 0 ? "888888" : "");
        EXPECT_TRUE(toasts().empty());
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(EnterRoadTest, WhatCannotBeEnteredDoesNothing) {
    for (const char* command : {"enter:106300", "enter:106301", "enter:106500", "enter:107", "enter:107100",
                                "enter:-106", "enter_friendsite:106|301", "enter_friendsite:107|301|1",
                                "fenter:106500", "fenter:107101"}) {
        SCOPED_TRACE(command);
        run_quietly(command);
        EXPECT_TRUE(toasts().empty());
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(offer_state::offers().empty());
    }
    // No group, or a first group without variants: game 0, which is no game.
    set_items({});
    run_quietly("enter:0");
    set_items({{1, {}}});
    run_quietly("enter:0");
}

TEST_F(EnterRoadTest, GoldAboveTheSiteAsksAndThenEntersTheGameAnew) {
    add_room(kGame, 401, 1, 0, 0, 0, port_);  // a gold site without limits
    set_gold(6000);
    run_quietly("enter:106100");
    std::vector<UIMessageBox*> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->get_message_label()->getString(),
              "您的金币已经超出本房间上限了，快前往高分房间赢取更多金币吧。");
    EXPECT_EQ(shown.front()->get_kind(), 1);
    EXPECT_EQ(shown.front()->get_title(), "提示");
    logons_ = 0;
    tasks_->texts.clear();
    press_box(shown.front()->get_ok());
    // "fenter:106" turns into "enter:106": the first site that takes 6000.
    EXPECT_EQ(connected_room(), 401);
    ASSERT_GE(tasks_->texts.size(), 2u);
    EXPECT_EQ(tasks_->texts[0], "fenter:106");
    EXPECT_EQ(tasks_->texts[1], "enter:106");

    // Cancel leaves it there.
    run_quietly("enter:106100");
    shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    tasks_->texts.clear();
    press_box(shown.front()->get_cancel());
    EXPECT_TRUE(tasks_->texts.empty());
}

TEST_F(EnterRoadTest, GoldBelowTheSiteOffersAQuickTopUp) {
    class_global_data* global = get_share_global_data();
    struct row {
        const char* title;
        std::function<void()> setup;
        std::vector<std::string> offers;
        std::vector<std::string> toasts;
    };
    const std::string today = class_tools::get_current_date();
    const std::vector<row> rows = {
        {"no guide: the product of the site's top-up price", [] {}, {"3002|金币不足|0"}, {}},
        {"guide not failed often enough: its base product",
         [global] { global->broken_guides[0] = guide(0, "4001", "4002", 2); },
         {"4001|金币不足|0"},
         {}},
        {"failed often, paid today: the base product",
         [global, today] {
             global->broken_guides[0] = guide(0, "4001", "4002", 2);
             global->self_user_data.guide_fail_times = 2;
             global->set_config_value("last_pay_time_1001", today);
         },
         {"4001|金币不足|0"},
         {}},
        {"failed often, paid another day: the guide's product",
         [global] {
             global->broken_guides[0] = guide(0, "4001", "4002", 2);
             global->self_user_data.guide_fail_times = 2;
             global->set_config_value("last_pay_time_1001", "20000101");
         },
         {"4002|金币不足|0"},
         {}},
        {"the site's minimum grade lifts a lower grade",
         [global] {
             site_rule("topup = '12' min_grade = 2");
             global->broken_guides[0] = guide(0, "4001", "4002", 2);
             global->broken_guides[2] = guide(2, "4201", "4202", 2);
         },
         {"4201|金币不足|0"},
         {}},
        {"a higher own grade wins",
         [global] {
             site_rule("topup = '12' min_grade = 2");
             global->self_user_data.grade = 3;
             global->broken_guides[2] = guide(2, "4201", "4202", 2);
             global->broken_guides[3] = guide(3, "4301", "4302", 2);
         },
         {"4301|金币不足|0"},
         {}},
        {"game type 3 skips the guide",
         [global] {
             global->game_list[0].type = 3;
             global->broken_guides[0] = guide(0, "4001", "4002", 2);
         },
         {"3002|金币不足|0"},
         {}},
        {"default top-up price 30", [] { site_rule(""); },
         {"3001|金币不足|0"}, {}},
        {"no product of the price", [global] { global->products.clear(); }, {}, {"金币不足"}},
        {"no shop", [] { words(0xFFFFFFFF & ~1024u, 0xFFFFFFFF); }, {}, {"金币不足"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        global->broken_guides.clear();
        global->self_user_data.grade = 0;
        global->self_user_data.guide_fail_times = 0;
        site_rule("topup = '12'");
        global->game_list[0].type = 1;
        global->products.clear();
        add_product("3001", 1, 30);
        add_product("3002", 1, 12);
        // The guides' products, which the offer looks up.
        for (const char* id : {"4001", "4002", "4201", "4202", "4301", "4302"}) add_product(id, 1, 30);
        words(0xFFFFFFFF, 0xFFFFFFFF);
        set_gold(999);
        r.setup();
        run_quietly("enter:106100");
        EXPECT_EQ(offer_state::offers(), r.offers);
        EXPECT_EQ(toasts(), r.toasts);
    }
}

TEST_F(EnterRoadTest, GameWithoutAFittingSiteOffersTheThirtyYuanProduct) {
    class_global_data* global = get_share_global_data();
    set_gold(10);
    add_product("4001", 1, 30);  // the guide's product below
    run_quietly("enter:106");
    EXPECT_EQ(offer_state::offers(), (std::vector<std::string>{"3001|金币不足|0"}));
    global->broken_guides[0] = guide(0, "4001", "4002", 2);
    run_quietly("enter:106");
    EXPECT_EQ(offer_state::offers(), (std::vector<std::string>{"4001|金币不足|0"}));

    // No site 100: the product itself.
    global->room_list.erase(global->room_list.begin(), global->room_list.begin() + 2);
    add_room(kGame, 501, 1, kBoth, 1000, 5000, port_);
    run_quietly("enter:106");
    EXPECT_EQ(offer_state::offers(), (std::vector<std::string>{"3001|金币不足|0"}));

    global->products.clear();
    run_quietly("enter:106");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"金币不足，无法进入游戏"}));
    add_product("3001", 1, 30);
    words(0xFFFFFFFF & ~1024u, 0xFFFFFFFF);
    run_quietly("enter:106");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"金币不足，无法进入游戏"}));
    EXPECT_TRUE(offer_state::offers().empty());
}

TEST_F(EnterRoadTest, OutdatedPackageUpdatesFirstAndTheCommandComesAgain) {
    newest(kGame, 5);
    for (const char* command : {"enter:106", "enter:106101", "enter_friendsite:106|301|888888"}) {
        SCOPED_TRACE(command);
        run_quietly(command);
        UIGameUpdate* update = UIGameUpdate::Instance();
        ASSERT_NE(update, nullptr);
        EXPECT_TRUE(update->isVisible());
        EXPECT_EQ(update->get_game_id(), kGame);
        update->setVisible(false);
    }
    // After a good update the lobby posts the command again.
    tasks_->texts.clear();
    get_share_global_data()->game_versions.clear();  // the package is current now
    layer_->on_update_result(0, "enter:106101");
    engine::testing::advanceFrames(1);
    ASSERT_FALSE(tasks_->texts.empty());
    EXPECT_EQ(tasks_->texts.front(), "enter:106101");
    // The forced enter skips the version check.
    newest(kGame, 5);
    EXPECT_EQ(entered("fenter:106101"), 101);
}

// The whole road with a real update: the bundled package server offers a
// newer package 106, the update popup installs it and the lobby carries out
// the command again, which now connects to the room.
TEST_F(EnterRoadTest, CommandComesAgainAfterARealUpdateAndEnters) {
    const std::filesystem::path data = folder_ / "served";
    std::filesystem::create_directories(data / "packages/106");
    std::ofstream(data / "packages/106/VERSION") << "3";
    std::ofstream(data / "packages/106/main.lua") << "-- game 106\n";
    testkit::sample_web_setup setup;
    setup.server.data_folder = data.string();
    setup.server.api_port = -1;
    setup.server.package_port = 0;
    setup.point_urls = false;
    testkit::sample_web web;
    std::string error;
    ASSERT_TRUE(web.start(setup, error)) << error;
    get_share_global_data()->set_game_download_url(web->package_base());
    newest(kGame, 3);
    ASSERT_EQ(get_share_global_data()->get_local_game_version(kGame), 0);

    get_share_game_room()->stop_server();
    logons_ = 0;
    run("enter:106101");
    testkit::frames_until([this] { return logons_ != 0; }, 20000);
    EXPECT_EQ(get_share_global_data()->get_local_game_version(kGame), 3);
    ASSERT_GT(logons_.load(), 0);
    EXPECT_EQ(get_share_game_room()->get_room_data().roomid, 101);
    EXPECT_NE(std::find(tasks_->texts.begin(), tasks_->texts.end(), "enter:106101"), tasks_->texts.end());
    get_share_game_room()->stop_server();
    get_share_global_data()->set_game_download_url("");
    web.stop();
}

// From the game list: a tap on the game's icon posts "game:", which finds
// its one site and posts "enter:" with the site code, which connects.
TEST_F(EnterRoadTest, TappingTheGameIconEntersItsRoom) {
    class_global_data* global = get_share_global_data();
    set_items({{kGame, {kGame}}, {7, {7}}});
    global->room_list.resize(2);  // site 100 alone
    global->clear_operation();
    global->push_operation(1, 0, 0);
    open_lobby(3);
    const std::vector<UIGameItem*>& items = layer_->game_panel()->get_items();
    ASSERT_FALSE(items.empty());
    get_share_game_room()->stop_server();
    logons_ = 0;
    tasks_->texts.clear();
    press(items.front());
    testkit::frames_until([this] { return logons_ != 0; }, 5000);
    ASSERT_GT(logons_.load(), 0);
    EXPECT_EQ(get_share_game_room()->get_room_data().roomid, 102);
    ASSERT_GE(tasks_->texts.size(), 2u);
    EXPECT_EQ(tasks_->texts[0], "game:106");
    EXPECT_EQ(tasks_->texts[1], "enter:106100");
}

// "friend:" asks the auxiliary server (port of the login server + 1) to look
// up the room number, under the busy overlay.
TEST_F(EnterRoadTest, FriendLooksTheRoomUpOnTheAuxiliaryServer) {
    devserver::AuxServerOptions options;
    options.keepalive_interval_ms = 0;
    devserver::AuxServer aux(options);
    ASSERT_TRUE(aux.start());
    std::mutex mutex;
    std::vector<std::pair<int, std::vector<uint8_t>>> requests;
    aux.set_hook([&](devserver::AuxServer&, devserver::ConnId, int sub, const std::vector<uint8_t>& body) {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back({sub, body});
        return false;
    });
    // No login address is stored: the client's own login host and port.
    class_game_lobby::set_login_hosts("127.0.0.1", aux.port() - 1);
    run("friend:123456");
    UILoading* overlay = UILoading::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    testkit::ticks_until(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return !requests.empty();
        },
        5000);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].first, 10003);
        const std::string body(requests[0].second.begin(), requests[0].second.end());
        EXPECT_NE(body.find(std::string("123456\0", 7)), std::string::npos);  // the number as text
    }
    get_share_game_auxi()->stop();
    aux.stop();
    class_game_lobby::set_login_hosts("", 0);
}

// ---- views ----

class ViewCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Group 1: game 106 with sites 100 and 200; group 2: variants 107
        // and 108 (108 with two sites); group 3: game 109 with one site;
        // group 7: variant 12 with one site.
        set_items({{1, {106}}, {2, {107, 108}}, {3, {109}}, {7, {12}}});
        add_room(106, 101, 1);
        add_room(106, 201, 1);
        add_room(108, 101, 1);
        add_room(108, 201, 1);
        add_room(109, 101, 1);
        add_room(12, 101, 1);
        words(0xFFFFFFFF, 0xFFFFFFFF);
        open_lobby(2);
    }
    struct op {
        int view, a, b;
        bool operator==(const op& o) const { return view == o.view && a == o.a && b == o.b; }
    };
    static std::vector<op> ops() {
        std::vector<op> out;
        class_global_data* global = get_share_global_data();
        std::vector<op> taken;
        op o{0, 0, 0};
        while (global->pop_operation(o.view, o.a, o.b)) taken.push_back(o);
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
            global->push_operation(it->view, it->a, it->b);
            out.push_back(*it);
        }
        return out;
    }
};

TEST_F(ViewCommandsTest, GameAndRuleOpenTheVariantsOrTheSitesOrEnter) {
    ASSERT_EQ(ops(), (std::vector<op>{{1, 0, 0}}));
    run("game:1");  // one variant, two sites: its site list
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {3, 1, 106}}));
    run("game:2");  // two variants: the node with its variants
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {3, 1, 106}, {2, 2, 2}}));
    run("rule:2108");  // a variant with two sites: its site list
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {3, 1, 106}, {2, 2, 2}, {3, 2, 108}}));
    run("game:3");  // one site: straight in
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"enter:109100"}));
    run("rule:7012");  // variant 12 of game 7: game x 1000 + variant
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"enter:12100"}));
    run("rule:2107");  // no site
    run("game:99");
    EXPECT_TRUE(tasks_->texts.empty());
    EXPECT_EQ(ops().size(), 4u);
}

TEST_F(ViewCommandsTest, EmptyStackLeavesAViewZeroEntryBelow) {
    get_share_global_data()->clear_operation();
    run("contest:124");
    EXPECT_EQ(ops(), (std::vector<op>{{0, 0, 0}, {4, 124, 124}}));
    get_share_global_data()->clear_operation();
    run("game:1");
    EXPECT_EQ(ops(), (std::vector<op>{{0, 0, 0}, {3, 1, 106}}));
}

TEST_F(ViewCommandsTest, SwitchClosesThePanelFirstAndRestartsFromHome) {
    UISwitchPanel* panel = layer_->switch_panel();
    ASSERT_NE(panel, nullptr);
    run("game:1");
    panel->setVisible(true);
    run("switch:2", 30);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {2, 2, 2}}));
    run("switch:2");  // already there
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {2, 2, 2}}));
    run("switch:1");
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {3, 1, 106}}));
    run("switch:3");
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"enter:109100"}));

    // Unknown group, or neither gate bit: only the panel closes.
    for (const char* command : {"switch:99", "switch:2"}) {
        SCOPED_TRACE(command);
        words(0xFFFFFFFF & ~32u, 0xFFFFFFFF & ~512u);
        panel->setVisible(true);
        run(command, 30);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {3, 1, 106}}));
    }
    words(0, 512);
    run("switch:2");
    EXPECT_EQ(ops(), (std::vector<op>{{1, 0, 0}, {2, 2, 2}}));
}

}  // namespace
}  // namespace lobby_commands_test
