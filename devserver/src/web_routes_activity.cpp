// The bundled web server's routes of activities and rewards (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   130 /mobile/regression.php      sample      regression
//   143 /mobile/moneybox.php        sample      moneybox
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& activity_web_routes() {
    static const std::vector<WebRoute> routes = {
        {130, L::api, "/mobile/regression.php", "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}", A::sample,
         "regression", nullptr},
        {143, L::api, "/mobile/moneybox.php", "userid={USERID}&session={SESSION}", A::sample, "moneybox", nullptr},
    };
    return routes;
}

}  // namespace devserver
