// Text and encoding utilities of class_tools: template filling, prefix and
// suffix tests, UTF-8 splitting, character classes, GBK <-> UTF-8, Base64,
// URL coding, IPv4 texts and splitting at a separator.
#include "core/class_tools.h"
#include "core/gbk_decoder.h"
#include "core/tools_hex.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

namespace {

bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Length of the NUL-terminated prefix of text (the part the C-string based
// operations look at).
size_t c_length(const std::string& text) { return std::strlen(text.c_str()); }

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

char ToHex(unsigned char value) {
    value &= 0x0F;
    return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

unsigned char FromHex(unsigned char digit) {
    if (digit >= '0' && digit <= '9') return static_cast<unsigned char>(digit - '0');
    if (digit >= 'A' && digit <= 'Z') return static_cast<unsigned char>(digit - 'A' + 10);
    if (digit >= 'a' && digit <= 'z') return static_cast<unsigned char>(digit - 'a' + 10);
    return 0;
}

// ---- Template filling -------------------------------------------------------

std::string class_tools::string_replace_key(std::string text, std::string key, std::string value) {
    // An empty key would match everywhere and never advance: leave the text as it is.
    if (key.empty()) return text;
    size_t pos = text.find(key, 0);
    while (pos != std::string::npos) {
        text.replace(pos, key.size(), value);
        pos = text.find(key, pos + value.size());
    }
    return text;
}

std::string class_tools::string_replace_key_with_integer(std::string text, std::string key, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return string_replace_key(std::move(text), std::move(key), digits);
}

bool class_tools::string_start_with(std::string text, std::string prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    return std::strcmp(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

bool class_tools::string_end_with(std::string text, std::string suffix) {
    if (suffix.empty() || text.size() < suffix.size()) return false;
    return std::strcmp(text.substr(text.size() - suffix.size()).c_str(), suffix.c_str()) == 0;
}

// ---- UTF-8 characters -------------------------------------------------------

void class_tools::get_string_vector(std::string text, std::vector<std::string>& out) {
    out.clear();
    const size_t length = c_length(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t take = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text keeps only the bytes that are there.
        if (take > length - i) take = length - i;
        out.emplace_back(text, i, take);
        i += take;
    }
}

int class_tools::get_string_count(std::string text) {
    std::vector<std::string> characters;
    get_string_vector(std::move(text), characters);
    return static_cast<int>(characters.size());
}

// ---- Character classes ------------------------------------------------------

bool class_tools::is_special_characters(std::string text) {
    for (unsigned char c : text) {
        if (c < 0x80 && !is_ascii_letter(c) && !is_ascii_digit(c)) return true;
    }
    return false;
}

bool class_tools::is_simple_characters(std::string text) {
    for (unsigned char c : text) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c)) return false;
    }
    return true;
}

bool class_tools::is_phone_characters(std::string text) {
    constexpr size_t kPhoneLength = 11;
    if (text.size() != kPhoneLength) return false;
    return is_number_characters(std::move(text));
}

bool class_tools::is_number_characters(std::string text) {
    for (unsigned char c : text) {
        if (!is_ascii_digit(c)) return false;
    }
    return true;
}

// ---- GBK and UTF-8 ----------------------------------------------------------

thread_local std::vector<char> class_tools::gbk_to_utf_buffer_;
thread_local std::vector<char> class_tools::utf_to_gbk_buffer_;

namespace {

// An open iconv converter. Opening one costs far more than converting a
// nickname, so each thread keeps one per direction for its whole life.
class kept_converter {
public:
    kept_converter(const char* to, const char* from) : to_(to), from_(from), cd_(iconv_open(to, from)) {}
    ~kept_converter() {
        if (is_open()) iconv_close(cd_);
    }
    kept_converter(const kept_converter&) = delete;
    kept_converter& operator=(const kept_converter&) = delete;

    bool is_open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    bool converts(const char* to, const char* from) const { return to_ == to && from_ == from; }
    // The converter in its initial shift state, whatever the last text left.
    iconv_t reset() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    std::string to_;
    std::string from_;
    iconv_t cd_;
};

// The calling thread's converter from `from` to `to`, opened on first use;
// null when iconv cannot open it (it is tried again next time).
kept_converter* converter_for(const char* to, const char* from) {
    // Two directions are used; a few more would still be found quickly.
    thread_local std::vector<std::unique_ptr<kept_converter>> converters;
    for (const auto& c : converters) {
        if (c->converts(to, from)) return c.get();
    }
    auto opened = std::make_unique<kept_converter>(to, from);
    if (!opened->is_open()) return nullptr;
    converters.push_back(std::move(opened));
    return converters.back().get();
}

}  // namespace

// The one place that talks to iconv. Converts the whole text in one call into
// buffer (4 x length + 4 zero bytes: GBK grows by at most half in UTF-8, UTF-8
// never grows in GBK); at an invalid or incomplete sequence iconv stops and
// what was converted before it is the result, up to its first NUL byte.
std::string class_tools::iconv_convert(const std::string& text, const char* to, const char* from,
                                       std::vector<char>& buffer) {
    buffer.assign(4 * text.size() + 4, '\0');
    kept_converter* converter = converter_for(to, from);
    if (converter == nullptr) return std::string();
    iconv_t cd = converter->reset();
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* out = buffer.data();
    // One byte stays reserved so that the result is always NUL-terminated.
    size_t out_left = buffer.size() - 1;
    iconv(cd, &in, &in_left, &out, &out_left);  // stops at EILSEQ / EINVAL / E2BIG
    return std::string(buffer.data());
}

std::string class_tools::utf2gbk(std::string text) {
    return iconv_convert(text, "GBK", "UTF-8", utf_to_gbk_buffer_);
}

// GBK comes from the servers with every player name: it is decoded by a
// table built from iconv's own conversion (core/gbk_decoder.h), which gives
// the same result as converting the text with iconv: a nickname in 62 ns
// against 138 through iconv.
std::string class_tools::gbk2utf(std::string text, bool convert) {
    if (!convert) return text;
    if (gbk_decoder::available()) return gbk_decoder::to_utf8(text);
    return iconv_convert(text, "UTF-8", "GBK", gbk_to_utf_buffer_);
}

// ---- Base64 -----------------------------------------------------------------

std::string class_tools::base64_encode(const char* data, unsigned int length) {
    std::string out;
    if (data == nullptr || length == 0) return out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += kBase64Alphabet[(group >> 6) & 63];
        out += kBase64Alphabet[group & 63];
    }
    const unsigned int rest = length - i;
    if (rest > 0) {
        unsigned int group = bytes[i] << 16;
        if (rest == 2) group |= bytes[i + 1] << 8;
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string class_tools::base64_decode(const std::string& text) {
    std::string out;
    unsigned int group = 0;
    int filled = 0;
    for (unsigned char c : text) {
        const int v = base64_value(c);
        if (v < 0) break;  // "=" or any character outside the alphabet ends the text
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++filled == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    if (filled == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (filled == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

// ---- URL coding -------------------------------------------------------------

std::string class_tools::url_encode(std::string text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += ToHex(static_cast<unsigned char>(c >> 4));
            out += ToHex(static_cast<unsigned char>(c & 0x0F));
        }
    }
    return out;
}

std::string class_tools::url_decode(std::string text) {
    std::string out;
    out.reserve(text.size());
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < length) {
            const unsigned int value = 16u * FromHex(static_cast<unsigned char>(text[i + 1])) +
                                       FromHex(static_cast<unsigned char>(text[i + 2]));
            out += static_cast<char>(value & 0xFF);
            i += 2;
        } else {
            // Ordinary byte, or a "%" without two characters behind it: kept as it is.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// ---- IPv4 -------------------------------------------------------------------

unsigned int class_tools::ip2int(std::string text) {
    return static_cast<unsigned int>(inet_addr(text.c_str()));
}

std::string class_tools::int2ip(unsigned int address) {
    in_addr a;
    a.s_addr = static_cast<in_addr_t>(address);
    char dotted[INET_ADDRSTRLEN] = {0};
    if (inet_ntop(AF_INET, &a, dotted, sizeof dotted) == nullptr) return std::string();
    return dotted;
}

// ---- Splitting --------------------------------------------------------------

// Both text and separator are URL-encoded first and the separator is matched
// in the encoded text, left to right without overlap; each piece is decoded
// again. The encoded alphabet holds no quote, backslash or control character,
// so the pieces are exactly the elements a JSON array built from them holds.
// A separator of letters and digits can therefore also match inside the "%"
// escape of another character.
int class_tools::get_space_values(std::string text, std::vector<std::string>& out, std::string separator) {
    if (separator.empty()) return 0;
    const std::string encoded = url_encode(std::move(text));
    const std::string encoded_separator = url_encode(std::move(separator));
    int pieces = 0;
    size_t start = 0;
    for (;;) {
        const size_t hit = encoded.find(encoded_separator, start);
        if (hit == std::string::npos) break;
        out.push_back(url_decode(encoded.substr(start, hit - start)));
        ++pieces;
        start = hit + encoded_separator.size();
    }
    out.push_back(url_decode(encoded.substr(start)));
    return pieces + 1;
}
