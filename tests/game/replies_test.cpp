// The frame's kick and praise replies, the noble notice, the table-user
// records of the script API in a game, the re-entry and close_game.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "features/social/UIGameBugle.h"
#include "features/shop/popup/shop_screen.h"
#include "game_test_support.h"
#include "kit/shown_views.h"
#include "scenes/lobby/lobby_noble_banner.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

namespace {

using namespace gametest;
using bytes = std::vector<unsigned char>;

// Stores the low 32 bits of v at offset at, lowest byte first, and grows the buffer with zeros
// when it is too short. With at equal to b.size() it appends. For example 1001 (0x3E9) becomes the
// bytes E9 03 00 00.
void put32(bytes& b, size_t at, int64_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Each value is put at the current end, so the words lie back to back in argument order: {0, 1001,
// 1002} gives 12 bytes.
bytes words(std::initializer_list<int> values) {
    bytes b;
    for (int v : values) put32(b, b.size(), v);
    return b;
}

// A frame package (main 1 sub 1, kind 101).
bytes frame(int sub, const bytes& payload) {
    // The header takes 8 bytes: the kind in byte 0, the sub code in bytes 2 and 3, the payload
    // length in bytes 4 to 7, low bytes first. Sub 603 (0x25B) is stored as 5B 02, and with a
    // payload of three words the package is 20 bytes long.
    bytes b(8, 0);
    b[0] = 101;
    b[2] = static_cast<unsigned char>(sub);
    b[3] = static_cast<unsigned char>(sub >> 8);
    put32(b, 4, static_cast<int>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// Uses EXPECT, since the ASSERT macros can't stand in a function that returns a value. After a
// failed parse the test therefore goes on, with the offending text in the failure message.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// Own user 1001 at chair 0, "小明" (1002) at chair 1 of a table of 2; the
// scene runs, so that boxes can be tapped.
class Replies : public GameScene {
protected:
    // The order matters: the layer exists only once the scene is made, the hook must be in place
    // before any message is fed in, and the logs are cleared last so that a test sees only its own
    // toasts and views.
    void SetUp() override {
        GameScene::SetUp();
        scene_ = make_scene();
        ASSERT_NE(scene_, nullptr);
        engine::Director::getInstance()->pushScene(scene_);
        engine::testing::advanceFrames(1);
        layer_ = scene_->get_game_layer();
        // Records what the layer would send as one number, main * 1000 + sub, so main 101 with sub
        // 620 reads 101620. Returning true tells the layer that the send succeeded.
        layer_->send_hook = [this](int main, int sub, const unsigned char*, int) {
            sent_.push_back(main * 1000 + sub);
            return true;
        };
        // The own seat comes first, then one record for each chair. Later tests read these values
        // back: table 3, gold 700 for chair 1, and chair 2 as out of range.
        send(4, 1, words({1001, kHostGame, 1, 3, 0, 2}));
        send(3, 1, record(1001, 0, "自己", 500));
        send(3, 1, record(1002, 1, "小明", 700));
        UIHinting::clear_shown();
        shown_views::clear();
    }
    // The scene goes first, then the work still queued for the main thread is run and one frame
    // passes, all while the fixture is intact. The account record is reset because g() is shared
    // with the tests that follow.
    void TearDown() override {
        engine::Director::getInstance()->removeRunningScene();
        engine::MainQueue::instance().drain();
        engine::testing::advanceFrames(1);
        g()->self_user_data = struct_global_user_data();
        GameScene::TearDown();
    }
    // A table user's record as the room client queues it (UTF-8 nickname).
    static bytes record(int id, int chair, const std::string& nickname, int64_t gold) {
        struct_user_data user;
        user.user_id = id;
        user.chair_id = static_cast<int16_t>(chair);
        user.table_id = 3;
        user.user_status = 2;
        user.gold = gold;
        // Depends on the chair so that a test can tell whose record it got: chair 1 gives 41.
        user.socre = 40 + chair;
        user.pay_count = 6;
        // Copies the bytes of the name without a terminator; the name must fit the field.
        std::memcpy(user.nickname, nickname.data(), nickname.size());
        bytes b(sizeof user);
        // The payload is the memory image of the struct, so its layout here is the layout the
        // layer reads.
        std::memcpy(b.data(), &user, sizeof user);
        return b;
    }
    void send(int main, int sub, bytes data) {
        GF_COMMAND head{};
        head.main_cmd = static_cast<uint16_t>(main);
        head.sub_cmd = static_cast<uint16_t>(sub);
        // Calls the layer's handler directly, with no network between, so the effects of a message
        // can be checked right after send. An empty payload goes in as a null pointer with length
        // 0.
        layer_->on_channel_message(&head, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()));
    }
    // Gives the newest toast, or "" when there is none, which is how the rows below write "no
    // toast expected".
    static std::string toast() { return UIHinting::shown().empty() ? "" : UIHinting::shown().back().text; }
    // Keeps overwriting box while it walks the live views, so the last message box in the list
    // wins; null when there is none.
    static UIMessageBox* top_box() {
        UIMessageBox* box = nullptr;
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (auto* b = dynamic_cast<UIMessageBox*>(view)) box = b;
        }
        return box;
    }
    static size_t box_count() {
        size_t n = 0;
        for (UIBaseView* view : UIBaseView::live_views()) n += dynamic_cast<UIMessageBox*>(view) != nullptr;
        return n;
    }
    // Both pointers are borrowed and dangle once TearDown has removed the scene.
    scene_game* scene_ = nullptr;
    layer_game* layer_ = nullptr;
    std::vector<int> sent_;
};

// The rows of 603 and 606 hold the result, the acting user and the target; those of 604 and 607
// the acting user and the target. A reply counts only when the own user 1001 acted, a notice only
// when 1001 is its target, and a name can be shown only for a user still at the table: 1009 is
// not. Eleven bytes are one short of the three words a kick result needs.
TEST_F(Replies, KickAndPraiseRepliesShowTheirTexts) {
    struct Row {
        const char* name;
        int sub;
        bytes payload;
        const char* toast;
    };
    const Row rows[] = {
        {"kicked", 603, words({0, 1001, 1002}), "玩家【小明】已被踢离房间。"},
        {"kicked, target gone", 603, words({0, 1001, 1009}), ""},
        {"game running", 603, words({1, 1001, 1002}), "游戏已经开始，无法踢TA离开。"},
        {"noble", 603, words({2, 1001, 1002}), "您无法将高等级或同等级的贵族玩家踢出房间"},
        {"already gone", 603, words({4, 1001, 1002}), "对方已经离开，无需踢TA离开。"},
        {"other result", 603, words({9, 1001, 1002}), ""},
        {"another kicker", 603, words({1, 1002, 1001}), ""},
        {"kick result too short", 603, bytes(11, 0), ""},
        {"praised", 606, words({0, 1001, 1002}), "点赞成功"},
        {"praise failed", 606, words({1, 1001, 1002}), ""},
        {"another praiser", 606, words({0, 1002, 1001}), ""},
        {"praise notice", 607, words({1002, 1001}), "玩家【小明】赞扬了你的牌技。"},
        {"praise of another", 607, words({1002, 1003}), ""},
        {"praiser gone", 607, words({1009, 1001}), ""},
        {"kick notice of another", 604, words({1001, 1002}), ""},
        {"kick notice, kicker gone", 604, words({1009, 1001}), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this a silent row would see the toast of the row before it.
        UIHinting::clear_shown();
        send(1, 1, frame(row.sub, row.payload));
        EXPECT_EQ(toast(), row.toast);
        EXPECT_EQ(box_count(), 0u);
    }
    EXPECT_TRUE(sent_.empty());
}

TEST_F(Replies, NoKickCardOffersTheShopOnPageTwo) {
    // Must live to the end of the test, since the shop opens only after the tap.
    shop_screen::stocked_shop stock;
    send(1, 1, frame(603, words({3, 1001, 1002})));
    UIMessageBox* box = top_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "您当前没有踢人卡，是否立即购买？");
    EXPECT_EQ(box->get_title(), "提示");
    EXPECT_EQ(box->get_kind(), 1);
    engine::testing::advance(0.5);  // the box opens
    ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
    engine::testing::advance(0.5);
    // The order counts as well: the shop is shown first and then turned to its page.
    EXPECT_EQ(shop_screen::screen(), (std::vector<std::string>{"UIShop shown", "UIShop page 2"}));
}

TEST_F(Replies, KickedInAFriendRoomLeavesElseAsksForASeat) {
    // Any room but mode 4: the box asks for a new seat, the game stays.
    send(1, 1, frame(604, words({1002, 1001})));
    UIMessageBox* box = top_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "您被【小明】请出游戏桌，系统为您安排了新的座位。");
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
    engine::testing::advance(0.5);
    EXPECT_EQ(box_count(), 0u);
    // Outside a friend room OK only closes the box: nothing is sent and the scene keeps running.
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene_);

    // Mode 4 (a friend room): OK leaves the game for the lobby.
    struct_room_data friends;
    friends.roomid = 401;
    friends.gameid = kHostGame;
    friends.mode = 4;
    g()->room_list = {friends};
    // Starting picks the record of room 401 out of room_list, and stopping drops the connection
    // but keeps that record. The layer then sees mode 4 without a server to talk to.
    get_share_game_room()->start_server(kHostGame, 401, "");
    get_share_game_room()->stop_server();
    ASSERT_EQ(get_share_game_room()->get_room_data().mode, 4);
    send(1, 1, frame(604, words({1002, 1001})));
    box = top_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "您被【小明】请出了该游戏桌。");
    lobby_scene_count lobbies;
    engine::testing::advance(0.5);
    // The notice alone must not leave the game; the message goes out only after the tap on OK.
    EXPECT_TRUE(sent_.empty());
    ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
    engine::testing::advance(0.5);
    EXPECT_EQ(sent_, std::vector<int>{101620});
    EXPECT_EQ(lobbies.built(), 1);
    // The list belongs to the shared g(), so the friend room would otherwise leak into later
    // tests.
    g()->room_list.clear();
}

TEST_F(Replies, NobleOfTheTableReachesTheBroadcastStrip) {
    struct Row {
        const char* name;
        int user;
        size_t size;
        const char* banner;  // the name the strip's banner panel announces, "" for none
    };
    // The 33-byte name field is full: no zero inside it.
    const std::string name = class_tools::utf2gbk("贵族") + std::string(29, 'x');
    const Row rows[] = {
        {"at the table", 1002, 65, "贵族xxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"not at the table", 1009, 65, ""},
        {"too short", 1002, 64, ""},
    };
    UIGameBugle* bugle = UIGameBugle::Instance();
    ASSERT_NE(bugle, nullptr);
    auto* panel = dynamic_cast<UINobleEnterPanel*>(bugle->get_banner());
    ASSERT_NE(panel, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A banner may start at once or wait behind another, so the queued ones and the playing
        // one are counted together.
        const size_t before = panel->queued() + (panel->is_playing() ? 1 : 0);
        bytes b(70, 'y');
        put32(b, 0, row.user);
        put32(b, 12, 3);
        // The name fills bytes 32 to 64 (4 GBK bytes and 29 letters). A packet of 65 bytes thus
        // ends right after the name with no terminator, and one of 64 bytes cuts its last letter.
        std::memcpy(b.data() + 32, name.data(), 33);
        b.resize(row.size);
        send(3, 8, b);
        const size_t after = panel->queued() + (panel->is_playing() ? 1 : 0);
        EXPECT_EQ(after, before + (row.banner[0] != 0 ? 1 : 0));
        if (row.banner[0] != 0) {
            EXPECT_EQ(panel->current_name(), row.banner);
        }
    }
}

// Compares the script's JSON with the records fed in by SetUp. The lookup by user id is the one
// form without the guide counter, hence 22 members instead of 23; a member added to the record
// changes both counts.
TEST_F(Replies, TableRecordsCarryGbkNicknamesAndTheGuideCounter) {
    g()->self_user_data.guide_fail_times = 2;
    const std::string gbk = class_tools::utf2gbk("小明");
    struct Row {
        const char* expression;
        int user;
        const char* nickname;
        bool guide;
    };
    const Row rows[] = {
        {"get_user_data(1)", 1002, "小明", true},
        {"get_user_data_by_user_id(1002)", 1002, "小明", false},
        {"get_self_user_data()", 1001, "自己", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        const Json::Value record = parse(eval(row.expression));
        EXPECT_EQ(record["user_id"].asInt(), row.user);
        EXPECT_EQ(record["nickname"].asString(), class_tools::utf2gbk(row.nickname));
        EXPECT_EQ(record.isMember("guidefailtimes"), row.guide);
        if (row.guide) {
            EXPECT_EQ(record["guidefailtimes"].asInt(), 2);
        }
        EXPECT_TRUE(record.isMember("socre"));
        EXPECT_TRUE(record.isMember("pay_count"));
        EXPECT_FALSE(record.isMember("pay"));
        EXPECT_EQ(record.size(), row.guide ? 23u : 22u);
    }
    const Json::Value mate = parse(eval("get_user_data(1)"));
    EXPECT_EQ(mate["gold"].asInt64(), 700);
    EXPECT_EQ(mate["socre"].asInt(), 41);
    EXPECT_EQ(mate["chair_id"].asInt(), 1);
    EXPECT_EQ(mate["table_id"].asInt(), 3);
    EXPECT_EQ(eval("get_user_data(2)"), "");  // beyond the chair count
    EXPECT_EQ(eval("get_user_data_by_user_id(1009)"), "");
    EXPECT_EQ(eval("get_self_table_id()"), "3");
}

TEST_F(Replies, ReEnterReconnectsToTheSameRoom) {
    const size_t before = layer_->get_notices().size();
    ASSERT_TRUE(run("re_enter_game()"));
    // Nothing listens on the room of the fixture: the connection fails.
    ASSERT_GT(layer_->get_notices().size(), before);
    // Checked without advancing a frame, so the failure must be reported before the script call
    // returns.
    EXPECT_EQ(layer_->get_notices().back().code, 101);
}

TEST_F(Replies, CloseGameLeavesATenthOfASecondLater) {
    lobby_scene_count lobbies;
    ASSERT_TRUE(run("close_game()"));
    EXPECT_TRUE(sent_.empty());
    // The popups are looked up, never made.
    EXPECT_FALSE(shown_views::exists("UIActivity"));
    EXPECT_FALSE(shown_views::exists("UILuckWheel"));
    // The two steps bracket the delay: nothing may be sent at 0.05 seconds, and the message must
    // be out at 0.15.
    engine::testing::advance(0.05);
    EXPECT_TRUE(sent_.empty());
    engine::testing::advance(0.1);
    EXPECT_EQ(sent_, std::vector<int>{101620});
    engine::testing::advanceFrames(2);
    EXPECT_EQ(lobbies.built(), 1);
}

}  // namespace

namespace {

using namespace gametest;

// Outside a game: the own account's values, nickname as stored.
TEST_F(GameScene, OwnValuesOutsideAGameAndTheAccountRecord) {
    // Starts the script engine without a game scene, so the getters have to fall back on the
    // account data.
    ASSERT_TRUE(g()->start_script_engine(kHostGame, layout_, "") != 0);
    g()->self_user_data.user_id = 1001;
    g()->self_user_data.account = "demo1";
    g()->self_user_data.nickname = "自己";
    g()->self_user_data.password = "secret";
    g()->self_user_data.password_md5 = class_tools::md5("secret");
    g()->self_user_data.guide_fail_times = 1;
    // The value of this entry comes back as "pay" in the own record and as "pay_count" in the
    // account record.
    g()->prop_map[11].value = 7;
    const Json::Value own = parse(eval("get_self_user_data()"));
    EXPECT_EQ(own["nickname"].asString(), "自己");
    EXPECT_EQ(own["pay"].asInt(), 7);
    EXPECT_FALSE(own.isMember("pay_count"));
    EXPECT_EQ(own["guidefailtimes"].asInt(), 1);
    EXPECT_EQ(own.size(), 14u);

    const std::string text = eval("get_self_global_user_data()");
    // Searches the raw text before parsing it, so the password or its MD5 would be found under any
    // member name.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find(class_tools::md5("secret")), std::string::npos);
    const Json::Value account = parse(text);
    EXPECT_EQ(account["account"].asString(), "demo1");
    EXPECT_EQ(account["pay_count"].asInt(), 7);
    EXPECT_EQ(account.size(), 15u);
    // Without a game, re-entry and close do nothing.
    EXPECT_TRUE(run("re_enter_game(); close_game(); sit_down('3')"));
    // Undoes the changes to the shared g(), so that later tests find neither this account nor the
    // entry 11.
    g()->self_user_data = struct_global_user_data();
    g()->prop_map.erase(11);
}

}  // namespace
