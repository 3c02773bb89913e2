// Cursors over little-endian wire records: the one byte reader and writer of
// every fixed record and packet body of the hall and of the bundled servers.
// The names keep the namespace net they were first written in.
//
// wire_reader reads untrusted bytes: every read checks the limit first and,
// when the record is too short, fails, leaves its output untouched and makes
// every later read fail too, so a parser can read a whole record and test
// ok() once. wire_writer does the same for output buffers of fixed size.
//
// Thread safety: an object belongs to the thread that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace net {

class wire_reader {
public:
    wire_reader(const uint8_t* data, size_t size) : p_(data), limit_(data + size) {}

    bool u8(uint8_t& out) {
        if (!need(1)) return false;
        out = p_[0];
        p_ += 1;
        return true;
    }
    bool u16(uint16_t& out) {
        if (!need(2)) return false;
        out = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return true;
    }
    bool u32(uint32_t& out) {
        if (!need(4)) return false;
        out = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
              (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
        p_ += 4;
        return true;
    }
    bool i32(int32_t& out) {
        uint32_t v = 0;
        if (!u32(v)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    bool bytes(void* out, size_t n) {
        if (!need(n)) return false;
        if (n > 0) std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    bool skip(size_t n) {
        if (!need(n)) return false;
        p_ += n;
        return true;
    }

    const uint8_t* position() const { return p_; }
    size_t remaining() const { return ok_ ? static_cast<size_t>(limit_ - p_) : 0; }
    bool ok() const { return ok_; }

private:
    bool need(size_t n) {
        if (!ok_ || static_cast<size_t>(limit_ - p_) < n) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const uint8_t* p_;
    const uint8_t* limit_;
    bool ok_ = true;
};

class wire_writer {
public:
    wire_writer(uint8_t* data, size_t capacity) : start_(data), p_(data), limit_(data + capacity) {}

    bool u8(uint8_t v) {
        if (!need(1)) return false;
        *p_++ = v;
        return true;
    }
    bool u16(uint16_t v) {
        if (!need(2)) return false;
        p_[0] = static_cast<uint8_t>(v);
        p_[1] = static_cast<uint8_t>(v >> 8);
        p_ += 2;
        return true;
    }
    bool u32(uint32_t v) {
        if (!need(4)) return false;
        for (int i = 0; i < 4; ++i) p_[i] = static_cast<uint8_t>(v >> (8 * i));
        p_ += 4;
        return true;
    }
    bool i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    bool bytes(const void* data, size_t n) {
        if (!need(n)) return false;
        if (n > 0) std::memcpy(p_, data, n);
        p_ += n;
        return true;
    }

    size_t written() const { return static_cast<size_t>(p_ - start_); }
    bool ok() const { return ok_; }

private:
    bool need(size_t n) {
        if (!ok_ || static_cast<size_t>(limit_ - p_) < n) {
            ok_ = false;
            return false;
        }
        return true;
    }

    uint8_t* start_;
    uint8_t* p_;
    uint8_t* limit_;
    bool ok_ = true;
};

}  // namespace net
