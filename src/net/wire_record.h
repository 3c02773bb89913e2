// Fixed-size little-endian records of the server clients: a zero-filled
// buffer written at absolute offsets, and the reading of texts and numbers at
// offsets of a received body without passing its end.
//
// Thread safety: an object belongs to the thread that made it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace net {

class fixed_record {
public:
    explicit fixed_record(size_t size) : bytes_(size, 0) {}

    void i32(size_t offset, int32_t value) { u32(offset, static_cast<uint32_t>(value)); }
    void u32(size_t offset, uint32_t value) {
        if (offset + 4 > bytes_.size()) return;
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
    void i64(size_t offset, int64_t value) {
        if (offset + 8 > bytes_.size()) return;
        const uint64_t v = static_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes_[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    }
    void bytes(size_t offset, const void* data, size_t n) {
        if (offset + n > bytes_.size() || n == 0) return;
        std::memcpy(&bytes_[offset], data, n);
    }
    // A zero-terminated text field of width bytes: the text up to its first
    // NUL, cut to width - 1 bytes so that the terminating zero fits.
    void text(size_t offset, size_t width, const std::string& value) {
        if (width == 0 || offset + width > bytes_.size()) return;
        const size_t n = std::min(std::strlen(value.c_str()), width - 1);
        std::memcpy(&bytes_[offset], value.data(), n);
        bytes_[offset + n] = 0;
    }

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    int size() const { return static_cast<int>(bytes_.size()); }
    const std::vector<unsigned char>& vector() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Readers of a received body. A number whose bytes do not all lie inside the
// body reads as 0 and makes ok false (ok is never set back to true).
inline int32_t body_i32(const unsigned char* data, int size, int offset, bool& ok) {
    if (data == nullptr || offset < 0 || size < 4 || offset > size - 4) {
        ok = false;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The zero-terminated text at offset, read within the body: it ends at its
// first NUL or at the end of the body, and is empty when the offset lies at or
// past the end.
inline std::string body_text(const unsigned char* data, int size, int offset, size_t max_bytes = SIZE_MAX) {
    if (data == nullptr || offset < 0 || offset >= size) return std::string();
    const unsigned char* start = data + offset;
    const size_t avail = static_cast<size_t>(size - offset);
    const void* nul = std::memchr(start, 0, avail);
    size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - start) : avail;
    if (n > max_bytes) n = max_bytes;
    return std::string(reinterpret_cast<const char*>(start), n);
}

}  // namespace net
