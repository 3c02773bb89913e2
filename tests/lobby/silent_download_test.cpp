// The lobby's idle-time downloader: its queue, the 15 s checks, the end of
// a round, and the timer that runs on across lobbies. (Its log lines go to
// the developer log, which is off in this build.)
#include "lobby_fixture.h"
#include "ui/kit/UIHinting.h"

namespace lobby_test {
namespace {

class SilentTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        global()->silence_download_time = 0;
        global()->game_versions.clear();
    }
    void TearDown() override {
        global()->game_versions.clear();
        LobbyTest::TearDown();
    }
    static class_global_data* global() { return get_share_global_data(); }
    static void newest(int game, int version) {
        struct_version_data v;
        v.id = game;
        v.version = version;
        global()->game_versions[game] = v;
    }
};

TEST_F(SilentTest, QueueByTypeThenRoundEndsOnce) {
    set_items({{101, {101, 102}}, {103, {103}}});
    global()->game_list[0].type = 2;  // 101
    global()->game_list[1].type = 1;  // 102
    global()->game_list[2].type = 3;  // 103
    newest(101, 3);
    newest(102, 3);
    newest(103, 3);
    global()->set_server_words(0, 0, 0x400000, 0);
    open_lobby(2, 0.1);
    EXPECT_EQ(layer_->get_silent_queue(), (std::vector<int>{103, 102, 101}));

    // No Wi-Fi without the Java host: the checks leave the queue as it is.
    engine::testing::advance(46);
    EXPECT_EQ(layer_->get_silent_queue().size(), 3u);
    EXPECT_FALSE(layer_->is_silent_finished());
    EXPECT_LT(global()->silence_download_time, 15.0f);
}

TEST_F(SilentTest, EmptyQueueEndsTheRoundOnceAndTheBitGates) {
    global()->set_server_words(0, 0, 0x400000, 0);
    open_lobby(2, 0.1);
    engine::testing::advance(14);
    EXPECT_FALSE(layer_->is_silent_finished());
    engine::testing::advance(1.5);
    EXPECT_TRUE(layer_->is_silent_finished());

    // Without the feature bit nothing is logged at all.
    global()->set_server_words(0, 0, 0, 0);
    global()->silence_download_time = 0;
    open_lobby(2, 0.1);
    engine::testing::advance(50);
    EXPECT_FALSE(layer_->is_silent_finished());
}

TEST_F(SilentTest, TimerRunsOnAcrossLobbies) {
    global()->set_server_words(0, 0, 0x400000, 0);
    open_lobby(2, 0.1);
    engine::testing::advance(10);
    const float before = global()->silence_download_time;
    EXPECT_GT(before, 9.5f);
    // A new lobby keeps the timer: its first check comes 5 s later.
    open_lobby(4, 0.1);
    EXPECT_FALSE(layer_->is_silent_finished());
    engine::testing::advance(5.5);
    EXPECT_TRUE(layer_->is_silent_finished());
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

TEST_F(SilentTest, ForegroundUpdateResults) {
    open_lobby(2, 0.1);
    struct row {
        int code;
        std::string command;
        bool still_old;
        std::string toast;
        std::vector<std::string> posted;
    };
    const std::vector<row> rows = {
        {7, "enter:12", false, "游戏更新时发生错误，错误代码(7)", {}},
        {0, "enter:12", false, "", {"enter:12"}},
        {0, "", false, "", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        UIHinting::clear_shown();
        tasks_->texts.clear();
        layer_->on_update_result(r.code, r.command);
        engine::testing::advanceFrames(2);
        EXPECT_EQ(tasks_->texts, r.posted);
        if (r.toast.empty()) {
            EXPECT_TRUE(UIHinting::shown().empty());
        } else {
            ASSERT_EQ(UIHinting::shown().size(), 1u);
            EXPECT_EQ(UIHinting::shown().front().text, r.toast);
        }
    }
}

}  // namespace
}  // namespace lobby_test
