// Internal to the hall: the one JSON module. Every document the hall reads or
// writes (configuration documents, server replies, stored lists, script
// values) goes through here, so none of it lets jsoncpp throw and every
// refusal keeps its reason.
//
// Reading: parse() gives the reader's reason on failure; parse_object() also
// requires an object root and logs one line saying why a document was refused.
// Member reads: every typed reader checks the JSON type before it converts,
// so a member of the wrong type reads like an absent one (0, false, empty) and
// never throws (jsoncpp's as...() and operator[] throw on a value of another
// type, so code outside this module calls them only on values it has checked).
// Writing: write_compact() for stored texts and wire bodies, write_styled()
// for texts people read.
//
// Thread safety: stateless; callable from any thread, except read_gbk_text,
// whose GBK conversion shares one buffer process-wide (main thread only).
#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hall_json {

// Nesting deeper than this is not a document of the hall; jsoncpp's own limit
// would throw, this one makes the reader refuse cleanly first.
constexpr int kMaxNesting = 256;

// Parses one JSON text (comments allowed, and dropped). False, with out
// untouched and the reason (one line) in *reason when given, when the text is
// not JSON.
bool parse(const char* data, size_t size, Json::Value& out, std::string* reason = nullptr);
bool parse(const std::string& text, Json::Value& out, std::string* reason = nullptr);

// parse() for a document whose root must be an object. On refusal (empty,
// not JSON, root not an object) logs "<what> not read: <reason>" once and
// gives false with root untouched.
bool parse_object(const char* data, size_t size, Json::Value& root, const char* what = "configuration document");

// One line, no spaces between tokens ({"a":1,"b":[2]}). Non-ASCII text is
// written as \u escapes unless raw_utf8, which keeps its UTF-8 bytes.
std::string write_compact(const Json::Value& value, bool raw_utf8 = false);
// Indented over several lines (members one a line), with indentation per level.
std::string write_styled(const Json::Value& value, const char* indentation = "\t");

// The member key of an object, or null when value is not an object or has no
// such member.
const Json::Value* member(const Json::Value& value, const char* key);
bool has_member(const Json::Value& value, const char* key);

// Number readers: a JSON number (a real truncated toward zero) or a boolean
// (1 or 0) that fits the type; anything else, or a number out of range, reads
// as 0. read_uint also takes negative 32-bit integers as their two's-complement
// word, so a mask may be written either way.
bool to_int(const Json::Value& value, int32_t& out);
int32_t read_int(const Json::Value& object, const char* key);
uint32_t read_uint(const Json::Value& object, const char* key);
// A boolean, or a number (true when not 0); else false.
bool read_bool(const Json::Value& object, const char* key);
// A string as its bytes, an integer as its decimal text; else empty.
std::string read_text(const Json::Value& object, const char* key);
// read_text converted from GBK to UTF-8.
std::string read_gbk_text(const Json::Value& object, const char* key);

// Calls visit for every element of the array member key that is an object, in
// array order; an absent member or one that is not an array visits nothing.
void for_each_object(const Json::Value& object, const char* key,
                     const std::function<void(const Json::Value&)>& visit);
// The elements of the array member key that are numbers fitting int32, in
// array order; others are left out.
std::vector<int32_t> read_int_list(const Json::Value& object, const char* key);

// A JSON number as a 64-bit integer, for the values (gold, times, counts) that
// do not fit the 32-bit readers: integers in range, and reals from -9.2e18 to
// 9.2e18 (truncated toward zero), without letting jsoncpp throw; false, with
// out untouched, for text, objects, arrays, booleans, null and numbers out of
// range.
bool to_int64(const Json::Value& v, int64_t& out);

}  // namespace hall_json

// hall_json::parse without the reason, for callers that only need yes or no.
// False, with nothing thrown, when the text is not JSON.
bool parse_json_text(const std::string& text, Json::Value& out);
