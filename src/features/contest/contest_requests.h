// What the contest screens' web requests share: the "{GAMEIDS}" of the
// contest view, the address of the contest list (URL id 148) and status
// list (149), whose game ids go into the address as they are, and the
// policies of their replies: a lost or unreadable reply says nothing, a
// refused one shows "%s(%d)".
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/web_call.h"

namespace contest_requests {

// "{GAMEIDS}" of the contest view's requests.
constexpr const char kViewGameIds[] = "124,231";

// The address of URL id 148 or 149: the template with the common
// placeholders, "{GAMEIDS}" and "{CONTESTID}" filled, then the common
// placeholders once more.
std::string list_url(int url_id, const std::string& game_ids, int contest_id);

// No overlay; a lost reply silent, a refused one "%s(%d)".
const web_policy& quiet_policy();
// The same under the swallowing overlay.
const web_policy& overlaid_policy();

}  // namespace contest_requests
