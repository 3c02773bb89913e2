// The bundled web server's routes of prize exchange (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   107 /mobile/exchange.php        sample      exchange
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& exchange_web_routes() {
    static const std::vector<WebRoute> routes = {
        {107, L::api, "/mobile/exchange.php",
         "withoutticket={WITHOUTTICKET}&onlyticket={ONLYTICKET}&userid={USERID}&session={SESSION}", A::sample, "exchange", nullptr},
    };
    return routes;
}

}  // namespace devserver
