// The one set of rules by which the props page, the right renewal popup and
// the prop-use popup use a held prop: exchange props (1201-1499) open the
// redemption of the exchange item that costs them, prop 1020 works only
// while a game runs, every other prop is used through URL id 31 under the
// busy overlay; a success asks for the own props again.
//
// Each popup sends the use on its own web call (URL id 31 with the prop in
// "{PROPID}" and an empty "{PARAM}") under use_policy(), and calls used()
// from its handler.
//
// Thread safety: main thread only.
#pragma once

#include "ui/kit/web_call.h"

namespace user_prop_use {

constexpr int kExchangeFirst = 1201;
constexpr int kExchangeLast = 1499;
constexpr int kGameOnlyProp = 1020;

bool is_exchange(int id);
// The exchange and game-only props, handled here (redemption or toast);
// false for every other prop, which is used through the web.
bool use_locally(int id);
// The use request's policy: the busy overlay while it is out; a refusal
// toasts "%s(%d)", failures and unreadable bodies show nothing.
const web_policy& use_policy();
// A use succeeded: asks for the own props and toasts "道具已使用成功".
void used();

}  // namespace user_prop_use
