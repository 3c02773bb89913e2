// The bundled web server's routes of contests and records (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   135 /mobile/dailymatch.php      sample      dailymatch
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& contest_web_routes() {
    static const std::vector<WebRoute> routes = {
        {135, L::api, "/mobile/dailymatch.php", "gameid={GAMEID}&userid={USERID}&session={SESSION}", A::sample,
         "dailymatch", nullptr},
    };
    return routes;
}

}  // namespace devserver
