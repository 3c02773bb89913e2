// Reading the members of the game-record replies (URL ids 119 and 120)
// without trusting their types: a member that is absent or of another type
// than the one asked for reads as 0, false or an empty text, and nothing
// here throws.
//
// Thread safety: plain functions over values; any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

namespace record_reading {

// The member, or a null value when v is no object or lacks it.
const Json::Value& member(const Json::Value& v, const char* key);
// An integer that fits 32 bits (or a boolean as 1 or 0); else 0.
int32_t number(const Json::Value& v, const char* key);
// An integer that fits 64 bits; else 0.
int64_t wide_number(const Json::Value& v, const char* key);
// A boolean, or a number (true when not 0); else false.
bool flag(const Json::Value& v, const char* key);
// A string; else empty.
std::string text(const Json::Value& v, const char* key);

}  // namespace record_reading
