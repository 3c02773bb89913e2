// Number and gold amount texts.
#include "core/class_tools.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Styles 2 and 3 shorten by magnitude from 100000 on and truncate toward zero, so -129999 gives
// -12W, not -13W.
TEST(NumberToString, Styles) {
    struct Case {
        long long value;
        int style;
        const char* text;
    };
    // LLONG_MIN is here because its magnitude does not fit in long long, so negating it before
    // grouping would overflow. In style 3 an exact multiple of 10000 has no point, while 100001
    // keeps its zero digit as 10.0.
    const Case cases[] = {
        // Style 1: groups of four digits.
        {0, 1, "0"},
        {1234, 1, "1234"},
        {-1234, 1, "-1234"},
        {12345, 1, "1,2345"},
        {-12345, 1, "-1,2345"},
        {12345678, 1, "1234,5678"},
        {123456789, 1, "1,2345,6789"},
        {LLONG_MAX, 1, "922,3372,0368,5477,5807"},
        {LLONG_MIN, 1, "-922,3372,0368,5477,5808"},
        // Style 2: "W" above the small range, truncated.
        {99999, 2, "99999"},
        {-99999, 2, "-99999"},
        {100000, 2, "10W"},
        {123456, 2, "12W"},
        {-100000, 2, "-10W"},
        {-129999, 2, "-12W"},
        // Style 3: "万" with one truncated digit after the point.
        {99999, 3, "99999"},
        {150000, 3, "15万"},
        {-150000, 3, "-15万"},
        {123456, 3, "12.3万"},
        {100001, 3, "10.0万"},
        {129999, 3, "12.9万"},
        {-123456, 3, "-12.3万"},
        // Any other style: plain digits.
        {5, 7, "5"},
        {123456, 0, "123456"},
        {-42, -1, "-42"},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so the streamed value and style tell which
        // row failed.
        EXPECT_EQ(class_tools::number_to_string(c.value, c.style), c.text) << c.value << " style " << c.style;
    }
}

TEST(FormatGoldString, ExactBelowOneHundredThousandThenUnitsOfTenThousand) {
    struct Case {
        long long value;
        const char* text;
    };
    // Negative amounts stay plain digits at any size. Decimals shrink as the amount grows: up to
    // two below 1000000, one below 10000000, then none. They are cut, not rounded: 999999 / 10000
    // = 99.9999 gives 99.99. 123000 drops its trailing zero, but 100001 keeps both.
    const Case cases[] = {
        {0, "0"},
        {99999, "99999"},
        {-500000, "-500000"},
        {LLONG_MIN, "-9223372036854775808"},
        {100000, "10万"},
        {120000, "12万"},
        {123000, "12.3万"},
        {123456, "12.34万"},
        {100001, "10.00万"},
        {100100, "10.01万"},
        {999999, "99.99万"},
        {1000000, "100万"},
        {1200000, "120万"},
        {1234567, "123.4万"},
        {9999999, "999.9万"},
        {10000000, "1000万"},
        {123456789, "12345万"},
        {LLONG_MAX, "922337203685477万"},
    };
    for (const Case& c : cases) EXPECT_EQ(class_tools::format_gold_string(c.value), c.text) << c.value;
}

}  // namespace
