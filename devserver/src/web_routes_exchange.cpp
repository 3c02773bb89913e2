// The bundled web server's routes of prize exchange (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   107 /mobile/exchange.php        sample      exchange
//
// Redeeming a prize (the catalogue is the user's document "exchange"; the
// delivery contact the user's "address", its texts URL-encoded as the reply
// carries them; orders go to the user's "exchangeorders"):
//   114 /mobile/exchangeprize.php   handler     one prize of the catalogue by "exchangeid"
//   92  /mobile/selectaddress.php   sample      address
//   91  /mobile/changeaddress.php   handler     stores name, phone and address; a save
//                                               with empty name and address (the phone
//                                               popup's) keeps the stored name and address
//   25  /mobile/exchangeredeem.php  handler     checks the stock and the props, takes the
//                                               cost, lowers the stock, records the order;
//                                               "geted_award" for game props (show type 1,
//                                               its "prop_config" added), "sharemsg" else
#include <ctime>
#include <string>

#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

constexpr const char kCatalogueKind[] = "exchange";
constexpr const char kAddressKind[] = "address";
constexpr const char kOrdersKind[] = "exchangeorders";
constexpr int kShowGameProp = 1;
// Refusal codes of a redemption.
constexpr int kNoSuchPrize = 2;
constexpr int kOutOfStock = 3;
constexpr int kShortOfProps = 4;
// Most orders kept per user; the oldest go first.
constexpr Json::ArrayIndex kMaxOrders = 200;

Json::Value success(Json::Value data) {
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    out["resdata"] = std::move(data);
    return out;
}

Json::Value refusal_with(int code, const char* text) {
    Json::Value out = refusal(text);
    out["rescode"] = code;
    return out;
}

// The prize of the user's catalogue with that id, to change in place; null
// when none.
Json::Value* find_prize(Json::Value& catalogue, int64_t id) {
    if (!catalogue.isObject() || !catalogue["resdata"].isArray()) return nullptr;
    for (Json::Value& group : catalogue["resdata"]) {
        if (!group.isObject() || !group["exchanges"].isArray()) continue;
        for (Json::Value& prize : group["exchanges"]) {
            if (prize.isObject() && prize["id"].isIntegral() && prize["id"].asInt64() == id) return &prize;
        }
    }
    return nullptr;
}

int64_t member_number(const Json::Value& object, const char* key) {
    return object.isObject() && object[key].isIntegral() ? object[key].asInt64() : 0;
}

std::string url_encoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// URL 114: one prize of the user's catalogue.
void prize_by_id(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = 0;
    if (!read_number(request, "exchangeid", id)) {
        answer_json(response, refusal_with(kNoSuchPrize, "没有这个奖品"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [id](WebUserEdit& edit) {
        Json::Value catalogue = edit.document(kCatalogueKind);
        const Json::Value* prize = find_prize(catalogue, id);
        return prize == nullptr ? refusal_with(kNoSuchPrize, "没有这个奖品") : success(*prize);
    }));
}

// URL 91: the delivery contact stored.
void change_address(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string nickname = request.get_param_value("nickname");
    const std::string phone = request.get_param_value("phone");
    const std::string address = request.get_param_value("address");
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        Json::Value& stored = edit.edit(kAddressKind);
        if (!stored.isObject()) stored = Json::Value(Json::objectValue);
        stored["rescode"] = 1;
        stored["resmsg"] = "";
        Json::Value& data = stored["resdata"];
        if (!data.isObject()) data = Json::Value(Json::objectValue);
        // The phone popup sends the number alone: the rest stays as stored.
        const bool phone_only = nickname.empty() && address.empty();
        if (!phone_only || !data.isMember("nickname")) data["nickname"] = url_encoded(nickname);
        if (!phone_only || !data.isMember("address")) data["address"] = url_encoded(address);
        data["phone"] = url_encoded(phone);
        return success(Json::Value(Json::objectValue));
    }));
}

// URL 25: redeeming a prize.
void redeem(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = 0;
    if (!read_number(request, "exchangeid", id)) {
        answer_json(response, refusal_with(kNoSuchPrize, "没有这个奖品"));
        return;
    }
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    answer_json(response, server.state().edit_user(request_user(request), [id, now](WebUserEdit& edit) {
        Json::Value& catalogue = edit.edit(kCatalogueKind);
        Json::Value* prize = find_prize(catalogue, id);
        if (prize == nullptr) return refusal_with(kNoSuchPrize, "没有这个奖品");
        const int64_t stock = member_number(*prize, "left_num");
        if (stock <= 0) return refusal_with(kOutOfStock, "库存不足");
        const Json::Value& cost = (*prize)["cost_config"];
        for (Json::ArrayIndex i = 0; cost.isArray() && i < cost.size(); ++i) {
            if (edit.prop(member_number(cost[i], "id")) < member_number(cost[i], "cnt")) {
                return refusal_with(kShortOfProps, "道具不足");
            }
        }
        for (Json::ArrayIndex i = 0; cost.isArray() && i < cost.size(); ++i) {
            const int64_t prop = member_number(cost[i], "id");
            edit.set_prop(prop, edit.prop(prop) - member_number(cost[i], "cnt"));
        }
        (*prize)["left_num"] = Json::Int64(stock - 1);
        const std::string name = (*prize)["name"].isString() ? (*prize)["name"].asString() : std::string();
        const int64_t show_type = member_number(*prize, "show_type");

        Json::Value& orders = edit.edit(kOrdersKind);
        if (!orders.isObject()) orders = success(Json::Value(Json::arrayValue));
        Json::Value& list = orders["resdata"];
        if (!list.isArray()) list = Json::Value(Json::arrayValue);
        Json::Value order(Json::objectValue);
        order["id"] = Json::Int64(id);
        order["name"] = name;
        order["show_type"] = Json::Int64(show_type);
        order["time"] = Json::Int64(now);
        order["status"] = show_type == kShowGameProp ? 1 : 0;
        list.append(order);
        while (list.size() > kMaxOrders) {
            Json::Value removed;
            list.removeIndex(0, &removed);
        }

        Json::Value data(Json::objectValue);
        if (show_type == kShowGameProp) {
            Json::Value award(Json::objectValue);
            award["prop_award"] = Json::Value(Json::arrayValue);
            const Json::Value& gives = (*prize)["prop_config"];
            for (Json::ArrayIndex i = 0; gives.isArray() && i < gives.size(); ++i) {
                const int64_t prop = member_number(gives[i], "id");
                const int64_t count = member_number(gives[i], "cnt");
                edit.set_prop(prop, edit.prop(prop) + count);
                Json::Value entry(Json::objectValue);
                entry["id"] = Json::Int64(prop);
                entry["cnt"] = Json::Int64(count);
                award["prop_award"].append(entry);
            }
            data["geted_award"] = award;
        } else {
            data["sharemsg"] = "兑换成功，" + name + "将尽快为您送出";
        }
        return success(data);
    }));
}

}  // namespace

const std::vector<WebRoute>& exchange_web_routes() {
    static const std::vector<WebRoute> routes = {
        {107, L::api, "/mobile/exchange.php",
         "withoutticket={WITHOUTTICKET}&onlyticket={ONLYTICKET}&userid={USERID}&session={SESSION}", A::sample, "exchange", nullptr},
        {114, L::api, "/mobile/exchangeprize.php", "exchangeid={EXCHANGEID}&userid={USERID}&session={SESSION}",
         A::handler, "", prize_by_id},
        {92, L::api, "/mobile/selectaddress.php", "userid={USERID}&session={SESSION}", A::sample, "address", nullptr},
        {91, L::api, "/mobile/changeaddress.php",
         "nickname={NICKNAME}&phone={PHONE}&address={ADDRESS}&userid={USERID}&session={SESSION}", A::handler, "",
         change_address},
        {25, L::api, "/mobile/exchangeredeem.php",
         "exchangeid={EXCHANGEID}&showtype={SHOWTYPE}&userid={USERID}&session={SESSION}", A::handler, "", redeem},
    };
    return routes;
}

}  // namespace devserver
