// Shared fixture of the friend-room popup tests: the widget-kit scene
// (virtual clock, sample package 7000, a main layer), a small game list with
// friend-room entries, the bundled auxiliary server on a free loopback port
// whose hook records every request, and readers of what the popups show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aux_server.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/value.h"
#include "kit/closed_port.h"
#include "kit/polling.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui_kit/kit_fixture.h"

namespace friends_test {

using strings = std::vector<std::string>;

constexpr int kGame = 102;
constexpr int kGameRoom = 401;
constexpr int kOtherGame = 101;  // in the list, without a friend-room entry
constexpr int kUser = 5001;

// Records the texts posted with "MSG_DO_TASK".
class task_log : public engine::Ref {
public:
    task_log() { get_share_game_observer()->insert_listener(this, &task_log::on_task, "MSG_DO_TASK"); }
    ~task_log() override { get_share_game_observer()->delete_listener(this, "MSG_DO_TASK"); }
    void on_task(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        texts.push_back(text != nullptr ? text->getString() : "(none)");
    }
    strings texts;
};

inline struct_friendsite friend_entry(int game, const std::string& name, std::vector<std::pair<int, std::string>> kinds) {
    struct_friendsite site;
    site.id = game;
    site.name = name;
    for (const auto& [kind, variant] : kinds) {
        struct_friendsite_item item;
        item.kind = kind;
        item.name = variant;
        site.items[kind] = item;
    }
    return site;
}

class FriendsTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        get_share_game_auxi()->stop();
        // Without a server of its own a test's requests meet a closed
        // loopback port (the auxiliary server is the login port + 1).
        class_game_lobby::set_login_hosts("127.0.0.1", testkit::held_closed_port() - 1);
        class_global_data* global = g();
        global->self_user_data = struct_global_user_data();
        global->self_user_data.user_id = kUser;
        global->self_user_data.session = "tok-5001";
        global->self_user_data.nickname = "自己";
        global->game_list = {{kGame, "斗地主", "", 0}, {kOtherGame, "麻将", "", 0}};
        struct_game_item group;
        group.id = 1;
        group.list = {kGame, kOtherGame};
        global->game_items = {group};
        global->friendsite_list = {friend_entry(kGame, "好友斗地主", {{1, "经典场"}, {2, "癞子场"}})};
        UIHinting::clear_shown();
    }
    void TearDown() override {
        get_share_game_auxi()->stop();
        class_game_lobby::set_login_hosts("", 0);
        if (server_) server_->stop();
        class_global_data* global = g();
        global->game_list.clear();
        global->game_items.clear();
        global->friendsite_list.clear();
        KitTest::TearDown();
    }
    static class_global_data* g() { return get_share_global_data(); }
    static strings toasts() { return testkit::toast_texts(); }
    static bool overlay_shown() {
        UILoading* loading = UILoading::Instance();
        return loading != nullptr && loading->isVisible();
    }
    static bool tap(engine::ui::Widget* widget) { return engine::testing::tapWidget(widget); }

    // The auxiliary server on a free port with the login one port below it;
    // every request's sub command and body is kept, and the server answers
    // unless hold is set.
    devserver::AuxServer& start_server() {
        devserver::AuxServerOptions options;
        options.keepalive_interval_ms = 0;
        options.games = {{kGame, kGameRoom}, {104, 402}};
        server_ = std::make_unique<devserver::AuxServer>(options);
        EXPECT_TRUE(server_->start()) << server_->error();
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port() - 1);
        auto seen = seen_;
        auto hold = hold_;
        server_->set_hook([seen, hold](devserver::AuxServer& s, devserver::ConnId c, int sub,
                                       const std::vector<uint8_t>& body) {
            {
                std::lock_guard<std::mutex> lock(seen->mu);
                seen->requests.push_back({sub, body});
            }
            if (!*hold) s.answer(c, sub, body);
            return true;
        });
        return *server_;
    }
    struct request {
        int sub = 0;
        std::vector<uint8_t> body;
    };
    struct request_log {
        std::mutex mu;
        std::vector<request> requests;
    };
    std::vector<request> requests() {
        std::lock_guard<std::mutex> lock(seen_->mu);
        return seen_->requests;
    }
    // The decimal texts of the look-ups sent (char[12] at 56).
    strings lookups() {
        strings out;
        for (const request& r : requests()) {
            if (r.sub != auxi_commands::kSubLookup || r.body.size() < 68) continue;
            out.emplace_back(reinterpret_cast<const char*>(r.body.data() + 56));
        }
        return out;
    }
    // Frames until the auxiliary client has no request running.
    static bool settle_auxi() {
        return testkit::frames_until([] { return get_share_game_auxi()->get_kind() == 0; }, 5000);
    }

    std::unique_ptr<devserver::AuxServer> server_;
    std::shared_ptr<request_log> seen_ = std::make_shared<request_log>();
    std::shared_ptr<bool> hold_ = std::make_shared<bool>(false);
};

}  // namespace friends_test
