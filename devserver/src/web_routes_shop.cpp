// The bundled web server's routes of shop and payment (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   123 /mobile/discount.php        sample      discount
//   153 /mobile/discountinfo.php    sample      discountinfo
//   154 /mobile/discountdraw.php    sample      discountdraw
//   46  /mobile/propshop.php        none
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

}  // namespace

const std::vector<WebRoute>& shop_web_routes() {
    static const std::vector<WebRoute> routes = {
        {123, L::api, "/mobile/discount.php", "userid={USERID}&session={SESSION}", A::sample, "discount", nullptr},
        {153, L::api, "/mobile/discountinfo.php", "ids={IDS}&userid={USERID}&session={SESSION}", A::sample, "discountinfo", nullptr},
        {154, L::api, "/mobile/discountdraw.php", "id={ID}&userid={USERID}&session={SESSION}", A::sample, "discountdraw", nullptr},
        {46, L::api, "/mobile/propshop.php", "shopid={SHOPID}&userid={USERID}&session={SESSION}", A::none, "", nullptr},
    };
    return routes;
}

}  // namespace devserver
