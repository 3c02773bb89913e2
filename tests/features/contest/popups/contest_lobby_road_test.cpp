// Contests end to end from the login: demo1 logs in through the login scene
// (its own login, web, room and push servers on free loopback ports, the
// isolated sample configuration with game 106's rooms on the test's room
// server and the push list naming the test's push server), finds the
// lobby's contest button (game 124 offered, its feature bit on), opens the
// contest view, signs up for the contest that starts when full ("报名成功")
// and enters the started contest's room, the card duel's contest room 601;
// the push server's start notice of the timed contest names that room.
#include <json/json.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/http_client.h"
#include "features/contest/UIContest.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestPush.h"
#include "kit/lobby_popups.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "logon_scene/logon_fixture.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "push_server.h"
#include "room_server.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "web_server.h"

namespace contest_road_test {
namespace {

constexpr int kGame = devserver::RoomServer::kCardDuelGame;
// The sample contests' room: the card duel's contest room, entered by code.
constexpr int kContestRoom = 601;
// The sample contest that starts when full, and the started one demo1 is
// signed up for.
constexpr int kFullContest = 1;
constexpr int kStartedContest = 4;
constexpr size_t kShownContests = 4;

bool read_json(const std::string& path, Json::Value& root) {
    std::ifstream in(path, std::ios::binary);
    Json::CharReaderBuilder reader;
    std::string errors;
    return in && Json::parseFromStream(reader, in, &root, &errors);
}

bool write_json(const std::string& path, const Json::Value& root) {
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    std::ofstream out(path, std::ios::binary);
    out << Json::writeString(writer, root);
    return static_cast<bool>(out);
}

class ContestLobbyRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        // The package configuration's section of this build ("gamehall", "1_1").
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        const std::string data = std::string(HALL_SOURCE_DIR) + "/devserver/data";

        // The bundled web server with its package listener; the client
        // finds its addresses in the configuration the login brings.
        testkit::sample_web_setup web;
        web.server.package_port = 0;
        web.point_urls = false;
        std::string error;
        ASSERT_TRUE(web_.start(web, error)) << error;
        ASSERT_NO_FATAL_FAILURE(install_game_as_updated());

        devserver::RoomServerOptions room;
        ASSERT_TRUE(devserver::RoomServer::bundled_options(data, room, error)) << error;
        room.keepalive_interval_ms = 0;
        room.listeners = {{0, kGame, 2, 50, true}};
        room_ = std::make_unique<devserver::RoomServer>(std::move(room));
        ASSERT_TRUE(room_->start()) << room_->error();

        devserver::PushServerOptions push;
        push.keepalive_interval_ms = 0;
        push_ = std::make_unique<devserver::PushServer>(push);
        ASSERT_TRUE(push_->start()) << push_->error();

        ASSERT_TRUE(testkit::write_isolated_sample_config(options_.config_folder,
                                                          "127.0.0.1:" + std::to_string(web_->api_port()), error))
            << error;
        ASSERT_NO_FATAL_FAILURE(point_config_at_the_servers());
        restart_server(options_);
        devserver::connect_login_accounts(*web_, *server_);
    }
    void TearDown() override {
        get_share_game_room()->stop_server();
        get_share_game_push()->stop_server(true);
        get_share_game_lobby()->stop();
        pump(testkit::web_idle, 5000);
        if (room_) room_->stop();
        if (push_) push_->stop();
        web_.stop();
        LogonTest::TearDown();
    }

    // The sample game's files with the manifest the web server serves, as an
    // update leaves them: the lobby finds the package current.
    void install_game_as_updated() {
        testkit::install_sample_packages(folder_, {"106"});
        std::string manifest;
        ASSERT_TRUE(web_->served("/games/" + std::to_string(kGame) + "/list.xml", manifest));
        std::ofstream out(folder_ + "games/" + std::to_string(kGame) + "/list.xml", std::ios::binary);
        out << manifest;
        ASSERT_TRUE(static_cast<bool>(out));
    }

    // Game 106's rooms on the test's room server, the push list on its push
    // server.
    void point_config_at_the_servers() {
        const std::string gamelist = options_.config_folder + "/2/gamelist.json";
        Json::Value root;
        ASSERT_TRUE(read_json(gamelist, root));
        for (Json::Value& r : root["room"]) {
            if (r["gameid"].asInt() == kGame) r["port"] = room_->port();
        }
        ASSERT_TRUE(write_json(gamelist, root));
        const std::string common = options_.config_folder + "/0/1.json";
        ASSERT_TRUE(read_json(common, root));
        Json::Value entry;
        entry["address"] = "127.0.0.1";
        entry["port"] = push_->port();
        root["pushservices"] = Json::Value(Json::arrayValue);
        root["pushservices"].append(entry);
        ASSERT_TRUE(write_json(common, root));
    }

    // demo1 in the lobby with the after-login hints' popups set aside.
    layer_room* log_in() {
        scene_room* scene = log_in_to_lobby("demo1", "hall-demo-1");
        if (scene == nullptr) return nullptr;
        engine::testing::advance(1.0);
        if (!set_popups_aside()) ADD_FAILURE() << "the lobby never became quiet";
        return scene->get_room_layer();
    }

    // Every popup over the lobby (the real-name form the hints bring, the
    // start notice, the automatic popups of a node) set aside until the
    // lobby is quiet.
    static bool set_popups_aside() { return testkit::set_lobby_popups_aside(kPumpMs); }

    static UIContestItem* row_of(UIContest* view, int id) {
        for (UIContestItem* row : view->get_items()) {
            if (row->get_contest().id == id) return row;
        }
        return nullptr;
    }

    testkit::sample_web web_;
    std::unique_ptr<devserver::RoomServer> room_;
    std::unique_ptr<devserver::PushServer> push_;
};

TEST_F(ContestLobbyRoad, SignsUpInTheContestViewAndEntersTheStartedContest) {
    layer_room* lobby = log_in();
    ASSERT_NE(lobby, nullptr);
    // The push server's start notice of the timed contest, a minute ahead.
    ASSERT_TRUE(pump([this] { return !push_->registrations().empty(); }));
    devserver::PushSample notice;
    notice.sub = 1010;
    notice.ints = {kGame, kContestRoom, 0, 0, 1, 60};
    notice.has_text = true;
    notice.text = "比大小周赛";
    ASSERT_TRUE(push_->push(push_->registrations().back().conn, notice.sub,
                            devserver::PushServer::sample_body(notice)));
    ASSERT_TRUE(pump([] { return UIContestPush::Instance() != nullptr && UIContestPush::Instance()->isVisible(); }));
    EXPECT_EQ(UIContestPush::Instance()->get_game_id(), kGame);
    EXPECT_EQ(UIContestPush::Instance()->get_room_id(), kContestRoom);
    EXPECT_EQ(UIContestPush::Instance()->get_text(), "比大小周赛");
    ASSERT_TRUE(set_popups_aside());

    // Game 124 is offered and the contest bit is on: the button shows and
    // opens lobby view 4.
    UIButtonEx* button = lobby->button("contest");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(shown(button));
    ASSERT_TRUE(engine::testing::tapWidget(button));
    UIContest* view = lobby->contest_panel();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pump([&] { return shown(view) && view->get_items().size() == kShownContests; }))
        << "shown " << shown(view) << ", rows " << view->get_items().size() << ", views "
        << ::testing::PrintToString(shown_views::shown());
    // The view's opening brings the lobby's automatic popups of the node
    // (demo1's growth fund): set aside as well.
    ASSERT_TRUE(set_popups_aside());
    UIContestItem* full = row_of(view, kFullContest);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->get_contest().roomid, kContestRoom);

    ASSERT_TRUE(engine::testing::tapWidget(full->get_sign()));
    UIContestDetails* details = UIContestDetails::Current();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(pump([&] { return details->get_sign()->isVisible(); }));
    UIHinting::clear_shown();
    ASSERT_TRUE(engine::testing::tapWidget(details->get_sign()));
    ASSERT_TRUE(pump([] { return !UIHinting::shown().empty(); }));
    EXPECT_EQ(last_toast(), "报名成功");
    // The view's rows follow the sign-up.
    ASSERT_TRUE(pump([&] {
        UIContestItem* row = row_of(view, kFullContest);
        return row != nullptr && row->get_status().applied;
    }));
    ASSERT_TRUE(set_popups_aside());

    UIContestItem* started = row_of(view, kStartedContest);
    ASSERT_NE(started, nullptr);
    ASSERT_TRUE(shown(started->get_enter()));
    ASSERT_TRUE(engine::testing::tapWidget(started->get_enter()));
    ASSERT_TRUE(pump([] { return running() == "scene_game"; }, 30000)) << "the scene is " << running();
    EXPECT_EQ(get_share_game_room()->get_room_data().gameid, kGame);
    EXPECT_EQ(get_share_game_room()->get_room_data().roomid, kContestRoom);
}

}  // namespace
}  // namespace contest_road_test
