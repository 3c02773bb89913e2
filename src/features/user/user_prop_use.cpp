#include "features/user/user_prop_use.h"

#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/web_reply.h"
#include "features/exchange/UIPropExchange.h"
#include "features/user/user_popup_support.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "web/class_global_web_data.h"

namespace user_prop_use {

namespace {
constexpr int kGameScene = 4;
}

bool is_exchange(int id) { return id >= kExchangeFirst && id <= kExchangeLast; }

bool use_locally(int id) {
    if (is_exchange(id)) {
        struct_exchange_data item;
        if (get_share_global_web_data()->select_exchange_data_by_cost_prop(id, item) != 0) {
            UIPropExchange::ShowPropExchangeById(item.id);
        } else {
            UIHinting::ShowHinting("商品不存在，请稍后再试", false);
        }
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

void request(int id, engine::Ref* target, engine::network::SEL_HttpResponse handler) {
    UILoading::ShowLoading(true, "", true);
    std::string url = get_share_global_data()->make_url(web_api::kUseProp);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", id);
    url = class_tools::string_replace_key(url, "{PARAM}", "");
    user_popup::send_get(url, target, handler);
}

bool read_reply(engine::network::HttpResponse* response) {
    UILoading::ShowLoading(false, "", true);
    const hall_reply::web_reply reply = hall_reply::read_reply(response);
    if (reply.kind != hall_reply::reply_kind::answered) return false;
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return false;
    }
    get_share_global_data()->request_user_data();
    UIHinting::ShowHinting("道具已使用成功", false);
    return true;
}

}  // namespace user_prop_use
