// class_global_web_data: requests, the reply envelope, the per-user caches,
// and the two data kinds that belong to no area (red points and the scripts'
// rule operation). The handlers of each area's data kinds are in
// class_global_web_data_<area>.cpp (activity, contest, exchange, shop,
// social, welfare).
#include "web/class_global_web_data.h"

#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "ui/kit/UIAward.h"
#include "web/webjson.h"
#include "web/web_data_internal.h"

namespace {

using hall_reply::kRescodeSuccess;
using web_data_internal::g;
using web_data_internal::post;
constexpr int kRuleRefusedToday = 0x2;  // rule operation: today's reward already taken

// Sends the web requests of the logged-in user and passes each reply to the handler of its kind.
// The caches belong to cached_user_id_, and check_user empties them when the id changes; it runs
// before a request goes out and before a reply is handled, so data of two users never mixes. Each
// request remembers the user it was sent for, and handle_reply drops the reply if someone else is
// logged in by then. Awards take a separate path through show_award, which records each call in a
// log before showing it.
std::vector<class_global_web_data::award_call>& award_log() {
    static std::vector<class_global_web_data::award_call> calls;
    return calls;
}

}  // namespace

class_global_web_data* get_share_global_web_data() {
    // The initializer runs once, on the first call, so the driver hook is also set once and not
    // before something asks for the service.
    static class_global_web_data* service = [] {
        auto* s = new class_global_web_data();
        s->retain();  // never freed
        class_global_data::set_driver_hook(class_global_data::driver_step::web_data,
                                           [](float) { get_share_global_web_data()->update(); });
        return s;
    }();
    return service;
}

class_global_web_data::class_global_web_data() = default;

const std::vector<class_global_web_data::award_call>& class_global_web_data::award_calls() { return award_log(); }

void class_global_web_data::clear_award_calls() { award_log().clear(); }

// The entry is logged before the UI is called, so it is there whatever the UI returns. The log
// grows until clear_award_calls empties it.
bool class_global_web_data::show_award(const Json::Value& value, bool is_new) {
    award_log().push_back({is_new, value});
    return is_new ? UIAward::ShowNewAward(value) : UIAward::ShowAward(value);
}

void class_global_web_data::update() {}

void class_global_web_data::request_web_data() {
    class_global_data* global = get_share_global_data();
    // Caches of a previous user are dropped up front, even if a request below has no URL and is
    // never sent.
    check_user(global->self_user_data.user_id);
    request_task_data();
    // The module bit picks between two sets of requests: with it the new discount, draw and money
    // reset data, without it the old discount and money box data. The bit is read again further
    // down for the last request.
    if (global->have_module2(feature_bits::kModule2NewShop)) {
        request_discount_info2();
        request_discount_draw_info();
    } else {
        request_discount_info();
    }
    request_notice_data();
    request_mail_data();
    request_exchange_data();
    request_monthtoken();
    request_match_lists();
    request_redpoint();
    if (global->have_module2(feature_bits::kModule2NewShop)) {
        request_money_reset_info();
    } else {
        request_money_box_info();
    }
}

// The user id is fixed at the time of sending and travels with the callback. A transfer that fails
// still reaches handle_reply, with ok false and an empty body.
void class_global_web_data::send(int url_id, const std::string& url, reply_kind kind, int param) {
    (void)url_id;
    const uint32_t user_id = get_share_global_data()->self_user_data.user_id;
    check_user(user_id);
    // Without a template for the id there is nothing to ask.
    if (url.empty()) return;
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);  // carries the session: never logged
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    // The request keeps the service alive until its reply has been handled.
    retain();
    request->setResponseCallback([this, kind, param, user_id](engine::network::HttpClient*,
                                                              engine::network::HttpResponse* response) {
        bool ok = response != nullptr && response->isSucceed();
        std::string body;
        if (ok) {
            const std::vector<char>* data = response->getResponseData();
            if (data != nullptr) body.assign(data->begin(), data->end());
        }
        handle_reply(kind, ok, body, param, user_id);
        // Balances the retain made before the callback was set. It comes after handle_reply
        // because it may drop the last reference, so nothing may use the service after it.
        release();
    });
    engine::network::HttpClient::getInstance()->send(request);
    // Gives up this function's own reference, so the request must not be touched past this line.
    request->release();
}

// Repeated requests of one user keep the caches: going from user 7 to 7 changes nothing, going
// from 7 to 9 clears them.
void class_global_web_data::check_user(uint32_t user_id) {
    if (user_id != cached_user_id_) {
        clear_user_caches();
        cached_user_id_ = user_id;
    }
}

// With the id back at 0, the next user with a nonzero id counts as new in check_user, even if it
// is the same one.
void class_global_web_data::logout() {
    clear_user_caches();
    cached_user_id_ = 0;
}

// A new per-user field needs its reset here, or the next user would see the previous user's value.
void class_global_web_data::clear_user_caches() {
    task_loaded = false;
    exchange_list.clear();
    notice_list.clear();
    mail_list.clear();
    read_mail_ids.clear();
    task_list.clear();
    discount_state = 0;
    limited_time_start = 0;
    limited_time_end = 0;
    limited_time_expires = 0;
    can_draw = false;
    lottery_id = 0;
    recommend_list.clear();
    limited_time_list.clear();
    discount_info_map.clear();
    token_level = token_received_normal = token_received_high = 0;
    token_recharge_amount = token_recharge_limit = 0;
    token_exp_now = token_exp_total = token_day_win_exp = token_expired_days = 0;
    token_normal_list.clear();
    token_high_list.clear();
    sign_signed = false;
    sign_times = 0;
    sign_awards.clear();
    match_lists.clear();
    money_box_now = 0;
    money_box_max = 1;
    money_box_expires = 0;
    money_box_product_id = 0;
}

void class_global_web_data::handle_reply(reply_kind kind, bool transfer_ok, const std::string& body, int param,
                                         uint32_t user_id) {
    // A reply to another user's request belongs to no one now.
    if (user_id != get_share_global_data()->self_user_data.user_id) return;
    check_user(user_id);
    // A failed transfer ends silently and leaves the caches as they were.
    if (!transfer_ok) return;
    hall_reply::web_reply reply = hall_reply::read_reply_body(body, kMaxReplyBytes);
    if (reply.kind == hall_reply::reply_kind::not_json) {
        // Just the exchange request tells the user about an unreadable reply; the other kinds drop
        // it without a message.
        if (kind == reply_kind::exchange) webjson::toast("解析兑换数据失败");
        return;
    }
    // A document that is no object reads like one without members.
    const Json::Value root = reply.kind == hall_reply::reply_kind::answered ? std::move(reply.document)
                                                                             : Json::Value(Json::objectValue);
    const int code = reply.rescode;
    // Moving the document out above leaves the code and message in reply untouched, and reply
    // outlives the switch, so the reference stays valid.
    const std::string& msg = reply.resmsg;
    // Replies with an error code come through here too, perhaps with an empty object as root, so
    // each handler has to judge the code itself. The param value goes to on_task_award alone.
    switch (kind) {
    case reply_kind::task: on_task(root, code, msg); break;
    case reply_kind::task_award: on_task_award(root, code, msg, param); break;
    case reply_kind::exchange: on_exchange(root, code, msg); break;
    case reply_kind::notice: on_notice(root, code, msg); break;
    case reply_kind::mail: on_mail(root, code, msg); break;
    case reply_kind::discount: on_discount(root, code, msg); break;
    case reply_kind::discount_info2: on_discount_info2(root, code, msg); break;
    case reply_kind::discount_draw: on_discount_draw(root, code, msg); break;
    case reply_kind::monthtoken: on_monthtoken(root, code, msg); break;
    case reply_kind::sign: on_sign(root, code, msg); break;
    case reply_kind::money_box: on_money_box(root, code, msg); break;
    case reply_kind::money_reset: on_money_reset(root, code, msg); break;
    case reply_kind::rule_award: on_rule_award(root, code, msg); break;
    case reply_kind::match: on_match(root, code, msg); break;
    case reply_kind::redpoint: on_redpoint(root, code, msg); break;
    }
}

// ---- Red points and the rule operation ----------------------------------

void class_global_web_data::request_redpoint() {
    send(web_api::kRedpoint, g()->make_url(web_api::kRedpoint), reply_kind::redpoint, 0);
}

void class_global_web_data::on_redpoint(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& list = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (webjson::get_bool(e, "redpoint")) post("MSG_DO_TASK", "redpoint:" + webjson::get_text(e, "key"));
    }
}

void class_global_web_data::request_rule_award(int prop_id, int type, int param3, int param4, int target) {
    std::string url = g()->make_url(web_api::kRule);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", prop_id);
    url = class_tools::string_replace_key_with_integer(url, "{TYPE}", type);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM3}", param3);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM4}", param4);
    url = class_tools::string_replace_key_with_integer(url, "{TARGET}", target);
    send(web_api::kRule, url, reply_kind::rule_award, 0);
}

void class_global_web_data::on_rule_award(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    if (webjson::has(data, "code") && (webjson::get_int(data, "code") & kRuleRefusedToday) != 0) {
        g()->request_user_data();
        webjson::toast("今日奖励已经领取");
        return;
    }
    const Json::Value& changes = webjson::get_array(data, "changes");
    if (changes.empty()) return;
    g()->change_group_prop_data_by_list(changes);
    show_award(changes, true);
    g()->request_user_data();
}
