/*
 * Wraps the hall_json readers so that replies can be read in chains, with a default standing in
 * for whatever is absent.
 */
#include "features/contest/record_reading.h"

#include "core/hall_json.h"

namespace record_reading {

const Json::Value& member(const Json::Value& v, const char* key) {
    // Static, because the returned reference must outlive the call; it also lets a missing member
    // be passed straight into another read.
    static const Json::Value null_value;
    const Json::Value* found = hall_json::member(v, key);
    return found != nullptr ? *found : null_value;
}

int32_t number(const Json::Value& v, const char* key) { return hall_json::read_int(v, key); }

int64_t wide_number(const Json::Value& v, const char* key) {
    int64_t out = 0;
    if (!hall_json::to_int64(member(v, key), out)) return 0;
    return out;
}

bool flag(const Json::Value& v, const char* key) { return hall_json::read_bool(v, key); }

std::string text(const Json::Value& v, const char* key) {
    const Json::Value& m = member(v, key);
    return m.isString() ? m.asString() : std::string();
}

}  // namespace record_reading
