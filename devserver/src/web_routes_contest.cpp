// The bundled web server's routes of contests and records (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   135 /mobile/dailymatch.php      sample      dailymatch
//   136 /mobile/matchrank.php       sample      matchrank
//   148 /mobile/contestlist.php     sample      contestlist
//   149 /mobile/conteststatus.php   handler     (conteststatus)
//   150 /mobile/contestapply.php    handler     (conteststatus, contestlist, the user's props)
//   119 /mobile/gamerecord.php      sample      gamerecord
//   120 /mobile/recorddetails.php   handler     (recorddetails)
//   121 /mobile/reportplayer.php    handler     (none)
//
// The status list is the user's document "conteststatus" (conteststatus.json,
// or conteststatus_<userid>.json: who signed up for what). A timed contest
// (type not 0) takes its status from its times at each request: 1 before
// "apply_time", 2 until "start_time", 4 after it; a contest that starts when
// full keeps the status its document gives. The status route lists the
// contest named by "contestid" (0: every contest) and answers "applied_id",
// the id of another contest the user signed up for that has not started
// (0 for none).
//
// A sign-up ("id", "starttime") answers "resdata"."status": 0 signed up
// (the first cost the user can pay is taken from the user's props, and the
// contest counts one more player), 1 no such contest, 2 not open for
// sign-up (or signed up already), 3 signed up for another contest, 4 no
// cost can be paid, 5 full.
//
// The game records are the user's document "gamerecord" (gamerecord.json,
// or gamerecord_<userid>.json), whatever the node. The players of a game are
// the element of "games" in the user's document "recorddetails" whose
// "gameid" the request names ("nodeid"), answered as {"info", "records"}; a
// game that is not there is refused. A collusion report ("type" huopai,
// "userids" of at least two players) is accepted with a text; a report of
// another type or of fewer players is refused.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/web_api.h"
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

constexpr const char* kStatusKind = "conteststatus";
constexpr const char* kListKind = "contestlist";

// Sign-up answers.
constexpr int kApplyDone = 0;
constexpr int kApplyNoContest = 1;
constexpr int kApplyClosed = 2;
constexpr int kApplyElsewhere = 3;
constexpr int kApplyShort = 4;
constexpr int kApplyFull = 5;

// Contest statuses.
constexpr int64_t kNotOpen = 1;
constexpr int64_t kOpen = 2;
constexpr int64_t kStarted = 4;

int64_t number(const Json::Value& object, const char* key) {
    if (!object.isObject() || !object.isMember(key)) return 0;
    const Json::Value& value = object[key];
    if (value.isInt64()) return value.asInt64();
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

bool applied(const Json::Value& element) {
    return element.isObject() && element.isMember("applied") && element["applied"].isBool() &&
           element["applied"].asBool();
}

// The element's status now: by its times for a timed contest.
int64_t status_now(const Json::Value& element, int64_t now) {
    if (number(element, "type") == 0) return number(element, "status");
    if (now < number(element, "apply_time")) return kNotOpen;
    if (now < number(element, "start_time")) return kOpen;
    return kStarted;
}

// The "lists" array of a document's "resdata", or null.
Json::Value* lists_of(Json::Value& document) {
    if (!document.isObject() || !document["resdata"].isObject()) return nullptr;
    Json::Value& lists = document["resdata"]["lists"];
    return lists.isArray() ? &lists : nullptr;
}

Json::Value success(Json::Value resdata) {
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = "";
    reply["resdata"] = std::move(resdata);
    return reply;
}

// The id of a contest other than `except` that the user signed up for and
// that has not started; 0 for none.
int64_t applied_elsewhere(const Json::Value& lists, int64_t except, int64_t now) {
    for (const Json::Value& element : lists) {
        const int64_t status = status_now(element, now);
        if (applied(element) && (status == kNotOpen || status == kOpen) && number(element, "id") != except) {
            return number(element, "id");
        }
    }
    return 0;
}

void contest_status(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t contest_id = 0;
    if (!read_number(request, "contestid", contest_id)) contest_id = 0;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        Json::Value document = edit.document(kStatusKind);
        Json::Value* lists = lists_of(document);
        if (lists == nullptr) return refusal("没有比赛");
        Json::Value shown(Json::arrayValue);
        for (const Json::Value& element : *lists) {
            if (contest_id != 0 && number(element, "id") != contest_id) continue;
            Json::Value copy = element;
            copy["status"] = Json::Int64(status_now(element, now));
            shown.append(copy);
        }
        Json::Value resdata(Json::objectValue);
        resdata["applied_id"] = Json::Int64(applied_elsewhere(*lists, contest_id, now));
        resdata["lists"] = shown;
        return success(resdata);
    });
    answer_json(response, reply);
}

// The sign-up's answer code; changes the user's state only for kApplyDone.
int apply(WebUserEdit& edit, int64_t contest_id, int64_t now) {
    Json::Value document = edit.document(kStatusKind);
    Json::Value* lists = lists_of(document);
    if (lists == nullptr) return kApplyNoContest;
    Json::ArrayIndex index = 0;
    bool found = false;
    for (Json::ArrayIndex i = 0; i < lists->size(); ++i) {
        if (number((*lists)[i], "id") == contest_id) {
            index = i;
            found = true;
            break;
        }
    }
    if (!found) return kApplyNoContest;
    Json::Value& element = (*lists)[index];
    if (status_now(element, now) != kOpen || applied(element) || number(element, "enable") == 0) return kApplyClosed;
    if (applied_elsewhere(*lists, contest_id, now) != 0) return kApplyElsewhere;
    Json::Value contest;
    Json::Value list_document = edit.document(kListKind);
    if (Json::Value* contests = lists_of(list_document)) {
        for (const Json::Value& c : *contests) {
            if (number(c, "id") == contest_id) contest = c;
        }
    }
    const int64_t most = number(contest, "playermax_count");
    if (most > 0 && number(element, "apply_count") >= most) return kApplyFull;
    const Json::Value costs = contest.isObject() && contest["apply_cost"].isArray() ? contest["apply_cost"]
                                                                                    : Json::Value(Json::arrayValue);
    bool paid = costs.empty();
    for (const Json::Value& cost : costs) {
        const int64_t prop = number(cost, "id");
        const int64_t count = number(cost, "cnt");
        if (count >= 0 && edit.prop(prop) >= count && edit.add_prop(prop, -count)) {
            paid = true;
            break;
        }
    }
    if (!paid) return kApplyShort;
    element["applied"] = true;
    element["apply_count"] = Json::Int64(number(element, "apply_count") + 1);
    edit.edit(kStatusKind) = document;
    return kApplyDone;
}

void contest_apply(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t contest_id = 0;
    if (!read_number(request, "id", contest_id)) {
        answer_json(response, refusal("缺少比赛"));
        return;
    }
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        Json::Value resdata(Json::objectValue);
        resdata["status"] = apply(edit, contest_id, now);
        return success(resdata);
    });
    answer_json(response, reply);
}

constexpr const char* kDetailsKind = "recorddetails";
constexpr const char* kReportType = "huopai";
constexpr size_t kMinReported = 2;

void record_details(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t game_id = 0;
    if (!read_number(request, "nodeid", game_id)) {
        answer_json(response, refusal("缺少游戏"));
        return;
    }
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = edit.document(kDetailsKind);
        const Json::Value& games = document.isObject() ? document["games"] : Json::Value::nullSingleton();
        if (games.isArray()) {
            for (const Json::Value& game : games) {
                if (number(game, "gameid") != game_id) continue;
                Json::Value resdata(Json::objectValue);
                resdata["info"] = game["info"];
                resdata["records"] = game["records"];
                return success(resdata);
            }
        }
        return refusal("没有这局游戏的记录");
    });
    answer_json(response, reply);
}

void report_player(WebServer&, const httplib::Request& request, httplib::Response& response) {
    const std::string ids = request.has_param("userids") ? request.get_param_value("userids") : "";
    size_t players = ids.empty() ? 0 : 1;
    for (char c : ids) {
        if (c == ',') ++players;
    }
    const std::string type = request.has_param("type") ? request.get_param_value("type") : "";
    if (type != kReportType || players < kMinReported) {
        answer_json(response, refusal("举报内容有误"));
        return;
    }
    answer_json(response, success(Json::Value("举报成功，我们会尽快核实处理")));
}

}  // namespace

// The node ranking (117 /mobile/noderank.php, handler) and its praise (118
// /mobile/rankpraise.php, handler): yesterday's 50 best players of any
// node, demo1 (10001) third among them, the requesting user's own place as
// "myRank" (0 when not listed). A praise adds one to the player's count,
// once per praising user and player while the server runs; a player not
// listed, or one praised before, is refused.
namespace {

constexpr int kRankedPlayers = 50;
constexpr uint32_t kFirstRankedId = 20001;
constexpr uint32_t kRankedSampleUser = 10001;
constexpr int kSampleUserRank = 3;
constexpr int kTopScore = 60;
constexpr int kNobleLevels = 9;  // 0 and the levels 1 to 8
constexpr const char* kStarsKind = "rankstars";      // shared: praises by player id
constexpr const char* kPraisedKind = "rankpraised";  // per user: the players praised

uint32_t ranked_id(int rank) {
    return rank == kSampleUserRank ? kRankedSampleUser : kFirstRankedId + static_cast<uint32_t>(rank - 1);
}

Json::Value ranked_entry(WebServer& server, int rank) {
    const uint32_t id = ranked_id(rank);
    Json::Value user(Json::objectValue);
    char nickname[32];
    std::snprintf(nickname, sizeof nickname, "牌友%02d", rank);
    user["nickname"] = rank == kSampleUserRank ? std::string("演示玩家一") : std::string(nickname);
    user["userid"] = static_cast<Json::Int64>(id);
    user["faceid"] = rank == kSampleUserRank ? 3 : 0;
    user["gender"] = rank % 2;
    user["frame"] = rank % 4;
    user["noble"] = rank % kNobleLevels;
    const Json::Value stars = server.state().document(0, kStarsKind);
    const std::string key = std::to_string(id);
    const int64_t praised = stars.isObject() && stars[key].isInt64() ? stars[key].asInt64() : 0;
    Json::Value entry(Json::objectValue);
    entry["user"] = user;
    entry["rank"] = rank;
    entry["score"] = kTopScore - rank;
    entry["star"] = static_cast<Json::Int64>(kRankedPlayers - rank + praised);
    return entry;
}

int rank_of(uint32_t user) {
    for (int rank = 1; rank <= kRankedPlayers; ++rank) {
        if (ranked_id(rank) == user) return rank;
    }
    return 0;
}

void node_rank(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const uint32_t user = request_user(request);
    Json::Value out;
    out["rescode"] = 1;
    out["resmsg"] = "";
    Json::Value& data = out["resdata"];
    data["ranks"] = Json::Value(Json::arrayValue);
    for (int rank = 1; rank <= kRankedPlayers; ++rank) data["ranks"].append(ranked_entry(server, rank));
    const int own = rank_of(user);
    if (own != 0) {
        data["myRank"] = ranked_entry(server, own);
    } else {
        Json::Value mine(Json::objectValue);
        mine["user"]["userid"] = static_cast<Json::Int64>(user);
        mine["user"]["nickname"] = "";
        mine["rank"] = 0;
        mine["score"] = 0;
        mine["star"] = 0;
        data["myRank"] = mine;
    }
    answer_json(response, out);
}

void rank_praise(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t target = 0;
    if (!read_number(request, "touserid", target) || target <= 0 || target > UINT32_MAX ||
        rank_of(static_cast<uint32_t>(target)) == 0) {
        answer_json(response, refusal("该玩家不在榜上"));
        return;
    }
    const std::string key = std::to_string(target);
    bool first = false;
    server.state().edit_user(request_user(request), [&](WebUserEdit& user) {
        Json::Value& praised = user.edit(kPraisedKind);
        if (!praised.isObject()) praised = Json::Value(Json::objectValue);
        first = !praised.isMember(key);
        praised[key] = true;
        return Json::Value();
    });
    if (!first) {
        answer_json(response, refusal("今天已经给他点过赞了"));
        return;
    }
    server.state().edit_user(0, [&](WebUserEdit& shared) {
        Json::Value& stars = shared.edit(kStarsKind);
        if (!stars.isObject()) stars = Json::Value(Json::objectValue);
        stars[key] = static_cast<Json::Int64>((stars[key].isInt64() ? stars[key].asInt64() : 0) + 1);
        return Json::Value();
    });
    Json::Value out;
    out["rescode"] = 1;
    out["resmsg"] = "点赞成功";
    out["resdata"] = Json::Value(Json::objectValue);
    answer_json(response, out);
}

}  // namespace

const std::vector<WebRoute>& contest_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kDailyMatch, L::api, "/mobile/dailymatch.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}",
         A::sample, "dailymatch", nullptr},
        {web_api::kMatchRanking, L::api, "/mobile/matchrank.php",
         "matchid={MATCHID}&start={START}&size={SIZE}&userid={USERID}&session={SESSION}", A::sample, "matchrank",
         nullptr},
        {web_api::kContestList, L::api, "/mobile/contestlist.php",
         "gameids={GAMEIDS}&contestid={CONTESTID}&userid={USERID}&session={SESSION}", A::sample, kListKind, nullptr},
        {web_api::kContestStatus, L::api, "/mobile/conteststatus.php",
         "gameids={GAMEIDS}&contestid={CONTESTID}&userid={USERID}&session={SESSION}", A::handler, "", contest_status},
        {web_api::kContestApply, L::api, "/mobile/contestapply.php",
         "id={ID}&starttime={STARTTIME}&userid={USERID}&session={SESSION}", A::handler, "", contest_apply},
        {web_api::kGameRecord, L::api, "/mobile/gamerecord.php",
         "nodeid={NODEID}&size={SIZE}&userid={USERID}&session={SESSION}", A::sample, "gamerecord", nullptr},
        {web_api::kRecordDetails, L::api, "/mobile/recorddetails.php",
         "nodeid={NODEID}&msec={MSEC}&userid={USERID}&session={SESSION}", A::handler, "", record_details},
        {web_api::kReportPlayer, L::api, "/mobile/reportplayer.php",
         "type={TYPE}&gameid={GAMEID}&msec={MSEC}&userids={USERIDS}&userid={USERID}&session={SESSION}", A::handler, "",
         report_player},
        {web_api::kRank, L::api, "/mobile/noderank.php",
         "type={TYPE}&nodeid={NODEID}&size={SIZE}&cursor={CURSOR}&userid={USERID}&session={SESSION}", A::handler, "",
         node_rank},
        {web_api::kRankPraise, L::api, "/mobile/rankpraise.php",
         "type={TYPE}&nodeid={NODEID}&touserid={TOUSERID}&userid={USERID}&session={SESSION}", A::handler, "",
         rank_praise},
    };
    return routes;
}

}  // namespace devserver
