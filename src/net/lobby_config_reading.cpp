/*
 * Fills a caller's map with the message texts of a JSON array.
 */
#include "net/lobby_config_reading.h"

namespace lobby_config {

void read_messages(const Json::Value& object, const char* key, std::map<int32_t, std::string>& out) {
    hall_json::for_each_object(object, key, [&](const Json::Value& o) {
        // Assigns because insert would keep a repeated id's first text.
        out[hall_json::read_int(o, "id")] = hall_json::read_gbk_text(o, "text");
    });
}

}  // namespace lobby_config
