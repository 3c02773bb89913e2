#include "core/gbk_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace gbk_decoder {
namespace {

// What a byte from 0x80 up is when it starts a sequence.
enum class byte_kind : uint8_t { invalid, single, lead };

struct table {
    byte_kind kind[128];     // bytes 0x80..0xFF
    uint16_t single[128];    // the character of a single byte
    uint16_t pair[128][256]; // the character of lead byte 0x80 + i and a second byte; 0 = none
};

// The characters iconv gives for `bytes`: true with `cp` when the bytes are
// exactly one character of the Basic Multilingual Plane; `incomplete` tells
// that iconv wants more bytes.
bool convert_one(iconv_t cd, const unsigned char* bytes, size_t n, uint32_t& cp, bool& incomplete) {
    char in_buf[2] = {static_cast<char>(bytes[0]), static_cast<char>(n > 1 ? bytes[1] : 0)};
    char out_buf[16];
    char* in = in_buf;
    size_t in_left = n;
    char* out = out_buf;
    size_t out_left = sizeof out_buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t done = iconv(cd, &in, &in_left, &out, &out_left);
    incomplete = done == static_cast<size_t>(-1) && in_left == n && errno == EINVAL;
    if (done == static_cast<size_t>(-1) || in_left != 0) return false;
    const size_t produced = sizeof out_buf - out_left;
    const auto* u = reinterpret_cast<const unsigned char*>(out_buf);
    if (produced == 2 && (u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80) {
        cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    } else if (produced == 3 && (u[0] & 0xF0) == 0xE0 && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80) {
        cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    } else if (produced == 1 && u[0] < 0x80) {
        cp = u[0];
    } else {
        return false;
    }
    return cp != 0;
}

// Null when the table cannot stand in for iconv (see available()).
std::unique_ptr<table> build() {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    auto t = std::make_unique<table>();
    bool exact = true;
    // ASCII must stand for itself; the decoder copies it.
    for (unsigned int b = 1; b < 0x80 && exact; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        uint32_t cp = 0;
        bool incomplete = false;
        exact = convert_one(cd, &byte, 1, cp, incomplete) && cp == b;
    }
    for (unsigned int b = 0x80; b <= 0xFF && exact; ++b) {
        const unsigned int i = b - 0x80;
        const unsigned char byte = static_cast<unsigned char>(b);
        uint32_t cp = 0;
        bool incomplete = false;
        t->kind[i] = byte_kind::invalid;
        t->single[i] = 0;
        for (uint16_t& c : t->pair[i]) c = 0;
        if (convert_one(cd, &byte, 1, cp, incomplete)) {
            t->kind[i] = byte_kind::single;
            t->single[i] = static_cast<uint16_t>(cp);
        } else if (incomplete) {
            t->kind[i] = byte_kind::lead;
            for (unsigned int second = 0; second <= 0xFF; ++second) {
                const unsigned char bytes[2] = {byte, static_cast<unsigned char>(second)};
                bool more = false;
                if (convert_one(cd, bytes, 2, cp, more)) t->pair[i][second] = static_cast<uint16_t>(cp);
            }
        }
    }
    iconv_close(cd);
    if (!exact) return nullptr;
    return t;
}

const table* the_table() {
    static const std::unique_ptr<table> kept = build();
    return kept.get();
}

// Appends the UTF-8 form of a character below 0x10000 (never a NUL).
inline char* put_utf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

bool available() { return the_table() != nullptr; }

std::string to_utf8(const std::string& gbk) {
    const table* t = the_table();
    std::string result;
    if (t == nullptr) return result;
    // A byte gives at most three bytes of UTF-8 (a single byte above ASCII).
    result.resize(3 * gbk.size());
    char* const start = &result[0];
    char* out = start;
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const size_t n = gbk.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            if (b == 0) break;
            *out++ = static_cast<char>(b);
            ++i;
            continue;
        }
        const unsigned int k = b - 0x80u;
        if (t->kind[k] == byte_kind::single) {
            out = put_utf8(out, t->single[k]);
            ++i;
        } else if (t->kind[k] == byte_kind::lead && i + 1 < n && t->pair[k][in[i + 1]] != 0) {
            out = put_utf8(out, t->pair[k][in[i + 1]]);
            i += 2;
        } else {
            break;
        }
    }
    result.resize(static_cast<size_t>(out - start));
    return result;
}

}  // namespace gbk_decoder
