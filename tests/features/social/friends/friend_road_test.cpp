// Friend rooms end to end: demo1 logs in through the login scene (its own
// login, auxiliary and room servers on free loopback ports, the isolated
// sample configuration with game 106's rooms on the test's room server),
// opens the friend-room panel from the lobby and
// - creates a room of game 106: the auxiliary server opens it and the lobby
//   takes the player into the card duel's friend room with its number;
// - joins a room demo2 opened by typing its number: the info popup names
//   demo2, and its OK takes the player into that room.
// The room server lets a room number in only while the auxiliary server
// holds that room open.
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "aux_server.h"
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/social/UIFriendSiteRulePanel.h"
#include "kit/popup_fixture.h"
#include "logon_scene/logon_fixture.h"
#include "net/class_game_auxi.h"
#include "net/class_game_room.h"
#include "room_server.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "web_server.h"

namespace friends_test {
namespace {

constexpr int kGame = devserver::RoomServer::kCardDuelGame;
constexpr int kFriendRoom = 401;
constexpr int kDemo2 = 10002;
// Ports tried for the login server one below a free auxiliary port.
constexpr int kPortTries = 20;

class FriendRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(install_game_as_updated());
        // The package configuration's section of this build ("gamehall", "1_1").
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        const std::string data = std::string(HALL_SOURCE_DIR) + "/devserver/data";

        devserver::RoomServerOptions room;
        std::string error;
        ASSERT_TRUE(devserver::RoomServer::bundled_options(data, room, error)) << error;
        room.keepalive_interval_ms = 0;
        room.listeners = {{0, kGame, 2, 50, true}};
        room.friend_room_check = [this](int32_t game, const std::string& code) {
            return aux_ != nullptr && aux_->has_room(game, code);
        };
        room_ = std::make_unique<devserver::RoomServer>(std::move(room));
        ASSERT_TRUE(room_->start()) << room_->error();
        ASSERT_NO_FATAL_FAILURE(move_game_rooms_to(room_->port()));

        // The auxiliary server answers one port above the login server.
        devserver::AuxServerOptions aux;
        ASSERT_TRUE(devserver::AuxServer::bundled_options(data, aux, error)) << error;
        aux.port = 0;
        aux.keepalive_interval_ms = 0;
        for (int i = 0; i < kPortTries && aux_ == nullptr; ++i) login_paired(aux);
        ASSERT_NE(aux_, nullptr) << "no free pair of ports for the login and auxiliary servers";
    }
    void TearDown() override {
        get_share_game_room()->stop_server();
        get_share_game_auxi()->stop();
        if (room_) room_->stop();
        LogonTest::TearDown();
        if (aux_) aux_->stop();
    }

    // The sample game's files with the manifest the bundled web server
    // serves, as an update leaves them: the lobby finds the package current.
    void install_game_as_updated() {
        testkit::install_sample_packages(folder_, {"106"});
        testkit::sample_web_setup setup;
        setup.server.api_port = -1;
        setup.server.package_port = 0;
        setup.point_urls = false;
        testkit::sample_web server;
        std::string error;
        ASSERT_TRUE(server.start(setup, error)) << error;
        std::string manifest;
        ASSERT_TRUE(server->served("/games/" + std::to_string(kGame) + "/list.xml", manifest));
        server.stop();
        std::ofstream out(folder_ + "games/" + std::to_string(kGame) + "/list.xml", std::ios::binary);
        out << manifest;
        ASSERT_TRUE(static_cast<bool>(out));
    }

    // The isolated configuration's rooms of game 106 on this port.
    void move_game_rooms_to(int port) {
        const std::string path = options_.config_folder + "/2/gamelist.json";
        Json::Value root;
        {
            std::ifstream in(path, std::ios::binary);
            Json::CharReaderBuilder reader;
            std::string errors;
            ASSERT_TRUE(Json::parseFromStream(reader, in, &root, &errors)) << errors;
        }
        for (Json::Value& r : root["room"]) {
            if (r["gameid"].asInt() == kGame) r["port"] = port;
        }
        Json::StreamWriterBuilder writer;
        writer["emitUTF8"] = true;
        std::ofstream out(path, std::ios::binary);
        out << Json::writeString(writer, root);
        ASSERT_TRUE(static_cast<bool>(out));
    }

    // An auxiliary server on a free port and the login server one below it;
    // false (neither kept) when that port is taken.
    bool login_paired(const devserver::AuxServerOptions& options) {
        auto aux = std::make_unique<devserver::AuxServer>(options);
        if (!aux->start()) return false;
        devserver::LoginServerOptions login = options_;
        login.port = static_cast<uint16_t>(aux->port() - 1);
        auto server = std::make_unique<devserver::LoginServer>(login);
        if (!server->start()) {
            aux->stop();
            return false;
        }
        if (server_) server_->stop();
        server_ = std::move(server);
        options_ = login;
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port());
        g()->set_lobby_address("127.0.0.1", server_->port());
        aux_ = std::move(aux);
        return true;
    }

    // demo1 in the lobby with the after-login hints' popups set aside.
    layer_room* log_in() {
        scene_room* scene = log_in_to_lobby("demo1", "hall-demo-1");
        if (scene == nullptr) return nullptr;
        engine::testing::advance(1.0);
        return scene->get_room_layer();
    }

    // In the game's scene, with the room client's number.
    bool at_the_table(const std::string& number) {
        const bool entered = pump([] { return running() == "scene_game"; }, 30000);
        EXPECT_TRUE(entered) << "the scene is " << running();
        EXPECT_EQ(get_share_game_room()->get_room_code(), number);
        EXPECT_EQ(get_share_game_room()->get_room_data().roomid, kFriendRoom);
        return entered;
    }

    std::unique_ptr<devserver::AuxServer> aux_;
    std::unique_ptr<devserver::RoomServer> room_;
};

TEST_F(FriendRoad, ACreatedRoomIsEnteredWithItsNumber) {
    layer_room* lobby = log_in();
    ASSERT_NE(lobby, nullptr);
    lobby->do_task("create:106");
    engine::testing::advance(0.5);
    UIFriendSitePanel* panel = UIFriendSitePanel::Instance();
    ASSERT_TRUE(panel != nullptr && panel->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(panel->get_create()));
    engine::testing::advance(0.5);
    UIFriendSiteCreatePanel* create = UIFriendSiteCreatePanel::Instance();
    ASSERT_TRUE(create != nullptr && create->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(create->get_rule()->get_ok()));
    ASSERT_TRUE(pump([this] { return aux_->rooms().size() == 1; }));
    const devserver::AuxRoom made = aux_->rooms()[0];
    EXPECT_EQ(made.gameid, kGame);
    EXPECT_EQ(made.creator, static_cast<int32_t>(g()->self_user_data.user_id));
    EXPECT_EQ(made.nickname, "演示玩家一");
    at_the_table(made.number);
}

TEST_F(FriendRoad, AnotherPlayersRoomIsJoinedByItsNumber) {
    devserver::AuxRoom seeded;
    seeded.number = "135246";
    seeded.gameid = kGame;
    seeded.roomid = kFriendRoom;
    seeded.tallykind = 1;
    seeded.creator = kDemo2;
    aux_->seed_room(seeded);
    layer_room* lobby = log_in();
    ASSERT_NE(lobby, nullptr);
    lobby->do_task("create:106");
    engine::testing::advance(0.5);
    UIFriendSitePanel* panel = UIFriendSitePanel::Instance();
    ASSERT_TRUE(panel != nullptr && panel->isVisible());
    for (char key : std::string("135246")) ASSERT_TRUE(engine::testing::tapWidget(panel->get_key(key - '0')));
    ASSERT_TRUE(pump([] {
        UIFriendSiteInfoPanel* info = UIFriendSiteInfoPanel::Instance();
        return info != nullptr && info->isVisible();
    }));
    engine::testing::advance(0.5);
    UIFriendSiteInfoPanel* info = UIFriendSiteInfoPanel::Instance();
    EXPECT_EQ(info->get_nickname()->getText(), "演示玩家二");
    EXPECT_EQ(info->get_name()->getText(), "比大小");
    ASSERT_TRUE(engine::testing::tapWidget(info->get_ok()));
    at_the_table("135246");
}

// A number the auxiliary server does not hold open is not let in.
TEST_F(FriendRoad, ARoomNumberNoLongerOpenIsRefusedByTheRoom) {
    layer_room* lobby = log_in();
    ASSERT_NE(lobby, nullptr);
    UIHinting::clear_shown();
    lobby->do_task("enter_friendsite:106|401|999999");
    ASSERT_TRUE(pump([] {
        for (const auto& shown : UIHinting::shown()) {
            if (shown.text == devserver::RoomServer::kTextNoFriendRoom) return true;
        }
        return !logon_test::LogonTest::boxes().empty();
    }));
    EXPECT_EQ(running(), "scene_room");
}

}  // namespace
}  // namespace friends_test
