// The byte helpers of the bundled servers' records: little-endian integers
// read and written at an offset of a body, and zero-terminated fixed text
// fields. The servers keep these apart from the hall's own readers and
// writers, so that the loopback tests cross-check the two.
//
// The integer helpers do not check the size: the callers check a body's
// size before they read or write it. fixed_text stops at the end of the
// body.
//
// Thread safety: no state; callable from any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace devserver {

inline int32_t rd32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                                (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

inline int64_t rd64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    return static_cast<int64_t>(v);
}

inline void put_u16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void put_u64(std::vector<uint8_t>& b, size_t at, int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The text of a fixed field of width bytes at offset at, up to its first
// zero; bytes beyond the body are absent.
inline std::string fixed_text(const std::vector<uint8_t>& b, size_t at, size_t width) {
    if (at >= b.size()) return std::string();
    width = std::min(width, b.size() - at);
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    const void* zero = std::memchr(p, 0, width);
    return std::string(p, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width);
}

}  // namespace devserver
