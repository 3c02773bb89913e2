// The one table of the bundled web server's routes: every address of the
// sample configuration's URL-id table ("http_address" of config/0/1.json)
// and the init host's pages, with what the server answers at each.
//
// A row gives the URL id (0 for the init host's pages, which the
// configuration does not list), the listener, the path, the query with the
// hall's placeholders as the configuration writes it, and the answer:
//
//   sample     the user's document of the row's kind (see web_server_state.h):
//              "<kind>_<userid>.json" or "<kind>.json" of <data>/web/, or what
//              an earlier request of that user changed it to; 404 when none
//   password   the password change: checks the new password, hands it to
//              the accounts beside the server (WebAccounts) and echoes it
//   task_claim claims a task's reward: the task's status 2 becomes 3 in
//              the user's task list and its reward is added to the user's
//              props (kind "userprops")
//   rule       the rule operation: runs the rule of <data>/web/rules.json
//              named by "propid" and "type" on the user's props
//   init       the init host's reply (WebServer::init_reply)
//   page       the customer-service page (<data>/web/custom.html)
//   face       a sample user's head picture: <data>/web/face/<name>, name
//              "<user id>-<face id>.png" (WebServer::face_picture), the
//              same picture for both styles; 404 for any other
//   packages   the package listener: package trees below the path
//   upload     the package listener: PUT receiver below "/upload/<session>/",
//              only under a user's login session (403 otherwise); a head
//              ("/head/<user id>-<n>.png") only under its user's session
//   none       listed in the configuration, not answered (404)
//   handler    the row's own handler function (the feature areas' routes)
//
// The rows of the feature areas (shop, welfare, activity, contest,
// exchange, user, social, tester) stand in web_routes_<area>.cpp, each area
// with its own handlers and the table of its rows in its file's comment;
// web_route_support.h has what their handlers share. The table below lists
// the rows of web_api_routes.cpp itself.
//
//   id  path                        answer      kind
//   137 /mobile/redpoint.php        sample      redpoint
//   147 /mobile/rule.php            rule
//   8   /mobile/changepwd.php       password
//   37  /mobile/realname.php        real_name   realname
//   52  /mobile/smscode.php         sample      smscode
//   55  /mobile/bindphone.php       sample      bindphone
//   95  /mobile/changephone.php     sample      changephone
//   110 /mobile/destroy.php         sample      destroy
//   111 /mobile/restore.php         sample      restore
//   122 /mobile/queryrealname.php   real_name_query  queryrealname
//   38  (package listener)          packages
//   40  /upload/{SESSION}           upload
//   54  /mobile/face.php            face
//   96  /mobile/onlinelog.php       none
//   146 /mobile/userprops.php       sample      userprops
//   199 /mobile/event.php           none
//   0   /mobile/init.php            init
//   0   /mobile/custom.php          page
//   0   /dev/nextday.php            handler     (the sample clock a day ahead)
//
// Every route whose query carries "{SESSION}" reads or changes the state of
// the request's "userid": it answers only a request whose "session" is that
// user's login session (WebServer::session_valid), else the refusal
// {"rescode": 0} with "登录已失效，请重新登录", changing nothing. A handler
// that meets input it cannot use answers a refusal too; none ends the
// process, which in the runner is the hall's.
//
// Thread safety: the table is constant; the handlers run on any listener
// thread and keep their state in the server's WebState.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

class WebServer;

enum class WebListener { api, packages };
enum class WebAnswer {
    sample,
    password,
    task_claim,
    rule,
    real_name,
    real_name_query,
    init,
    page,
    face,
    packages,
    upload,
    none,
    handler,
};

// A route's own answer (WebAnswer::handler); runs on a listener thread.
using WebHandler = void (*)(WebServer& server, const httplib::Request& request, httplib::Response& response);

struct WebRoute {
    int url_id;           // 0: not in the configuration's table
    WebListener listener;
    const char* path;     // "" for the package listener's root
    const char* query;    // the configuration's query, placeholders and all; "" for none
    WebAnswer answer;
    const char* kind;     // the sample documents' name (answer sample); "" otherwise
    WebHandler handler;   // answer handler: the function; nullptr otherwise
};

// The development route that moves the sample clock a day ahead.
constexpr const char* kNextDayPath = "/dev/nextday.php";

// Every route: web_api_routes.cpp's own, then each feature area's.
const std::vector<WebRoute>& web_routes();
// The row of a URL id; nullptr when none.
const WebRoute* web_route(int url_id);
// The address the configuration gives a route: "<base><path>?<query>", with
// the API listener's base "http://127.0.0.1:8080" or the package listener's
// "http://127.0.0.1:8081" of the bundled ports.
std::string web_route_address(const WebRoute& route);

// (URL id, path) of every route answered with the sample documents or a
// handler of its own, in table order.
const std::vector<std::pair<int, std::string>>& web_api_data_paths();

// Adds the API routes of the table to server (the package listener's rows
// are the server's own).
void install_web_api_routes(WebServer& server);

}  // namespace devserver
