// The bundled web server's routes of activities and rewards (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   130 /mobile/regression.php      sample      regression
//   143 /mobile/moneybox.php        sample      moneybox
//   131 /mobile/regressionsign.php  handler     regression (signs the day in)
//   142 /mobile/oracle.php          handler     (the older fortune draw's level)
//   0   /mobile/picture.php         handler     (the pictures pushes name)
//
// Rules of the rule route (147) answered here: 220011, the cornucopia,
// 220030 type 2, the newer fortune draw, and 220020 type 1, the piggy bank
// of a user who holds one.
#include <cctype>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/web_api.h"
#include "round_tally.h"
#include "sample_store.h"
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

// ---- Returning-player sign-in ----------------------------------------------
// The sign-in (131) signs the next day of the user's "regression" record:
// "signed" becomes true, "signin_times" grows by one, and the day's awards
// (the record's awards.awards[day]) are added to the user's props (a timed
// right is only reported). A second sign-in and one after the last day are
// refused.
const char* const kRegressionKind = "regression";
constexpr int64_t kRegressionDays = 7;

Json::Value sign_regression(WebUserEdit& user) {
    if (!user.document(kRegressionKind).isObject()) return refusal("活动未开启");
    Json::Value& record = user.edit(kRegressionKind)["resdata"];
    if (!record.isObject()) return refusal("活动未开启");
    if (record["signed"].isBool() && record["signed"].asBool()) return refusal("今天已经签到过了");
    const int64_t times = record["signin_times"].isInt() ? record["signin_times"].asInt() : 0;
    if (times < 0 || times >= kRegressionDays) return refusal("奖励已全部领取");
    Json::Value award(Json::objectValue);
    award["prop_award"] = Json::Value(Json::arrayValue);
    award["status_award"] = Json::Value(Json::arrayValue);
    const Json::Value& days = record["awards"].isObject() ? record["awards"]["awards"] : Json::Value::nullSingleton();
    const Json::ArrayIndex day = static_cast<Json::ArrayIndex>(times);
    if (days.isArray() && day < days.size() && days[day].isArray()) {
        for (const Json::Value& item : days[day]) {
            if (!item.isObject() || !item["id"].isInt64() || !item["cnt"].isInt64()) continue;
            const int64_t id = item["id"].asInt64();
            const int64_t cnt = item["cnt"].asInt64();
            Json::Value entry(Json::objectValue);
            entry["id"] = Json::Int64(id);
            entry["cnt"] = Json::Int64(cnt);
            if (item["onlyStatus"].isBool() && item["onlyStatus"].asBool()) {
                award["status_award"].append(entry);
            } else {
                user.add_prop(id, cnt);
                award["prop_award"].append(entry);
            }
        }
    }
    record["signed"] = true;
    record["signin_times"] = Json::Int64(times + 1);
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = "";
    reply["resdata"]["award"] = award;
    return reply;
}

void answer_regression_sign(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    answer_json(response, server.state().edit_user(request_user(request), sign_regression));
}

// The pictures that pushes name (the action pictures of the push server's
// samples): <data>/web/pictures/<name>.png, a name of at most this many
// lower-case letters, digits and "_".
constexpr size_t kMaxPictureName = 32;

bool picture_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxPictureName) return false;
    for (char c : name) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// GET ?name=<name>: the picture as image/png; a refusal for any other name.
void answer_picture(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.get_param_value("name");
    if (picture_name(name) && !server.data_folder().empty()) {
        std::ifstream in(server.data_folder() + "/web/pictures/" + name + ".png", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in && !bytes.str().empty()) {
            response.status = 200;
            response.set_content(bytes.str(), "image/png");
            return;
        }
    }
    answer_json(response, refusal("没有这张图片"));
}

// ---- Cornucopia (rule 220011) -----------------------------------------------
// Two pools, each with its multiplier (hundredths), its first-draw flag and
// its bought mark as the user's props. Type 3 answers the pools as changes
// (a bought mark only once it is set, since the hall reads a present mark as
// bought); type 1 draws for the pool of "param3": its multiplier becomes the
// next of kCornucopiaMultipliers and its first-draw flag 0; type 2 buys the
// pool: "code" 8 when the ingots are short, 2 when it is bought already,
// else the price is taken, the gold given and the pool marked bought.
constexpr int64_t kCornucopiaRule = 220011;
constexpr int64_t kCornucopiaDraw = 1;
constexpr int64_t kCornucopiaBuy = 2;
constexpr int64_t kCornucopiaState = 3;
constexpr int64_t kGoldProp = 1;
constexpr int64_t kIngotProp = 2;
constexpr int kCornucopiaShortCode = 8;
constexpr int kCornucopiaDoneCode = 2;
constexpr int kCornucopiaParameterCode = 4;
constexpr int64_t kCornucopiaMultipliers[] = {250, 347, 120};
constexpr int64_t kChangeValue = 1;

struct cornucopia_pool {
    int64_t multiplier;
    int64_t bought;
    int64_t waiting;
    int64_t price;
    int64_t gold;
};
constexpr cornucopia_pool kCornucopiaPools[] = {{220012, 220016, 220018, 2880, 28800},
                                                {220013, 220017, 220019, 6480, 64800}};

Json::Value prop_change(int64_t propid, int64_t from, int64_t to) {
    Json::Value c(Json::objectValue);
    c["propid"] = Json::Int64(propid);
    c["type"] = Json::Int64(kChangeValue);
    c["startvalue"] = Json::Int64(from);
    c["endvalue"] = Json::Int64(to);
    return c;
}

Json::Value cornucopia_reply(int code) {
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = "";
    reply["resdata"]["code"] = code;
    reply["resdata"]["changes"] = Json::Value(Json::arrayValue);
    return reply;
}

Json::Value run_cornucopia(WebUserEdit& user, int64_t type, int64_t pool_number) {
    Json::Value reply = cornucopia_reply(0);
    Json::Value& changes = reply["resdata"]["changes"];
    auto set = [&](int64_t propid, int64_t to) {
        changes.append(prop_change(propid, user.prop(propid), to));
        user.set_prop(propid, to);
    };
    if (type == kCornucopiaState) {
        for (const cornucopia_pool& pool : kCornucopiaPools) {
            for (int64_t id : {pool.multiplier, pool.waiting}) changes.append(prop_change(id, user.prop(id), user.prop(id)));
            if (user.prop(pool.bought) != 0) changes.append(prop_change(pool.bought, 0, user.prop(pool.bought)));
        }
        return reply;
    }
    if (pool_number < 1 || pool_number > 2) return cornucopia_reply(kCornucopiaParameterCode);
    const cornucopia_pool& pool = kCornucopiaPools[pool_number - 1];
    if (user.prop(pool.bought) != 0) return cornucopia_reply(kCornucopiaDoneCode);
    if (type == kCornucopiaDraw) {
        const int64_t now = user.prop(pool.multiplier);
        int64_t next = kCornucopiaMultipliers[0];
        const size_t count = sizeof kCornucopiaMultipliers / sizeof kCornucopiaMultipliers[0];
        for (size_t i = 0; i < count; ++i) {
            if (kCornucopiaMultipliers[i] == now) next = kCornucopiaMultipliers[(i + 1) % count];
        }
        set(pool.multiplier, next);
        set(pool.waiting, 0);
        return reply;
    }
    if (type != kCornucopiaBuy) return cornucopia_reply(kCornucopiaParameterCode);
    if (user.prop(pool.multiplier) == 0) return cornucopia_reply(kCornucopiaDoneCode);
    if (user.prop(kIngotProp) < pool.price) return cornucopia_reply(kCornucopiaShortCode);
    // The multiplier is a prop of the user's state: checked before it multiplies.
    int64_t gold = 0, pocket = 0;
    if (user.prop(pool.multiplier) < 0 || __builtin_mul_overflow(user.prop(pool.multiplier), pool.gold, &gold) ||
        __builtin_add_overflow(user.prop(kGoldProp), gold, &pocket)) {
        return cornucopia_reply(kCornucopiaParameterCode);
    }
    set(kIngotProp, user.prop(kIngotProp) - pool.price);
    set(kGoldProp, pocket);
    set(pool.bought, 1);
    return reply;
}

// ---- Older fortune draw (142) ------------------------------------------------
// Each draw of a user answers the next level of 1, 2, 3 in turn.
constexpr int64_t kOracleLevels = 3;
const char* const kOracleKind = "oracle";

Json::Value draw_oracle(WebUserEdit& user) {
    Json::Value& record = user.edit(kOracleKind);
    const int64_t last = record.isObject() && record["last"].isInt64() ? record["last"].asInt64() : 0;
    const int64_t level = last % kOracleLevels + 1;
    record = Json::Value(Json::objectValue);
    record["last"] = Json::Int64(level);
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = "";
    reply["resdata"]["level"] = Json::Int64(level);
    return reply;
}

void answer_oracle(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    answer_json(response, server.state().edit_user(request_user(request), draw_oracle));
}

// ---- Newer fortune draw (rule 220030, type 2) ---------------------------------
// A draw sets the day's draw prop 220031 to the next level of 1, 2, 3 and
// lets it run to the next local midnight.
constexpr int64_t kOracleRule = 220030;
constexpr int64_t kOracleDraw = 2;
constexpr int64_t kOracleDrawProp = 220031;
constexpr int64_t kChangeEndTime = 3;

Json::Value draw_oracle_rule(WebUserEdit& user) {
    Json::Value reply = cornucopia_reply(0);
    const int64_t level = user.prop(kOracleDrawProp) % kOracleLevels + 1;
    reply["resdata"]["changes"].append(prop_change(kOracleDrawProp, user.prop(kOracleDrawProp), level));
    user.set_prop(kOracleDrawProp, level);
    // The day's draw lasts until the sample clock's next local midnight; its
    // end time is kept too, so that the props the hall reads next and the
    // day's purchase see the draw running.
    const int64_t end_time = SampleStore::next_midnight(user.now());
    Json::Value end = prop_change(kOracleDrawProp, user.prop_end(kOracleDrawProp), end_time);
    end["type"] = Json::Int64(kChangeEndTime);
    reply["resdata"]["changes"].append(end);
    user.set_prop_end(kOracleDrawProp, end_time);
    return reply;
}

// ---- Group-prop piggy bank (rule 220020, type 1) -------------------------------
// A user who holds a bank (a capacity in 220024) is answered the bank's six
// props as value changes; their times are those of the user's props. Others
// are left to the rule table.
constexpr int64_t kMoneyBoxRule = 220020;
constexpr int64_t kMoneyBoxState = 1;
constexpr int64_t kMoneyBoxCapacity = 220024;
constexpr int64_t kMoneyBoxProps[] = {220020, 220021, 220022, 220023, 220024, 220025};

Json::Value money_box_state(WebUserEdit& user) {
    Json::Value reply = cornucopia_reply(0);
    for (int64_t id : kMoneyBoxProps) reply["resdata"]["changes"].append(prop_change(id, user.prop(id), user.prop(id)));
    return reply;
}

// ---- Products that deliver an activity's own goods ------------------------------
// The day's fortune (a sample product with "delivers": "fortune", 3087): the
// fortune draw's result panel sells the prize of the day's draw. With the
// group-prop draw (220031 running with level 1 low, 2 middle, 3 high) it
// marks the day's purchase 220030 until the next local midnight and counts
// the purchase in 220032; with the older draw (URL 142's level of the day in
// the user's "oracle": 1 high, 2 middle, 3 low) it runs the status 101028
// and the level's status (101029 high, 101030 middle, 101031 low) until the
// next local midnight and counts the purchase in prop 1060. Either way the
// prize's gold is added: 10000, 5000 or 2500. Refused without a draw, and
// once the day's purchase is made.
constexpr const char* kDeliversFortune = "fortune";
constexpr const char* kDeliversMoneyBox = "moneybox";
constexpr int64_t kOracleBoughtProp = 220030;
constexpr int64_t kOracleBoughtCountProp = 220032;
constexpr int64_t kOldOracleBought = 101028;
constexpr int64_t kOldOracleLevels[] = {101029, 101030, 101031};  // high, middle, low
constexpr int64_t kOldOracleCountProp = 1060;
constexpr int64_t kPrizeHigh = 10000;
constexpr int64_t kPrizeMiddle = 5000;
constexpr int64_t kPrizeLow = 2500;

// Adds count of a prop to the reward list, to the entry of that prop when
// there is one, so that the reward shows one sum per prop.
void add_award(Json::Value& award, int64_t id, int64_t count) {
    Json::Value& list = award["prop_award"];
    if (!list.isArray()) list = Json::Value(Json::arrayValue);
    for (Json::Value& entry : list) {
        if (entry["id"].asInt64() != id) continue;
        entry["cnt"] = Json::Int64(entry["cnt"].asInt64() + count);
        return;
    }
    Json::Value entry(Json::objectValue);
    entry["id"] = Json::Int64(id);
    entry["cnt"] = Json::Int64(count);
    list.append(entry);
}

bool running(const WebUserEdit& user, int64_t id, int64_t now) { return user.prop(id) != 0 && now < user.prop_end(id); }

bool deliver_fortune(WebUserEdit& user, bool apply, Json::Value& award, std::string& refused, int64_t now) {
    const int64_t level = user.prop(kOracleDrawProp);
    const bool drawn = running(user, kOracleDrawProp, now) && level >= 1 && level <= kOracleLevels;
    const Json::Value old = user.document(kOracleKind);
    const int64_t old_level = old.isObject() && old["last"].isInt64() ? old["last"].asInt64() : 0;
    const bool old_drawn = old_level >= 1 && old_level <= kOracleLevels && !old["bought"].asBool();
    if (running(user, kOracleBoughtProp, now) || running(user, kOldOracleBought, now)) {
        refused = "今日已购买，请明日再来！";
        return false;
    }
    if (!drawn && !old_drawn) {
        refused = "未求签，购买失败，请登陆后重试！";
        return false;
    }
    const int64_t prizes_low_first[] = {kPrizeLow, kPrizeMiddle, kPrizeHigh};
    const int64_t gold = drawn ? prizes_low_first[level - 1] : prizes_low_first[kOracleLevels - old_level];
    if (user.prop(kGoldProp) > INT64_MAX - gold) {
        refused = "今日已购买，请明日再来！";
        return false;
    }
    if (!apply) return true;
    const int64_t day_end = next_local_midnight(now);
    user.add_prop(kGoldProp, gold);
    if (drawn) {
        user.set_prop(kOracleBoughtProp, 1);
        user.set_prop_end(kOracleBoughtProp, day_end);
        user.add_prop(kOracleBoughtCountProp, 1);
    } else {
        user.set_prop(kOldOracleBought, 1);
        user.set_prop_end(kOldOracleBought, day_end);
        for (int64_t i = 0; i < kOracleLevels; ++i) {
            const int64_t id = kOldOracleLevels[i];
            if (i + 1 == old_level) {
                user.set_prop(id, 1);
                user.set_prop_end(id, day_end);
            } else if (running(user, id, now)) {
                user.set_prop_end(id, now);
            }
        }
        user.add_prop(kOldOracleCountProp, 1);
        user.edit(kOracleKind)["bought"] = true;
    }
    add_award(award, kGoldProp, gold);
    return true;
}

// A piggy bank's tier (a sample product with "delivers": "moneybox"): buying
// the tier that opens the user's full bank pays its gold out and empties it.
// The group-prop bank (220025 names the tier's product) counts the tier in
// 220022 and moves to the next tier of the product list (the next product
// that delivers "moneybox", its "bank_capacity" the new capacity 220024);
// after the last tier, or kMoneyBoxTiers of them, the bank is sold out. The
// older bank (the user's money-box record "moneybox", whose "openProductid"
// names the product) has nothing more to buy this period once opened
// ("openProductid" 0). Refused while the bank is not full or has expired.
constexpr int64_t kMoneyBoxOpen = 220020;
constexpr int64_t kMoneyBoxFilling = 220021;
constexpr int64_t kMoneyBoxTiersBought = 220022;
constexpr int64_t kMoneyBoxGold = 220023;
constexpr int64_t kMoneyBoxProduct = 220025;
constexpr int64_t kMoneyBoxTiers = 5;
constexpr const char* kMoneyBoxKind = "moneybox";

// A group prop that is in force at now: value 1, its end time ahead (0: no end).
bool in_force(const WebUserEdit& user, int64_t id, int64_t now) {
    return user.prop(id) == 1 && (user.prop_end(id) == 0 || now < user.prop_end(id));
}

bool deliver_money_box(WebUserEdit& user, const Json::Value& products, const std::string& id, bool apply,
                       Json::Value& award, std::string& refused, int64_t now) {
    const bool group_bank = std::to_string(user.prop(kMoneyBoxProduct)) == id && user.prop(kMoneyBoxCapacity) > 0;
    const Json::Value record = user.document(kMoneyBoxKind)["resdata"];
    const bool old_bank = !group_bank && record.isObject() && record["openProductid"].isInt64() &&
                          std::to_string(record["openProductid"].asInt64()) == id;
    int64_t gold = 0;
    if (group_bank) {
        gold = user.prop(kMoneyBoxGold);
        if (!in_force(user, kMoneyBoxOpen, now) || !in_force(user, kMoneyBoxFilling, now) ||
            user.prop(kMoneyBoxTiersBought) >= kMoneyBoxTiers) {
            refused = "储蓄罐已过期清零，请在重新存满后购买。";
            return false;
        }
        if (gold < user.prop(kMoneyBoxCapacity)) {
            refused = "条件不足,购买失败";
            return false;
        }
    } else if (old_bank) {
        gold = record["now"].isInt64() ? record["now"].asInt64() : 0;
        const int64_t capacity = record["max"].isInt64() ? record["max"].asInt64() : 0;
        if (capacity <= 0 || gold < capacity) {
            refused = "条件不足,购买失败";
            return false;
        }
    } else {
        refused = "条件不足,购买失败";
        return false;
    }
    if (gold < 0 || user.prop(kGoldProp) > INT64_MAX - gold) {
        refused = "条件不足,购买失败";
        return false;
    }
    if (!apply) return true;
    user.add_prop(kGoldProp, gold);
    add_award(award, kGoldProp, gold);
    if (old_bank) {
        Json::Value& kept = user.edit(kMoneyBoxKind)["resdata"];
        kept["now"] = 0;
        kept["openProductid"] = 0;
        return true;
    }
    user.set_prop(kMoneyBoxGold, 0);
    user.add_prop(kMoneyBoxTiersBought, 1);
    // The next tier: the product after this one among those of the bank.
    bool after = false;
    for (const Json::Value& p : products) {
        if (!p.isObject() || !p["id"].isString() || p["delivers"].asString() != kDeliversMoneyBox) continue;
        if (after && p["bank_capacity"].isInt64() && p["bank_capacity"].asInt64() > 0) {
            user.set_prop(kMoneyBoxCapacity, p["bank_capacity"].asInt64());
            user.set_prop(kMoneyBoxProduct, product_id_number(p["id"].asString()));
            return true;
        }
        after = after || p["id"].asString() == id;
    }
    // No tier after this one: the bank is sold out for the period.
    user.set_prop(kMoneyBoxTiersBought, kMoneyBoxTiers);
    return true;
}

}  // namespace

bool answer_activity_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                          httplib::Response& response) {
    if (propid == kOracleRule && type == kOracleDraw) {
        answer_json(response, server.state().edit_user(request_user(request), draw_oracle_rule));
        return true;
    }
    if (propid == kMoneyBoxRule && type == kMoneyBoxState) {
        bool answered = false;
        const Json::Value reply = server.state().edit_user(request_user(request), [&answered](WebUserEdit& user) {
            answered = user.prop(kMoneyBoxCapacity) != 0;
            return answered ? money_box_state(user) : Json::Value();
        });
        if (!answered) return false;
        answer_json(response, reply);
        return true;
    }
    if (propid != kCornucopiaRule) return false;
    int64_t pool = 0;
    if (!read_number(request, "param3", pool)) pool = 0;
    answer_json(response, server.state().edit_user(request_user(request), [type, pool](WebUserEdit& user) {
        return run_cornucopia(user, type, pool);
    }));
    return true;
}

bool deliver_activity_product(WebUserEdit& user, const Json::Value& products, const Json::Value& product, bool apply,
                              Json::Value& award, std::string& refused) {
    const std::string delivers = product["delivers"].isString() ? product["delivers"].asString() : "";
    const int64_t now = user.now();
    if (delivers == kDeliversFortune) return deliver_fortune(user, apply, award, refused, now);
    if (delivers == kDeliversMoneyBox) {
        return deliver_money_box(user, products, product["id"].asString(), apply, award, refused, now);
    }
    return true;
}

const std::vector<WebRoute>& activity_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kRegression, L::api, "/mobile/regression.php",
         "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}", A::sample, "regression", nullptr},
        {web_api::kMoneyBox, L::api, "/mobile/moneybox.php", "userid={USERID}&session={SESSION}", A::sample, "moneybox",
         nullptr},
        // Returning-player sign-in.
        {web_api::kRegressionSign, L::api, "/mobile/regressionsign.php",
         "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}", A::handler, "", answer_regression_sign},
        // Older fortune draw.
        {web_api::kOracleDraw, L::api, "/mobile/oracle.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_oracle},
        {0, L::api, "/mobile/picture.php", "name={NAME}", A::handler, "", answer_picture},
    };
    return routes;
}

}  // namespace devserver
