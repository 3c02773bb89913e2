// The queue of room messages to the game: one delivery per tick, the pause
// count, the size limit, recycled buffers and a receiver that stops the
// room inside a delivery.
#include "room_test_support.h"

using namespace roomtest;

namespace {

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

}  // namespace

TEST_F(RoomTest, ThreeMessagesReachTheGameInThreeTicks) {
    room()->set_frame_callback(&frames_);
    auto a = bytes(3, 1), b = bytes(0, 0), c = bytes(5, 9);
    ASSERT_TRUE(room()->send_data_to_client(3, 2, a.data(), 3));
    ASSERT_TRUE(room()->send_data_to_client(4, 2));
    ASSERT_TRUE(room()->send_data_to_client(1, 1, c.data(), 5));
    for (size_t tick = 1; tick <= 4; ++tick) {
        room()->update();
        EXPECT_EQ(frames_.messages.size(), std::min<size_t>(tick, 3));
    }
    ASSERT_EQ(frames_.messages.size(), 3u);
    EXPECT_EQ(frames_.messages[0].main * 10 + frames_.messages[0].sub, 32);
    EXPECT_EQ(frames_.messages[0].data, a);
    EXPECT_EQ(frames_.messages[1].main * 10 + frames_.messages[1].sub, 42);
    EXPECT_TRUE(frames_.messages[1].data.empty());
    EXPECT_EQ(frames_.messages[2].data, c);
}

TEST_F(RoomTest, NothingIsDeliveredWithoutAReceiver) {
    ASSERT_TRUE(room()->send_data_to_client(4, 2));
    room()->update();
    EXPECT_EQ(room()->count_queued_message(), 1u);
    room()->set_frame_callback(&frames_);
    room()->update();
    EXPECT_EQ(frames_.messages.size(), 1u);
}

TEST_F(RoomTest, PauseCountHoldsTheQueue) {
    room()->set_frame_callback(&frames_);
    ASSERT_TRUE(room()->send_data_to_client(4, 2));
    EXPECT_EQ(room()->pause_message(), 1);
    EXPECT_EQ(room()->pause_message(), 2);
    EXPECT_EQ(room()->restore_message(), 1);
    room()->update();
    EXPECT_TRUE(frames_.messages.empty());
    EXPECT_EQ(room()->restore_message(), 0);
    room()->update();
    EXPECT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(room()->restore_message(), 0);
    EXPECT_EQ(room()->get_pause_count(), 0);
}

TEST_F(RoomTest, MessagesUpTo2048BytesAreQueued) {
    room()->set_frame_callback(&frames_);
    auto big = bytes(2049, 3);
    EXPECT_FALSE(room()->send_data_to_client(1, 1, big.data(), 2049));
    EXPECT_EQ(room()->count_queued_message(), 0u);
    EXPECT_TRUE(room()->send_data_to_client(1, 1, big.data(), 2048));
    room()->update();
    ASSERT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(frames_.messages[0].data, std::vector<uint8_t>(big.begin(), big.begin() + 2048));
}

TEST_F(RoomTest, StopServerClearsAnEarlierPause) {
    room()->pause_message();
    room()->pause_message();
    ASSERT_TRUE(room()->send_data_to_client(4, 2));
    room()->stop_server();
    EXPECT_EQ(room()->count_queued_message(), 0u);
    EXPECT_EQ(room()->get_frame_callback(), nullptr);
    room()->set_frame_callback(&frames_);
    ASSERT_TRUE(room()->send_data_to_client(4, 4));
    room()->update();
    ASSERT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(frames_.messages[0].sub, 4);
}

// The delivered buffer stays whole while the game stops the room and queues
// new messages inside the delivery, and goes back to the spares after it.
TEST_F(RoomTest, DeliveredBufferOutlivesWhatTheGameDoesInsideTheCall) {
    room()->set_frame_callback(&frames_);
    auto first = bytes(100, 7);
    ASSERT_TRUE(room()->send_data_to_client(3, 2, first.data(), 100));
    ASSERT_TRUE(room()->send_data_to_client(3, 3, first.data(), 10));
    // Buffers left by earlier users of the one room client count too.
    const size_t total_before = room()->count_spare_message() + room()->count_queued_message();
    std::vector<uint8_t> seen_after;
    frames_.hook = [&](const GF_COMMAND* head, unsigned char* data, int size) {
        frames_.hook = nullptr;
        room()->stop_server();
        auto other = bytes(2048, 200);
        for (int i = 0; i < 4; ++i) room()->send_data_to_client(9, 9, other.data(), 2048);
        room()->pause_message();
        EXPECT_EQ(head->sub_cmd, 2);
        seen_after.assign(data, data + size);
    };
    room()->update();
    EXPECT_EQ(seen_after, first);
    EXPECT_EQ(room()->count_queued_message(), 4u);
    // The delivered buffer is back among the spares: one in use during the
    // call and four queued inside it is the largest backlog.
    EXPECT_EQ(room()->count_spare_message() + room()->count_queued_message(), std::max<size_t>(total_before, 5));
}

// Recycled buffers: a steady flow of one message per tick allocates one.
TEST_F(RoomTest, BufferCountStaysAtTheLargestBacklog) {
    room()->set_frame_callback(&frames_);
    // Buffers left by earlier users of the one room client count too.
    const size_t earlier = room()->count_spare_message();
    for (int i = 0; i < 3; ++i) room()->send_data_to_client(1, 1);
    for (int i = 0; i < 3; ++i) room()->update();
    const size_t warm = std::max<size_t>(earlier, 3);
    EXPECT_EQ(room()->count_spare_message(), warm);
    for (int i = 0; i < 200; ++i) {
        room()->send_data_to_client(1, 1);
        room()->update();
    }
    EXPECT_EQ(room()->count_spare_message() + room()->count_queued_message(), warm);
    EXPECT_EQ(frames_.messages.size(), 203u);
}
