// Internal to the hall: a JSON number as a 64-bit integer, for the replies
// whose values (gold, times, counts) do not fit the 32-bit readers of
// core/tools_json.h.
//
// Thread safety: stateless; callable from any thread.
#pragma once

#include <json/value.h>

#include <cstdint>

namespace hall_json {

// Integers in range, and reals from -9.2e18 to 9.2e18 (truncated toward
// zero), without letting jsoncpp throw; false, with out untouched, for text,
// objects, arrays, booleans, null and numbers out of range.
inline bool to_int64(const Json::Value& v, int64_t& out) {
    if (v.isInt64()) {
        out = v.asInt64();
        return true;
    }
    if (v.isUInt64()) {
        out = static_cast<int64_t>(v.asUInt64());
        return true;
    }
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (d >= -9.2e18 && d <= 9.2e18) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    return false;
}

}  // namespace hall_json
