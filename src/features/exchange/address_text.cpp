/*
 * Splits, joins and composes address text around a separator, and checks whether a name uses only
 * permitted characters. The functions share no state. The name check walks its text through a
 * strict UTF-8 reader, which moves the position only past well-formed characters, so the first
 * malformed one ends the walk.
 */
#include "features/exchange/address_text.h"

#include <cstdint>

namespace address_text {

namespace {
// The first and last C1 control code points.
constexpr uint32_t kFirstC1 = 0x80;
constexpr uint32_t kLastC1 = 0x9F;
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kDelete = 0x7F;

// Explicit ranges keep the result independent of the locale, unlike isalnum().
bool is_ascii_name_char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '.';
}

// Reads one UTF-8 character at `at`; false for a malformed one (a bad lead
// byte, a missing or bad continuation, an overlong form, a surrogate or a
// code point beyond Unicode).
bool read_character(const std::string& text, size_t& at, uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        cp = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // least is the smallest code point that needs this length; the check after the loop uses
        // it to refuse overlong forms.
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        // Reached by stray continuation bytes, by 0xC0 and 0xC1, which could only start overlong
        // forms, and by 0xF5 upwards, which lie beyond Unicode.
        return false;
    }
    if (at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) return false;
        // Each continuation byte adds six bits: E4 BD A0 gives 0x4, then 0x13D, then 0x4F60.
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000.
    if (cp < least || cp > kLastCodePoint || (cp >= kFirstSurrogate && cp <= kLastSurrogate)) return false;
    at += length;
    return true;
}
}  // namespace

// Empty parts between separators are kept, but a trailing separator adds no empty last part, and
// empty text gives no parts.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(kSeparator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A first at or past the end gives an empty string.
std::string join_from(const std::vector<std::string>& parts, size_t first) {
    std::string out;
    for (size_t i = first; i < parts.size(); ++i) {
        if (i > first) out += kSeparator;
        out += parts[i];
    }
    return out;
}

std::string compose(const std::string& province, const std::string& city, const std::string& district,
                    const std::string& street) {
    std::string out = province;
    if (!province.empty() && province != kOtherValue) out += kSeparator;
    // A city or district equal to kOtherValue is dropped with its separator, and an empty one adds
    // nothing, so the number of parts split() finds later varies.
    if (city != kOtherValue) out += city;
    if (!city.empty() && city != kOtherValue) out += kSeparator;
    if (district != kOtherValue) out += district;
    if (!district.empty() && district != kOtherValue) out += kSeparator;
    return out + street;
}

// An empty name passes, because the loop never runs; callers that need a name must test for that
// themselves.
bool is_name_text(const std::string& name) {
    size_t at = 0;
    while (at < name.size()) {
        uint32_t cp = 0;
        if (!read_character(name, at, cp)) return false;
        // Below 0x80 only the listed ASCII characters pass; above the C1 controls, from 0xA0 on,
        // every well-formed character does.
        if (cp < kFirstC1) {
            if (cp == kDelete || !is_ascii_name_char(static_cast<unsigned char>(cp))) return false;
        } else if (cp <= kLastC1) {
            return false;
        }
    }
    return true;
}

}  // namespace address_text
