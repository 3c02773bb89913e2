// The bundled web server's routes of shop and payment (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   123 /mobile/discount.php        sample      discount
//   153 /mobile/discountinfo.php    sample      discountinfo
//   154 /mobile/discountdraw.php    sample      discountdraw
//   46  /mobile/propshop.php        handler     (buy_prop)
//
// The prop purchase (46) sells the records of "propshop_catalogue.json"
// (the server's copy of the configuration's "prop_shop": id, price,
// pay_type, the prop and its count): a product paid with ingots (pay_type
// 2) takes its price from the user's ingots (prop 2) or is refused while
// they fall short; the prop is added and the reply's "geted_award" names it.
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

// ---- prop purchase (46) ----
constexpr const char kCatalogueKind[] = "propshop_catalogue";
constexpr int64_t kIngotProp = 2;
constexpr int kPayTypeIngot = 2;
constexpr int kRescodeShortOfIngots = 2;

Json::Value refusal_with(int code, const char* text) {
    Json::Value out = refusal(text);
    out["rescode"] = code;
    return out;
}

void buy_prop(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t shop_id = 0;
    if (!read_number(request, "shopid", shop_id)) {
        answer_json(response, refusal("没有这个商品"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [shop_id](WebUserEdit& edit) {
        const Json::Value catalogue = edit.document(kCatalogueKind);
        const Json::Value* item = nullptr;
        if (catalogue.isObject() && catalogue["prop_shop"].isArray()) {
            for (const Json::Value& entry : catalogue["prop_shop"]) {
                if (entry.isObject() && entry["id"].isIntegral() && entry["id"].asInt64() == shop_id) {
                    item = &entry;
                    break;
                }
            }
        }
        if (item == nullptr || !(*item)["prop"].isIntegral() || !(*item)["count"].isIntegral()) {
            return refusal("没有这个商品");
        }
        const int64_t prop = (*item)["prop"].asInt64();
        const int64_t count = (*item)["count"].asInt64();
        const int64_t price = (*item)["price"].isIntegral() ? (*item)["price"].asInt64() : 0;
        if ((*item)["pay_type"].isIntegral() && (*item)["pay_type"].asInt() == kPayTypeIngot) {
            const int64_t ingots = edit.prop(kIngotProp);
            if (ingots < price) return refusal_with(kRescodeShortOfIngots, "元宝不足");
            edit.set_prop(kIngotProp, ingots - price);
        }
        edit.set_prop(prop, edit.prop(prop) + count);
        Json::Value out(Json::objectValue);
        out["rescode"] = 1;
        out["resmsg"] = "";
        Json::Value award(Json::objectValue);
        award["id"] = Json::Int64(prop);
        award["cnt"] = Json::Int64(count);
        out["resdata"]["geted_award"]["prop_award"].append(award);
        return out;
    }));
}

}  // namespace

const std::vector<WebRoute>& shop_web_routes() {
    static const std::vector<WebRoute> routes = {
        {123, L::api, "/mobile/discount.php", "userid={USERID}&session={SESSION}", A::sample, "discount", nullptr},
        {153, L::api, "/mobile/discountinfo.php", "ids={IDS}&userid={USERID}&session={SESSION}", A::sample, "discountinfo", nullptr},
        {154, L::api, "/mobile/discountdraw.php", "id={ID}&userid={USERID}&session={SESSION}", A::sample, "discountdraw", nullptr},
        {46, L::api, "/mobile/propshop.php", "shopid={SHOPID}&userid={USERID}&session={SESSION}", A::handler, "", buy_prop},
    };
    return routes;
}

}  // namespace devserver
