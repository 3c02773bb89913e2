// The one table of the bundled web server's routes (see web_api_routes.h).
#include "web_api_routes.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include "account_state.h"
#include "core/web_api.h"
#include "sample_store.h"
#include "engine/clock.h"
#include "web_server.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

// These two bases enter only the text that web_route_address builds; install_web_api_routes
// registers bare paths, so changing a base here moves no listener.
constexpr const char* kApiBase = "http://127.0.0.1:8080";
constexpr const char* kPackageBase = "http://127.0.0.1:8081";
constexpr size_t kMinPassword = 4;
constexpr size_t kMaxPassword = 16;
// The refusals of a request without the user's login session and of one
// whose input a handler cannot use.
constexpr const char* kTextSessionRefused = "登录已失效，请重新登录";
constexpr const char* kTextUnusableRequest = "参数错误";

using L = WebListener;
using A = WebAnswer;

// A development route, in no configuration: moves the sample clock a day
// ahead, so that the day-bound sample state (sign-ins, the daily flop and
// tasks, the luck bag, the day's awards and draws) turns over now rather
// than at the local midnight; answers the sample clock's new time.
void next_sample_day(WebServer& server, const httplib::Request&, httplib::Response& response) {
    server.state().next_day();
    const int64_t now = server.state().now();
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    out["resdata"]["now"] = Json::Int64(now);
    out["resdata"]["time"] = WebState::time_text(now);
    answer_json(response, out);
}

const std::vector<WebRoute> kRoutes = {
    {web_api::kRedpoint, L::api, "/mobile/redpoint.php", "userid={USERID}&session={SESSION}", A::sample, "redpoint",
     nullptr},
    {web_api::kRule, L::api, "/mobile/rule.php",
     "propid={PROPID}&type={TYPE}&param3={PARAM3}&param4={PARAM4}&target={TARGET}&userid={USERID}&session={SESSION}",
     A::rule, "", nullptr},
    {web_api::kChangePassword, L::api, "/mobile/changepwd.php",
     "newpwd={NEWPASSWORD}&userid={USERID}&session={SESSION}", A::password, "", nullptr},
    {web_api::kRealName, L::api, "/mobile/realname.php",
     "idcard={NEWIDCARD}&name={REALNAME}&userid={USERID}&session={SESSION}", A::real_name, "realname", nullptr},
    {web_api::kSmsCode, L::api, "/mobile/smscode.php", "phone={PHONE}&type={PHONE_TYPE}&userid={USERID}", A::sample,
     "smscode", nullptr},
    {web_api::kBindPhone, L::api, "/mobile/bindphone.php",
     "phone={PHONE}&code={CODE}&userid={USERID}&session={SESSION}", A::sample, "bindphone", nullptr},
    {web_api::kChangePhone, L::api, "/mobile/changephone.php",
     "oldphone={OLDPHONE}&phone={PHONE}&code={CODE}&userid={USERID}&session={SESSION}", A::sample, "changephone",
     nullptr},
    {web_api::kAccountDestroy, L::api, "/mobile/destroy.php", "userid={USERID}&session={SESSION}", A::sample, "destroy",
     nullptr},
    {web_api::kAccountRestore, L::api, "/mobile/restore.php", "userid={USERID}&session={SESSION}", A::sample, "restore",
     nullptr},
    {web_api::kRealNameQuery, L::api, "/mobile/queryrealname.php", "userid={USERID}&session={SESSION}",
     A::real_name_query, "queryrealname", nullptr},
    {web_api::kPackageBase, L::packages, "", "", A::packages, "", nullptr},
    {web_api::kUpload, L::packages, "/upload/{SESSION}", "", A::upload, "", nullptr},
    {web_api::kHeadPicture, L::api, "/mobile/face.php", "style={STYLE}&name={PNGNAME}", A::face, "", nullptr},
    {web_api::kOnlineLog, L::api, "/mobile/onlinelog.php", "id={ID}&userid={USERID}&msg={MSG}", A::none, "", nullptr},
    {web_api::kUserProps, L::api, "/mobile/userprops.php",
     "userid={USERID}&session={SESSION}&minid={MINID}&maxid={MAXID}", A::sample, WebState::kPropsKind, nullptr},
    {web_api::kEvent, L::api, "/mobile/event.php", "data={&quot;kindid&quot;:{KINDID}}", A::none, "", nullptr},
    {0, L::api, "/mobile/init.php", "", A::init, "", nullptr},
    {0, L::api, "/mobile/custom.php", "", A::page, "", nullptr},
    {0, L::api, kNextDayPath, "", A::handler, "", next_sample_day},
};

// The new password goes back as the stored one: only a plain one of 4 to
// 16 letters or digits. With accounts beside the server the new password
// reaches the account, so that the next login takes it.
void change_password(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string password = request.get_param_value("newpwd");
    // A missing newpwd reads as empty text and fails the length test, as does "abc" with 3
    // characters, while "abcd" passes. The lambda takes unsigned char because isalnum is undefined
    // for negative values, which bytes of UTF-8 text can be where char is signed.
    const bool plain = password.size() >= kMinPassword && password.size() <= kMaxPassword &&
                       std::all_of(password.begin(), password.end(), [](unsigned char c) { return std::isalnum(c); });
    if (!plain) {
        answer_json(response, refusal("密码格式不正确"));
        return;
    }
    // The route's session check has passed: the session is the user's.
    const WebAccounts accounts = server.accounts();
    // An empty set_password skips this step and the reply below is still sent. When it is set, it
    // runs before the reply is built, so a user it does not accept gets the refusal and no
    // resdata.
    if (accounts.set_password && !accounts.set_password(request_user(request), password)) {
        answer_json(response, refusal("账号不存在"));
        return;
    }
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    out["resdata"]["newpwd"] = password;
    out["resdata"]["newpwd_md5"] = md5_hex(password);
    answer_json(response, out);
}

// A verification of a user with an account beside the server reaches the
// account.
void verify_real_name(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const uint32_t user = request_user(request);
    const std::string name = request.get_param_value("name");
    const std::string number = request.get_param_value("idcard");
    const std::shared_ptr<AccountState> state = server.state().account_state();
    LoginAccount account;
    // Blank fields are refused here only for a user found in the account state, the name before
    // the number. For any other user they go on to verify_real_name as they are.
    if (state && state->find(user, account)) {
        if (name.empty()) {
            answer_json(response, refusal("请输入您的真实姓名"));
            return;
        }
        if (number.empty()) {
            answer_json(response, refusal("请输入您的身份证号码"));
            return;
        }
    }
    const Json::Value document =
        server.state().verify_real_name(user, name, number, engine::Clock::instance().epochSeconds());
    // A null document means there is nothing to answer with, which becomes a plain 404 without a
    // JSON body.
    if (document.isNull()) {
        response.status = 404;
        return;
    }
    answer_json(response, document);
}

// Whether a route reads or changes a user's state: its query carries the
// user's login session.
bool needs_session(const WebRoute& route) { return std::strstr(route.query, "{SESSION}") != nullptr; }

// The table's handler as it runs: a route of a user's state first checks
// that the request's session is that user's login session, and a handler
// that finds its input unusable in a way it did not foresee (a JSON member
// of another type, say) answers the refusal rather than ending the process.
WebServer::Handler guarded(WebServer* server, const WebRoute& route, WebServer::Handler handler) {
    const bool check = needs_session(route);
    return [server, check, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        // The request is one transaction of the store: what it changes
        // lands when it is answered, or not at all when it fails halfway.
        SampleStore::RequestScope scope(server->state().store());
        if (check && !server->session_valid(request_user(request), request.get_param_value("session"))) {
            answer_json(response, refusal(kTextSessionRefused));
            return;
        }
        try {
            handler(request, response);
        } catch (const std::exception& e) {
            scope.fail();
            std::fprintf(stderr, "web server: %s refused: %s\n", request.path.c_str(), e.what());
            response = httplib::Response();
            answer_json(response, refusal(kTextUnusableRequest));
            return;
        }
        // What the answer says happened must have landed: a request whose
        // changes could not be stored is refused instead.
        if (!scope.commit()) {
            std::fprintf(stderr, "web server: %s refused: its changes cannot be stored\n", request.path.c_str());
            response = httplib::Response();
            answer_json(response, refusal(kTextUnusableRequest));
        }
    };
}

// The route pattern is read as a regular expression, where a bare dot matches any character:
// "/mobile/rule.php" becomes "/mobile/rule\.php". Only dots are escaped, so a new path with other
// special characters, such as + or brackets, needs more handling here.
std::string regex_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '.') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Accepts an optional leading minus followed by 1 to kMaxNumberDigits digits and nothing else. On
// false, out keeps its old value, so callers set their default first.
bool read_number(const httplib::Request& request, const char* key, int64_t& out) {
    if (!request.has_param(key)) return false;
    const std::string text = request.get_param_value(key);
    // For "-42" the size 3 less the sign gives 2 digits, and the last 2 characters are then
    // checked. A lone "-" gives 0 and is refused; "+5" counts 2 and fails on the plus.
    const size_t digits = text.size() - (text.empty() || text[0] != '-' ? 0 : 1);
    if (digits == 0 || digits > kMaxNumberDigits ||
        !std::all_of(text.end() - static_cast<std::ptrdiff_t>(digits), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    // The text is known to be digits with an optional minus, so strtoll needs no end pointer to
    // report leftovers.
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// User 0 stands for no usable id: a userid that is absent, malformed, negative or above
// 4294967295.
uint32_t request_user(const httplib::Request& request) {
    int64_t user = 0;
    // The range is tested on the 64-bit value before the cast, which would otherwise turn
    // 4294967297 into user 1.
    if (!read_number(request, "userid", user) || user < 0 || user > std::numeric_limits<uint32_t>::max()) return 0;
    return static_cast<uint32_t>(user);
}

std::string json_text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    // An empty indentation makes JsonCpp write the whole document on one line.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;  // the texts stay as the sample files write them
    return Json::writeString(writer, value);
}

// Refusals go out with status 200 too; the client tells them apart by rescode, which is 0 in a
// refusal and 1 in a successful password change.
void answer_json(httplib::Response& response, const Json::Value& value) {
    response.status = 200;
    response.set_content(json_text(value), "application/json");
}

int64_t product_id_number(const std::string& id) {
    constexpr size_t kMaxIdDigits = 9;
    if (id.empty() || id.size() > kMaxIdDigits) return 0;
    int64_t value = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

Json::Value refusal(const char* text) {
    Json::Value out(Json::objectValue);
    out["rescode"] = 0;
    out["resmsg"] = text;
    return out;
}

// Joins this table and those of the areas once, on the first call; the language makes that
// initialisation safe across threads. The vector does not change afterwards, so references and
// pointers into it stay valid. kRoutes must already be initialised then, so this must not be
// called from a static initialiser of another source file.
const std::vector<WebRoute>& web_routes() {
    static const std::vector<WebRoute> all = [] {
        std::vector<WebRoute> out = kRoutes;
        for (const std::vector<WebRoute>* area :
             {&shop_web_routes(), &welfare_web_routes(), &activity_web_routes(), &contest_web_routes(),
              &exchange_web_routes(), &user_web_routes(), &social_web_routes(), &tester_web_routes()}) {
            // Areas are appended in the order listed, after the routes of this file, and that
            // order decides which entry web_route finds first.
            out.insert(out.end(), area->begin(), area->end());
        }
        return out;
    }();
    return all;
}

// Gives the first route with this number, or null when there is none. Asking for 0 gives null as
// well, since several routes share it as their mark for having no number. The pointer leads into
// the static table and is not the caller's to free.
const WebRoute* web_route(int url_id) {
    for (const WebRoute& r : web_routes()) {
        if (url_id != 0 && r.url_id == url_id) return &r;
    }
    return nullptr;
}

// The placeholders stay unfilled in the result: route 54 ends in
// "/mobile/face.php?style={STYLE}&name={PNGNAME}". Route 38 has neither path nor query and gives
// the package base alone, without a trailing question mark.
std::string web_route_address(const WebRoute& route) {
    std::string out = std::string(route.listener == WebListener::api ? kApiBase : kPackageBase) + route.path;
    if (route.query[0] != '\0') out += std::string("?") + route.query;
    return out;
}

// Lists number and path of the numbered API routes whose answer is one of the kinds tested below,
// built once like the route table. Routes 137 (sample) and 147 (rule) are in; 8 (password), 54
// (face) and 96 (none) are not. A new WebAnswer kind stays out until it is added to the condition.
const std::vector<std::pair<int, std::string>>& web_api_data_paths() {
    static const std::vector<std::pair<int, std::string>> paths = [] {
        std::vector<std::pair<int, std::string>> out;
        for (const WebRoute& r : web_routes()) {
            if (r.url_id == 0 || r.listener != WebListener::api) continue;
            if (r.answer == WebAnswer::sample || r.answer == WebAnswer::task_claim || r.answer == WebAnswer::rule ||
                r.answer == WebAnswer::real_name || r.answer == WebAnswer::real_name_query ||
                r.answer == WebAnswer::handler) {
                out.emplace_back(r.url_id, r.path);
            }
        }
        return out;
    }();
    return paths;
}

// Picks a handler for each API route by its answer kind, wraps it in guarded and registers it for
// GET. Routes of the package listener, such as 38 and 40, are passed over.
void install_web_api_routes(WebServer& server) {
    // The handlers keep this pointer after the function returns, so the server must stay alive and
    // in place for as long as they can run.
    WebServer* s = &server;
    for (const WebRoute& route : web_routes()) {
        if (route.listener != WebListener::api) continue;
        WebServer::Handler handler;
        switch (route.answer) {
        case WebAnswer::sample: {
            // The lambda captures its own string, so it does not depend on the route entry.
            const std::string kind = route.kind;
            handler = [s, kind](const httplib::Request& request, httplib::Response& response) {
                const Json::Value document = s->state().document(request_user(request), kind);
                if (document.isNull()) {
                    response.status = 404;
                    return;
                }
                answer_json(response, document);
            };
            break;
        }
        case WebAnswer::task_claim:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                int64_t task = 0;
                // A missing or malformed taskid is refused here, so claim_task is not run with the
                // default 0.
                if (!read_number(request, "taskid", task)) {
                    answer_json(response, refusal("没有这个任务"));
                    return;
                }
                answer_json(response, s->state().claim_task(request_user(request), task));
            };
            break;
        case WebAnswer::rule:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                int64_t propid = 0, type = 0;
                // Both numbers are required; propid and type together select the rule in all the
                // calls below.
                if (!read_number(request, "propid", propid) || !read_number(request, "type", type)) {
                    answer_json(response, refusal("没有这个规则"));
                    return;
                }
                // Each area returns true once it has dealt with the rule, and the early return
                // keeps the later ones from answering again. The order therefore matters if two
                // areas know the same pair, and run_rule gets only what all three passed on.
                if (answer_welfare_rule(*s, request, propid, type, response)) return;
                if (answer_activity_rule(*s, request, propid, type, response)) return;
                if (answer_exchange_rule(*s, request, propid, type, response)) return;
                answer_json(response, s->state().run_rule(request_user(request), propid, type));
            };
            break;
        case WebAnswer::real_name:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                verify_real_name(*s, request, response);
            };
            break;
        case WebAnswer::real_name_query:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                const Json::Value document = s->state().real_name_of(request_user(request));
                // As with the sample routes, a null document becomes a 404.
                if (document.isNull()) {
                    response.status = 404;
                    return;
                }
                answer_json(response, document);
            };
            break;
        case WebAnswer::password:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                change_password(*s, request, response);
            };
            break;
        case WebAnswer::init:
            handler = [s](const httplib::Request&, httplib::Response& response) {
                response.status = 200;
                response.set_content(s->init_reply(), "application/json");
            };
            break;
        case WebAnswer::page:
            handler = [s](const httplib::Request&, httplib::Response& response) {
                response.status = 200;
                response.set_content(s->custom_page(), "text/html; charset=utf-8");
            };
            break;
        case WebAnswer::face:
            handler = [s](const httplib::Request& request, httplib::Response& response) {
                const std::string style = request.get_param_value("style");
                // An unknown style skips the lookup and yields an empty picture, so it ends in the
                // same 404 as a name without a picture.
                const std::string picture = style == "simplify" || style == "original"
                                                ? s->face_picture(request.get_param_value("name"))
                                                : std::string();
                if (picture.empty()) {
                    response.status = 404;
                    return;
                }
                response.status = 200;
                response.set_content(picture, "image/png");
            };
            break;
        case WebAnswer::handler: {
            const WebHandler own = route.handler;
            // A route marked as handler but without a function leaves the handler empty, and so is
            // not registered.
            if (own) {
                handler = [s, own](const httplib::Request& request, httplib::Response& response) {
                    own(*s, request, response);
                };
            }
            break;
        }
        // These kinds get no handler, so an API route marked none, such as 199, stays in the table
        // for web_route but is not served from here.
        case WebAnswer::packages:
        case WebAnswer::upload:
        case WebAnswer::none:
            break;
        }
        // An empty std::function tests false and skips the registration. The move is harmless
        // because handler is a new variable in each pass of the loop.
        if (handler) server.add_api_route("GET", regex_path(route.path), guarded(s, route, std::move(handler)));
    }
}

}  // namespace devserver
