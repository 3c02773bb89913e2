// The bundled web server's routes of activities and rewards (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   130 /mobile/regression.php      sample      regression
//   143 /mobile/moneybox.php        sample      moneybox
//   131 /mobile/regressionsign.php  handler     regression (signs the day in)
//   0   /mobile/picture.php         handler     (the pictures pushes name)
#include <cctype>
#include <fstream>
#include <sstream>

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
                user.set_prop(id, user.prop(id) + cnt);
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

}  // namespace

const std::vector<WebRoute>& activity_web_routes() {
    static const std::vector<WebRoute> routes = {
        {130, L::api, "/mobile/regression.php", "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}", A::sample,
         "regression", nullptr},
        {143, L::api, "/mobile/moneybox.php", "userid={USERID}&session={SESSION}", A::sample, "moneybox", nullptr},
        // Returning-player sign-in.
        {131, L::api, "/mobile/regressionsign.php", "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}",
         A::handler, "", answer_regression_sign},
        {0, L::api, "/mobile/picture.php", "name={NAME}", A::handler, "", answer_picture},
    };
    return routes;
}

}  // namespace devserver
