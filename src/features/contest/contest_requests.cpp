/*
 * Fills the address shared by the contest list and status requests, and holds two reply policies
 * that differ only in their overlay.
 */
#include "features/contest/contest_requests.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"

namespace contest_requests {

std::string list_url(int url_id, const std::string& game_ids, int contest_id) {
    const class_global_data* global = get_share_global_data();
    std::string url = global->make_url(url_id);
    url = class_tools::string_replace_key(url, "{GAMEIDS}", game_ids);
    url = class_tools::string_replace_key_with_integer(url, "{CONTESTID}", contest_id);
    return global->make_url(url);
}

namespace {
web_policy silent_lost(web_policy::overlay busy) {
    web_policy policy;
    policy.busy = busy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}
}  // namespace

const web_policy& quiet_policy() {
    // Built at the first call and kept for the program's life, so callers may hold the returned
    // reference.
    static const web_policy policy = silent_lost(web_policy::overlay::none);
    return policy;
}

const web_policy& overlaid_policy() {
    static const web_policy policy = silent_lost(web_policy::overlay::swallowing);
    return policy;
}

}  // namespace contest_requests
