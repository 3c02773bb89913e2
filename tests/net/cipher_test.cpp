// The packet cipher between a client and a server end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_cipher_values.h"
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

namespace {

// The cipher written out plainly, one byte and one word at a time, as the
// packet layer describes it, with the built-in fixed values. It shares no
// code with packet_cipher.
namespace cv = net::cipher_values;

struct reference_cipher {
    bool client = true;
    int sent = 0;
    int received = 0;
    uint8_t send_offset = 0;
    uint8_t recv_offset = 0;
    uint32_t send_key = cv::kDefaultKey;
    uint32_t recv_key = cv::kDefaultKey;

    static uint32_t map_rand(uint32_t half) { return ((half * cv::kMultiplier + cv::kAddend) & 0xFFFFFFFFu) >> 16; }
    static uint32_t step(uint32_t x) { return ((map_rand(x >> 16) << 16) | map_rand(x & 0xFFFF)) ^ cv::kKeyMask; }

    // Returns the wire bytes of the plain packet (header bytes 0..3 ignored).
    std::vector<uint8_t> encrypt(std::vector<uint8_t> packet) {
        const size_t len = packet.size();
        unsigned int sum = 0;
        for (size_t k = 4; k < len; ++k) {
            sum += packet[k];
            packet[k] = cv::kSendTable[(packet[k] + send_offset) & 0xFF];
            send_offset = static_cast<uint8_t>(send_offset + cv::kOffsetStep);
        }
        const bool first = client && sent == 0;
        if (first) send_key = recv_key = cv::kInitialKey;
        for (size_t k = 4; k < len; k += 4) {
            uint32_t w = 0;
            for (size_t j = 0; j < 4; ++j) w |= (k + j < len ? static_cast<uint32_t>(packet[k + j]) : 0u) << (8 * j);
            const uint32_t c = send_key ^ w;
            for (size_t j = 0; j < 4 && k + j < len; ++j) packet[k + j] = static_cast<uint8_t>(c >> (8 * j));
            send_key = step(c);
        }
        if (first) {
            const uint8_t key[4] = {static_cast<uint8_t>(cv::kInitialKey), static_cast<uint8_t>(cv::kInitialKey >> 8),
                                    static_cast<uint8_t>(cv::kInitialKey >> 16),
                                    static_cast<uint8_t>(cv::kInitialKey >> 24)};
            packet.insert(packet.begin() + 8, key, key + 4);
        }
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        packet[2] = static_cast<uint8_t>(0u - sum);
        packet[3] = net::kPacketKind;
        ++sent;
        return packet;
    }

    // Deciphers a wire packet (no key in it: a server-role reference is not
    // needed here); false when the check fails.
    bool decrypt(std::vector<uint8_t>& packet) {
        const size_t len = packet.size();
        for (size_t k = 4; k < len; k += 4) {
            uint32_t c = 0;
            for (size_t j = 0; j < 4; ++j) {
                const uint8_t b = k + j < len ? packet[k + j] : static_cast<uint8_t>(recv_key >> (8 * j));
                c |= static_cast<uint32_t>(b) << (8 * j);
            }
            const uint32_t plain = recv_key ^ c;
            for (size_t j = 0; j < 4 && k + j < len; ++j) packet[k + j] = static_cast<uint8_t>(plain >> (8 * j));
            recv_key = step(c);
        }
        unsigned int sum = 0;
        for (size_t k = 4; k < len; ++k) {
            packet[k] = static_cast<uint8_t>(cv::kRecvTable[packet[k]] - recv_offset);
            recv_offset = static_cast<uint8_t>(recv_offset + cv::kOffsetStep);
            sum += packet[k];
        }
        ++received;
        return static_cast<uint8_t>(packet[2] + sum) == 0;
    }
};

}  // namespace

// The cipher against the plain reference over one long connection, in both
// directions, for enciphered runs of every length from 4 to 100 bytes (every
// remainder of every block size the fast paths use), the largest packets and
// a first packet at the most, with packet buffers starting at odd addresses.
// The state runs on from packet to packet, so each case also starts from the
// offsets and keys the ones before left.
TEST(PacketCipher, MatchesAPlainReferenceAtEveryLength) {
    if (packet_cipher::key_step(0) != reference_cipher::step(0)) GTEST_SKIP() << "built with other cipher values";
    struct length_case {
        size_t body;
        size_t misalign;  // bytes before the packet in its buffer
    };
    std::vector<length_case> cases = {{net::kPacketMaxFirstBody, 1}};
    for (size_t body = 0; body <= 96; ++body) cases.push_back({body, body % 5});
    for (size_t body : {0, 1, 3, 4, 7, 15, 16, 17, 31, 64, 2040, 2039, 2037, 1023, 2040}) {
        cases.push_back({body, 3});
        cases.push_back({body, 0});
    }

    packet_cipher client(cipher_role::client);
    packet_cipher server(cipher_role::server);
    reference_cipher ref_client;
    reference_cipher ref_server;
    ref_server.client = false;
    uint32_t seed = 100;
    bool first = true;
    for (const length_case& c : cases) {
        SCOPED_TRACE("body " + std::to_string(c.body) + " at +" + std::to_string(c.misalign));
        const std::vector<uint8_t> body = pattern(c.body, seed++);
        std::vector<uint8_t> plain = plain_packet(0x4321, 0x8765, body);
        plain.resize(8 + c.body);

        for (int direction = 0; direction < 2; ++direction) {
            SCOPED_TRACE(direction == 0 ? "client to server" : "server to client");
            packet_cipher& sender = direction == 0 ? client : server;
            packet_cipher& receiver = direction == 0 ? server : client;
            reference_cipher& ref_sender = direction == 0 ? ref_client : ref_server;
            reference_cipher& ref_receiver = direction == 0 ? ref_server : ref_client;
            const bool with_key = direction == 0 && first;

            // The fast cipher works on a buffer that starts misaligned.
            std::vector<uint8_t> buffer(c.misalign + plain.size() + net::kPacketKeySize, 0xEE);
            std::copy(plain.begin(), plain.end(), buffer.begin() + static_cast<long>(c.misalign));
            uint8_t* at = buffer.data() + c.misalign;
            const unsigned int len = sender.encrypt(at, static_cast<unsigned int>(plain.size()),
                                                    static_cast<unsigned int>(buffer.size() - c.misalign));
            const std::vector<uint8_t> expected = ref_sender.encrypt(plain);
            ASSERT_EQ(len, expected.size());
            ASSERT_EQ(std::vector<uint8_t>(at, at + len), expected);

            // Deciphered in place, at the same odd address.
            const int back = receiver.decrypt(at, static_cast<int>(len));
            ASSERT_EQ(back, static_cast<int>(plain.size()));
            EXPECT_EQ(std::vector<uint8_t>(at + 4, at + back), std::vector<uint8_t>(plain.begin() + 4, plain.end()));
            for (size_t k = 0; k < c.misalign; ++k) ASSERT_EQ(buffer[k], 0xEE) << "wrote before the packet";
            for (size_t k = c.misalign + len; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0xEE) << "wrote after it";

            // The reference receiver follows the same wire bytes.
            std::vector<uint8_t> wire = expected;
            if (with_key) {
                ref_receiver.send_key = ref_receiver.recv_key = cv::kInitialKey;
                wire.erase(wire.begin() + 8, wire.begin() + 12);
            }
            ASSERT_TRUE(ref_receiver.decrypt(wire));
            EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 4, wire.end()),
                      std::vector<uint8_t>(plain.begin() + 4, plain.end()));
        }
        first = false;
    }
}
