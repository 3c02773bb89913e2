// The bundled web server's routes of welfare and tasks (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   20  /mobile/task.php            sample      task
//   21  /mobile/taskaward.php       task_claim
//   115 /mobile/monthtoken.php      sample      monthtoken
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& welfare_web_routes() {
    static const std::vector<WebRoute> routes = {
        {20, L::api, "/mobile/task.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}", A::sample, "task", nullptr},
        {21, L::api, "/mobile/taskaward.php", "taskid={TASKID}&userid={USERID}&session={SESSION}", A::task_claim, "", nullptr},
        {115, L::api, "/mobile/monthtoken.php", "userid={USERID}&session={SESSION}", A::sample, "monthtoken", nullptr},
    };
    return routes;
}

}  // namespace devserver
