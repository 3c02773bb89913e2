// The game layer keeps only the latest room messages, notices and bus
// messages it heard, however long a game runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/testing.h"
#include "game_test_support.h"

namespace {

using namespace gametest;

class KeptRecords : public GameScene {};

TEST_F(KeptRecords, ALongGameKeepsOnlyTheLatestRecordsOfEachKind) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    layer_game* layer = scene->get_game_layer();
    ASSERT_NE(layer, nullptr);
    std::vector<Packet> sent;
    keep_sent_packets(layer, sent);

    // Many more than are kept: a game message of 1 KiB each, numbered in its
    // first bytes, plus room notices.
    constexpr int kSent = 200;
    std::vector<unsigned char> body(1024, 0);
    for (int i = 0; i < kSent; ++i) {
        body[0] = static_cast<unsigned char>(i);
        body[1] = static_cast<unsigned char>(i >> 8);
        GF_COMMAND head{};
        head.main_cmd = 100;
        head.sub_cmd = 7;
        layer->on_channel_message(&head, body.data(), static_cast<int>(body.size()));
        layer->on_room_notice(1000 + i, "notice", 0, 0, "");
    }

    const size_t kept = layer_game::kKeptRecords;
    ASSERT_EQ(layer->get_messages().size(), kept);
    ASSERT_EQ(layer->get_notices().size(), kept);
    // The oldest kept is the first of the last kept ones, the newest the last sent.
    const auto number = [](const layer_game::received_message& m) { return m.data[0] | (m.data[1] << 8); };
    EXPECT_EQ(number(layer->get_messages().front()), kSent - static_cast<int>(kept));
    EXPECT_EQ(number(layer->get_messages().back()), kSent - 1);
    EXPECT_EQ(layer->get_notices().front().code, 1000 + kSent - static_cast<int>(kept));
    EXPECT_EQ(layer->get_notices().back().code, 1000 + kSent - 1);
}

}  // namespace
