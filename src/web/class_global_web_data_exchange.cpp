// class_global_web_data: the requests and reply handlers of prize exchange
// (the exchange catalogue) and its look-ups and red-dot predicate.
#include <json/value.h>

#include <string>

#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "web/class_global_web_data.h"
#include "web/webjson.h"
#include "web/web_data_internal.h"

namespace {

using hall_reply::kRescodeSuccess;
using web_data_internal::g;
using web_data_internal::post;

}  // namespace

// ---- Exchange -----------------------------------------------------------------

void class_global_web_data::request_exchange_data() {
    // Counts requests asked for, not replies received; exchange_requests() reports it until
    // reset_requests().
    ++exchange_requests_;
    std::string url = g()->make_url(web_api::kExchange);
    url = class_tools::string_replace_key_with_integer(url, "{WITHOUTTICKET}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{ONLYTICKET}", 0);
    send(web_api::kExchange, url, reply_kind::exchange, 0);
}

// Flattens the groups of resdata into one list in reply order. The group of an item is not
// recorded, and a failure returns before the clear, so the old catalogue stays usable.
void class_global_web_data::on_exchange(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    exchange_list.clear();
    const Json::Value& groups = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < groups.size(); ++i) {
        const Json::Value& items = webjson::get_array(groups[i], "exchanges");
        for (Json::ArrayIndex j = 0; j < items.size(); ++j) {
            const Json::Value& e = items[j];
            if (!e.isObject()) continue;
            exchange_list.push_back(struct_exchange_data::read(e));
        }
    }
    post("MSG_WEB_EXCHANGE_DATA_UPDATA");
}

// Copies the first item whose cost includes prop_id and returns 1. When none does, it returns 0
// and leaves out untouched, so the result must be tested before out is used.
int class_global_web_data::select_exchange_data_by_cost_prop(int prop_id, struct_exchange_data& out) {
    for (const auto& x : exchange_list) {
        if (x.cost_config.count(prop_id) != 0) {
            out = x;
            return 1;
        }
    }
    return 0;
}

// One affordable item is enough for the red dot; items payable by ticket only are passed over.
int class_global_web_data::have_exhange_data_tips() {
    for (const auto& x : exchange_list) {
        if (!x.is_ticket_only() && x.is_affordable()) return 1;
    }
    return 0;
}
