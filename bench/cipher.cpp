// Packet cipher throughput: encipher on a client end plus decipher on a
// server end of one 2048-byte packet, against memcpy of the same bytes in
// the same run. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_format.h"
#include "rate_reporter.h"

namespace {

constexpr int kPacket = net::kPacketMaxSize;

void BM_CipherRoundTrip(benchmark::State& state) {
    // Each end keeps its own cipher state, so the two must see the same packets in the same order,
    // starting with the key packet.
    net::packet_cipher client(net::cipher_role::client);
    net::packet_cipher server(net::cipher_role::server);
    std::vector<uint8_t> packet(kPacket + 8, 0);
    // The first packet carries the key; the measured ones are ordinary.
    client.encrypt(packet.data(), 8, static_cast<unsigned int>(packet.size()));
    server.decrypt(packet.data(), 12);
    // The cast keeps the low byte: i = 0, 1, 2 give 7, 138 and 13 (269 - 256).
    for (int i = 0; i < kPacket; ++i) packet[i] = static_cast<uint8_t>(i * 131 + 7);
    // Comes after the fill, which would otherwise overwrite what it writes.
    net::write_commands(packet.data(), 100, 1);
    for (auto _ : state) {
        // Both calls work in place, and the server takes the length the client returned. A good
        // round trip leaves a packet of kPacket bytes for the next pass.
        unsigned int n = client.encrypt(packet.data(), kPacket, static_cast<unsigned int>(packet.size()));
        int plain = server.decrypt(packet.data(), static_cast<int>(n));
        benchmark::DoNotOptimize(plain);
        benchmark::ClobberMemory();
        if (plain != kPacket) {
            state.SkipWithError("round trip failed");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
    }
    // A packet counts once though it is both enciphered and deciphered: 1000 passes over 2048
    // bytes make 2,048,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPacket);
}
BENCHMARK(BM_CipherRoundTrip);

void BM_Encipher(benchmark::State& state) {
    net::packet_cipher client(net::cipher_role::client);
    std::vector<uint8_t> packet(kPacket + 8, 0);
    // Sends the key packet outside the timed loop, so that only ordinary packets are measured.
    client.encrypt(packet.data(), 8, static_cast<unsigned int>(packet.size()));
    for (auto _ : state) {
        // Nothing deciphers in between, so each pass enciphers the previous one's output; the
        // length passed in stays kPacket.
        unsigned int n = client.encrypt(packet.data(), kPacket, static_cast<unsigned int>(packet.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPacket);
}
BENCHMARK(BM_Encipher);

void BM_Decipher(benchmark::State& state) {
    net::packet_cipher client(net::cipher_role::client);
    std::vector<uint8_t> packet(kPacket + 8, 0x33);
    for (auto _ : state) {
        int n = client.decrypt(packet.data(), kPacket);  // the check fails; the work is the same
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPacket);
}
BENCHMARK(BM_Decipher);

// The yardstick: the same byte count per pass as the cipher runs, so the rates can be divided
// directly.
void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> from(kPacket, 0x42);
    std::vector<uint8_t> to(kPacket, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPacket);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPacket);
}
BENCHMARK(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys must match the names of the registered functions.
    double round_trip = reporter.rates["BM_CipherRoundTrip"];
    double copy = reporter.rates["BM_Memcpy"];
    // Both rates must be positive, which also keeps the division valid. Rates of 2e9 and 10e9
    // print as 2.00, 10.00 and 5.0x.
    if (round_trip > 0 && copy > 0) {
        std::printf("\ncipher round trip %.2f GB/s, memcpy %.2f GB/s: memcpy is %.1fx the round trip "
                    "(goal: round trip at least 1 GB/s)\n",
                    round_trip / 1e9, copy / 1e9, copy / round_trip);
    }
    benchmark::Shutdown();
    return 0;
}
