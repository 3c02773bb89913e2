// The table actions of the game layer and their Lua functions: the packets
// they hand to the room connection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "game_test_support.h"
#include "web/scene_update.h"

namespace {

using namespace gametest;

using gametest::Packet;

// Fixture of the table actions: it feeds the layer the raw table and user records of a seated user
// 1001 and diverts outgoing packets into sent_, so a test calls an action and then reads the
// packet from sent_.
class Actions : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        scene_ = make_scene();
        ASSERT_NE(scene_, nullptr);
        // The layer belongs to the scene, which the base fixture retains until TearDown, so both
        // raw pointers hold for the whole test.
        layer_ = scene_->get_game_layer();
        // Hooked before the first message goes in, so that nothing the layer sends can reach the
        // room.
        keep_sent_packets(layer_, sent_);
        // Table info and the own record (user 1001 at chair 0 of 2).
        std::vector<unsigned char> info(24, 0), self(152, 0);
        // 0xE9 + 0x03 * 256 = 1001. The own chair at offset 16 stays 0 and the chair count at
        // offset 20 is 2.
        info[0] = 0xE9, info[1] = 0x03, info[20] = 2;
        self[0] = 0xE9, self[1] = 0x03, self[134] = 2;
        GF_COMMAND head{};
        head.main_cmd = 4;
        head.sub_cmd = 1;
        // Message 4/1 tells the layer who the own user is and how many chairs there are; 3/1 then
        // seats that user.
        layer_->on_channel_message(&head, info.data(), 24);
        head.main_cmd = 3;
        layer_->on_channel_message(&head, self.data(), 152);
    }
    std::vector<Packet> sent_;
    scene_game* scene_ = nullptr;
    layer_game* layer_ = nullptr;
};

// Chat text of 1 to 500 bytes is accepted. The rows stand on both sides of each limit, and a
// refused text must leave no packet behind.
TEST_F(Actions, ChatLengths) {
    struct Row {
        size_t length;
        bool ok;
    };
    for (const Row& row : {Row{0, false}, Row{1, true}, Row{500, true}, Row{501, false}}) {
        SCOPED_TRACE(row.length);
        sent_.clear();
        EXPECT_EQ(layer_->send_user_chat(std::string(row.length, 'a')), row.ok);
        // An assertion that stops the test, because sent_[0] is read next.
        ASSERT_EQ(sent_.size(), row.ok ? 1u : 0u);
        if (!row.ok) continue;
        const Packet& p = sent_[0];
        EXPECT_EQ(p.main, 101);
        EXPECT_EQ(p.sub, 200);
        // A head of 16 bytes, the text and its closing zero.
        EXPECT_EQ(p.data.size(), 16 + row.length + 1);
        // The size field counts the closing zero. For 500 letters it is 501, or F5 01, so both
        // bytes are needed.
        EXPECT_EQ(p.data[0] | (p.data[1] << 8), static_cast<int>(row.length + 1));
        EXPECT_EQ(p.data[8] | (p.data[9] << 8), 1001);
        EXPECT_EQ(p.data.back(), 0);
    }
    sent_.clear();
    EXPECT_TRUE(layer_->send_user_chat(std::string(500, 'b')));
    EXPECT_EQ(sent_.at(0).data.size(), 517u);
}

// A report has room for eight ids of four bytes, then the count at 32 and the kind at 36, 40 bytes
// in all. Yet seven ids are the most that may be sent.
TEST_F(Actions, ReportsKickAndPraise) {
    const int seven[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(layer_->send_user_report(seven, 7, 3));
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].sub, 600);
    ASSERT_EQ(sent_[0].data.size(), 40u);
    // The seventh id starts at 6 * 4 = 24.
    EXPECT_EQ(sent_[0].data[24], 7);
    EXPECT_EQ(sent_[0].data[28], 0);  // the eighth id
    EXPECT_EQ(sent_[0].data[32], 7);
    EXPECT_EQ(sent_[0].data[36], 3);
    const int eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Refused in turn for eight ids, for kind 4 and for a count of 0; none of them adds a packet.
    EXPECT_FALSE(layer_->send_user_report(eight, 8, 1));
    EXPECT_FALSE(layer_->send_user_report(seven, 1, 4));
    EXPECT_FALSE(layer_->send_user_report(seven, 0, 1));
    EXPECT_EQ(sent_.size(), 1u);

    // Naming oneself as the target returns true but sends nothing, so the result alone does not
    // tell that a packet went out.
    EXPECT_TRUE(layer_->send_user_kickout(1001, 1001));
    EXPECT_TRUE(layer_->send_user_praise(1001, 1001));
    EXPECT_EQ(sent_.size(), 1u);
    EXPECT_TRUE(layer_->send_user_kickout(1001, 1002));
    EXPECT_TRUE(layer_->send_user_praise(1001, 1002));
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[1].sub, 602);
    EXPECT_EQ(sent_[2].sub, 605);
    EXPECT_EQ(sent_[2].data, (std::vector<unsigned char>{0xE9, 3, 0, 0, 0xEA, 3, 0, 0}));
}

// Every packet the layer packs, byte for byte, against its record's layout:
// little-endian numbers at their offsets, zeros where the layout names none.
// The own user is 1001 (E9 03 00 00).
TEST_F(Actions, PacketsCarryTheirRecordsBytes) {
    using bytes = std::vector<unsigned char>;
    // The zero in the middle shows that the body goes by its length and is not cut like a C
    // string.
    const unsigned char game_body[3] = {0xAB, 0x00, 0xCD};
    const unsigned char ready_body[2] = {0x01, 0x02};
    // Four different bytes reveal the byte order, and -2 shows that the sign survives as FE FF FF
    // FF.
    const int two_ids[2] = {0x01020304, -2};
    struct Row {
        const char* name;
        std::function<bool()> act;
        int main, sub;
        bytes data;
    };
    // The lambdas run later, in the loop, one packet for each row. The kick's target 70000 is
    // 0x00011170, hence 70 11 01 00, which a 16-bit field would cut. leave_game gives no result to
    // check, so its row returns true itself.
    const Row rows[] = {
        {"game message", [&] { return layer_->send_data(7, game_body, 3); }, 100, 7, {0xAB, 0x00, 0xCD}},
        {"header-only game message", [&] { return layer_->send_data(9); }, 100, 9, {}},
        {"ready", [&] { return layer_->send_ready_data(ready_body, 2); }, 101, 2, {0x01, 0x02}},
        {"chat",
         [&] { return layer_->send_user_chat("hi"); },
         101,
         200,
         {0x03, 0x00, 0, 0, 0, 0, 0, 0, 0xE9, 0x03, 0x00, 0x00, 0, 0, 0, 0, 'h', 'i', 0x00}},
        {"report",
         [&] { return layer_->send_user_report(two_ids, 2, 3); },
         101,
         600,
         {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,  // ids 1 and 2
          0,    0,    0,    0,    0,    0,    0,    0,     // ids 3 to 8: none
          0,    0,    0,    0,    0,    0,    0,    0,
          0,    0,    0,    0,    0,    0,    0,    0,
          0x02, 0x00, 0,    0,    0x03, 0x00, 0x00, 0x00}},  // count, kind
        {"kick", [&] { return layer_->send_user_kickout(1001, 70000); }, 101, 602,
         {0xE9, 0x03, 0x00, 0x00, 0x70, 0x11, 0x01, 0x00}},
        {"praise", [&] { return layer_->send_user_praise(-1, 1001); }, 101, 605,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xE9, 0x03, 0x00, 0x00}},
        {"leave", [&] { layer_->leave_game(false); return true; }, 101, 620, {0x01, 0x00, 0x00, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one layer and one list; without this the count of one would fail from the
        // second row on.
        sent_.clear();
        EXPECT_TRUE(row.act());
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0].main, row.main);
        EXPECT_EQ(sent_[0].sub, row.sub);
        EXPECT_EQ(sent_[0].data, row.data);
    }
}

// The script functions answer from the records SetUp fed in. With two chairs the own chair 0 is
// shown at view 2 / 2 = 1.
TEST_F(Actions, OwnTableAndChairFromTheLayer) {
    EXPECT_EQ(eval("get_self_chair_id()"), "0");
    EXPECT_EQ(eval("get_self_table_id()"), "0");
    EXPECT_EQ(eval("switch_to_view_id(0)"), "1");
}

// Seven script calls give five packets: the report with ten users and the one that is not JSON
// send nothing, and neither raises a script error.
TEST_F(Actions, LuaSendsGoThroughTheLayer) {
    ASSERT_TRUE(run("send_data(5, '')"));
    // Lua turns the escape into a real zero byte, and the packet ends before it, unlike a body
    // given to the layer directly.
    ASSERT_TRUE(run("send_data(6, 'ab\\0cd')"));
    ASSERT_TRUE(run("send_ready_data()"));
    ASSERT_TRUE(run("send_user_chat('hi')"));
    ASSERT_TRUE(run("send_user_report('{\"report_kind\":1,\"user_count\":10,\"user_id\":[1,2,3,4,5,6,7,8,9,10]}')"));
    ASSERT_TRUE(run("send_user_report('{\"report_kind\":2,\"user_count\":2,\"user_id\":[4,5]}')"));
    ASSERT_TRUE(run("send_user_report('not json')"));
    ASSERT_EQ(sent_.size(), 5u);
    EXPECT_EQ(sent_[0].main, 100);
    EXPECT_EQ(sent_[0].sub, 5);
    EXPECT_TRUE(sent_[0].data.empty());
    EXPECT_EQ(sent_[1].data, (std::vector<unsigned char>{'a', 'b'}));
    EXPECT_EQ(sent_[2].sub, 2);
    EXPECT_EQ(sent_[3].sub, 200);
    EXPECT_EQ(sent_[4].sub, 600);
    // The fifth packet is the report on users 4 and 5, which shows that the oversized one before
    // it was dropped and not shortened.
    EXPECT_EQ(sent_[4].data[0], 4);
    EXPECT_EQ(sent_[4].data[36], 2);
}

}  // namespace

namespace {

using namespace gametest;

// leave_game from a script handler: 620 goes out, the room client stops,
// and only after the handler returned does the scene switch.
TEST_F(GameScene, LeavingFromAScriptSwitchesAfterTheCall) {
    struct Row {
        uint32_t module2;
        bool to_launch;
    };
    // Module word 0 leads back to a lobby scene, 4 to the launch scene.
    for (const Row& row : {Row{0, false}, Row{4, true}}) {
        SCOPED_TRACE(row.module2);
        g()->set_local_module();
        g()->set_server_module2(row.module2);
        // Set to 1 so that the 0 read after the launch path proves that leaving changed it.
        g()->set_temp_value("auth_auto", 1);
        scene_game* scene = make_scene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->pushScene(scene);
        // A pushed scene becomes the running one with the next frame.
        engine::testing::advanceFrames(1);
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        layer_game* layer = scene->get_game_layer();
        std::vector<int> subs;
        layer->send_hook = [&](int, int sub, const unsigned char* data, int size) {
            subs.push_back(sub);
            EXPECT_EQ(size, 4);
            // The size check above does not stop the test, so the byte is read only if it is
            // there.
            if (size == 4) {
                EXPECT_EQ(data[0], 1);
            }
            return true;
        };
        // Lives for one row, so each row counts its own lobby scenes and the factory is put back
        // afterwards.
        lobby_scene_count lobbies;
        ASSERT_TRUE(run("function on_click_menu() leave_game() end"));
        layer->keyMenuClicked();
        EXPECT_EQ(subs, std::vector<int>{620});
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);  // not yet
        // Runs the work queued for the main loop, then steps a frame so that the director takes up
        // the next scene.
        engine::MainQueue::instance().drain();
        engine::testing::advanceFrames(1);
        engine::Scene* next = engine::Director::getInstance()->getRunningScene();
        EXPECT_NE(next, scene);
        if (row.to_launch) {
            EXPECT_NE(dynamic_cast<scene_update*>(next), nullptr);
            EXPECT_EQ(g()->get_temp_value("auth_auto", 1), 0);
            EXPECT_EQ(lobbies.built(), 0);
        } else {
            EXPECT_EQ(lobbies.built(), 1);
        }
        // The next row must start without this row's scene on the director.
        engine::Director::getInstance()->removeRunningScene();
        engine::MainQueue::instance().drain();
    }
    // The global data outlives the test, so the module word is put back to 0.
    g()->set_server_module2(0);
}

}  // namespace
