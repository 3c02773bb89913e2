// Fixture of the lobby's task-command tests: the lobby fixture (virtual
// time, package 7000, a lobby scene) with the desktop Java host started once
// per process and its call log cleared per test, the call logs of the
// popups cleared, and helpers to run a command and read what it did.
#pragma once

#include <string>
#include <vector>

#include "kit/offer_state.h"
#include "core/class_global_data.h"
#include "engine/jni_helper.h"
#include "jni/bridge_test_support.h"
#include "kit/closed_port.h"
#include "kit/java_host.h"
#include "kit/shown_views.h"
#include "lobby/lobby_fixture.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

namespace lobby_commands_test {

using testkit::java_host_running;

class CommandsTest : public lobby_test::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        if (java_host_running()) bridge_test::sandbox_reset();
        UIHinting::clear_shown();
        shown_views::clear();
        offer_state::clear();
        clear_records();
        class_global_data* global = get_share_global_data();
        global->self_user_data.user_id = 1001;
        global->self_user_data.grade = 0;
        global->self_user_data.guide_fail_times = 0;
        global->self_user_data.user_right = 0;
    }
    void TearDown() override {
        clear_records();
        get_share_global_data()->url_map.clear();
        LobbyTest::TearDown();
    }
    // The records the commands read, emptied.
    static void clear_records() {
        class_global_data* global = get_share_global_data();
        global->products.clear();
        global->room_list.clear();
        global->broken_guides.clear();
        global->game_versions.clear();
        global->prop_map.clear();
    }

    // Runs one command in the lobby and lets the frames after it pass.
    void run(const std::string& command, int frames = 2) {
        shown_views::clear();
        offer_state::clear();
        UIHinting::clear_shown();
        tasks_->texts.clear();
        layer_->do_task(command);
        engine::testing::advanceFrames(frames);
    }

    static void words(uint32_t module, uint32_t module2) {
        get_share_global_data()->set_server_words(0, module, module2, 0);
    }

    // The recorded popup calls without the bugle's and the views' own.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const std::string& call : shown_views::screen()) {
            if (call.rfind("UIBugle: ", 0) == 0 || call.rfind("UIContest: ", 0) == 0) continue;
            out.push_back(call);
        }
        return out;
    }
    static std::vector<std::string> toasts() { return testkit::toast_texts(); }
    // The host methods called, without the bridge-version queries.
    static std::vector<std::vector<std::string>> host_calls() {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (!call.empty() && call[0] != "get_plugin_version") out.push_back(call);
        }
        return out;
    }

    // The open message boxes, oldest first.
    static std::vector<UIMessageBox*> boxes() {
        std::vector<UIMessageBox*> out;
        for (UIBaseView* view : UIBaseView::live_views()) {
            auto* box = dynamic_cast<UIMessageBox*>(view);
            if (box != nullptr && box->isVisible()) out.push_back(box);
        }
        return out;
    }
    // Presses a box's button and lets its closing animation end.
    static void press_box(UIButtonEx* button) {
        press(button);
        engine::testing::advance(0.5);
    }

    // A game of the game list with its record (type 1 unless given).
    static void add_game(int id, int type = 1) {
        struct_game_data game;
        game.id = id;
        game.name = "游戏" + std::to_string(id);
        game.type = type;
        get_share_global_data()->game_list.push_back(game);
    }
    // A room of a game: mode 1 gold rooms, 4 friend rooms, 5 no gold test.
    static void add_room(int game, int room, int mode, int limit = 0, int mingold = 0, int maxgold = 0,
                         int port = testkit::held_closed_port(), const std::string& rule = "") {
        struct_room_data r;
        r.id = room;
        r.roomid = room;
        r.gameid = game;
        r.address = "127.0.0.1";
        r.port = port;
        r.mode = mode;
        r.limit = limit;
        r.mingold = mingold;
        r.maxgold = maxgold;
        r.rule = rule;
        r.chaircount = 2;
        get_share_global_data()->room_list.push_back(r);
    }
    static void add_product(const std::string& id, int type, int price) {
        struct_product_data p;
        p.id = id;
        p.alias = "alias" + id;
        p.type = type;
        p.price = price;
        get_share_global_data()->products.push_back(p);
    }
    static void set_gold(int64_t gold) {
        struct_prop_info info;
        info.id = 1;
        info.value = gold;
        get_share_global_data()->prop_map[1] = info;
    }
};

}  // namespace lobby_commands_test
