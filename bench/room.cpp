// Room client throughput: a recorded burst of room packets (user comes with
// nickname extensions, statuses, scores, game messages) through the client's
// receive path and the delivery of every queued message to the game, against
// memcpy of the same bytes in the same run. Prints the ratio and the buffer
// count before and after, which must stay flat once warmed up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "net/class_game_room.h"
#include "rate_reporter.h"

namespace {

// The burst's user ids run from 5000 to 5015, so none of its packets is about this user.
constexpr int32_t kSelf = 1001;
// Shared by the self user and each user in the burst, so all of them sit at one table.
constexpr int16_t kTable = 7;

// The main and sub numbers and the body are passed separately to on_socket_receive, so the body
// holds no packet header.
struct Packet {
    int main;
    int sub;
    std::vector<unsigned char> body;
};

// Low byte first, whatever the host's byte order. The caller must have sized b to reach at + 1.
void put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Same order over four bytes: 5000 is 0x1388 and is stored as 88 13 00 00.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Builds a 248-byte fixed part followed by one extension: a 16-bit length, the 16-bit tag 10, then
// the name with its terminating zero. Four more zero bytes close the body. The seven-character
// name takes 14 bytes in GBK, so the length field is 15 and the body 248 + 4 + 15 + 4 = 271 bytes.
std::vector<unsigned char> user_come(int32_t id, int16_t chair, const std::string& gbk_name) {
    std::vector<unsigned char> b(248, 0);
    put32(b, 4, static_cast<uint32_t>(id));
    put16(b, 20, static_cast<uint16_t>(kTable));
    put16(b, 22, static_cast<uint16_t>(chair));
    b[26] = 2;
    const size_t at = b.size();
    b.resize(at + 4 + gbk_name.size() + 1 + 4, 0);
    put16(b, at, static_cast<uint16_t>(gbk_name.size() + 1));
    put16(b, at + 2, 10);
    std::memcpy(&b[at + 4], gbk_name.data(), gbk_name.size());
    return b;
}

// Each of the 16 users adds seven packets, in the order come, status, score, four game messages:
// 112 packets with 16,944 body bytes. Chairs repeat every four users, so 5000 and 5004 both name
// chair 0.
std::vector<Packet> burst() {
    std::vector<Packet> out;
    const std::string name = class_tools::utf2gbk("牌桌上的老朋友");
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t id = 5000 + i;
        out.push_back({2, 100, user_come(id, static_cast<int16_t>(i % 4), name)});
        std::vector<unsigned char> status(12, 0);
        put32(status, 0, static_cast<uint32_t>(id));
        put16(status, 4, static_cast<uint16_t>(kTable));
        put16(status, 6, static_cast<uint16_t>(i % 4));
        status[10] = 5;
        out.push_back({2, 101, status});
        std::vector<unsigned char> score(136, 0);
        put32(score, 0, static_cast<uint32_t>(id));
        put32(score, 20, static_cast<uint32_t>(i));
        out.push_back({2, 102, score});
        for (int m = 0; m < 4; ++m) out.push_back({100, 100 + m, std::vector<unsigned char>(160, static_cast<unsigned char>(m))});
    }
    return out;
}

// Folds the sub command, size and first byte of each message into a sum, so delivery has a result
// the benchmark can consume. The size test keeps an empty message from being read.
class Sink : public class_frame_callback {
public:
    void on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) override {
        sum += head->sub_cmd + static_cast<size_t>(size) + (size > 0 ? data[0] : 0);
    }
    size_t sum = 0;
};

// Filled by the benchmark and printed by main. The library may call the benchmark function several
// times to settle the iteration count, and the last call's values remain.
size_t g_buffers_after_warmup = 0;
size_t g_buffers_at_end = 0;

size_t burst_bytes(const std::vector<Packet>& packets) {
    size_t n = 0;
    for (const Packet& p : packets) n += p.body.size();
    return n;
}

void BM_RoomReceiveAndDeliver(benchmark::State& state) {
    class_global_data* g = get_share_global_data();
    g->self_user_data.user_id = kSelf;
    class_game_room* room = get_share_game_room();
    room->stop_server();
    room->start_server(0, 0, "");  // no such room: nothing connects
    auto* self = new struct_user_data();
    self->user_id = kSelf;
    self->table_id = kTable;
    room->insert_user_data(self);
    Sink sink;
    room->set_frame_callback(&sink);
    std::vector<Packet> packets = burst();
    // Queues the whole burst before delivering any of it, then updates until the queue is empty,
    // so one pass has to hold all its queued messages at once.
    auto run_once = [&] {
        for (Packet& p : packets) room->on_socket_receive(p.main, p.sub, p.body.data(), static_cast<int>(p.body.size()));
        while (room->count_queued_message() > 0) room->update();
    };
    // Runs outside the timed loop, so first-time allocations are neither timed nor counted as
    // growth.
    run_once();
    g_buffers_after_warmup = room->count_spare_message() + room->count_queued_message();
    for (auto _ : state) {
        run_once();
        benchmark::DoNotOptimize(sink.sum);
    }
    g_buffers_at_end = room->count_spare_message() + room->count_queued_message();
    // Counts body bytes only, as BM_Memcpy does, which makes the two rates comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst_bytes(packets)));
    room->stop_server();
}
BENCHMARK(BM_RoomReceiveAndDeliver);

void BM_Memcpy(benchmark::State& state) {
    std::vector<Packet> packets = burst();
    // Must hold the largest body of the burst, now 271 bytes; the copy below does not check.
    std::vector<unsigned char> to(4096);
    for (auto _ : state) {
        for (const Packet& p : packets) {
            std::memcpy(to.data(), p.body.data(), p.body.size());
            // Nothing reads the copy, so without these two barriers the compiler could drop it.
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst_bytes(packets)));
}
BENCHMARK(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double room = reporter.rates["BM_RoomReceiveAndDeliver"];
    const double copy = reporter.rates["BM_Memcpy"];
    // Guards the division and skips the summary when either rate is not positive.
    if (room > 0 && copy > 0) {
        std::printf("\nroom receive and delivery %.1f MB/s, memcpy %.1f MB/s: memcpy is %.1fx the room path; "
                    "buffers %zu after warm-up, %zu at the end\n",
                    room / 1e6, copy / 1e6, copy / room, g_buffers_after_warmup, g_buffers_at_end);
    }
    benchmark::Shutdown();
    return 0;
}
