// What the treasure-hunt and order pages' web requests share: the
// "{DUOBAOID}" of the list of every current period, and the policy of their
// replies, whose toasts are the same on every page: a lost or failed
// transfer shows the fetch hint, a body that is no JSON object the parse
// hint, a refused envelope "%s(%d)". The pages differ only in their busy
// overlay.
//
// Thread safety: main thread only.
#pragma once

#include "ui/kit/web_call.h"

namespace treasure_requests {

// "{DUOBAOID}" of the request for every current period.
constexpr int kAllPeriods = 0;

// Toasts of replies that are not a success.
constexpr const char kTransferFailed[] = "获取兑换数据失败,请稍后再试";
constexpr const char kNotJson[] = "解析兑换数据失败";

// The reply policy with the pages' toasts and the given overlay; mask says
// whether the overlay dims the screen.
web_policy policy(web_policy::overlay busy, bool mask = true);

}  // namespace treasure_requests
