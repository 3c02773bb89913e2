// The one reader of decimal integers in texts (settings, rule results, build
// parameters): leading blanks skipped, an optional sign, the digits up to
// the first other character, 0 when there are none, as the C library's
// ascii-to-integer reads them, but clamped to the result's range instead of
// overflowing. And sums of counts that come from outside (a web reply's
// "cnt" fields), stopped at the ends of their type instead of overflowing.
//
// Thread safety: stateless.
#pragma once

#include <cstdint>
#include <string>

namespace hall_number {

int64_t leading_int64(const std::string& text);
int32_t leading_int32(const std::string& text);

// a + b, stopped at the type's smallest or largest value.
int32_t saturated_add(int32_t a, int32_t b);
int64_t saturated_add(int64_t a, int64_t b);

}  // namespace hall_number
