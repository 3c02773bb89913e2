// The one reader of decimal integers in texts (settings, rule results, build
// parameters): leading blanks skipped, an optional sign, the digits up to
// the first other character, 0 when there are none, as the C library's
// ascii-to-integer reads them, but clamped to the result's range instead of
// overflowing.
//
// Thread safety: stateless.
#pragma once

#include <cstdint>
#include <string>

namespace hall_number {

int64_t leading_int64(const std::string& text);
int32_t leading_int32(const std::string& text);

}  // namespace hall_number
