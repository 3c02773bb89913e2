// Number and gold amount texts of class_tools. All divisions truncate; no
// digit is ever rounded up. Large amounts count in units of 10,000 ("万").
#include "core/class_tools.h"

#include <cstdio>

namespace {

constexpr long long kTenThousand = 10000;
constexpr long long kSmallLimit = 99999;     // |value| up to this is written in full
constexpr long long kGoldExactBelow = 100000;
constexpr long long kGoldTwoDigitsBelow = 1000000;
constexpr long long kGoldOneDigitBelow = 10000000;
constexpr int kGroupDigits = 4;

std::string format_lld(const char* format, long long value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string fill(std::string text, long long a, long long b = 0, long long c = 0) {
    text = class_tools::string_replace_key_with_integer(std::move(text), "{A}", static_cast<int>(a));
    text = class_tools::string_replace_key_with_integer(std::move(text), "{B}", static_cast<int>(b));
    return class_tools::string_replace_key_with_integer(std::move(text), "{C}", static_cast<int>(c));
}

// Digits of the magnitude grouped by four from the right: 123456789 -> 1,2345,6789.
std::string grouped(long long value) {
    // The magnitude as unsigned, so that the most negative value has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%llu", magnitude);
    const std::string plain = digits;
    std::string out;
    int counted = 0;
    for (size_t i = plain.size(); i-- > 0;) {
        out.insert(out.begin(), plain[i]);
        if (++counted % kGroupDigits == 0 && i > 0) out.insert(out.begin(), ',');
    }
    if (value < 0) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string class_tools::number_to_string(long long value, int style) {
    const bool small = value >= -kSmallLimit && value <= kSmallLimit;
    switch (style) {
    case 1:
        return grouped(value);
    case 2:
        if (small) return format_lld("%lld", value);
        return format_lld("%lldW", value / kTenThousand);
    case 3: {
        if (small) return format_lld("%lld", value);
        if (value % kTenThousand == 0) return format_lld("%lld万", value / kTenThousand);
        long long tenth = (value % kTenThousand) / 1000;
        // A negative remainder would put its own minus sign behind the point.
        if (tenth < 0) tenth = -tenth;
        std::string whole = format_lld("%lld", value / kTenThousand);
        return whole + "." + format_lld("%lld", tenth) + "万";
    }
    default:
        return format_lld("%lld", value);
    }
}

std::string class_tools::format_gold_string(long long value) {
    if (value < kGoldExactBelow) return format_lld("%lld", value);
    const long long a = value / kTenThousand;
    const long long b = (value % kTenThousand) / 1000;
    const long long c = (value % 1000) / 100;
    if (value < kGoldTwoDigitsBelow) {
        if (value % kTenThousand == 0) return fill("{A}万", a);
        if (value % 1000 == 0) return fill("{A}.{B}万", a, b);
        return fill("{A}.{B}{C}万", a, b, c);
    }
    if (value < kGoldOneDigitBelow) {
        if (value % kTenThousand == 0) return fill("{A}万", a);
        return fill("{A}.{B}万", a, b);
    }
    return format_lld("%lld万", a);
}
