// class_global_web_data: the requests and reply handlers of contests and
// records (the daily matches).
#include <json/value.h>

#include <string>
#include <utility>

#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "web/class_global_web_data.h"
#include "web/webjson.h"
#include "web/struct_match_data.h"
#include "web/web_data_internal.h"

namespace {

using hall_reply::kRescodeSuccess;
using web_data_internal::g;

}  // namespace

// ---- Daily matches --------------------------------------------------------------------------

void class_global_web_data::request_match_lists() {
    const std::string url =
        class_tools::string_replace_key_with_integer(g()->make_url(web_api::kDailyMatch), "{GAMEID}", 0);
    send(web_api::kDailyMatch, url, reply_kind::match, 0);
}

// Rebuilds match_lists, grouped by game, from one reply covering the matches of the request sent
// with game id 0.
void class_global_web_data::on_match(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // The matches may be under resdata.lists or be resdata itself; both shapes end up in the same
    // loop.
    const Json::Value& list = webjson::has(data, "lists") ? webjson::member(data, "lists") : data;
    // Clearing comes before the array test, so a success reply with an unusable payload leaves no
    // matches rather than the old ones.
    match_lists.clear();
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (!e.isObject()) continue;
        struct_match_data m;
        read_match_data(e, match_read_mode::lenient, m);
        save_match_lists(std::move(m));
    }
}

void class_global_web_data::save_match_lists(struct_match_data match) {
    // The index is read before push_back moves the record, so game_id is still intact. A game seen
    // for the first time gets its empty list here, and matches keep their reply order within a
    // game.
    match_lists[match.game_id].push_back(std::move(match));
}
