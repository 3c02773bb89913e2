#include "core/hall_number.h"

#include <cctype>
#include <limits>

namespace hall_number {

int64_t leading_int64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number, whose range is the larger one.
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value < (lowest + digit) / 10) {
            clamped = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return clamped ? lowest : value;
    if (clamped || value == lowest) return std::numeric_limits<int64_t>::max();
    return -value;
}

int32_t leading_int32(const std::string& text) {
    const int64_t v = leading_int64(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

namespace {
template <typename T>
T saturated(T a, T b) {
    T sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
}  // namespace

int32_t saturated_add(int32_t a, int32_t b) { return saturated(a, b); }
int64_t saturated_add(int64_t a, int64_t b) { return saturated(a, b); }

}  // namespace hall_number
