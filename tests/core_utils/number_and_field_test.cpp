// The toolbox's integer reader and fixed-width field copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/hall_number.h"
#include "core/hall_text.h"

namespace {

// Both widths read the same text: blanks and one sign may lead, and reading ends at the first
// character that is no digit, so "2.9" gives 2 and "- 5" gives 0. A value outside the width clamps
// to the nearer limit: 3000000000 fits 64 bits but reads as INT32_MAX in 32.
TEST(LeadingInteger, ReadsAsAsciiToIntegerButClamps) {
    struct row {
        const char* text;
        int64_t as64;
        int32_t as32;
    };
    const row rows[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"42abc", 42, 42},
        {"  \t-17 ", -17, -17},
        {"+7", 7, 7},
        {"- 5", 0, 0},
        {"3000000000", 3000000000LL, INT32_MAX},
        {"-3000000000", -3000000000LL, INT32_MIN},
        {"9223372036854775807", INT64_MAX, INT32_MAX},
        {"9223372036854775808", INT64_MAX, INT32_MAX},
        {"-9223372036854775808", INT64_MIN, INT32_MIN},
        {"-99999999999999999999", INT64_MIN, INT32_MIN},
        {"2.9", 2, 2},
    };
    for (const row& r : rows) {
        EXPECT_EQ(hall_number::leading_int64(r.text), r.as64) << r.text;
        EXPECT_EQ(hall_number::leading_int32(r.text), r.as32) << r.text;
    }
}

TEST(FixedText, ReadsUpToTheZeroOrTheFieldEndAndWritesWithItsZero) {
    const uint8_t record[] = {'a', 'b', 0, 'x', 'c', 'd', 'e', 'f'};
    // The last two arguments are the field's offset and width: offset 0 and width 4 cover a, b, 0,
    // x, and the x behind the zero is dropped.
    EXPECT_EQ(hall_text::read_fixed(record, sizeof record, 0, 4), "ab");
    EXPECT_EQ(hall_text::read_fixed(record, sizeof record, 4, 4), "cdef") << "a full field has no zero";
    EXPECT_EQ(hall_text::read_fixed(record, sizeof record, 6, 8), "ef") << "bytes beyond the record are absent";
    EXPECT_EQ(hall_text::read_fixed(record, sizeof record, 8, 4), "");
    EXPECT_EQ(hall_text::read_fixed(nullptr, 0, 0, 4), "");

    std::vector<uint8_t> field(5, 0);
    hall_text::write_fixed(field.data(), field.size(), "longer text");
    EXPECT_EQ(field, (std::vector<uint8_t>{'l', 'o', 'n', 'g', 0})) << "the ending zero is kept";
    std::vector<uint8_t> cut(6, 0);
    // The explicit length 5 carries the inner zero into the string; built from the bare literal it
    // would end at "ab".
    hall_text::write_fixed(cut.data(), cut.size(), std::string("ab\0cd", 5));
    EXPECT_EQ(cut, (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0})) << "up to the text's first zero";
}

}  // namespace
