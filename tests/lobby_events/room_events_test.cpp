// Room notices, the enter box's button and the friend-room look-up against
// the bundled auxiliary server on a free port.
#include <algorithm>
#include <memory>

#include "aux_server.h"
#include "events_fixture.h"
#include "features/activity/UIActivity.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "web/UIGameUpdate.h"

namespace lobby_events_test {
namespace {

// The id and the roomid are the same number here, so a test can name a room by one value in both
// the list and the expected command.
struct_room_data room_record(int game, int room, int mode) {
    struct_room_data r;
    r.id = room;
    r.roomid = room;
    r.gameid = game;
    r.mode = mode;
    r.address = "127.0.0.1";
    r.port = testkit::held_closed_port();  // an entry starts and fails quietly
    return r;
}

class RoomEventsTest : public EventsTest {
protected:
    // The base fixture is set up first, then the records are laid over it. Two rooms belong to
    // game 106, one of mode 1 and one of mode 4, because the tests expect a different retry
    // command for each.
    void SetUp() override {
        EventsTest::SetUp();
        set_items({{106, {106, 7}}});
        get_share_global_data()->room_list = {room_record(106, 101, 1), room_record(106, 401, 4),
                                              room_record(7, 201, 1)};
        // With no version records the games count as up to date, so an entry goes straight through
        // until a test calls outdated().
        get_share_global_data()->game_versions.clear();
    }
    // Both clients are stopped before the server they may be talking to, and the shared records
    // are emptied before the base fixture goes. These records are global, so leftovers would reach
    // the next test.
    void TearDown() override {
        get_share_game_room()->stop_server();
        get_share_game_auxi()->stop();
        class_game_lobby::set_login_hosts("", 0);
        if (aux_) aux_->stop();
        get_share_global_data()->room_list.clear();
        get_share_global_data()->friendsite_list.clear();
        get_share_global_data()->game_versions.clear();
        EventsTest::TearDown();
    }

    // The room client's current room becomes (game, room).
    static void current_room(int game, int room) {
        // Starting sets the room client's room data and stopping ends the attempt. The tests rely
        // on that data outliving the stop.
        get_share_game_room()->start_server(game, room, "");
        get_share_game_room()->stop_server();
    }

    static void outdated(int game) {
        struct_version_data v;
        v.id = game;
        v.version = 5;
        get_share_global_data()->game_versions[game] = v;
    }

    // The command the update popup hands back after a good update (its
    // download itself fails here: no package server), or "" without one;
    // the popup is hidden again.
    static std::string update_command(int game) {
        // A hidden popup, or one for another game, reads as "". Hiding it after each read means a
        // second call can't return the earlier command again.
        UIGameUpdate* popup = UIGameUpdate::Instance();
        if (popup == nullptr || !popup->isVisible() || popup->get_game_id() != game) return "";
        popup->setVisible(false);
        return popup->get_text();
    }
    // The whole text must match. Shown toasts pile up, so a test that checks for absence has to do
    // so first or clear them.
    static bool toasted(const std::string& text) {
        for (const std::string& t : toasts()) {
            if (t == text) return true;
        }
        return false;
    }

    // Stays null except in the look-up test, hence the check in TearDown.
    std::unique_ptr<devserver::AuxServer> aux_;
};

TEST_F(RoomEventsTest, NoticeCodesShowBoxesOrNothing) {
    open_lobby(2);
    struct row {
        int code;
        bool box;
    };
    // Code 0 is the silent one, while the other positive codes and a negative one show a box. Code
    // 2 is left out because it leads to the update popup, tested below.
    for (const row& r : std::vector<row>{{0, false}, {1, true}, {7, true}, {101, true}, {102, true}, {-3, true}}) {
        SCOPED_TRACE(r.code);
        // Boxes of the previous row would otherwise be counted again.
        for (UIMessageBox* b : boxes()) b->removeFromParent();
        layer_->on_room_notice(r.code, "房间已满", 106, 101, "");
        int shown = 0;
        for (UIMessageBox* b : boxes()) {
            if (b->get_message_label()->getString() != "房间已满") continue;
            ++shown;
            EXPECT_EQ(b->get_title(), "提示");
            EXPECT_EQ(b->get_kind(), 0);
        }
        EXPECT_EQ(shown, r.box ? 1 : 0);
    }
}

TEST_F(RoomEventsTest, OutdatedNoticeRetriesTheSiteOrTheFriendRoom) {
    open_lobby(2);
    current_room(106, 101);
    layer_->on_room_notice(2, "", 106, 101, "");
    // Room 101 is retried through its site, the room number rounded down to the hundred: 106 x
    // 1000 + 100 = 106100.
    EXPECT_EQ(update_command(106), "enter:106100");

    current_room(106, 401);
    layer_->on_room_notice(2, "", 106, 401, "654321");
    // A mode 4 room keeps its exact room id and carries the number passed as the notice's last
    // argument.
    EXPECT_EQ(update_command(106), "enter_friendsite:106|401|654321");

    // A one-digit game id: site 200 of game 7 is 7 x 1000 + 200.
    current_room(7, 201);
    layer_->on_room_notice(2, "", 7, 201, "");
    EXPECT_EQ(update_command(7), "enter:7200");

    // A room that is not listed: nothing.
    layer_->on_room_notice(2, "", 106, 999, "");
    EXPECT_EQ(update_command(106), "");
}

TEST_F(RoomEventsTest, StillSeatedCodesReenterThatRoom) {
    open_lobby(2);
    // Room 101 of game 106 gives 106 x 1000 + 100 + 101.
    const char* seated = "您的帐号正在其他房间游戏，请稍后再试...";
    // Starting from another game's room makes the checks below prove that the notice changed it.
    current_room(7, 201);
    // Game and room are passed as 0, so the target can come from the code alone.
    layer_->on_room_notice(106201, "", 0, 0, "");
    EXPECT_FALSE(toasted(seated));
    EXPECT_EQ(get_share_game_room()->get_room_data().gameid, 106);
    EXPECT_EQ(get_share_game_room()->get_room_data().roomid, 101);
    get_share_game_room()->stop_server();

    // A room no longer listed: the toast.
    layer_->on_room_notice(106250, "", 0, 0, "");
    // 106250 stands for room 150 of game 106, which is not in the list.
    EXPECT_TRUE(toasted(seated));

    // An outdated package: the update first, then "fenter" with the room.
    outdated(106);
    layer_->on_room_notice(106201, "", 0, 0, "");
    // The command is 106 x 1000 + 101, without the extra 100 that the notice code carries.
    EXPECT_EQ(update_command(106), "fenter:106101");
}

TEST_F(RoomEventsTest, EnterBoxButtonPostsFenterOrUpdatesFirst) {
    open_lobby(2);
    // Puts one popup in the waiting list, so that finding it empty afterwards means something.
    UIBaseView::insertWaitVisible(UIActivity::Instance(""));
    tasks_->texts.clear();
    layer_->on_btn_messagebox_enter(106101, nullptr);
    EXPECT_TRUE(UIBaseView::wait_visible().empty()) << "the waiting popups are dropped";
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, std::vector<std::string>({"fenter:106101"}));

    tasks_->texts.clear();
    layer_->on_btn_messagebox_enter(106, nullptr);
    engine::testing::advanceFrames(2);
    // The lobby then turns "fenter:" with a game id into "enter:".
    EXPECT_EQ(tasks_->texts, std::vector<std::string>({"fenter:106", "enter:106"}));

    outdated(106);
    tasks_->texts.clear();
    layer_->on_btn_messagebox_enter(106101, nullptr);
    engine::testing::advanceFrames(2);
    // Nothing is posted yet: the command waits in the update popup.
    EXPECT_TRUE(tasks_->texts.empty());
    EXPECT_EQ(update_command(106), "fenter:106101");
}

// The friend games: 106 with scoring kinds 1 and 2.
void friend_games() {
    // Kind 3 is left out on purpose, for the row that asks for a scoring kind the game lacks.
    struct_friendsite site;
    site.id = 106;
    site.name = "比大小";
    site.items[1].kind = 1;
    site.items[2].kind = 2;
    get_share_global_data()->friendsite_list = {site};
}

TEST_F(RoomEventsTest, FriendRoomLookUpAgainstTheAuxiliaryServer) {
    friend_games();
    devserver::AuxServerOptions options;
    options.keepalive_interval_ms = 0;
    options.games = {{106, 401}, {7, 0}};
    aux_ = std::make_unique<devserver::AuxServer>(options);
    ASSERT_TRUE(aux_->start()) << aux_->error();
    // The client is given the login port and reaches the auxiliary server one above it, so a
    // server on 40001 needs 40000 here.
    class_game_lobby::set_login_hosts("127.0.0.1", aux_->port() - 1);
    get_share_global_data()->self_user_data.session = "tok-10001";
    open_lobby(2);

    // A room made on the server, then looked up by its number.
    struct creator : class_auxi_callback {
        std::string text;
        bool done = false;
        void on_auxi_result(int, int, std::string t) override {
            text = t;
            done = true;
        }
    } made;
    // Game 106, variant kind 1, option 1, as the creation popup packs them.
    get_share_game_auxi()->action(101, 10611, "", &made);
    ASSERT_TRUE(testkit::frames_until([&] { return made.done; }));
    Json::Value room;
    ASSERT_TRUE(parse_json_text(made.text, room));
    const int number = room["code"].asInt();

    tasks_->texts.clear();
    get_share_game_auxi()->action(102, number, "", layer_);
    ASSERT_TRUE(testkit::frames_until([&] { return !tasks_->texts.empty(); }));
    EXPECT_EQ(tasks_->texts, std::vector<std::string>({"enter_friendsite:106|401|" + std::to_string(number)}));

    // A number that does not exist: the server's text as a toast.
    UIHinting::clear_shown();
    // Falls back to 999998 if the server happened to give the new room 999999.
    get_share_game_auxi()->action(102, 999999 == number ? 999998 : 999999, "", layer_);
    ASSERT_TRUE(testkit::frames_until([&] { return toasted(devserver::AuxServer::kTextNoRoom); }));
}

TEST_F(RoomEventsTest, LookUpAnswersThatEnterNothing) {
    friend_games();
    open_lobby(2);
    struct row {
        const char* title;
        std::string json;
        std::vector<std::string> toasts;
    };
    const std::vector<row> rows = {
        {"no friend-room record", R"({"gameid":7,"roomid":201,"code":123456,"tallykind":1})",
         {"游戏信息不存在，请核对后再试(2)。"}},
        {"a scoring kind the game lacks", R"({"gameid":106,"roomid":401,"code":123456,"tallykind":3})",
         {"游戏信息不存在，请核对后再试(3)。"}},
        {"kind of the wrong type reads as absent", R"({"gameid":106,"roomid":401,"code":123456,"tallykind":"1"})",
         {"游戏信息不存在，请核对后再试(3)。"}},
        {"a game not listed", R"({"gameid":55,"roomid":1,"code":1,"tallykind":1})", {}},
        {"not JSON", "{gameid", {}},
        {"an array", "[1,2]", {}},
        {"another kind", "", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        UIHinting::clear_shown();
        tasks_->texts.clear();
        // An empty text marks the row that is sent as kind 104 instead of the look-up's 102.
        layer_->on_auxi_result(r.json.empty() ? 104 : 102, 0, r.json);
        engine::testing::advanceFrames(2);
        // Both messages are checked in each row, so the wrong one fails as surely as a missing
        // one.
        for (const std::string& t : {std::string("游戏信息不存在，请核对后再试(2)。"),
                                     std::string("游戏信息不存在，请核对后再试(3)。")}) {
            const bool expected = std::find(r.toasts.begin(), r.toasts.end(), t) != r.toasts.end();
            EXPECT_EQ(toasted(t), expected) << t;
        }
        EXPECT_TRUE(tasks_->texts.empty());
    }
}

}  // namespace
}  // namespace lobby_events_test
