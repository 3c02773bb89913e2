// Reading reply members of the web-data service without trusting their types.
#include "web/webjson.h"

#include <cstdio>

#include "core/hall_json.h"
#include "ui/kit/UIHinting.h"

namespace webjson {

const Json::Value& member(const Json::Value& v, const char* key) {
    static const Json::Value null_value;
    if (!v.isObject()) return null_value;
    const Json::Value* found = v.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : null_value;
}

bool has(const Json::Value& v, const char* key) {
    return v.isObject() && v.find(key, key + std::char_traits<char>::length(key)) != nullptr;
}

bool to_int64(const Json::Value& v, int64_t& out) { return hall_json::to_int64(v, out); }

int to_int(const Json::Value& v, int def) {
    int64_t n = 0;
    if (!to_int64(v, n)) return def;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(n)));
}

int get_int(const Json::Value& v, const char* key, int def) { return to_int(member(v, key), def); }

uint32_t get_uint(const Json::Value& v, const char* key) { return static_cast<uint32_t>(get_int(v, key)); }

std::string get_text(const Json::Value& v, const char* key) {
    const Json::Value& m = member(v, key);
    return m.isString() ? m.asString() : std::string();
}

bool to_bool(const Json::Value& v, bool def) { return v.isBool() ? v.asBool() : def; }

bool get_bool(const Json::Value& v, const char* key, bool def) { return to_bool(member(v, key), def); }

const Json::Value& get_array(const Json::Value& v, const char* key) {
    static const Json::Value empty_array(Json::arrayValue);
    const Json::Value& m = member(v, key);
    return m.isArray() ? m : empty_array;
}

void toast_failure(const std::string& msg, int code) {
    char number[32];
    std::snprintf(number, sizeof number, "(%d)", code);
    toast(msg + number);
}

void toast(const std::string& text) { UIHinting::ShowHinting(text, false); }

}  // namespace webjson
