// The bundled web server's routes of welfare and tasks (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   20  /mobile/task.php            handler     task (moved on by the rounds of the day)
//   21  /mobile/taskaward.php       handler     task (moved on, then claimed as task_claim does)
//   115 /mobile/monthtoken.php      sample      monthtoken
//   116 /mobile/monthtokenaward.php handler     (claims a month-token track)
//   138 /mobile/flopinfo.php        handler     (the user's daily flop state)
//   139 /mobile/flopsign.php        handler     (opens the next digit)
//   140 /mobile/floprefresh.php     handler     (a card for the next number)
//   141 /mobile/flopaward.php       handler     (claims the number's gold)
//
// The rule route (147) asks answer_welfare_rule first: rule 220091, the
// growth fund (type 1 claims the levels reached and grants their awards, 2
// buys the high tier, 3 moves the fund to the next period).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/web_api.h"
#include "round_tally.h"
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

// ---- Tasks moved on by play (20, 21) ----------------------------------------------
// A sample task that counts rounds names what it counts in "counts": "rounds"
// (every round the room server scores for the user) or "wins" (the won ones).
// While it runs (status 1) its count is its sample count plus the rounds of
// the user's day (round_tally.h), at most its "complete_count"; once that is
// reached the task becomes claimable (status 2) in the user's document, so
// that the claim finds it so and later days do not take it back.
constexpr const char* kTaskKind = "task";
constexpr const char* kTaskLists[] = {"resdata", "week_tasks", "forever_tasks"};
constexpr int kTaskRunning = 1;
constexpr int kTaskClaimable = 2;

// The user's task document with the rounds of the day counted in; null when
// the user has none.
Json::Value tasks_after_play(WebUserEdit& user) {
    Json::Value tasks = user.document(kTaskKind);
    if (!tasks.isObject()) return tasks;
    const int64_t now = user.now();
    const int64_t rounds = rounds_of_day(user, false, now);
    const int64_t wins = rounds_of_day(user, true, now);
    bool completed = false;
    for (const char* list : kTaskLists) {
        if (!tasks[list].isArray()) continue;
        for (Json::Value& task : tasks[list]) {
            if (!task.isObject() || !task["counts"].isString() || !task["curr_count"].isInt64() ||
                !task["complete_count"].isInt64() || !task["status"].isInt() ||
                task["status"].asInt() != kTaskRunning) {
                continue;
            }
            const std::string counts = task["counts"].asString();
            if (counts != "rounds" && counts != "wins") continue;
            const int64_t played = counts == "wins" ? wins : rounds;
            const int64_t target = task["complete_count"].asInt64();
            const int64_t base = task["curr_count"].asInt64();
            if (base < 0 || target < 0) continue;
            const int64_t count = played >= target - std::min(base, target) ? target : base + played;
            task["curr_count"] = Json::Int64(count);
            if (count < target) continue;
            task["status"] = kTaskClaimable;
            completed = true;
        }
    }
    // A completed task stays completed: its document keeps it so.
    if (completed) {
        Json::Value& kept = user.edit(kTaskKind);
        for (const char* list : kTaskLists) {
            if (!kept[list].isArray() || !tasks[list].isArray()) continue;
            for (Json::ArrayIndex i = 0; i < kept[list].size() && i < tasks[list].size(); ++i) {
                const Json::Value& task = tasks[list][i];
                if (!task.isObject() || !task["counts"].isString() || !task["status"].isInt() ||
                    task["status"].asInt() != kTaskClaimable || !kept[list][i].isObject()) {
                    continue;
                }
                kept[list][i]["status"] = kTaskClaimable;
                kept[list][i]["curr_count"] = tasks[list][i]["curr_count"];
            }
        }
    }
    return tasks;
}

// URL 20: the task list, moved on by the rounds of the day.
void answer_tasks(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const Json::Value tasks = server.state().edit_user(request_user(request), tasks_after_play);
    if (tasks.isNull()) {
        response.status = 404;
        return;
    }
    answer_json(response, tasks);
}

// URL 21: a task's reward, once the rounds of the day are counted in.
void answer_task_claim(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t task = 0;
    if (!read_number(request, "taskid", task)) {
        answer_json(response, refusal("没有这个任务"));
        return;
    }
    const uint32_t user = request_user(request);
    server.state().edit_user(user, tasks_after_play);
    answer_json(response, server.state().claim_task(user, task));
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
// Refusal bits: 0 a claim that cannot be granted (its awards would pass
// the largest value), 1 the condition (nothing to claim, already bought), 2
// the ingots.
constexpr int kCodeRefused = 1;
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

// The fund's award table of a period is the resource package's own file,
// the one the hall reads: "common/growthfund/growthfund_<period>.json" of
// package 7000, in its source folder when the sample package names one in
// its SOURCE file, else in the sample package folder. Null when neither
// holds a readable file.
constexpr const char* kFundPackage = "/packages/7000";
constexpr const char* kFundPackageSource = "SOURCE";
constexpr const char* kFundTableFormat = "common/growthfund/growthfund_%lld.json";
constexpr uintmax_t kMaxFundTableBytes = 1u << 20;

Json::Value fund_table(const std::string& data_folder, int64_t period) {
    namespace fs = std::filesystem;
    if (data_folder.empty() || period < 0) return Json::Value();
    char name[64];
    std::snprintf(name, sizeof name, kFundTableFormat, static_cast<long long>(period));
    const fs::path package = fs::path(data_folder + kFundPackage);
    std::vector<fs::path> folders;
    std::ifstream source(package / kFundPackageSource);
    std::string relative;
    if (source && std::getline(source, relative) && !relative.empty()) folders.push_back(package / relative);
    folders.push_back(package);
    for (const fs::path& folder : folders) {
        std::error_code ec;
        const fs::path file = folder / name;
        if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxFundTableBytes || ec) continue;
        std::ifstream in(file, std::ios::binary);
        Json::CharReaderBuilder reader;
        Json::Value table;
        std::string error;
        if (in && Json::parseFromStream(reader, in, &table, &error) && table.isObject()) return table;
    }
    return Json::Value();
}

// Adds to gains the award of a level's tier: an array of (prop id, count)
// pairs, as the hall shows it (two or four numbers); any other array gives
// nothing, as the hall shows nothing for it.
void add_level_award(const Json::Value& award, std::map<int64_t, int64_t>& gains) {
    if (!award.isArray() || (award.size() != 2 && award.size() != 4)) return;
    for (Json::ArrayIndex i = 0; i + 1 < award.size(); i += 2) {
        if (!award[i].isInt64() || !award[i + 1].isInt64() || award[i + 1].asInt64() <= 0) continue;
        // A sum past the largest value stays marked (-1), and the claim is refused.
        int64_t& sum = gains[award[i].asInt64()];
        if (sum < 0 || __builtin_add_overflow(sum, award[i + 1].asInt64(), &sum)) sum = -1;
    }
}

Json::Value run_growth_fund(WebUserEdit& user, int64_t type, const std::string& data_folder) {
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
        // The awards of the levels reached and not yet claimed: the low tier
        // for every player, the high one once it is bought.
        const int64_t reached = std::min(level, kFundLevels);
        const int64_t low = user.prop(kFundLowClaimed);
        const int64_t high = user.prop(kFundHighClaimed);
        if (low >= reached && (!unlocked || high >= reached)) {
            data["code"] = kCodeCondition;
            return reply;
        }
        const Json::Value table = fund_table(data_folder, user.prop(kFundPeriod));
        const Json::Value& levels = table["award"];
        std::map<int64_t, int64_t> gains;
        // The table's element of a level (from 1); null when it has none.
        auto level_award = [&levels](int64_t n, const char* tier) {
            if (!levels.isArray() || n < 1 || n > static_cast<int64_t>(levels.size())) return Json::Value();
            const Json::Value& element = levels[static_cast<Json::ArrayIndex>(n - 1)];
            return element.isObject() ? element[tier] : Json::Value();
        };
        for (int64_t n = std::max<int64_t>(low, 0) + 1; n <= reached; ++n) {
            add_level_award(level_award(n, "award_low"), gains);
        }
        for (int64_t n = std::max<int64_t>(high, 0) + 1; unlocked && n <= reached; ++n) {
            add_level_award(level_award(n, "award_height"), gains);
        }
        std::vector<std::pair<int64_t, int64_t>> deltas(gains.begin(), gains.end());
        std::vector<std::pair<int64_t, int64_t>> before;
        for (const auto& [id, count] : deltas) before.emplace_back(id, user.prop(id));
        if (std::any_of(deltas.begin(), deltas.end(), [](const auto& d) { return d.second < 0; }) ||
            !user.add_props(deltas)) {
            data["code"] = kCodeRefused;
            return reply;
        }
        // The gains as value changes, which the hall applies and shows as the
        // reward; then the claimed levels.
        for (const auto& [id, value] : before) changes.append(fund_change(id, value, user.prop(id)));
        if (low < reached) set(kFundLowClaimed, reached);
        if (unlocked && high < reached) set(kFundHighClaimed, reached);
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
    const std::string data_folder = server.data_folder();
    answer_json(response, server.state().edit_user(request_user(request), [type, &data_folder](WebUserEdit& user) {
        return run_growth_fund(user, type, data_folder);
    }));
    return true;
}

const std::vector<WebRoute>& welfare_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kTask, L::api, "/mobile/task.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}", A::handler,
         "", answer_tasks},
        {web_api::kTaskAward, L::api, "/mobile/taskaward.php", "taskid={TASKID}&userid={USERID}&session={SESSION}",
         A::handler, "", answer_task_claim},
        {web_api::kMonthToken, L::api, "/mobile/monthtoken.php", "userid={USERID}&session={SESSION}", A::sample,
         "monthtoken", nullptr},
        {web_api::kMonthTokenClaim, L::api, "/mobile/monthtokenaward.php",
         "typeid={TYPEID}&userid={USERID}&session={SESSION}", A::handler, "", answer_month_token_claim},
        {web_api::kFlopState, L::api, "/mobile/flopinfo.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_state>},
        {web_api::kFlopSign, L::api, "/mobile/flopsign.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_sign>},
        {web_api::kFlopRefresh, L::api, "/mobile/floprefresh.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_refresh>},
        {web_api::kFlopClaim, L::api, "/mobile/flopaward.php", "userid={USERID}&session={SESSION}", A::handler, "",
         answer_flop<flop_claim>},
    };
    return routes;
}

}  // namespace devserver
