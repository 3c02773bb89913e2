// The one copy of texts in and out of fixed-width fields of wire records: a
// field holds a text ended by a zero byte, or filling the whole field.
//
// Thread safety: stateless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace hall_text {

// The text of the field of `width` bytes at `offset` of a record of `size`
// bytes: up to its first zero byte or the field's end; bytes beyond the
// record are absent (a short record gives a shorter or empty text).
inline std::string read_fixed(const uint8_t* record, size_t size, size_t offset, size_t width) {
    if (record == nullptr || offset >= size) return std::string();
    if (width > size - offset) width = size - offset;
    const char* p = reinterpret_cast<const char*>(record + offset);
    const void* zero = std::memchr(p, 0, width);
    return std::string(p, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width);
}

// Writes the text into a zeroed field of `width` bytes, up to its first zero
// byte and at most width - 1 bytes, so the field always keeps its ending
// zero.
inline void write_fixed(uint8_t* field, size_t width, const std::string& text) {
    if (field == nullptr || width == 0) return;
    const size_t length = std::strlen(text.c_str());
    std::memcpy(field, text.data(), length < width - 1 ? length : width - 1);
}

}  // namespace hall_text
