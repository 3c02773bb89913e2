#include "net/packet_cipher.h"

#include <cstring>

#include "net/packet_format.h"

#ifdef HALL_CIPHER_VALUES_HEADER
#include HALL_CIPHER_VALUES_HEADER
#else
#include "net/packet_cipher_values.h"
#endif

namespace net {

namespace cv = cipher_values;

namespace {

constexpr bool tables_are_inverse() {
    for (int i = 0; i < 256; ++i) {
        if (cv::kRecvTable[cv::kSendTable[i]] != i) return false;
    }
    return true;
}
// A permutation whose inverse is the other table; one check covers both.
static_assert(tables_are_inverse(), "the incoming byte table must invert the outgoing one");

// The offset advance of byte j of a run: j * step (mod 256). The offset
// sequence repeats every 256 bytes.
struct offset_ramp {
    uint8_t at[256];
};
constexpr offset_ramp make_ramp() {
    offset_ramp r{};
    for (int j = 0; j < 256; ++j) r.at[j] = static_cast<uint8_t>(j * cv::kOffsetStep);
    return r;
}
constexpr offset_ramp kRamp = make_ramp();

inline uint32_t load_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void store_le32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t step(uint32_t x) {
    // The high half keeps the upper 16 bits of its product sum in place, which
    // is ((..) >> 16) << 16 without the two shifts.
    uint32_t hi = ((x >> 16) * cv::kMultiplier + cv::kAddend) & 0xFFFF0000u;
    uint32_t lo = ((x & 0xFFFFu) * cv::kMultiplier + cv::kAddend) >> 16;
    return (hi | lo) ^ cv::kKeyMask;
}

}  // namespace

packet_cipher::packet_cipher(cipher_role role) : role_(role) { reset(); }

void packet_cipher::reset() {
    packets_sent_ = 0;
    packets_received_ = 0;
    send_offset_ = 0;
    recv_offset_ = 0;
    send_key_ = cv::kDefaultKey;
    recv_key_ = cv::kDefaultKey;
}

uint16_t packet_cipher::map_rand(uint16_t half) {
    return static_cast<uint16_t>((half * cv::kMultiplier + cv::kAddend) >> 16);
}

uint32_t packet_cipher::key_step(uint32_t word) { return step(word); }

uint8_t packet_cipher::map_send_byte(uint8_t plain) {
    uint8_t mapped = cv::kSendTable[static_cast<uint8_t>(plain + send_offset_)];
    send_offset_ = static_cast<uint8_t>(send_offset_ + cv::kOffsetStep);
    return mapped;
}

uint8_t packet_cipher::map_recv_byte(uint8_t mapped) {
    uint8_t plain = static_cast<uint8_t>(cv::kRecvTable[mapped] - recv_offset_);
    recv_offset_ = static_cast<uint8_t>(recv_offset_ + cv::kOffsetStep);
    return plain;
}

unsigned int packet_cipher::encrypt(uint8_t* packet, unsigned int len, unsigned int capacity) {
    const bool first = role_ == cipher_role::client && packets_sent_ == 0;
    const unsigned int out_len = first ? len + kPacketKeySize : len;
    if (packet == nullptr || len < static_cast<unsigned int>(kPacketHeaderSize) ||
        out_len > capacity || out_len > static_cast<unsigned int>(kPacketMaxSize)) {
        return 0;
    }
    if (first) {
        send_key_ = cv::kInitialKey;
        recv_key_ = cv::kInitialKey;
    }

    // Both passes in one loop, four bytes at a time: the byte map does not
    // depend on the chain, so the processor overlaps it with the chain's
    // serial multiply latency.
    uint8_t* p = packet + 4;
    const unsigned int n = len - 4;
    const unsigned int whole = n & ~3u;
    uint8_t off = send_offset_;
    uint32_t key = send_key_;
    unsigned int sum = 0;
    for (unsigned int i = 0; i < whole; i += 4) {
        uint8_t b0 = p[i], b1 = p[i + 1], b2 = p[i + 2], b3 = p[i + 3];
        sum += b0 + b1 + b2 + b3;
        uint32_t w = cv::kSendTable[static_cast<uint8_t>(b0 + off)];
        w |= static_cast<uint32_t>(cv::kSendTable[static_cast<uint8_t>(b1 + off + cv::kOffsetStep)]) << 8;
        w |= static_cast<uint32_t>(cv::kSendTable[static_cast<uint8_t>(b2 + off + 2 * cv::kOffsetStep)]) << 16;
        w |= static_cast<uint32_t>(cv::kSendTable[static_cast<uint8_t>(b3 + off + 3 * cv::kOffsetStep)]) << 24;
        off = static_cast<uint8_t>(off + 4 * cv::kOffsetStep);
        uint32_t c = key ^ w;
        store_le32(p + i, c);
        key = step(c);
    }
    const unsigned int rest = n - whole;
    if (rest > 0) {
        uint32_t w = 0;
        for (unsigned int j = 0; j < rest; ++j) {
            uint8_t b = p[whole + j];
            sum += b;
            w |= static_cast<uint32_t>(cv::kSendTable[static_cast<uint8_t>(b + off)]) << (8 * j);
            off = static_cast<uint8_t>(off + cv::kOffsetStep);
        }
        uint32_t c = key ^ w;
        for (unsigned int j = 0; j < rest; ++j) p[whole + j] = static_cast<uint8_t>(c >> (8 * j));
        key = step(c);
    }
    send_offset_ = off;
    send_key_ = key;

    if (first) {
        std::memmove(packet + 12, packet + 8, len - 8);
        store_le32(packet + 8, cv::kInitialKey);
    }
    packet[0] = static_cast<uint8_t>(out_len);
    packet[1] = static_cast<uint8_t>(out_len >> 8);
    packet[2] = static_cast<uint8_t>(0u - sum);
    packet[3] = kPacketKind;
    ++packets_sent_;
    return out_len;
}

int packet_cipher::decrypt(uint8_t* packet, int len) {
    if (packet == nullptr || len < kPacketHeaderSize || len > kPacketMaxSize) return -1;
    if (role_ == cipher_role::server && packets_received_ == 0) {
        // The client's first packet: the key in clear sits between the
        // command words and the body.
        if (len < kPacketHeaderSize + kPacketKeySize) return -1;
        uint32_t key = load_le32(packet + 8);
        send_key_ = key;
        recv_key_ = key;
        std::memmove(packet + 8, packet + 12, static_cast<size_t>(len - 12));
        len -= kPacketKeySize;
        packet[0] = static_cast<uint8_t>(len);
        packet[1] = static_cast<uint8_t>(len >> 8);
    }
    ++packets_received_;

    uint8_t* p = packet + 4;
    const unsigned int n = static_cast<unsigned int>(len - 4);
    const unsigned int whole = n / 4;
    const unsigned int rest = n % 4;
    const unsigned int words = whole + (rest > 0 ? 1 : 0);

    // Word chain. Every key is the step of the enciphered word before it, all
    // known in advance, so unlike enciphering the words do not wait for each
    // other; the passes below are written so that the compiler can run them
    // several words or bytes at a time (measured about 1.2x faster than one
    // fused loop over a 2048-byte packet).
    uint32_t enciphered[kPacketMaxSize / 4];
    for (unsigned int i = 0; i < whole; ++i) enciphered[i] = load_le32(p + 4 * i);
    if (rest > 0) {
        // The short last word: its missing bytes are the current key's bytes
        // at the same positions, as the sender's XOR with zero left them.
        const uint32_t key_here = whole == 0 ? recv_key_ : step(enciphered[whole - 1]);
        const uint32_t keep = (1u << (8 * rest)) - 1;  // rest is 1..3
        uint32_t c = 0;
        for (unsigned int j = 0; j < rest; ++j) c |= static_cast<uint32_t>(p[4 * whole + j]) << (8 * j);
        enciphered[whole] = c | (key_here & ~keep);
    }
    uint32_t mapped[kPacketMaxSize / 4];
    if (words > 0) mapped[0] = recv_key_ ^ enciphered[0];
    for (unsigned int i = 1; i < words; ++i) mapped[i] = step(enciphered[i - 1]) ^ enciphered[i];
    if (words > 0) recv_key_ = step(enciphered[words - 1]);
    for (unsigned int i = 0; i < whole; ++i) store_le32(p + 4 * i, mapped[i]);
    for (unsigned int j = 0; j < rest; ++j) p[4 * whole + j] = static_cast<uint8_t>(mapped[whole] >> (8 * j));

    // Byte map: the table look-up, then the rotating offset and the sum.
    for (unsigned int k = 0; k < n; ++k) p[k] = cv::kRecvTable[p[k]];
    const uint8_t off = recv_offset_;
    unsigned int sum = 0;
    for (unsigned int block = 0; block < n; block += 256) {
        const unsigned int end = n - block < 256 ? n - block : 256;
        uint8_t* q = p + block;
        for (unsigned int j = 0; j < end; ++j) {
            uint8_t b = static_cast<uint8_t>(q[j] - off - kRamp.at[j]);
            q[j] = b;
            sum += b;
        }
    }
    recv_offset_ = static_cast<uint8_t>(off + n * cv::kOffsetStep);

    return static_cast<uint8_t>(packet[2] + sum) == 0 ? len : -1;
}

}  // namespace net
