// The bundled web server's routes of social and messages (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   4   /mobile/notice.php          sample      notice
//   97  /mobile/mail.php            sample      mail
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& social_web_routes() {
    static const std::vector<WebRoute> routes = {
        {4, L::api, "/mobile/notice.php", "userid={USERID}&session={SESSION}", A::sample, "notice", nullptr},
        {97, L::api, "/mobile/mail.php", "userid={USERID}&session={SESSION}", A::sample, "mail", nullptr},
    };
    return routes;
}

}  // namespace devserver
