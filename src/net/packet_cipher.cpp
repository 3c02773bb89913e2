#include "net/packet_cipher.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr uint32_t kMaskLow = cv::kKeyMask & 0xFFFFu;
constexpr uint32_t kMaskHigh = cv::kKeyMask >> 16;

// The outgoing table once for each byte of a word, with that byte of the key
// mask XORed in: the enciphering chain then takes the mask with the mapped
// word, which is known ahead, instead of spending an XOR on every key.
struct masked_send_tables {
    uint8_t at[4][256];
};
constexpr masked_send_tables make_masked_send_tables() {
    masked_send_tables t{};
    for (int j = 0; j < 4; ++j) {
        for (int b = 0; b < 256; ++b) {
            t.at[j][b] = static_cast<uint8_t>(cv::kSendTable[b] ^ (cv::kKeyMask >> (8 * j)));
        }
    }
    return t;
}
constexpr masked_send_tables kMaskedSend = make_masked_send_tables();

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

// map_rand of a 16-bit half held in the low bits; the result is below 2^16.
inline uint32_t half_step(uint32_t half) { return (half * cv::kMultiplier + cv::kAddend) >> 16; }

inline uint32_t step(uint32_t x) { return ((half_step(x >> 16) << 16) | half_step(x & 0xFFFFu)) ^ cv::kKeyMask; }

// The byte-map offset of byte k of a run that starts at offset `off`.
inline uint8_t offset_at(uint8_t off, unsigned int k) { return static_cast<uint8_t>(off + k * cv::kOffsetStep); }

#if defined(__SSE2__)
// The offsets of 16 bytes in a row from offset 0.
struct offset_ramp {
    alignas(16) uint8_t at[16];
};
constexpr offset_ramp make_ramp() {
    offset_ramp r{};
    for (int j = 0; j < 16; ++j) r.at[j] = static_cast<uint8_t>(j * cv::kOffsetStep);
    return r;
}
constexpr offset_ramp kRamp = make_ramp();

inline __m128i ramp_from(uint8_t off) {
    return _mm_add_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(kRamp.at)),
                        _mm_set1_epi8(static_cast<char>(off)));
}
inline __m128i ramp_advance() { return _mm_set1_epi8(static_cast<char>(offset_at(0, 16))); }
inline unsigned int lanes_sum(__m128i sums) {
    return static_cast<unsigned int>(_mm_cvtsi128_si32(sums)) +
           static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// step() of four words at once in 16-bit lanes: each half is
// (half * multiplier + addend) >> 16 (mod 2^16), which splits into the two
// 16-bit halves of the multiplier: the high product half of half x low
// multiplier, its carry after the low addend, plus the low product half of
// half x high multiplier and the high addend.
inline __m128i step4(__m128i x) {
    const __m128i mul_low = _mm_set1_epi16(static_cast<short>(cv::kMultiplier & 0xFFFFu));
    const __m128i mul_high = _mm_set1_epi16(static_cast<short>(cv::kMultiplier >> 16));
    const __m128i add_high = _mm_set1_epi16(static_cast<short>(cv::kAddend >> 16));
    // The low product half carries when it exceeds 0xFFFF - low addend;
    // compared as signed numbers after flipping the sign bits.
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i carry_above = _mm_set1_epi16(static_cast<short>((0xFFFFu - (cv::kAddend & 0xFFFFu)) ^ 0x8000u));
    const __m128i mask = _mm_set1_epi32(static_cast<int>(cv::kKeyMask));
    const __m128i low = _mm_mullo_epi16(x, mul_low);
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(low, sign), carry_above);  // -1 where it carries
    __m128i r = _mm_sub_epi16(_mm_mulhi_epu16(x, mul_low), carry);
    r = _mm_add_epi16(r, _mm_mullo_epi16(x, mul_high));
    r = _mm_add_epi16(r, add_high);
    return _mm_xor_si128(r, mask);
}
#endif

// Adds the rotating offset to the n bytes at p in place (the index into the
// outgoing table) and returns the sum of the bytes as they were.
unsigned int add_offsets(uint8_t* p, unsigned int n, uint8_t off) {
    unsigned int k = 0;
    unsigned int sum = 0;
#if defined(__SSE2__)
    __m128i ramp = ramp_from(off);
    const __m128i advance = ramp_advance();
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), _mm_add_epi8(v, ramp));
        ramp = _mm_add_epi8(ramp, advance);
    }
    sum = lanes_sum(sums);
#endif
    for (; k < n; ++k) {
        sum += p[k];
        p[k] = static_cast<uint8_t>(p[k] + offset_at(off, k));
    }
    return sum;
}

#if defined(__SSE2__)
// Eight incoming-table entries of the bytes at p, as one little-endian word.
// Put together this way they take one store instead of eight: stores, not
// look-ups, limit a loop of one byte at a time (measured 1.3 cycles a byte
// against 0.9).
inline uint64_t unmap8(const uint8_t* p) {
    uint64_t v = 0;
    for (int j = 0; j < 8; ++j) v |= static_cast<uint64_t>(cv::kRecvTable[p[j]]) << (8 * j);
    return v;
}
#endif

// The incoming byte map of the n bytes at p in place: the table, then the
// rotating offset taken off. Returns the sum of the plain bytes.
unsigned int unmap_bytes(uint8_t* p, unsigned int n, uint8_t off) {
    unsigned int k = 0;
    unsigned int sum = 0;
#if defined(__SSE2__)
    __m128i ramp = ramp_from(off);
    const __m128i advance = ramp_advance();
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; k + 16 <= n; k += 16) {
        uint8_t* q = p + k;
        const __m128i mapped = _mm_set_epi64x(static_cast<long long>(unmap8(q + 8)), static_cast<long long>(unmap8(q)));
        const __m128i v = _mm_sub_epi8(mapped, ramp);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), v);
        ramp = _mm_add_epi8(ramp, advance);
    }
    sum = lanes_sum(sums);
#endif
    for (; k < n; ++k) {
        const uint8_t b = static_cast<uint8_t>(cv::kRecvTable[p[k]] - offset_at(off, k));
        p[k] = b;
        sum += b;
    }
    return sum;
}

// Undoes the word chain of `words` whole words at p in place, the first one
// under `key`: every other word's key is the step of the enciphered word
// before it, so the words do not wait for each other. Runs from the last word
// down, so that each word's predecessor is still enciphered when it is read.
void unchain_words(uint8_t* p, unsigned int words, uint32_t key) {
    unsigned int i = words;
#if defined(__SSE2__)
    for (; i >= 5; i -= 4) {
        uint8_t* at = p + 4 * (i - 4);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_xor_si128(c, step4(before)));
    }
#endif
    for (; i > 1; --i) {
        uint8_t* at = p + 4 * (i - 1);
        store_le32(at, load_le32(at) ^ step(load_le32(at - 4)));
    }
    if (words > 0) store_le32(p, load_le32(p) ^ key);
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

    uint8_t* p = packet + 4;
    const unsigned int n = len - 4;
    const unsigned int whole = n & ~3u;

    // Byte map, first half: the offsets, many bytes at a time, and the sum.
    const unsigned int sum = add_offsets(p, n, send_offset_);
    send_offset_ = offset_at(send_offset_, n);

    // Byte map, second half (the table), fused with the word chain. The
    // chain is the serial part: each word's key is the step of the word
    // before. The step maps the two 16-bit halves each on its own, so the
    // chain is two independent chains of halves, each a multiply, an add, a
    // shift and an XOR long; the key mask is XORed into the mapped word,
    // which is known ahead, instead of into the key. `low` and `high` hold
    // the halves of the key without the mask. Measured on a 2048-byte
    // packet: under 7 cycles a word, against 11 for one chain of whole words
    // with the mask on the key.
    const masked_send_tables& t = kMaskedSend;
    uint32_t low = (send_key_ & 0xFFFFu) ^ kMaskLow;
    uint32_t high = (send_key_ >> 16) ^ kMaskHigh;
    for (unsigned int i = 0; i < whole; i += 4) {
        const uint32_t w_low = t.at[0][p[i]] | (static_cast<uint32_t>(t.at[1][p[i + 1]]) << 8);
        const uint32_t w_high = t.at[2][p[i + 2]] | (static_cast<uint32_t>(t.at[3][p[i + 3]]) << 8);
        const uint32_t c_low = low ^ w_low;
        const uint32_t c_high = high ^ w_high;
        store_le32(p + i, (c_high << 16) | c_low);
        low = half_step(c_low);
        high = half_step(c_high);
    }
    const unsigned int rest = n - whole;
    uint32_t key = ((high ^ kMaskHigh) << 16) | (low ^ kMaskLow);
    if (rest > 0) {
        // A short last word is completed with zero bytes, which are not sent.
        uint32_t w = 0;
        for (unsigned int j = 0; j < rest; ++j) w |= static_cast<uint32_t>(cv::kSendTable[p[whole + j]]) << (8 * j);
        const uint32_t c = key ^ w;
        for (unsigned int j = 0; j < rest; ++j) p[whole + j] = static_cast<uint8_t>(c >> (8 * j));
        key = step(c);
    }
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
    const unsigned int n = static_cast<unsigned int>(len - 4);  // at least 4
    const unsigned int whole = n / 4;
    const unsigned int rest = n % 4;

    // Word chain. The key after this packet is the step of its last
    // enciphered word, taken before the words are deciphered in place.
    const uint32_t last_whole_key = step(load_le32(p + 4 * (whole - 1)));
    uint32_t next_key = last_whole_key;
    if (rest > 0) {
        // The short last word: its missing bytes are the current key's bytes
        // at the same positions, as the sender's XOR with zero left them.
        const uint32_t keep = (1u << (8 * rest)) - 1;  // rest is 1..3
        uint32_t c = 0;
        for (unsigned int j = 0; j < rest; ++j) c |= static_cast<uint32_t>(p[4 * whole + j]) << (8 * j);
        c |= last_whole_key & ~keep;
        const uint32_t mapped = c ^ last_whole_key;
        for (unsigned int j = 0; j < rest; ++j) p[4 * whole + j] = static_cast<uint8_t>(mapped >> (8 * j));
        next_key = step(c);
    }
    unchain_words(p, whole, recv_key_);
    recv_key_ = next_key;

    // Byte map: the table, then the rotating offset and the sum.
    const unsigned int sum = unmap_bytes(p, n, recv_offset_);
    recv_offset_ = offset_at(recv_offset_, n);

    return static_cast<uint8_t>(packet[2] + sum) == 0 ? len : -1;
}

}  // namespace net
