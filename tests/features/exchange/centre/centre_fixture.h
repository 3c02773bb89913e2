// Fixture of the exchange-centre tests: the treasure-hunt fixture's scene
// and local web server, the web exchange list, the module words, and the
// bundled action server for the centre's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "action_server.h"
#include "features/exchange/treasure/treasure_fixture.h"
#include "features/exchange/UIExchange.h"
#include "net/class_game_action.h"
#include "web/class_global_web_data.h"

namespace exchange_centre_test {

class CentreTest : public exchange_treasure_test::TreasureTest {
protected:
    void SetUp() override {
        TreasureTest::SetUp();
        g()->set_local_module();
        g()->set_server_words(0, 0, 0, 0);
        web()->exchange_list.clear();
        // The periods of the activity page's row: none unless a test serves some.
        http_.serve("/loot", exchange_treasure_test::reply_of({}));
    }
    void TearDown() override {
        get_share_game_action()->stop_server();
        get_share_game_action()->clear_queue();
        if (action_) action_->stop();
        web()->exchange_list.clear();
        g()->set_server_words(0, 0, 0, 0);
        g()->set_feedback_address("");
        TreasureTest::TearDown();
    }
    static class_global_web_data* web() { return get_share_global_web_data(); }

    static struct_exchange_data prize(int id, int show_type, std::map<int, int> cost = {{2, 10}}) {
        struct_exchange_data p;
        p.id = id;
        p.show_type = show_type;
        p.logo = 1012;
        p.name = "奖品" + std::to_string(id);
        p.cost_config = std::move(cost);
        return p;
    }

    void start_action_server() {
        devserver::ActionServerOptions options;
        options.keepalive_interval_ms = 0;
        action_ = std::make_unique<devserver::ActionServer>(options);
        ASSERT_TRUE(action_->start()) << action_->error();
        g()->set_action_address("127.0.0.1", action_->port());
        get_share_game_action()->clear_queue();
        get_share_game_action()->start_server();
        ASSERT_TRUE(testkit::frames_until([] { return get_share_game_action()->is_connected(); }));
    }
    // "TEXT json" of every "QNShowExchange" the server saw.
    std::vector<std::string> exchange_events() {
        const std::string marker = "marker" + std::to_string(++markers_);
        get_share_game_action()->send_event(marker, "", "");
        EXPECT_TRUE(testkit::frames_until([&] {
            for (const devserver::ActionEvent& e : action_->events()) {
                if (e.name == marker) return true;
            }
            return false;
        }));
        std::vector<std::string> out;
        for (const devserver::ActionEvent& e : action_->events()) {
            if (e.name == "QNShowExchange") out.push_back(e.text + " " + e.json);
        }
        return out;
    }

    std::unique_ptr<devserver::ActionServer> action_;
    int markers_ = 0;
};

}  // namespace exchange_centre_test
