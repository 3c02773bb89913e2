/*
 * Decides whether a held prop is handled on the client or by a web request, and supplies that
 * request's policy and its success step. Callers ask use_locally first and send the request only
 * on false.
 */
#include "features/user/user_prop_use.h"

#include "core/class_global_data.h"
#include "features/exchange/UIPropExchange.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

namespace user_prop_use {

namespace {
constexpr int kGameScene = 4;
}

// Both ends belong to the range: 1201 and 1499 are exchange props, 1500 is not.
bool is_exchange(int id) { return id >= kExchangeFirst && id <= kExchangeLast; }

bool use_locally(int id) {
    if (is_exchange(id)) {
        struct_exchange_data item;
        if (get_share_global_web_data()->select_exchange_data_by_cost_prop(id, item) != 0) {
            UIPropExchange::ShowPropExchangeById(item.id);
        } else {
            UIHinting::ShowHinting("商品不存在，请稍后再试", false);
        }
        // True even when no item was found, so the caller does not send a web request after the
        // toast.
        return true;
    }
    if (id == kGameOnlyProp) {
        if (get_share_global_data()->get_curr_scene() != kGameScene) {
            UIHinting::ShowHinting("只有在房间中才可以使用该道具", false);
        }
        return true;
    }
    return false;
}

const web_policy& use_policy() {
    static const web_policy policy = [] {
        web_policy made;
        made.busy = web_policy::overlay::swallowing;
        return made;
    }();
    return policy;
}

void used() {
    get_share_global_data()->request_user_data();
    UIHinting::ShowHinting("道具已使用成功", false);
}

}  // namespace user_prop_use
