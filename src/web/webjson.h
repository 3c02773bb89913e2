// Internal to the web-data service: reading reply members without trusting
// their types. A member that is absent or of another JSON type than the one
// asked for reads as the default; nothing here throws.
//
// Thread safety: stateless apart from the toast, which is main thread only.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

namespace webjson {

// The member, or a null value when v is no object or lacks it.
const Json::Value& member(const Json::Value& v, const char* key);
bool has(const Json::Value& v, const char* key);
// A number as a 64-bit integer (reals truncated); false for other types and
// for numbers beyond 64 bits.
bool to_int64(const Json::Value& v, int64_t& out);
// A number as int: the low 32 bits of its 64-bit value; def otherwise.
int to_int(const Json::Value& v, int def = 0);
int get_int(const Json::Value& v, const char* key, int def = 0);
uint32_t get_uint(const Json::Value& v, const char* key);
std::string get_text(const Json::Value& v, const char* key);
bool to_bool(const Json::Value& v, bool def = false);
bool get_bool(const Json::Value& v, const char* key, bool def = false);
// The member when it is an array, else an empty array.
const Json::Value& get_array(const Json::Value& v, const char* key);
// Elements of an array of {"id", "cnt"} into a map (a repeated id keeps the
// last count); other elements are skipped.
template <class Map>
void read_id_counts(const Json::Value& array, Map& out) {
    if (!array.isArray()) return;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& e = array[i];
        if (!e.isObject()) continue;
        out[get_int(e, "id")] = get_int(e, "cnt");
    }
}
// The toast "%s(%d)" of a failure code.
void toast_failure(const std::string& msg, int code);
void toast(const std::string& text);

}  // namespace webjson
