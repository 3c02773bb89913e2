// class_global_web_data: the requests and reply handlers of shop and
// payment (discount products, sale windows and the lucky draw).
#include <json/value.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/class_global_data.h"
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

struct_product_discount read_product(const Json::Value& e, bool limited) {
    struct_product_discount p;
    p.id = webjson::get_int(e, "id");
    p.name = webjson::get_text(e, "name");
    p.desc = webjson::get_text(e, "desc");
    p.info = webjson::get_text(e, "info");
    p.price = webjson::get_int(e, "price");
    p.can_buy = webjson::get_bool(e, "can_buy");
    p.type = webjson::get_int(e, "type");
    webjson::read_id_counts(webjson::member(e, "funds"), p.funds);
    webjson::read_id_counts(webjson::member(e, "funds_status"), p.funds_status);
    if (limited) {
        p.stock = std::max(0, webjson::get_int(e, "stock"));
        p.stock_total = webjson::get_int(e, "stock_total");
    }
    return p;
}

int clamp_int(int64_t v) { return static_cast<int>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v))); }

}  // namespace

// ---- Discounts ----------------------------------------------------------------------

void class_global_web_data::request_discount_info() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    discount_state = 1;
    send(web_api::kDiscount, g()->make_url(web_api::kDiscount), reply_kind::discount, 0);
}

void class_global_web_data::on_discount(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    const Json::Value& data = webjson::member(root, "resdata");
    recommend_list.clear();
    const Json::Value& recommend = webjson::get_array(data, "recommend");
    for (Json::ArrayIndex i = 0; i < recommend.size(); ++i) {
        if (recommend[i].isObject()) recommend_list.push_back(read_product(recommend[i], false));
    }
    limited_time_list.clear();
    const Json::Value& limited = webjson::get_array(data, "limited_time");
    for (Json::ArrayIndex i = 0; i < limited.size(); ++i) {
        if (limited[i].isObject()) limited_time_list.push_back(read_product(limited[i], true));
    }
    limited_time_start = webjson::get_uint(data, "limited_time_start");
    limited_time_end = webjson::get_uint(data, "limited_time_end");
    limited_time_expires = webjson::get_int(data, "limited_time_expires");
    can_draw = webjson::get_bool(data, "can_draw");
    lottery_id = webjson::get_int(webjson::member(data, "lottery"), "id");
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}

std::string class_global_web_data::get_discount_ids_text() const {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    std::vector<int32_t> ids;
    auto it = g()->discount_config_week.find(weekday);
    if (it != g()->discount_config_week.end()) ids = it->second;
    ids.insert(ids.end(), g()->discount_config_limited.begin(), g()->discount_config_limited.end());
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(ids[i]);
    }
    return text;
}

void class_global_web_data::request_discount_info2() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    discount_state = 1;
    const std::string url =
        class_tools::string_replace_key(g()->make_url(web_api::kDiscountInfo), "{IDS}", get_discount_ids_text());
    send(web_api::kDiscountInfo, url, reply_kind::discount_info2, 0);
}

void class_global_web_data::on_discount_info2(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    discount_info_map.clear();
    const Json::Value& items = webjson::get_array(webjson::member(root, "resdata"), "items");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        const Json::Value& e = items[i];
        if (!e.isObject()) continue;
        struct_discount_info d;
        d.id = webjson::get_int(e, "id");
        d.starttime = webjson::get_int(e, "starttime");
        d.endtime = webjson::get_int(e, "endtime");
        d.expiretime = webjson::get_int(e, "expiretime");
        d.purchase_times = webjson::get_int(e, "purchase_times");
        d.purchased_times = webjson::get_int(e, "purchased_times");
        d.stock = webjson::get_int(e, "stock");
        d.stock_max = webjson::get_int(e, "stock_max");
        if (d.starttime != 0) limited_time_start = static_cast<uint32_t>(d.starttime);
        if (d.endtime != 0) limited_time_end = static_cast<uint32_t>(d.endtime);
        discount_info_map[d.id] = d;
    }
    // Seconds relative to the window, in 64 bits: negative before it, the
    // time left within it, 0 once it has ended.
    const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(g()->get_server_time()));
    const int64_t start = limited_time_start;
    const int64_t end = limited_time_end;
    if (now < start) {
        limited_time_expires = clamp_int(now - start);
    } else if (now <= end) {
        limited_time_expires = clamp_int(end - now);
    } else {
        limited_time_expires = 0;
    }
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}

void class_global_web_data::request_discount_draw_info() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    discount_state = 1;
    const std::string url = class_tools::string_replace_key_with_integer(g()->make_url(web_api::kDiscountDraw), "{ID}",
                                                                         g()->discount_config_lottery_id);
    send(web_api::kDiscountDraw, url, reply_kind::discount_draw, 0);
}

void class_global_web_data::on_discount_draw(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    can_draw = !webjson::get_bool(webjson::member(root, "resdata"), "is_limit");
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}
