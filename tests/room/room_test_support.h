// Helpers of the room tests: a fresh writable folder with its own database,
// the engine in virtual time, an own user, a game and a room whose port is
// the bundled room server's ephemeral one, recorders for notices and
// delivered messages, a scripted server connection and bounded pumping of
// the periodic driver.
#pragma once

#include <atomic>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "kit/files.h"
#include "kit/polling.h"
#include "net/class_game_room.h"
#include "room_server.h"

namespace roomtest {

constexpr int kGame = 101;
constexpr int kRoom = 102;
constexpr int32_t kSelf = 1001;

// The push client's action reports, as the room and the game scene made them.
struct PushReport {
    unsigned action;
    int a, b, c, d;
};
inline std::vector<PushReport>& push_reports() {
    static std::vector<PushReport> list;
    return list;
}

struct Notice {
    int code = 0;
    std::string text;
    int game_id = 0;
    int room_id = 0;
    std::string room_code;
};

class NoticeRecorder : public class_room_callback {
public:
    void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) override {
        notices.push_back({code, text, game_id, room_id, room_code});
        if (hook) hook(code);
    }
    std::vector<Notice> notices;
    std::function<void(int code)> hook;
};

struct Message {
    int main = 0;
    int sub = 0;
    std::vector<uint8_t> data;
};

class FrameRecorder : public class_frame_callback {
public:
    void on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) override {
        messages.push_back({head->main_cmd, head->sub_cmd, std::vector<uint8_t>(data, data + size)});
        if (hook) hook(head, data, size);
    }
    std::vector<Message> messages;
    std::function<void(const GF_COMMAND*, unsigned char*, int)> hook;
};

// Little-endian builders of the server's bodies, written from the wire
// layouts (not from the client's reader).
inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put64(std::vector<uint8_t>& b, size_t at, int64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}
inline int32_t get32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return static_cast<int32_t>(v);
}
inline int16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// User come: 248 bytes, no extensions.
inline std::vector<uint8_t> user_come(int32_t user_id, int16_t table, int16_t chair, uint8_t status,
                                      int64_t gold = 1000) {
    std::vector<uint8_t> b(248, 0);
    put32(b, 4, static_cast<uint32_t>(user_id));
    put16(b, 20, static_cast<uint16_t>(table));
    put16(b, 22, static_cast<uint16_t>(chair));
    b[26] = status;
    put64(b, 32, gold);
    return b;
}
inline void add_extension(std::vector<uint8_t>& b, uint16_t type, const std::string& bytes) {
    const size_t at = b.size();
    b.resize(at + 4 + bytes.size());
    put16(b, at, static_cast<uint16_t>(bytes.size()));
    put16(b, at + 2, type);
    std::memcpy(b.data() + at + 4, bytes.data(), bytes.size());
}
// User status: 12 bytes.
inline std::vector<uint8_t> user_status(int32_t user_id, int16_t table, int16_t chair, uint16_t delay,
                                        uint8_t status) {
    std::vector<uint8_t> b(12, 0);
    put32(b, 0, static_cast<uint32_t>(user_id));
    put16(b, 4, static_cast<uint16_t>(table));
    put16(b, 6, static_cast<uint16_t>(chair));
    put16(b, 8, delay);
    b[10] = status;
    return b;
}
// User score: 136 bytes.
inline std::vector<uint8_t> user_score(int32_t user_id, int64_t gold, int32_t win, int32_t lose) {
    std::vector<uint8_t> b(136, 0);
    put32(b, 0, static_cast<uint32_t>(user_id));
    put64(b, 8, gold);
    put32(b, 20, static_cast<uint32_t>(win));
    put32(b, 24, static_cast<uint32_t>(lose));
    return b;
}
inline std::vector<uint8_t> table_state(uint16_t table, uint8_t playing) {
    std::vector<uint8_t> b(8, 0);
    put16(b, 0, table);
    b[2] = playing;
    b[7] = 0x5A;
    return b;
}

class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::make_temp_folder("hall-room");
        ASSERT_FALSE(folder_.empty());
        engine::testing::reset();
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        g()->open_database(folder_ + "database.db");
        ASSERT_TRUE(g()->load_build_parameters(
            "<?xml version=\"1.0\"?><configs><config name=\"gameid\" value=\"107\"/>"
            "<config name=\"version\" value=\"120\"/><config name=\"channelid\" value=\"3\"/></configs>"));
        g()->self_user_data.user_id = kSelf;
        g()->self_user_data.password_md5 = class_tools::md5("secret");
        g()->self_user_data.session = "0123456789abcdef0123456789abcdef";
        push_reports().clear();
        class_game_room::set_push_action_sink([](unsigned action, int a, int b, int c, int d) {
            push_reports().push_back({action, a, b, c, d});
        });
        g()->prop_map.clear();
        room()->win_streak = 0;
        room()->lose_streak = 0;
        room()->gold_change = 0;

        devserver::RoomServerOptions options;
        options.keepalive_interval_ms = 0;
        options.listeners.push_back({0, kGame, 3, 10});
        options.players = devserver::RoomServer::sample_players();
        server_ = std::make_unique<devserver::RoomServer>(std::move(options));
        ASSERT_TRUE(server_->start()) << server_->error();
        set_records(server_->port());
        room()->insert_listener(&notices_);
    }
    void TearDown() override {
        class_game_room::set_push_action_sink(nullptr);
        room()->stop_server();
        room()->delete_listener(&notices_);
        if (server_) server_->stop();
        engine::testing::reset();
        g()->game_list.clear();
        g()->room_list.clear();
        g()->route_list.clear();
        g()->game_items.clear();
        engine::Clock::instance().setReal();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }
    static class_game_room* room() { return get_share_game_room(); }

    // One game and two of its rooms (kRoom on port, 101 on port 1).
    void set_records(int port, const std::string& address = "127.0.0.1") {
        g()->game_list.clear();
        g()->room_list.clear();
        g()->route_list.clear();
        struct_game_data game;
        game.id = kGame;
        game.name = "斗地主";
        g()->game_list.push_back(game);
        struct_room_data r;
        r.id = 1;
        r.roomid = kRoom;
        r.gameid = kGame;
        r.address = address;
        r.port = port;
        r.mode = 1;
        r.chaircount = 3;
        g()->room_list.push_back(r);
    }

    // The server hands every packet to the test instead of answering.
    void script_server() {
        server_->set_hook([this](devserver::RoomServer&, devserver::PacketServer&, devserver::ConnId conn, int main,
                                 int sub, const std::vector<uint8_t>&) {
            if (main == 1 && sub == 4) conn_ = conn;
            return true;
        });
    }
    // Starts the room and waits for its logon on the scripted server.
    void logon(const std::string& code = "") {
        script_server();
        conn_ = 0;
        room()->start_server(kGame, kRoom, code);
        room()->set_frame_callback(&frames_);
        ASSERT_TRUE(testkit::ticks_until([&] { return conn_ != 0; }));
    }
    void push(int main, int sub, const std::vector<uint8_t>& body = {}) {
        ASSERT_TRUE(server_->peer().send(conn_, main, sub, body));
    }
    // Sends a marker game message and pumps until the game received it:
    // everything sent before it has then been handled and delivered.
    void sync() {
        const size_t before = frames_.messages.size();
        push(100, 999);
        ASSERT_TRUE(testkit::ticks_until([&] {
            for (size_t i = before; i < frames_.messages.size(); ++i) {
                const Message& m = frames_.messages[i];
                if (m.main == 1 && m.sub == 1 && m.data.size() == 8 && get16(m.data, 2) == 999) return true;
            }
            return false;
        }));
        frames_.messages.pop_back();
    }
    // The own user at a table: user come, and the client's start is dropped
    // from the recorders.
    void seat_self(int16_t table, int16_t chair) {
        push(2, 100, user_come(kSelf, table, chair, 2));
        sync();
    }

    bool wait_notice(size_t count = 1) { return testkit::ticks_until(
        [&] { return notices_.notices.size() >= count; }); }

    std::string folder_;
    std::unique_ptr<devserver::RoomServer> server_;
    // Set by the server's thread in its hook, read by the test's thread.
    std::atomic<devserver::ConnId> conn_{0};
    NoticeRecorder notices_;
    FrameRecorder frames_;
};

}  // namespace roomtest
