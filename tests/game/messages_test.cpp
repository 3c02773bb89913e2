// Room messages handed to the game layer, byte by byte, against the script
// calls they cause.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "features/social/UIBarrage.h"
#include "kit/shown_views.h"
#include "net/class_game_action.h"
#include "game_test_support.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

namespace {

using namespace gametest;
using bytes = std::vector<unsigned char>;

// Writes the low 16 bits, low byte first. A buffer that is too short grows, filled with zeros, so
// a record can be built from an empty one; bytes already there beyond the field are kept.
void put16(bytes& b, size_t at, int v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Takes 64 bits so that put64 can hand over its whole value; only the low 32 are written.
void put32(bytes& b, size_t at, int64_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
// Low half first. The gold 1234567890123 is 0x11F71FB04CB, so 0x71FB04CB goes to at and 0x11F to
// at + 4.
void put64(bytes& b, size_t at, int64_t v) {
    put32(b, at, v);
    put32(b, at + 4, v >> 32);
}

// The body of message 4/1: six 32-bit numbers, 24 bytes, with the own user's id first, the own
// chair at 16 and the chair count at 20.
bytes table_info(int self, int chair, int count) {
    bytes b;
    put32(b, 0, self);
    put32(b, 4, kHostGame);
    put32(b, 8, 1);
    put32(b, 12, 3);
    put32(b, 16, chair);
    put32(b, 20, count);
    return b;
}

// The 152-byte user record of message 3/1. Fields not set here stay zero, which also ends the name
// after its four letters.
bytes user(int id, int chair, int status, int64_t gold = 100) {
    bytes b(152, 0);
    put32(b, 0, id);
    std::memcpy(b.data() + 28, "nick", 4);
    put64(b, 96, gold);
    put16(b, 128, 3);
    put16(b, 130, chair);
    b[134] = static_cast<unsigned char>(status);
    return b;
}

// Wraps a payload in the eight-byte head of a game package: kind, sub and payload length. A stated
// length of 0 or more replaces the true one, so that a test can make the head disagree with the
// data.
bytes package(int kind, int sub, const bytes& payload, int stated = -1) {
    bytes b;
    put16(b, 0, kind);
    put16(b, 2, sub);
    put32(b, 4, stated < 0 ? static_cast<int>(payload.size()) : stated);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The 56-byte score record of message 3/3. The counters from offset 20 on stay zero unless a test
// writes them.
bytes score(int id, int64_t gold, int value) {
    bytes b(56, 0);
    put32(b, 0, id);
    put64(b, 8, gold);
    put32(b, 16, value);
    return b;
}

// A chat body: a 16-byte head, then the text as given. The size is passed separately so that it
// can be wrong; no closing zero is added.
bytes chat(int sender, const std::string& text, int size_field) {
    bytes b(16, 0);
    put16(b, 0, size_field);
    put32(b, 8, sender);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// A system text: type and size of two bytes each, then the text. As with chat, the size is the
// caller's word, not measured.
bytes sys(int type, const std::string& text, int size_field) {
    bytes b(4, 0);
    put16(b, 0, type);
    put16(b, 2, size_field);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Fixture of the message tests: send() hands a message straight to the layer, and the script side
// notes each call in the Lua table calls, which calls() joins with semicolons for comparison.
class Messages : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        scene_ = make_scene();
        ASSERT_NE(scene_, nullptr);
        layer_ = scene_->get_game_layer();
        // Drops whatever building the scene may have noted.
        ASSERT_TRUE(run("calls = {}"));
    }
    void send(int main, int sub, bytes data) {
        GF_COMMAND head{};
        head.main_cmd = static_cast<uint16_t>(main);
        head.sub_cmd = static_cast<uint16_t>(sub);
        // An empty body goes in as a null pointer with size 0, the form of a message that is only
        // a header.
        layer_->on_channel_message(&head, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()));
    }
    // Seats 1001 as the own user at chair 0 and 1002 at chair 1, both with status 2, then empties
    // the call list so that a test sees only its own messages.
    void seat_two() {
        send(4, 1, table_info(1001, 0, 2));
        send(3, 1, user(1001, 0, 2));
        send(3, 1, user(1002, 1, 2));
        ASSERT_TRUE(run("calls = {}"));
    }
    scene_game* scene_ = nullptr;
    layer_game* layer_ = nullptr;
};

// Each row travels as room message 1/1; the package head inside decides which script call, if any,
// follows. A package whose head or payload is cut short must cause none.
TEST_F(Messages, PackagesByLength) {
    seat_two();
    struct Row {
        const char* name;
        bytes data;
        const char* calls;
    };
    const bytes payload = {'a', 'b', 0, 'c'};
    // The short head has seven of its eight bytes. A payload shorter than stated is dropped; a
    // longer one is cut to the stated length, so "xy" with 1 gives x. The order of the rows
    // matters: the frame status row sets the 7 that the frame scene row then reports. Chat counts
    // only from a seated sender and with a matching size.
    const Row rows[] = {
        {"short head", bytes{100, 0, 5, 0, 1, 0, 0}, ""},
        {"exact", package(100, 5, {'h', 'i'}), "game,5,2,hi"},
        {"cut at the zero", package(100, 6, payload), "game,6,2,ab"},
        {"stated beyond the data", package(100, 7, {'x'}, 2), ""},
        {"longer data than stated", package(100, 8, {'x', 'y'}, 1), "game,8,1,x"},
        {"empty game message", package(100, 9, {}), "game,9,0,"},
        {"other kind", package(102, 9, {'x'}), ""},
        {"frame status", package(101, 100, {7, 1}), ""},
        {"frame scene", package(101, 101, {'s'}), "scene,7,false,s"},
        {"chat", package(101, 200, chat(1002, "hey", 3)), "chat,1002,1,hey"},
        {"chat size disagrees", package(101, 200, chat(1002, "hey", 4)), ""},
        {"chat from nobody", package(101, 200, chat(5, "hey", 3)), ""},
        {"system text", package(101, 300, sys(2, std::string("ok\0", 3), 3)), "system,2,ok"},
        {"system text too short", package(101, 300, sys(2, "", 0)), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(run("calls = {}"));
        send(1, 1, row.data);
        EXPECT_EQ(calls(), row.calls);
    }
    // Both values come from the frame status row {7, 1} and outlast the rows after it.
    EXPECT_EQ(layer_->get_game_status(), 7);
    EXPECT_EQ(layer_->get_allow_look(), 1);

    // A message without a header reaches nothing (and is not read).
    ASSERT_TRUE(run("calls = {}"));
    // With a header this package would give game,5,2,hi, so the empty list is owed to the null
    // header alone.
    const bytes game = package(100, 5, {'h', 'i'});
    layer_->on_channel_message(nullptr, const_cast<unsigned char*>(game.data()), static_cast<int>(game.size()));
    EXPECT_EQ(calls(), "");
}

// Follows users through entering, score changes and leaving, checking both the script calls and
// the stored records.
TEST_F(Messages, UsersComeChangeAndLeave) {
    send(4, 1, table_info(1001, 0, 2));
    // Status 4 makes the own user a looker-on, which the enter call reports as true.
    send(3, 1, user(1001, 0, 4));
    EXPECT_EQ(layer_->get_look_mode(), 1);
    send(3, 1, user(1002, 1, 2));
    send(3, 1, user(1003, 9, 2));  // no such chair: not stored
    EXPECT_EQ(calls(), "enter,1001,0,true;enter,1002,1,false");
    EXPECT_EQ(layer_->get_user_data(2), nullptr);

    ASSERT_TRUE(run("calls = {}"));
    send(3, 3, score(1002, 100, 0));  // unchanged
    send(3, 3, score(1002, 150, 0));  // changed gold
    send(3, 3, score(7, 150, 0));     // not at the table
    send(3, 3, bytes(55, 0));         // short
    // The unchanged score still gives a data call; the changed one gives data and then score. The
    // unknown user and the record of 55 bytes, one too few, give nothing.
    EXPECT_EQ(calls(), "data,1002,1,false;data,1002,1,false;score,1002,1,false");
    EXPECT_EQ(layer_->get_user_data(1)->gold, 150);

    ASSERT_TRUE(run("calls = {}"));
    // A leave record is three 32-bit numbers with the user's id first and the chair last; put32
    // grows each from empty to 12 bytes.
    bytes own_leave, other_leave;
    put32(own_leave, 0, 1001);
    put32(own_leave, 4, 0);
    put32(own_leave, 8, 0);
    put32(other_leave, 0, 1002);
    put32(other_leave, 4, 0);
    put32(other_leave, 8, 1);
    send(3, 2, own_leave);
    send(3, 2, other_leave);
    // The own leave message causes no call and keeps the own record; only the other user's chair
    // is emptied.
    EXPECT_EQ(calls(), "left,1002,1,false");
    EXPECT_NE(layer_->get_user_data(0), nullptr);
    EXPECT_EQ(layer_->get_user_data(1), nullptr);
}

// Every field of a score record lands in the user's record; an own score
// that takes the gold out of the room's range reports it to the push client.
TEST_F(Messages, ScoresFillTheRecordAndReportGoldLeavingTheRoomRange) {
    seat_two();
    bytes full = score(1002, 1234567890123LL, 11);
    // Offsets 20, 24 and so on to 44 get 21 to 27. Different values show up any two fields that
    // are swapped.
    for (int k = 0; k < 7; ++k) put32(full, 20 + 4 * k, 21 + k);  // wins .. charm
    put32(full, 48, 99);                                            // not read
    put32(full, 52, 28);                                            // praise
    send(3, 3, full);
    const struct_user_data* other = layer_->get_user_data(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->gold, 1234567890123LL);
    // The 11 comes from offset 16, and the 99 written at offset 48 must not turn up anywhere.
    EXPECT_EQ(std::vector<int>({other->socre, other->win_count, other->lose_count, other->draw_count,
                                other->flee_count, other->exp, other->game_time, other->charm, other->praise}),
              std::vector<int>({11, 21, 22, 23, 24, 25, 26, 27, 28}));

    struct_room_data room;
    room.roomid = 402;
    room.gameid = kHostGame;
    struct row {
        int32_t limit, mingold, maxgold;
        int64_t before, after;
        std::vector<unsigned> actions;
    };
    // A report needs the limit's flag and a step from inside the range to outside. With a minimum
    // of 100, 150 to 99 reports, 150 to 100 does not because the bound itself is inside, and 99 to
    // 50 does not because the user was already below. The maximum works the same way, with 1000
    // inside and 1001 outside.
    const std::vector<row> rows = {
        {kRoomLimitMinGold, 100, 0, 150, 99, {class_game_room::kPushActionBelowMinGold}},
        {kRoomLimitMinGold, 100, 0, 100, 99, {class_game_room::kPushActionBelowMinGold}},
        {kRoomLimitMinGold, 100, 0, 99, 50, {}},
        {kRoomLimitMinGold, 100, 0, 150, 100, {}},
        {0, 100, 1000, 150, 99, {}},
        {kRoomLimitMaxGold, 0, 1000, 900, 1001, {class_game_room::kPushActionAboveMaxGold}},
        {kRoomLimitMaxGold, 0, 1000, 1000, 1001, {class_game_room::kPushActionAboveMaxGold}},
        {kRoomLimitMaxGold, 0, 1000, 1001, 2000, {}},
        {kRoomLimitMaxGold, 0, 1000, 900, 1000, {}},
        {0, 0, 1000, 900, 1001, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.limit) + ": " + std::to_string(r.before) + " -> " + std::to_string(r.after));
        room.limit = r.limit;
        room.mingold = r.mingold;
        room.maxgold = r.maxgold;
        // The row's limits go into the room list before the room client is started for that room,
        // whose game and room ids the reports must carry.
        g()->room_list = {room};
        get_share_game_room()->start_server(kHostGame, room.roomid, "");
        get_share_game_room()->stop_server();
        // New user records set the gold both users start from; the reports are cleared afterwards
        // so that only the scores count.
        send(3, 1, user(1001, 0, 2, r.before));
        send(3, 1, user(1002, 1, 2, r.before));
        reports_.clear();
        send(3, 3, score(1002, r.after, 0));  // another user's: never reported
        send(3, 3, score(1001, r.after, 0));
        std::vector<unsigned> actions;
        for (const Report& report : reports_) {
            actions.push_back(report.action);
            EXPECT_EQ(std::vector<int>({report.a, report.b, report.c, report.d}),
                      std::vector<int>({kHostGame, 402, 0, 0}));
        }
        // Compares the whole list, so a second report for the same step would fail as well.
        EXPECT_EQ(actions, r.actions);
    }
}

// Message 3/4 starts a game and 3/5 ends it. Both give a status call for each seated user, in
// chair order.
TEST_F(Messages, StartAndEndSetEveryStatus) {
    seat_two();
    // The action queue is shared and may already hold entries, so only its growth is compared.
    const size_t waiting = get_share_game_action()->waiting();
    send(3, 4, {});
    EXPECT_TRUE(layer_->is_game_running());
    send(3, 5, {});
    EXPECT_FALSE(layer_->is_game_running());
    // QNGameStart, QNGameEnd and QNGameTime; a second end has no game time.
    send(3, 5, {});
    // One action for the start, two for the first end and one for the second: 1 + 2 + 1 = 4.
    EXPECT_EQ(get_share_game_action()->waiting(), waiting + 4);
    ASSERT_TRUE(run("calls = {}"));
    send(3, 4, {});
    send(3, 5, {});
    EXPECT_EQ(calls(), "status,1001,0,false;status,1002,1,false;status,1001,0,false;status,1002,1,false");
    EXPECT_EQ(layer_->get_user_data(1)->user_status, 2);
}

// The table info claims 200 chairs, but there are slots only for chairs 0 to 7. Lookups beyond
// them give null, and starting a game must not walk past them: the one seated user gets the one
// status call.
TEST_F(Messages, AChairCountBeyondTheSlotsStaysInsideThem) {
    send(4, 1, table_info(1001, 0, 200));
    send(3, 1, user(1001, 0, 2));
    send(3, 4, {});
    EXPECT_EQ(layer_->get_user_data(8), nullptr);
    EXPECT_EQ(layer_->get_user_data(200), nullptr);
    EXPECT_EQ(calls(), "enter,1001,0,false;status,1001,0,false");
}

// The expected views follow (chair - own + count / 2) modulo count. For three chairs with own
// chair 2, chair 0 gives 0 - 2 + 1 = -1, which wraps to 2.
TEST_F(Messages, ViewIdsPutTheOwnChairInTheMiddle) {
    struct Row {
        int count, own;
        std::vector<int> views;  // by chair
    };
    const Row rows[] = {
        {2, 0, {1, 0}},
        {3, 2, {2, 0, 1}},
        {4, 1, {1, 2, 3, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        // A new table info is enough to change the own chair and the count; no user needs to be
        // seated.
        send(4, 1, table_info(1001, row.own, row.count));
        for (int chair = 0; chair < row.count; ++chair) {
            EXPECT_EQ(layer_->switch_to_view_id(chair), row.views[chair]);
            // The way back must undo the mapping for each chair.
            EXPECT_EQ(layer_->switch_to_chair_id(row.views[chair]), chair);
        }
        // The script function agrees with the layer; the division rounds down, so three chairs put
        // the own one at view 1.
        EXPECT_EQ(eval("switch_to_view_id(" + std::to_string(row.own) + ")"), std::to_string(row.count / 2));
    }
}

}  // namespace

namespace {

using namespace gametest;

// The first byte of message 4/4 holds flag bits that choose between a toast and a bullet comment,
// and the length follows at offset 2. A length of 0 or beyond the data drops the message.
TEST_F(GameScene, SystemMessagesByFlagsAndLength) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    layer_game* layer = scene->get_game_layer();
    struct Row {
        const char* name;
        int flags;
        int length;
        std::string text;
        const char* toast;
        const char* barrage;
    };
    const Row rows[] = {
        {"toast only with flags 3", 3, 3, std::string("ab\0", 3), "ab", ""},
        {"bullet comment", 4, 3, std::string("cd\0", 3), "", "cd"},
        {"no terminator: cut at the length", 1, 2, "efgh", "ef", ""},
        {"length 0 dropped", 1, 0, "zz", "", ""},
        {"length beyond the data dropped", 1, 9, "zz", "", ""},
        {"no bit: nothing", 8, 2, "zz", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Shown toasts and views are kept outside the scene, so the last row's would be taken for
        // this one's.
        UIHinting::clear_shown();
        shown_views::clear();
        std::vector<unsigned char> data(4, 0);
        data[0] = static_cast<unsigned char>(row.flags);
        data[2] = static_cast<unsigned char>(row.length);
        data.insert(data.end(), row.text.begin(), row.text.end());
        // The layer gets a pointer it could write through. Ending "efgh" after two letters in
        // place would change the buffer, and this copy would show it.
        const std::vector<unsigned char> before = data;
        GF_COMMAND head{};
        head.main_cmd = 4;
        head.sub_cmd = 4;
        // The barrage view need not exist yet; that counts as an empty queue.
        const size_t waiting_before = UIBarrage::Instance() != nullptr ? UIBarrage::Instance()->get_queue().size() : 0;
        layer->on_channel_message(&head, data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(data, before);  // the sender's buffer stays as it was
        const std::string toast = UIHinting::shown().empty() ? "" : UIHinting::shown().back().text;
        EXPECT_EQ(toast, row.toast);
        // A bullet comment waits in the layer's queue for its next step.
        UIBarrage* barrage = UIBarrage::Instance();
        const size_t waiting = barrage != nullptr ? barrage->get_queue().size() : 0;
        EXPECT_EQ(waiting, waiting_before + (row.barrage[0] != 0 ? 1u : 0u));
        // A failed count above does not stop the test, so back() is guarded against an empty
        // queue.
        if (row.barrage[0] != 0 && waiting != 0) {
            EXPECT_EQ(barrage->get_queue().back(), row.barrage);
        }
    }
}

}  // namespace

namespace {

using namespace gametest;

// Two messages on one seated user: 3/7 changes the member value of the own record, and 4/3 brings
// a system text that opens a message box.
TEST_F(GameScene, MemberChangeAndTheEndingSystemMessage) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    layer_game* layer = scene->get_game_layer();
    std::vector<unsigned char> info(24, 0), self(152, 0);
    info[0] = 0xE9, info[1] = 0x03, info[20] = 2;
    self[0] = 0xE9, self[1] = 0x03;
    GF_COMMAND head{4, 1};
    layer->on_channel_message(&head, info.data(), 24);
    head = {3, 1};
    layer->on_channel_message(&head, self.data(), 152);
    ASSERT_TRUE(run("calls = {}"));
    // User 1001, then the new value 3 as a 32-bit number. The seated record holds 0, so the first
    // message is a change and the second is not.
    std::vector<unsigned char> member = {0xE9, 0x03, 0, 0, 3, 0, 0, 0};
    head = {3, 7};
    layer->on_channel_message(&head, member.data(), 8);
    layer->on_channel_message(&head, member.data(), 8);  // unchanged: no call
    layer->on_channel_message(&head, member.data(), 7);  // short
    EXPECT_EQ(calls(), "data,1001,0,false");
    EXPECT_EQ(layer->get_user_data(0)->member, 3);

    // Type 0 and length 3, then three letters: 4 + 3 = 7 bytes, the size passed below.
    std::vector<unsigned char> ending = {0, 0, 3, 0, 'e', 'n', 'd'};  // no terminator
    int sent = 0;
    // Notes the sub command of a packet; sent stays 0 as long as the layer sends none.
    layer->send_hook = [&](int, int sub, const unsigned char*, int) {
        sent = sub;
        return true;
    };
    head = {4, 3};
    layer->on_channel_message(&head, ending.data(), 7);
    UIMessageBox* box = nullptr;
    // Searches the live views and keeps the last message box found.
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (auto* b = dynamic_cast<UIMessageBox*>(view)) box = b;
    }
    ASSERT_NE(box, nullptr);
    // The text alone only opens the box; no leave packet, which would set this to 620, has gone
    // out yet.
    EXPECT_EQ(sent, 0);
}

}  // namespace
