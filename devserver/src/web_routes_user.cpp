// The bundled web server's routes of user centre (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   (none yet)
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& user_web_routes() {
    static const std::vector<WebRoute> routes = {
    };
    return routes;
}

}  // namespace devserver
