// The table and room functions of the script API, without a game and with
// a game scene running.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "game_test_support.h"

namespace {

using namespace gametest;

// Evaluates script expressions and compares their results as text, first with a bare script engine
// and no game frame, then with a scene whose layer and room supply the answers. Functions that
// return a whole record give JSON, which parse turns into a value; text that does not parse fails
// the test and is shown in the message.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

struct Case {
    const char* expression;
    const char* without_game;
};

// Without a game frame every getter answers its no-game value.
TEST_F(GameScene, WithoutAGameGettersGiveTheirNoGameValues) {
    // Starting the engine directly lets scripts run while no layer registers itself as the game
    // frame.
    ASSERT_TRUE(g()->start_script_engine(kHostGame, layout_, "") != 0);
    ASSERT_EQ(g()->get_game_frame(), nullptr);
    const Case cases[] = {
        {"get_self_chair_id()", "-1"},
        {"get_self_table_id()", "-1"},
        {"switch_to_chair_id(0)", "-1"},
        {"switch_to_view_id(0)", "-1"},
        {"pause_message()", "-1"},
        {"restore_message()", "-1"},
        {"get_game_status()", "-1"},
        {"is_look_mode()", "false"},
        {"is_allow_look()", "false"},
        {"get_user_data(0)", ""},
        {"get_user_data(8)", ""},
        {"get_user_data(-1)", ""},
        {"get_user_data_by_user_id(5)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.without_game);
    }
    // The setter still runs without a script error, but the 3 is kept nowhere: the getter goes on
    // answering -1.
    EXPECT_TRUE(run("set_game_status(3)"));
    EXPECT_EQ(eval("get_game_status()"), "-1");
    const Json::Value game = parse(eval("get_game_data()"));
    EXPECT_EQ(game["game_id"].asInt(), 0);
    EXPECT_EQ(game["game_name"].asString(), "");
    const Json::Value room = parse(eval("get_room_data()"));
    // Asserted before the loop, which would pass without checking anything on an empty record.
    ASSERT_EQ(room.size(), 20u);
    for (const std::string& key : room.getMemberNames()) {
        SCOPED_TRACE(key);
        if (room[key].isString()) {
            EXPECT_EQ(room[key].asString(), "");
        } else {
            EXPECT_EQ(room[key].asInt(), 0);
        }
    }
}

TEST_F(GameScene, InAGameTheLayerAndTheRoomAnswer) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(eval("get_game_status()"), "0");
    // The status is written by the script and read back both ways, through the script getter and
    // from the layer itself, so both must share one value.
    ASSERT_TRUE(run("set_game_status(3)"));
    EXPECT_EQ(eval("get_game_status()"), "3");
    EXPECT_EQ(scene->get_game_layer()->get_game_status(), 3);
    EXPECT_EQ(eval("get_self_chair_id()"), "-1");  // no table info yet
    EXPECT_EQ(eval("is_look_mode()"), "false");

    // The pause count goes up and never below 0.
    EXPECT_EQ(eval("pause_message()"), "1");
    // Each call answers with the count after its change. Without a game the same calls gave -1, so
    // a 0 here is a real count.
    EXPECT_EQ(eval("pause_message()"), "2");
    EXPECT_EQ(eval("restore_message()"), "1");
    EXPECT_EQ(eval("restore_message()"), "0");
    EXPECT_EQ(eval("restore_message()"), "0");

    // The room's own data is the reference for the record; the script sees the fields under other
    // names, such as roomid as room_id.
    const struct_room_data room = get_share_game_room()->get_room_data();
    const Json::Value record = parse(eval("get_room_data()"));
    EXPECT_EQ(record["room_id"].asInt(), room.roomid);
    EXPECT_EQ(record["room_name"].asString(), room.name);
    EXPECT_EQ(record["chair_count"].asInt(), room.chaircount);
}

}  // namespace
