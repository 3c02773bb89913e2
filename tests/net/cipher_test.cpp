// The packet cipher between a client and a server end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_format.h"

using net::cipher_role;
using net::packet_cipher;

namespace {

std::vector<uint8_t> plain_packet(int main, int sub, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> packet(net::kPacketHeaderSize + body.size() + net::kPacketKeySize, 0);
    net::write_commands(packet.data(), main, sub);
    if (!body.empty()) std::memcpy(packet.data() + 8, body.data(), body.size());
    return packet;
}

std::vector<uint8_t> pattern(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// Enciphers one packet; returns the wire bytes.
std::vector<uint8_t> seal(packet_cipher& cipher, int main, int sub, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> packet = plain_packet(main, sub, body);
    unsigned int len = cipher.encrypt(packet.data(), static_cast<unsigned int>(8 + body.size()),
                                      static_cast<unsigned int>(packet.size()));
    packet.resize(len);
    return packet;
}

uint16_t size_field(const std::vector<uint8_t>& p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Packets of every length class (body lengths 0..3 mod 4, the largest
// bodies) go both ways over one connection and come out as they went in,
// with the key in clear only in the client's first packet.
TEST(PacketCipher, RoundTripsBothWaysOverOneConnection) {
    packet_cipher client(cipher_role::client);
    packet_cipher server(cipher_role::server);
    const std::vector<size_t> bodies = {net::kPacketMaxFirstBody, 0, 1, 2, 3, 4, 5, 7, 100, 1023,
                                        net::kPacketMaxBody, 0, 6};
    uint32_t seed = 1;
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i) + " body " + std::to_string(bodies[i]));
        std::vector<uint8_t> body = pattern(bodies[i], seed++);

        // Client to server.
        std::vector<uint8_t> wire = seal(client, 0x1234, 0xBEEF, body);
        const bool first = i == 0;
        ASSERT_EQ(wire.size(), 8 + body.size() + (first ? 4 : 0));
        EXPECT_EQ(size_field(wire), wire.size());
        EXPECT_EQ(wire[3], net::kPacketKind);
        if (body.size() >= 4) {
            EXPECT_NE(0, std::memcmp(wire.data() + wire.size() - 4, body.data() + body.size() - 4, 4));
        }
        std::vector<uint8_t> work = wire;
        int plain = server.decrypt(work.data(), static_cast<int>(work.size()));
        ASSERT_EQ(plain, static_cast<int>(8 + body.size()));
        EXPECT_EQ(size_field(work), plain);
        int main = 0, sub = 0;
        net::read_commands(work.data(), main, sub);
        EXPECT_EQ(main, 0x1234);
        EXPECT_EQ(sub, 0xBEEF);
        EXPECT_EQ(std::vector<uint8_t>(work.begin() + 8, work.begin() + plain), body);

        // Server to client.
        std::vector<uint8_t> back = seal(server, 7, 9, body);
        ASSERT_EQ(back.size(), 8 + body.size());
        ASSERT_EQ(client.decrypt(back.data(), static_cast<int>(back.size())), static_cast<int>(back.size()));
        net::read_commands(back.data(), main, sub);
        EXPECT_EQ(main, 7);
        EXPECT_EQ(sub, 9);
        EXPECT_EQ(std::vector<uint8_t>(back.begin() + 8, back.end()), body);
    }
}

// The state runs across packets: the same packet twice is two different
// byte strings, and a receiver that skips one packet cannot read the next.
TEST(PacketCipher, StateRunsAcrossPackets) {
    packet_cipher client(cipher_role::client);
    packet_cipher server(cipher_role::server);
    const std::vector<uint8_t> body = pattern(40, 5);
    std::vector<uint8_t> first = seal(client, 1, 1, body);
    std::vector<uint8_t> a = seal(client, 1, 1, body);
    std::vector<uint8_t> b = seal(client, 1, 1, body);
    EXPECT_NE(a, b);
    ASSERT_GT(server.decrypt(first.data(), static_cast<int>(first.size())), 0);
    EXPECT_EQ(server.decrypt(b.data(), static_cast<int>(b.size())), -1);
}

// The fused fast loop against the two passes written out byte by byte with
// the public single steps: byte map first, then the word chain, a short last
// word completed with zeros on the way out and with the key's bytes on the
// way in.
TEST(PacketCipher, MatchesTheTwoPassesStepByStep) {
    packet_cipher fast(cipher_role::client);
    packet_cipher mapper(cipher_role::client);  // only its byte-map offsets are used
    packet_cipher unmapper(cipher_role::client);

    // The key step is map_rand of both halves, XOR a fixed mask.
    const uint32_t mask = packet_cipher::key_step(0) ^
                          ((static_cast<uint32_t>(packet_cipher::map_rand(0)) << 16) | packet_cipher::map_rand(0));
    std::mt19937 rng(3);
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = rng();
        uint32_t halves = (static_cast<uint32_t>(packet_cipher::map_rand(static_cast<uint16_t>(x >> 16))) << 16) |
                          packet_cipher::map_rand(static_cast<uint16_t>(x));
        ASSERT_EQ(packet_cipher::key_step(x), halves ^ mask);
    }

    uint32_t send_key = 0;
    uint32_t recv_key = 0;
    for (size_t n : {11u, 0u, 1u, 2u, 3u, 4u, 9u, 2040u, 13u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> body = pattern(n, static_cast<uint32_t>(n) + 17);
        std::vector<uint8_t> wire = seal(fast, 3, 4, body);
        const bool first = send_key == 0;
        if (first) {
            send_key = recv_key = wire[8] | (wire[9] << 8) | (wire[10] << 16) | (static_cast<uint32_t>(wire[11]) << 24);
            wire.erase(wire.begin() + 8, wire.begin() + 12);
        }

        std::vector<uint8_t> plain = plain_packet(3, 4, body);
        plain.resize(8 + n);
        std::vector<uint8_t> expect(plain.size() + 3, 0);
        unsigned sum = 0;
        for (size_t k = 4; k < plain.size(); ++k) {
            sum += plain[k];
            expect[k] = mapper.map_send_byte(plain[k]);
        }
        for (size_t k = 4; k < plain.size(); k += 4) {
            uint32_t w = expect[k] | (expect[k + 1] << 8) | (expect[k + 2] << 16) |
                         (static_cast<uint32_t>(expect[k + 3]) << 24);
            uint32_t c = send_key ^ w;
            for (int j = 0; j < 4; ++j) expect[k + j] = static_cast<uint8_t>(c >> (8 * j));
            send_key = packet_cipher::key_step(c);
        }
        expect.resize(plain.size());
        EXPECT_EQ(wire[2], static_cast<uint8_t>(0u - sum));
        EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 4, wire.end()),
                  std::vector<uint8_t>(expect.begin() + 4, expect.end()));

        // And back: decipher the wire bytes by hand as the receiving end does.
        std::vector<uint8_t> in(wire.size() + 3, 0);
        std::copy(wire.begin(), wire.end(), in.begin());
        const size_t end = wire.size();
        for (size_t k = 4; k < end; k += 4) {
            for (size_t j = end; j < k + 4; ++j) in[j] = static_cast<uint8_t>(recv_key >> (8 * (j - k)));
            uint32_t c = in[k] | (in[k + 1] << 8) | (in[k + 2] << 16) | (static_cast<uint32_t>(in[k + 3]) << 24);
            uint32_t w = recv_key ^ c;
            for (int j = 0; j < 4; ++j) in[k + j] = static_cast<uint8_t>(w >> (8 * j));
            recv_key = packet_cipher::key_step(c);
        }
        for (size_t k = 4; k < end; ++k) in[k] = unmapper.map_recv_byte(in[k]);
        EXPECT_EQ(std::vector<uint8_t>(in.begin() + 4, in.begin() + end),
                  std::vector<uint8_t>(plain.begin() + 4, plain.end()));
    }
}

// A changed last byte always fails the check, for every length class and
// every wrong value; a change further forward fails it in all but about one
// case in 256.
TEST(PacketCipher, CheckByteDetectsDamage) {
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 37u, 2040u}) {
        SCOPED_TRACE(n);
        packet_cipher client(cipher_role::client);
        std::vector<uint8_t> hello = seal(client, 1, 1, {});
        std::vector<uint8_t> wire = seal(client, 5, 6, pattern(n, 9));
        for (int delta = 1; delta < 256; ++delta) {
            packet_cipher server(cipher_role::server);
            std::vector<uint8_t> h = hello;
            ASSERT_GT(server.decrypt(h.data(), static_cast<int>(h.size())), 0);
            std::vector<uint8_t> bad = wire;
            bad.back() = static_cast<uint8_t>(bad.back() + delta);
            ASSERT_EQ(server.decrypt(bad.data(), static_cast<int>(bad.size())), -1) << "delta " << delta;
        }
    }

    std::mt19937 rng(11);
    int passed = 0;
    const int trials = 4000;
    for (int t = 0; t < trials; ++t) {
        packet_cipher client(cipher_role::client);
        packet_cipher server(cipher_role::server);
        std::vector<uint8_t> hello = seal(client, 1, 1, {});
        ASSERT_GT(server.decrypt(hello.data(), static_cast<int>(hello.size())), 0);
        std::vector<uint8_t> wire = seal(client, 5, 6, pattern(64, static_cast<uint32_t>(t)));
        size_t at = 4 + rng() % (wire.size() - 4);
        wire[at] = static_cast<uint8_t>(wire[at] + 1 + rng() % 255);
        passed += server.decrypt(wire.data(), static_cast<int>(wire.size())) >= 0 ? 1 : 0;
    }
    EXPECT_LT(passed, trials / 50);
}

// Refused inputs change nothing.
TEST(PacketCipher, RefusesWhatDoesNotFit) {
    packet_cipher client(cipher_role::client);
    std::vector<uint8_t> buffer(2100, 0);
    EXPECT_EQ(client.encrypt(buffer.data(), 7, 2100), 0u);
    EXPECT_EQ(client.encrypt(buffer.data(), 20, 23), 0u);    // first packet needs 4 more
    EXPECT_EQ(client.encrypt(buffer.data(), 2045, 2100), 0u);  // 2049 with the key
    EXPECT_EQ(client.encrypt(nullptr, 8, 12), 0u);
    EXPECT_EQ(client.packets_sent(), 0);
    EXPECT_EQ(client.encrypt(buffer.data(), 2044, 2100), 2048u);

    packet_cipher server(cipher_role::server);
    EXPECT_EQ(server.decrypt(buffer.data(), 11), -1);  // a first packet without room for its key
    EXPECT_EQ(server.decrypt(buffer.data(), 7), -1);
    packet_cipher other(cipher_role::client);
    EXPECT_EQ(other.decrypt(buffer.data(), 2049), -1);
}

// Known answers of one connection with the built-in cipher values, worked
// out by hand from the two passes (byte map with the rotating offset, then
// the word chain; a short last word completed with zeros when enciphering
// and with the current key's bytes when deciphering), in the order the
// packets travel: a server packet sent before the client's first packet
// (both ends still on the default key), the client's first packet (key in
// clear at offset 8), a header-only server packet and a client packet
// with a short last word. Any change of either pass or of a fixed value
// breaks them.
TEST(PacketCipher, KnownAnswersOfOneConnection) {
    if (packet_cipher::key_step(0) != 0xE75F6878u) GTEST_SKIP() << "built with other cipher values";
    struct vector_case {
        bool from_client;
        int main;
        int sub;
        std::vector<uint8_t> body;
        std::vector<uint8_t> wire;
    };
    const vector_case cases[] = {
        {false, 9000, 9999, {0x01, 0x02, 0x03}, {0x0B, 0x00, 0x79, 0x44, 0xE1, 0x3E, 0x6A, 0xF4, 0xAF, 0x0C, 0x0A}},
        {true, 9000, 9001, {'h', 'a', 'l', 'l', 0x00},
         {0x11, 0x00, 0xC8, 0x44, 0x9D, 0x99, 0x70, 0x4E, 0x42, 0x25, 0xFF, 0x92, 0x85, 0x9E, 0xB3, 0xDF, 0xA4}},
        {false, 9000, 9104, {}, {0x08, 0x00, 0x02, 0x44, 0xA1, 0xFF, 0xDE, 0x5F}},
        {true, 0, 1, {0xAA, 0xBB}, {0x0A, 0x00, 0x9A, 0x44, 0x9A, 0xF2, 0x34, 0x95, 0x24, 0x6F}},
    };
    packet_cipher client(cipher_role::client);
    packet_cipher server(cipher_role::server);
    int n = 0;
    for (const vector_case& c : cases) {
        SCOPED_TRACE(n++);
        packet_cipher& sender = c.from_client ? client : server;
        packet_cipher& receiver = c.from_client ? server : client;
        EXPECT_EQ(seal(sender, c.main, c.sub, c.body), c.wire);
        // The receiver deciphers the known wire bytes (with room for the
        // completed short word).
        std::vector<uint8_t> packet = c.wire;
        packet.resize(packet.size() + 3, 0);
        const int plain = receiver.decrypt(packet.data(), static_cast<int>(c.wire.size()));
        ASSERT_EQ(plain, static_cast<int>(8 + c.body.size()));
        int main = 0, sub = 0;
        net::read_commands(packet.data(), main, sub);
        EXPECT_EQ(main, c.main);
        EXPECT_EQ(sub, c.sub);
        EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 8, packet.begin() + plain), c.body);
    }
}
