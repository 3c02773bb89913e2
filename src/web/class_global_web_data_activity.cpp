// class_global_web_data: the requests and reply handlers of activities and
// rewards (the returning-player sign-in, both piggy banks).
#include <json/value.h>

#include <cstdint>
#include <string>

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
// Tested as a bit of resdata.code, not as a whole value, so a code of 3 matches as well as a code
// of 1.
constexpr int kMoneyResetRefused = 0x1;  // group-prop piggy bank: nothing to change

}  // namespace

// ---- Sign-in ------------------------------------------------------------------------------

void class_global_web_data::request_sign_info() {
    const std::string url = class_tools::string_replace_key_with_integer(g()->make_url(web_api::kRegression),
                                                                         "{ACTIVITYID}", kSignActivityId);
    send(web_api::kRegression, url, reply_kind::sign, 0);
}

// Updates the sign-in field by field: a member that is absent or of the wrong type leaves the
// cached value as it was. The message is posted after each success reply, even when nothing
// changed.
void class_global_web_data::on_sign(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    const Json::Value& signed_value = webjson::member(data, "signed");
    if (signed_value.isBool()) sign_signed = signed_value.asBool();
    int64_t times = 0;
    // The first read only proves that a number is there; the value stored comes from get_int.
    // Without the test, a reply lacking signin_times would overwrite the cached count.
    if (webjson::to_int64(webjson::member(data, "signin_times"), times)) sign_times = webjson::get_int(data, "signin_times");
    // The awards sit two levels deep, at resdata.awards.awards, as one inner array per day.
    const Json::Value& outer = webjson::member(data, "awards");
    const Json::Value& days = webjson::member(outer, "awards");
    if (days.isArray()) {
        // Cleared only once the new value is known to be an array, so a malformed reply keeps the
        // old awards while an empty array does empty them.
        sign_awards.clear();
        for (Json::ArrayIndex d = 0; d < days.size(); ++d) {
            const Json::Value& day = days[d];
            if (!day.isArray()) continue;
            for (Json::ArrayIndex i = 0; i < day.size(); ++i) {
                const Json::Value& a = day[i];
                if (!a.isObject()) continue;
                // Days are flattened in order: [[a, b], [c]] becomes a, b, c. The day boundary is
                // lost, so an index into sign_awards is a day number only while each day has one
                // award.
                sign_awards.push_back({webjson::get_int(a, "id"), webjson::get_int(a, "cnt"),
                                       webjson::get_bool(a, "onlyStatus")});
            }
        }
    }
    post("MSG_WEB_REGRESSION_SIGN_UPDATA");
}

// ---- Piggy banks --------------------------------------------------------------------------

void class_global_web_data::request_money_box_info() {
    send(web_api::kMoneyBox, g()->make_url(web_api::kMoneyBox), reply_kind::money_box, 0);
}

void class_global_web_data::on_money_box(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // Overwrites target only when the key holds a number, which lets money_box_max keep its
    // initial 1 when a reply leaves it out.
    auto set_if = [&](const char* key, int& target) {
        int64_t n = 0;
        if (webjson::to_int64(webjson::member(data, key), n)) target = webjson::get_int(data, key);
    };
    set_if("now", money_box_now);
    set_if("max", money_box_max);
    set_if("expires", money_box_expires);
    set_if("openProductid", money_box_product_id);
    post("MSG_WEB_MONEY_BOX");
}

void class_global_web_data::request_money_reset_info() {
    std::string url = g()->make_url(web_api::kRule);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", kMoneyBoxPropId);
    url = class_tools::string_replace_key_with_integer(url, "{TYPE}", 1);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM3}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM4}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{TARGET}", 0);
    // Uses the same URL template as request_rule_award; the reply kind alone steers the answer to
    // on_money_reset.
    send(web_api::kRule, url, reply_kind::money_reset, 0);
}

void class_global_web_data::on_money_reset(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // A refusal is silent: no toast, no change and no message, since the props are as they were.
    if (webjson::has(data, "code") && (webjson::get_int(data, "code") & kMoneyResetRefused) != 0) return;
    // The changes must be applied before the message goes out, so that listeners read the new
    // group-prop values.
    g()->change_group_prop_data_by_list(webjson::get_array(data, "changes"));
    post("MSG_WEB_MONEY_BOX");
}
