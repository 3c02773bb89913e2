// The bundled web server's routes of welfare and tasks (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   20  /mobile/task.php            sample      task
//   21  /mobile/taskaward.php       task_claim
//   115 /mobile/monthtoken.php      sample      monthtoken
//   116 /mobile/monthtokenaward.php handler     (claims a month-token track)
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
            user.set_prop(id, user.prop(id) + count);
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

}  // namespace

const std::vector<WebRoute>& welfare_web_routes() {
    static const std::vector<WebRoute> routes = {
        {20, L::api, "/mobile/task.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}", A::sample, "task", nullptr},
        {21, L::api, "/mobile/taskaward.php", "taskid={TASKID}&userid={USERID}&session={SESSION}", A::task_claim, "", nullptr},
        {115, L::api, "/mobile/monthtoken.php", "userid={USERID}&session={SESSION}", A::sample, "monthtoken", nullptr},
        {116, L::api, "/mobile/monthtokenaward.php", "typeid={TYPEID}&userid={USERID}&session={SESSION}", A::handler, "",
         answer_month_token_claim},
    };
    return routes;
}

}  // namespace devserver
