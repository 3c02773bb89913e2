// The bundled web server's routes of welfare and tasks (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   20  /mobile/task.php            sample      task
//   21  /mobile/taskaward.php       task_claim
//   115 /mobile/monthtoken.php      sample      monthtoken
//   116 /mobile/monthtokenaward.php handler     (claims a month-token track)
//   138 /mobile/flopinfo.php        handler     (the user's daily flop state)
//   139 /mobile/flopsign.php        handler     (opens the next digit)
//   140 /mobile/floprefresh.php     handler     (a card for the next number)
//   141 /mobile/flopaward.php       handler     (claims the number's gold)
//
// The rule route (147) asks answer_welfare_rule first: rule 220091, the
// growth fund (type 1 claims the levels reached, 2 buys the high tier, 3
// moves the fund to the next period).
#include <algorithm>
#include <ctime>
#include <string>

#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

constexpr const char* kMonthTokenKind = "monthtoken";
constexpr int64_t kTrackFree = 0;
constexpr int64_t kTrackToken = 1;
constexpr int kTokenLevels = 30;

// Marks every claimable level of a track claimed (the track's received level
// becomes the level reached), adds the awards to the user's props and
// answers them as the reward: {"geted_award": {"prop_award", "status_award"}}.
Json::Value claim_month_token(WebUserEdit& user, int64_t track) {
    Json::Value& document = user.edit(kMonthTokenKind);
    Json::Value& data = document["resdata"];
    if (!document.isObject() || !data.isObject()) return refusal("没有月任务");
    const int level = data["level"].isInt() ? data["level"].asInt() : 0;
    const char* received_key = track == kTrackFree ? "normal" : "high";
    Json::Value& received_level = data["received_level"];
    const int received = received_level[received_key].isInt() ? received_level[received_key].asInt() : 0;
    if (track == kTrackToken) {
        const int64_t amount = data["rechanage_amount"].isNumeric() ? data["rechanage_amount"].asInt64() : 0;
        const int64_t limit = data["rechanage_amount_limit"].isNumeric() ? data["rechanage_amount_limit"].asInt64() : 0;
        if (amount < limit) return refusal("令牌还没有解锁");
    }
    const Json::Value& awards = data[track == kTrackFree ? "award_normal" : "award_high"];
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    Json::Value& got = out["resdata"]["geted_award"];
    got["prop_award"] = Json::Value(Json::arrayValue);
    got["status_award"] = Json::Value(Json::arrayValue);
    bool any = false;
    for (int j = received + 1; j <= level && j <= kTokenLevels; ++j) {
        const Json::Value& award = awards.isObject() ? awards[std::to_string(j)] : Json::Value::nullSingleton();
        if (!award.isObject() || !award["id"].isInt64() || !award["cnt"].isInt64()) continue;
        const int64_t id = award["id"].asInt64();
        const int64_t count = award["cnt"].asInt64();
        Json::Value entry(Json::objectValue);
        entry["id"] = Json::Int64(id);
        entry["cnt"] = Json::Int64(count);
        if (award["onlyStatus"].isBool() && award["onlyStatus"].asBool()) {
            got["status_award"].append(entry);
        } else {
            got["prop_award"].append(entry);
            user.add_prop(id, count);
        }
        any = true;
    }
    if (!any) return refusal("暂时没有奖励可以领取");
    received_level[received_key] = level;
    return out;
}

void answer_month_token_claim(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t track = 0;
    if (!read_number(request, "typeid", track) || (track != kTrackFree && track != kTrackToken)) {
        answer_json(response, refusal("没有这个奖励"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [track](WebUserEdit& user) {
        return claim_month_token(user, track);
    }));
}

// The daily flop: the sample "flop" per user. Its "digits" are the number
// the sign-ins open (the open ones are copied into "numbers"), and
// "next_numbers" the numbers refreshes move to in turn; the client sees
// neither. One sign-in a day of the sample clock (the state turns over at
// its local midnight, see web_server_state.h); the first and the fifth
// bring an award.
constexpr const char* kFlopKind = "flop";
constexpr int kFlopReels = 5;
constexpr int64_t kGoldProp = 1;
constexpr int64_t kRefreshCardProp = 1049;
constexpr int kFlopAwardDays[] = {1, 5};
constexpr int64_t kSignAwardGold = 500;

int flop_int(const Json::Value& data, const char* key) { return data[key].isInt() ? data[key].asInt() : 0; }

Json::Value flop_envelope(const Json::Value& resdata) {
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    out["resdata"] = resdata;
    return out;
}

Json::Value gold_award(int64_t gold) {
    Json::Value award(Json::objectValue);
    Json::Value entry(Json::objectValue);
    entry["id"] = Json::Int64(kGoldProp);
    entry["cnt"] = Json::Int64(gold);
    award["prop_award"].append(entry);
    award["status_award"] = Json::Value(Json::arrayValue);
    return award;
}

// The flop data, or null when the user has none.
Json::Value* flop_data(WebUserEdit& user) {
    Json::Value& document = user.edit(kFlopKind);
    if (!document.isObject() || !document["resdata"].isObject()) return nullptr;
    return &document["resdata"];
}

Json::Value flop_state(WebUserEdit& user) {
    Json::Value* data = flop_data(user);
    if (data == nullptr) return refusal("没有翻翻乐");
    Json::Value out = *data;
    out.removeMember("digits");
    out.removeMember("next_numbers");
    out.removeMember("award_gold");
    out["refreshFundCount"] = Json::Int64(user.prop(kRefreshCardProp));
    return flop_envelope(out);
}

Json::Value flop_sign(WebUserEdit& user) {
    Json::Value* found = flop_data(user);
    if (found == nullptr) return refusal("没有翻翻乐");
    Json::Value& data = *found;
    const int day = flop_int(data, "current_day");
    const Json::Value& digits = data["digits"];
    if (day >= kFlopReels) return refusal("数字已经全部翻开");
    if (flop_int(data, "current_status") != 0) return refusal("今天已经签到");
    if (!digits.isArray() || digits.size() != kFlopReels || !data["numbers"].isArray()) return refusal("没有翻翻乐");
    const int next = day + 1;
    const Json::ArrayIndex reel = static_cast<Json::ArrayIndex>(kFlopReels - next);
    const int number = digits[reel].isInt() ? digits[reel].asInt() : 0;
    data["numbers"][reel] = number;
    data["current_day"] = next;
    data["current_status"] = 1;
    Json::Value out(Json::objectValue);
    out["current_day"] = next;
    out["number"] = number;
    for (int award_day : kFlopAwardDays) {
        if (award_day != next) continue;
        user.add_prop(kGoldProp, kSignAwardGold);
        out["reward"] = gold_award(kSignAwardGold);
    }
    return flop_envelope(out);
}

Json::Value flop_refresh(WebUserEdit& user) {
    Json::Value* found = flop_data(user);
    if (found == nullptr) return refusal("没有翻翻乐");
    Json::Value& data = *found;
    if (flop_int(data, "current_day") < kFlopReels) return refusal("数字还没有全部翻开");
    const int used = flop_int(data, "refreshCount");
    if (used >= flop_int(data, "limitRefresh")) return refusal("刷新次数已用完");
    const int64_t cards = user.prop(kRefreshCardProp);
    if (cards <= 0) return refusal("没有刷新卡");
    const Json::Value& list = data["next_numbers"];
    if (!list.isArray() || list.empty()) return refusal("没有新的数字");
    const Json::Value numbers = list[static_cast<Json::ArrayIndex>(used) % list.size()];
    user.set_prop(kRefreshCardProp, cards - 1);
    data["numbers"] = numbers;
    data["refreshCount"] = used + 1;
    data["current_status"] = 0;
    Json::Value out(Json::objectValue);
    out["numbers"] = numbers;
    return flop_envelope(out);
}

Json::Value flop_claim(WebUserEdit& user) {
    Json::Value* found = flop_data(user);
    if (found == nullptr) return refusal("没有翻翻乐");
    Json::Value& data = *found;
    if (flop_int(data, "current_day") < kFlopReels) return refusal("数字还没有全部翻开");
    if (flop_int(data, "isReceived") != 0) return refusal("奖励已经领取");
    const int64_t gold = data["award_gold"].isInt64() ? data["award_gold"].asInt64() : 0;
    data["isReceived"] = 1;
    user.add_prop(kGoldProp, gold);
    Json::Value out(Json::objectValue);
    out["geted_award"] = gold_award(gold);
    return flop_envelope(out);
}

template <Json::Value (*Step)(WebUserEdit&)>
void answer_flop(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    answer_json(response, server.state().edit_user(request_user(request), [](WebUserEdit& user) { return Step(user); }));
}


// ---- Growth fund (rule 220091) ------------------------------------------------
constexpr int64_t kFundRule = 220091;
constexpr int64_t kFundClaim = 1;
constexpr int64_t kFundBuy = 2;
constexpr int64_t kFundNextPeriod = 3;
constexpr int64_t kFundExperience = 5092;
constexpr int64_t kFundPeriodEnd = 220093;
constexpr int64_t kFundUnlocked = 220095;
constexpr int64_t kFundLowClaimed = 220096;
constexpr int64_t kFundHighClaimed = 220097;
constexpr int64_t kFundPeriod = 220098;
constexpr int64_t kIngots = 2;
constexpr int64_t kExperiencePerLevel = 1000;
constexpr int64_t kFundLevels = 30;
// The sample package holds the files of two periods; the next period after
// the last is the first again.
constexpr int64_t kSamplePeriods = 2;
constexpr int64_t kPeriodSeconds = 7 * 86400;
constexpr int kChangeValue = 1;
constexpr int kChangeEnd = 3;
// Refusal bits: 1 the condition (nothing to claim, already bought), 2 the ingots.
constexpr int kCodeCondition = 2;
constexpr int kCodeIngots = 4;

Json::Value fund_change(int64_t propid, int64_t from, int64_t to, int type = kChangeValue) {
    Json::Value out(Json::objectValue);
    out["propid"] = Json::Int64(propid);
    out["type"] = type;
    out["startvalue"] = Json::Int64(from);
    out["endvalue"] = Json::Int64(to);
    return out;
}

// The high tier's price in ingots: 600 at levels 0 and 1, 30 less a level
// up to level 9, then 300.
constexpr int64_t kFullPrice = 600;
constexpr int64_t kPriceStep = 30;
constexpr int64_t kLastFallingLevel = 9;
constexpr int64_t kFloorPrice = 300;

int64_t fund_price(int64_t level) {
    if (level > kLastFallingLevel) return kFloorPrice;
    if (level == 1) return kFullPrice;
    return kFullPrice - kPriceStep * level;
}

Json::Value run_growth_fund(WebUserEdit& user, int64_t type) {
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = "";
    Json::Value& data = reply["resdata"];
    data["code"] = 0;
    Json::Value& changes = data["changes"];
    changes = Json::Value(Json::arrayValue);
    auto set = [&](int64_t propid, int64_t to) {
        changes.append(fund_change(propid, user.prop(propid), to));
        user.set_prop(propid, to);
    };
    const int64_t level = user.prop(kFundExperience) / kExperiencePerLevel;
    const bool unlocked = user.prop(kFundUnlocked) == 1;
    if (type == kFundClaim) {
        const int64_t reached = std::min(level, kFundLevels);
        if (user.prop(kFundLowClaimed) < reached) set(kFundLowClaimed, reached);
        if (unlocked && user.prop(kFundHighClaimed) < reached) set(kFundHighClaimed, reached);
        if (changes.empty()) data["code"] = kCodeCondition;
    } else if (type == kFundBuy) {
        const int64_t price = fund_price(level);
        if (unlocked) {
            data["code"] = kCodeCondition;
        } else if (user.prop(kIngots) < price) {
            data["code"] = kCodeIngots;
        } else {
            set(kIngots, user.prop(kIngots) - price);
            set(kFundUnlocked, 1);
        }
    } else if (type == kFundNextPeriod) {
        const int64_t period = user.prop(kFundPeriod);
        set(kFundPeriod, std::max<int64_t>(period, 0) % kSamplePeriods + 1);
        const int64_t end = static_cast<int64_t>(std::time(nullptr)) + kPeriodSeconds;
        changes.append(fund_change(kFundPeriodEnd, user.prop_end(kFundPeriodEnd), end, kChangeEnd));
        user.set_prop_end(kFundPeriodEnd, end);
    } else {
        return refusal("没有这个规则");
    }
    return reply;
}

}  // namespace

bool answer_welfare_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                         httplib::Response& response) {
    if (propid != kFundRule) return false;
    answer_json(response, server.state().edit_user(request_user(request), [type](WebUserEdit& user) {
        return run_growth_fund(user, type);
    }));
    return true;
}

const std::vector<WebRoute>& welfare_web_routes() {
    static const std::vector<WebRoute> routes = {
        {20, L::api, "/mobile/task.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}", A::sample, "task", nullptr},
        {21, L::api, "/mobile/taskaward.php", "taskid={TASKID}&userid={USERID}&session={SESSION}", A::task_claim, "", nullptr},
        {115, L::api, "/mobile/monthtoken.php", "userid={USERID}&session={SESSION}", A::sample, "monthtoken", nullptr},
        {116, L::api, "/mobile/monthtokenaward.php", "typeid={TYPEID}&userid={USERID}&session={SESSION}", A::handler, "",
         answer_month_token_claim},
        {138, L::api, "/mobile/flopinfo.php", "userid={USERID}&session={SESSION}", A::handler, "", answer_flop<flop_state>},
        {139, L::api, "/mobile/flopsign.php", "userid={USERID}&session={SESSION}", A::handler, "", answer_flop<flop_sign>},
        {140, L::api, "/mobile/floprefresh.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_refresh>},
        {141, L::api, "/mobile/flopaward.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_claim>},
    };
    return routes;
}

}  // namespace devserver
