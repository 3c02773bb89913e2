// Internal to the configuration parsers (net/class_game_lobby_config_*.cpp):
// reading the configuration documents and their members without trusting
// their shape.
//
// The documents come from the login server. Every reader here checks the
// JSON type before it converts, so a member of the wrong type reads like an
// absent one (0, false, empty) and never throws: jsoncpp's as...() and
// operator[] throw on a value of another type, so nothing outside this file
// calls them on a value it has not checked.
//
// Thread safety: stateless, but the GBK conversion it uses shares one buffer
// process-wide; the parsers run on the main thread only.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lobby_config {
namespace doc {

// Parses one document (comments allowed). False, and root untouched, when
// the text is not JSON or its root is not an object.
bool parse_object(const char* data, size_t size, Json::Value& root);

// The whole entry of an archive in the writable folder as text; false when
// the archive or the entry is missing or damaged (or the entry is empty).
bool read_zip_entry(const std::string& archive, const std::string& entry, std::string& out);

// The member key of an object, or null when value is not an object or has
// no such member.
const Json::Value* member(const Json::Value& value, const char* key);
bool has_member(const Json::Value& value, const char* key);

// Number readers: a JSON number (a real truncated toward zero) or a boolean
// (1 or 0) that fits the type; anything else, or a number out of range,
// reads as 0. read_uint also takes negative 32-bit integers as their
// two's-complement word, so a mask may be written either way.
bool to_int(const Json::Value& value, int32_t& out);
int32_t read_int(const Json::Value& object, const char* key);
uint32_t read_uint(const Json::Value& object, const char* key);
// A boolean, or a number (true when not 0); else false.
bool read_bool(const Json::Value& object, const char* key);
// A string as its bytes, an integer as its decimal text; else empty.
std::string read_text(const Json::Value& object, const char* key);
// read_text converted from GBK to UTF-8.
std::string read_gbk_text(const Json::Value& object, const char* key);

// Calls visit for every element of the array member key that is an object,
// in array order; an absent member or one that is not an array visits
// nothing.
void for_each_object(const Json::Value& object, const char* key,
                     const std::function<void(const Json::Value&)>& visit);
// The elements of the array member key that are numbers fitting int32, in
// array order; others are left out.
std::vector<int32_t> read_int_list(const Json::Value& object, const char* key);

}  // namespace doc
}  // namespace lobby_config
