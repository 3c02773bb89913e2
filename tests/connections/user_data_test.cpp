// The refresh of the own values and props against a local HTTP server, the
// head-picture addresses and the predicate of pushed actions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "connections_test_support.h"
#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "kit/http_test_server.h"

namespace {

// Records the bus messages of the refresh in arrival order.
class MessageRecorder : public engine::Ref {
public:
    // The handlers ignore their argument and note just the kind of message, so a test can compare
    // the whole sequence, order included.
    MessageRecorder() {
        get_share_game_observer()->insert_listener(this, &MessageRecorder::on_prop, "MSG_PROP_HAS_CHANGED");
        get_share_game_observer()->insert_listener(this, &MessageRecorder::on_self, "MSG_UPDATE_SELF_DATA");
    }
    // The observer was given this object's address, so both entries must be removed before the
    // recorder goes away at the end of its scope.
    ~MessageRecorder() override {
        get_share_game_observer()->delete_listener(this, "MSG_PROP_HAS_CHANGED");
        get_share_game_observer()->delete_listener(this, "MSG_UPDATE_SELF_DATA");
    }
    void on_prop(engine::Ref*) { names.push_back("prop"); }
    void on_self(engine::Ref*) { names.push_back("self"); }
    std::vector<std::string> names;
};

class UserData : public conntest::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        ASSERT_TRUE(http_.started()) << http_.error();
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->noble_table.clear();
        g()->self_user_data = struct_global_user_data();
        g()->url_map[web_api::kUserProps] = http_.url("/props") + "?min={MINID}&max={MAXID}&user={USERID}";
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    void TearDown() override {
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->noble_table.clear();
        g()->url_map.clear();
        g()->self_user_data = struct_global_user_data();
        http_.stop();
        ConnectionTest::TearDown();
    }

    // One refresh answered with body; returns the messages posted.
    std::vector<std::string> refresh(const std::string& body, int status = 200) {
        MessageRecorder recorder;
        const size_t before = http_.hits("/props");
        http_.serve("/props", body, "application/json", status);
        g()->request_user_data();
        EXPECT_TRUE(http_.waitForHits("/props", before + 1));
        EXPECT_TRUE(testkit::queued_ticks_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }));
        for (int i = 0; i < 5; ++i) tick();
        return recorder.names;
    }

    testkit::HttpTestServer http_;
};

using names_t = std::vector<std::string>;

// Shows that the id range is fixed at 0 to 1000000, while the user id is taken from the current
// user data.
TEST_F(UserData, TheRequestFillsTheIdRangeAndTheCommonPlaceholders) {
    g()->self_user_data.user_id = 777;
    refresh(R"({"rescode":1,"resdata":{"lists":[]}})");
    ASSERT_EQ(http_.requests("/props").size(), 1u);
    EXPECT_EQ(http_.requests("/props")[0].query, "min=0&max=1000000&user=777");
}

TEST_F(UserData, RepliesAsOneTable) {
    // When messages is empty, the after column is not used: the map is then compared with before,
    // since a rejected reply must change nothing.
    struct row {
        const char* what;
        std::map<uint32_t, int64_t> before;  // prop id -> value
        bool named_1200;
        std::string body;
        names_t messages;
        std::map<uint32_t, int64_t> after;  // expected entries (others absent)
    };
    auto lists = [](const std::string& elements) {
        return std::string(R"({"rescode":1,"resmsg":"ok","resdata":{"lists":[)") + elements + "]}}";
    };
    // Builds one list element. With the default times of 0 and 0 the entry counts as valid and is
    // stored.
    auto el = [](uint32_t id, int64_t value, int64_t start = 0, int64_t end = 0) {
        return "{\"propid\":" + std::to_string(id) + ",\"value\":" + std::to_string(value) +
               ",\"starttime\":" + std::to_string(start) + ",\"endtime\":" + std::to_string(end) + "}";
    };
    // "self" is posted once for a reply whose lists is an array, even an empty one; a reply
    // rejected as a whole posts nothing. "prop" comes before it and depends on the entry: a new
    // 1200, 1201 or 200001 posts it, a new 1600 does not. For a known 1200 the value must rise and
    // the prop must have a name. The id 5000000000 is above 4294967295, the largest 32-bit id, and
    // is skipped like the other bad elements.
    const row rows[] = {
        {"empty list", {}, false, lists(""), {"self"}, {}},
        {"no lists", {}, false, R"({"rescode":1,"resdata":{}})", {}, {}},
        {"rescode 0", {}, false, R"({"rescode":0,"resdata":{"lists":[)" + el(1200, 1) + "]}}", {}, {}},
        {"not JSON", {}, false, "<html>", {}, {}},
        {"resdata not an object", {}, false, R"({"rescode":1,"resdata":[1]})", {}, {}},
        {"lists not an array", {}, false, R"({"rescode":1,"resdata":{"lists":{"a":1}}})", {}, {}},
        {"new 1200 without a name", {}, false, lists(el(1200, 1)), {"prop", "self"}, {{1200, 1}}},
        {"1200 rises, named", {{1200, 2}}, true, lists(el(1200, 3)), {"prop", "self"}, {{1200, 3}}},
        {"1200 rises, no name", {{1200, 2}}, false, lists(el(1200, 3)), {"self"}, {{1200, 3}}},
        {"1200 falls, named", {{1200, 3}}, true, lists(el(1200, 2)), {"self"}, {{1200, 2}}},
        {"new 1600", {}, false, lists(el(1600, 5)), {"self"}, {{1600, 5}}},
        {"new group prop 200001", {}, false, lists(el(200001, 5)), {"prop", "self"}, {{200001, 5}}},
        {"start after end is not stored", {}, false, lists(el(1600, 5, 100, 0) + "," + el(1601, 6, 0, 0)),
         {"self"}, {{1601, 6}}},
        {"entries missing from the reply stay", {{5, 9}}, false, lists(el(1600, 5)), {"self"}, {{5, 9}, {1600, 5}}},
        {"bad elements are skipped, the rest stored",
         {},
         false,
         lists("\"text\",[1]," + std::string(R"({"propid":"a","value":1,"starttime":0,"endtime":0},)") +
               R"({"propid":1300,"value":{},"starttime":0,"endtime":0},)" +
               R"({"propid":5000000000,"value":1,"starttime":0,"endtime":0},)" + el(1201, 4)),
         {"prop", "self"},
         {{1201, 4}}},
    };
    // The rows share one global map and one server, so each row first replaces the props and
    // descriptions left by the row before.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        for (const auto& e : r.before) g()->prop_map[e.first] = {e.first, e.second, 0, 0};
        g()->prop_describes.clear();
        // A description with a name is what separates the two rows where 1200 rises from 2 to 3:
        // with it "prop" is posted, without it just "self".
        if (r.named_1200) {
            struct_prop_describe d;
            d.id = 1200;
            d.name = "道具";
            g()->prop_describes[1200] = d;
        }
        EXPECT_EQ(refresh(r.body), r.messages);
        // Reduces the map to id and value, so that the start and end times do not take part in the
        // comparison.
        std::map<uint32_t, int64_t> after;
        for (const auto& e : g()->prop_map) after[e.first] = e.second.value;
        if (r.messages.empty()) {
            std::map<uint32_t, int64_t> unchanged(r.before.begin(), r.before.end());
            EXPECT_EQ(after, unchanged);
        } else {
            EXPECT_EQ(after, r.after);
        }
    }
}

TEST_F(UserData, AFailedTransferChangesNothing) {
    g()->prop_map[1200] = {1200, 2, 0, 0};
    http_.stop();
    MessageRecorder recorder;
    g()->request_user_data();
    EXPECT_TRUE(testkit::queued_ticks_until(
        [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }));
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_TRUE(recorder.names.empty());
    EXPECT_EQ(g()->prop_map.size(), 1u);
}

TEST_F(UserData, AReplyLandingAfterALaterOnesIsDropped) {
    // Two refreshes: the first one's reply carries 60 ingots (before a
    // purchase), the second one's 0 (after it). The server tells them apart
    // by the address each was sent to, never by the order in which they
    // reach it, and holds one reply back until the other has been applied.
    // Only the order of sending decides: the older reply landing last is
    // dropped, the newer one landing last is applied.
    struct row {
        const char* name;
        int held;                // the refresh whose reply lands last
        int64_t after_first;     // ingots once the other reply has landed
    };
    const row rows[] = {
        {"the older reply lands last", 1, 0},
        {"the newer reply lands last", 2, 60},
    };
    const std::string address = http_.url("/props") + "?min={MINID}&max={MAXID}&user={USERID}&call=";
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        g()->prop_map.clear();
        struct gate {
            std::mutex mutex;
            std::condition_variable opened;
            bool open = false;
        };
        auto held = std::make_shared<gate>();
        const int held_call = r.held;
        http_.route("GET", "/props", [held, held_call](const httplib::Request& request, httplib::Response& response) {
            const std::string call = request.get_param_value("call");
            if (call == std::to_string(held_call)) {
                std::unique_lock<std::mutex> lock(held->mutex);
                held->opened.wait_for(lock, std::chrono::seconds(20), [&] { return held->open; });
            }
            const int ingots = call == "1" ? 60 : 0;
            response.set_content(R"({"rescode":1,"resdata":{"lists":[{"propid":2,"value":)" +
                                     std::to_string(ingots) + R"(,"starttime":0,"endtime":0}]}})",
                                 "application/json");
        });
        const size_t before = http_.hits("/props");
        g()->url_map[web_api::kUserProps] = address + "1";
        g()->request_user_data();
        g()->url_map[web_api::kUserProps] = address + "2";
        g()->request_user_data();
        ASSERT_TRUE(http_.waitForHits("/props", before + 2));
        ASSERT_TRUE(testkit::queued_ticks_until([] { return get_share_global_data()->prop_map.count(2) == 1; }));
        EXPECT_EQ(g()->get_self_ingot(), r.after_first);
        {
            std::lock_guard<std::mutex> lock(held->mutex);
            held->open = true;
        }
        held->opened.notify_all();
        ASSERT_TRUE(testkit::queued_ticks_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }));
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_EQ(g()->get_self_ingot(), 0);
    }

    // A later refresh is applied again.
    g()->url_map[web_api::kUserProps] = address + "3";
    refresh(R"({"rescode":1,"resdata":{"lists":[{"propid":2,"value":7,"starttime":0,"endtime":0}]}})");
    EXPECT_EQ(g()->get_self_ingot(), 7);
}

TEST_F(UserData, NobleLevelThreeGrantsTheBankRightOnce) {
    // Each entry holds a level, the experience it needs and a name. Level 3 starts at 1000, so 999
    // stays below it and 1000 reaches it.
    g()->noble_table = {{1, 10, "a"}, {2, 100, "b"}, {3, 1000, "c"}};
    struct row {
        int64_t experience;
        bool bit;
    };
    for (const row& r : {row{999, false}, row{1000, true}}) {
        g()->self_user_data.master_right = 0;
        g()->prop_map.clear();
        // Prop 12 holds the experience. The reply below has an empty list, and entries missing
        // from a reply stay, so the level is worked out from this value.
        g()->prop_map[12] = {12, r.experience, 0, 0};
        refresh(R"({"rescode":1,"resdata":{"lists":[]}})");
        // The right is bit 0x20 of master_right, which is set to 0 for each row so that the bit
        // cannot carry over.
        EXPECT_EQ((g()->self_user_data.master_right & 0x20) != 0, r.bit) << r.experience;
    }
}

TEST_F(UserData, HeadPictureAddressesAsOneTable) {
    g()->url_map[web_api::kHeadPicture] = "http://pics/{PNGNAME}?style={STYLE}&u={USERID}";
    const std::string base = g()->get_game_install_path(7000);
    struct row {
        int user, face, sex, size;
        std::string url;
    };
    const row rows[] = {
        {1234, 7, 1, 120, "http://pics/1234-7.png?style=simplify&u={USERID}"},
        {1234, 7, 0, 160, "http://pics/1234-7.png?style=original&u={USERID}"},
        {1, 0, 1, 159, base + "common/boy1.png"},
        {1, 0, 1, 160, base + "common/boy2.png"},
        {1, 0, 1, 239, base + "common/boy2.png"},
        {1, 0, 5, 240, base + "common/boy3.png"},
        {1, 0, 0, 100, base + "common/girl1.png"},
        {1, 0, 0, 200, base + "common/girl2.png"},
        {1, 0, 0, 300, base + "common/girl3.png"},
    };
    for (const row& r : rows) EXPECT_EQ(g()->get_head_url(r.user, r.face, r.sex, r.size), r.url) << r.size;

    g()->self_user_data.user_id = 55;
    g()->self_user_data.face_sex = 0;
    EXPECT_EQ(g()->get_self_head_url(300), base + "common/girl1.png");
    g()->self_user_data.face_sex = 1;
    EXPECT_EQ(g()->get_self_head_url(300), base + "common/boy1.png");
    g()->self_user_data.face_id = 3;
    EXPECT_EQ(g()->get_self_head_url(300), "http://pics/55-3.png?style=original&u={USERID}");
}

// Sets up a small world for try_do_action(): two games, two rooms and one empty group, with all
// bits of the server words set. A row of the table can then take away one bit and show that the
// command depends on it.
class ActionPredicate : public conntest::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        struct_game_data game1;
        game1.id = 1;
        struct_game_data game5;
        game5.id = 5;
        g()->game_list = {game1, game5};
        // Group 1 lists games 1 and 5. Group 7 exists but is empty, so a command that names it has
        // no game to open.
        g()->game_items = {{1, {1, 5}}, {7, {}}};
        struct_room_data gold;  // game 1, site 200, mode 1
        gold.roomid = 201;
        gold.gameid = 1;
        gold.mode = 1;
        struct_room_data friends;  // game 5, site 300, mode 4
        friends.roomid = 301;
        friends.gameid = 5;
        friends.mode = 4;
        g()->room_list = {gold, friends};
    }
    // The game frame is cleared here because a test may have set it to the address of one of its
    // own locals.
    void TearDown() override {
        g()->game_list.clear();
        g()->game_items.clear();
        g()->room_list.clear();
        g()->set_game_frame(nullptr);
        g()->set_server_words(0, 0, 0, 0);
        ConnectionTest::TearDown();
    }
};

TEST_F(ActionPredicate, CommandsAsOneTable) {
    struct row {
        std::string command;
        uint32_t module, module2;  // the login server's words
        bool game_runs;
        bool result;
    };
    const uint32_t all = 0xFFFFFFFF;
    // buy and pay need bit 0x400 of module and take at most one part after "|". For enter, 1234
    // splits into game 1 and 234, which rounds down to site 200; 5301 finds a room, but its mode 4
    // is refused. rule takes 2000 plus the game id. Cut to 32 bits, -4294967295 would become 1, a
    // valid game, so that row checks that the range is tested first.
    const row rows[] = {
        {"buy", all, all, false, false},
        {"buy:", all, all, false, false},
        {"buy:1006", all, all, false, true},
        {"buy:1006", all & ~0x400u, all, false, false},
        {"pay:1006|x", all, all, false, true},
        {"buy:1006|x|y", all, all, false, false},
        {"Buy:1006", all, all, false, false},
        {":1006", all, all, false, false},
        {"open:14|2", all, all, false, true},
        {"open:14|2", all, all & ~0x10u, false, false},
        {"open:05", all, all, false, false},
        {"open:0", all, all, false, false},
        {"open:123", all, all, false, false},
        {"open:7", 0, 0, false, true},
        {"open:4", all & ~0x2000u, all, false, false},
        {"open:18", all, 0x20, false, true},
        {"open:20", all, all & ~0x100u, false, false},
        {"game:1", all, all, false, true},
        {"game:7", all, all, false, false},  // the group lists nothing
        {"game:1", all, all, true, false},
        {"rule:2005", all, all, false, true},  // sites of game 5
        {"rule:2006", all, all, false, false},
        {"rule:2005", all, all, true, false},
        {"enter:1234", all, all, false, true},  // game 1, site 200, mode 1
        {"enter:1299", all, all, false, true},
        {"enter:5301", all, all, false, false},  // mode 4
        {"enter:1234", all & ~0x20u, all, false, false},
        {"enter:1234", all, all, true, false},
        {"enter:5", all, all, false, true},  // a game id
        {"enter:0", all, all, false, true},  // the first entry of the first group: game 1
        {"enter: +1234xyz", all, all, false, true},
        {"enter:99999999999", all, all, false, false},  // beyond 32 bits
        {"game:-4294967295", all, all, false, false},
        {"showurl:http://a", 0, 0, false, true},
        {"showurl:https://a", 0, 0, false, true},
        {"showurl:ftp://a", 0, 0, false, false},
        {"showurl:", 0, 0, false, false},
        {"fly:1", all, all, false, false},
    };
    // Its address serves as a non-null game frame, meaning that a game runs. It is an int and not
    // a layer_game, so try_do_action() must not read through the pointer.
    int frame_stand_in = 0;
    for (const row& r : rows) {
        // Both words are set again for each row, so a bit removed for one command is back for the
        // next.
        g()->set_server_words(all, r.module, r.module2, all);
        g()->set_game_frame(r.game_runs ? reinterpret_cast<layer_game*>(&frame_stand_in) : nullptr);
        EXPECT_EQ(g()->try_do_action(r.command), r.result) << r.command << (r.game_runs ? " (in a game)" : "");
    }
}

TEST_F(ActionPredicate, EnterZeroWithoutGameItemsTestsGameZero) {
    // With no groups there is no first entry to take, and game 0 is not in game_list, so the
    // command must be refused without reading from the empty list.
    g()->game_items.clear();
    EXPECT_FALSE(g()->try_do_action("enter:0"));
}

}  // namespace
