// The bundled web server's routes of prize exchange (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   107 /mobile/exchange.php        sample      exchange
//   104 /mobile/duobao.php          handler     (treasure, treasurestakes, the user's props)
//   105 /mobile/duobaobet.php       handler     (treasure, treasurestakes, the user's props)
//   132 /mobile/duobaoorder.php     handler     (treasure, treasurestakes, the user's props)
//   133 /mobile/duobaocancel.php    handler     (treasurestakes)
//   26  /mobile/exchangerecord.php  handler     the user's "exchangeorders", newest first,
//                                               then the sample orders of "exchangerecord",
//                                               one page of "pageno" and "pagesize"
//   106 /mobile/duobaorecord.php    handler     (treasure) the periods of one prize
//   134 /mobile/duobaoloot.php      handler     (treasure, treasurestakes) the user's periods
//   0   /mobile/feedback.php        page        the customer-service page ("feedbackurl")
//
// Treasure hunt: see the comment above the treasure-hunt handlers below.
//
// Rule 220003 type 1 of the rule route (147), answered here: one invited
// player's reward claimed. Group prop 220002 counts the players the user's
// invitations brought in, 220003 the rewards claimed; while 220003 is below
// 220002 a run raises 220003 by one and gives kInviteReward special tickets
// (prop 1061), otherwise it answers "code" kFewInvitesCode.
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
//                                               cost, lowers the stock, records the order
//                                               (status 2 given for a game prop, else 1
//                                               waiting for review; number "EX<date><n>");
//                                               "geted_award" for game props (show type 1,
//                                               its "prop_config" added), "sharemsg" else
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/web_api.h"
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
constexpr const char kRecordKind[] = "exchangerecord";
constexpr int kShowGameProp = 1;
// Refusal codes of a redemption.
constexpr int kNoSuchPrize = 2;
constexpr int kOutOfStock = 3;
constexpr int kShortOfProps = 4;
// Most orders kept per user; the oldest go first.
constexpr Json::ArrayIndex kMaxOrders = 200;
// Processing states of a recorded order: a game prop is given at once, goods
// wait for their review.
constexpr int kOrderGiven = 2;
constexpr int kOrderWaiting = 1;
// The order history's pages: "pageno" from 1, at most kMaxPageSize orders.
constexpr int64_t kMaxPageSize = 100;
constexpr int64_t kDefaultPageSize = 100;
// The last page asked for: beyond the most orders kept (kMaxOrders) and the
// sample ones many times over, and small enough that its offset is exact.
constexpr int64_t kMaxPageNumber = 10000;
constexpr size_t kOrderTimeLength = 16;  // "YYYY-MM-DD HH:MM"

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

// "EX", the local date of the redemption and the user's running number.
std::string order_number(int64_t now, int64_t number) {
    const std::string date = WebState::time_text(now);  // "YYYY-MM-DD HH:MM:SS"
    char digits[32];
    std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(number % 100000));
    return "EX" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + digits;
}

// URL 26: the user's orders, newest first, then the sample orders; one page.
void order_history(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t page = 1;
    int64_t size = kDefaultPageSize;
    if (!read_number(request, "pageno", page) || page < 1) page = 1;
    if (!read_number(request, "pagesize", size) || size < 1) size = kDefaultPageSize;
    size = std::min(size, kMaxPageSize);
    if (page > kMaxPageNumber) {
        answer_json(response, refusal("参数错误"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [page, size](WebUserEdit& edit) {
        Json::Value all(Json::arrayValue);
        const Json::Value orders = edit.document(kOrdersKind);
        const Json::Value& recorded = orders.isObject() ? orders["resdata"] : Json::Value::nullSingleton();
        for (Json::ArrayIndex i = recorded.isArray() ? recorded.size() : 0; i > 0; --i) {
            const Json::Value& order = recorded[i - 1];
            if (!order.isObject()) continue;
            Json::Value row(Json::objectValue);
            row["create_time"] = WebState::time_text(member_number(order, "time")).substr(0, kOrderTimeLength);
            row["fund_name"] = order["name"].isString() ? order["name"].asString() : std::string();
            row["order_no"] = order["order_no"].isString() ? order["order_no"].asString() : std::string();
            row["status"] = Json::Int64(member_number(order, "status"));
            all.append(row);
        }
        const Json::Value sample = edit.document(kRecordKind);
        const Json::Value& listed = sample.isObject() && sample["resdata"].isObject() ? sample["resdata"]["list"]
                                                                                       : Json::Value::nullSingleton();
        for (Json::ArrayIndex i = 0; listed.isArray() && i < listed.size(); ++i) all.append(listed[i]);
        Json::Value data(Json::objectValue);
        data["list"] = Json::Value(Json::arrayValue);
        const int64_t first = (page - 1) * size;
        for (int64_t i = first; i < first + size && i < static_cast<int64_t>(all.size()); ++i) {
            data["list"].append(all[static_cast<Json::ArrayIndex>(i)]);
        }
        return success(data);
    }));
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
        std::vector<std::pair<int64_t, int64_t>> taken;
        for (Json::ArrayIndex i = 0; cost.isArray() && i < cost.size(); ++i) {
            const int64_t count = member_number(cost[i], "cnt");
            if (count < 0) return refusal_with(kNoSuchPrize, "没有这个奖品");
            taken.emplace_back(member_number(cost[i], "id"), -count);
        }
        if (!edit.add_props(taken)) return refusal_with(kShortOfProps, "道具不足");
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
        order["status"] = show_type == kShowGameProp ? kOrderGiven : kOrderWaiting;
        const int64_t number = member_number(orders, "count") + 1;
        orders["count"] = Json::Int64(number);
        order["order_no"] = order_number(now, number);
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
                if (count <= 0 || !edit.add_prop(prop, count)) continue;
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

// Rule 220003 type 1: an invited player's reward.
constexpr int64_t kInvitedProp = 220002;
constexpr int64_t kInviteRewardedProp = 220003;
constexpr int64_t kInviteRuleType = 1;
constexpr int64_t kSpecialTicketProp = 1061;
constexpr int64_t kInviteReward = 10;
constexpr int kFewInvitesCode = 18;
constexpr int kChangeValue = 1;

Json::Value prop_change(int64_t propid, int64_t from, int64_t to) {
    Json::Value c(Json::objectValue);
    c["propid"] = Json::Int64(propid);
    c["type"] = kChangeValue;
    c["startvalue"] = Json::Int64(from);
    c["endvalue"] = Json::Int64(to);
    return c;
}

Json::Value claim_invite_reward(WebUserEdit& edit) {
    Json::Value data(Json::objectValue);
    data["changes"] = Json::Value(Json::arrayValue);
    const int64_t invited = edit.prop(kInvitedProp);
    const int64_t rewarded = edit.prop(kInviteRewardedProp);
    if (rewarded >= invited) {
        data["code"] = kFewInvitesCode;
        return success(data);
    }
    data["code"] = 0;
    const int64_t tickets = edit.prop(kSpecialTicketProp);
    if (!edit.add_props({{kInviteRewardedProp, 1}, {kSpecialTicketProp, kInviteReward}})) {
        data["code"] = kFewInvitesCode;
        return success(data);
    }
    data["changes"].append(prop_change(kInviteRewardedProp, rewarded, rewarded + 1));
    data["changes"].append(prop_change(kSpecialTicketProp, tickets, tickets + kInviteReward));
    return success(data);
}

}  // namespace

bool answer_exchange_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                          httplib::Response& response) {
    if (propid != kInviteRewardedProp || type != kInviteRuleType) return false;
    answer_json(response, server.state().edit_user(request_user(request), claim_invite_reward));
    return true;
}

// The treasure-hunt handlers, defined at the end of this file.
void treasure_periods(WebServer& server, const httplib::Request& request, httplib::Response& response);
void treasure_stake(WebServer& server, const httplib::Request& request, httplib::Response& response);
void treasure_order(WebServer& server, const httplib::Request& request, httplib::Response& response);
void treasure_cancel(WebServer& server, const httplib::Request& request, httplib::Response& response);
void treasure_draw_records(WebServer& server, const httplib::Request& request, httplib::Response& response);
void treasure_loot_records(WebServer& server, const httplib::Request& request, httplib::Response& response);

const std::vector<WebRoute>& exchange_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kExchange, L::api, "/mobile/exchange.php",
         "withoutticket={WITHOUTTICKET}&onlyticket={ONLYTICKET}&userid={USERID}&session={SESSION}", A::sample,
         "exchange", nullptr},
        {web_api::kTreasurePeriods, L::api, "/mobile/duobao.php",
         "duobaoid={DUOBAOID}&ticketid={TICKETID}&userid={USERID}&session={SESSION}", A::handler, "", treasure_periods},
        {web_api::kTreasureStake, L::api, "/mobile/duobaobet.php",
         "duobaoid={DUOBAOID}&count={COUNT}&userid={USERID}&session={SESSION}", A::handler, "", treasure_stake},
        {web_api::kTreasureOrder, L::api, "/mobile/duobaoorder.php",
         "duobaoid={DUOBAOID}&count={COUNT}&userid={USERID}&session={SESSION}", A::handler, "", treasure_order},
        {web_api::kTreasureCancelOrder, L::api, "/mobile/duobaocancel.php",
         "duobaoid={DUOBAOID}&userid={USERID}&session={SESSION}", A::handler, "", treasure_cancel},
        {web_api::kExchangePrize, L::api, "/mobile/exchangeprize.php",
         "exchangeid={EXCHANGEID}&userid={USERID}&session={SESSION}", A::handler, "", prize_by_id},
        {web_api::kAddressQuery, L::api, "/mobile/selectaddress.php", "userid={USERID}&session={SESSION}", A::sample,
         "address", nullptr},
        {web_api::kAddressChange, L::api, "/mobile/changeaddress.php",
         "nickname={NICKNAME}&phone={PHONE}&address={ADDRESS}&userid={USERID}&session={SESSION}", A::handler, "",
         change_address},
        {web_api::kExchangeRedeem, L::api, "/mobile/exchangeredeem.php",
         "exchangeid={EXCHANGEID}&showtype={SHOWTYPE}&userid={USERID}&session={SESSION}", A::handler, "", redeem},
        // The order history: the user's orders, then sample orders of every processing state.
        {web_api::kExchangeRecord, L::api, "/mobile/exchangerecord.php",
         "pageno={PAGENO}&pagesize={PAGESIZE}&userid={USERID}&session={SESSION}", A::handler, "", order_history},
        {web_api::kTreasureRecord, L::api, "/mobile/duobaorecord.php",
         "exchangeid={EXCHANGEID}&cursor={CURSOR}&size={SIZE}&userid={USERID}&session={SESSION}", A::handler, "",
         treasure_draw_records},
        {web_api::kLootRecord, L::api, "/mobile/duobaoloot.php", "size={SIZE}&userid={USERID}&session={SESSION}",
         A::handler, "", treasure_loot_records},
        // The centre's customer button opens the customer-service page.
        {0, L::api, "/mobile/feedback.php", "", A::page, "", nullptr},
    };
    return routes;
}

// ---- treasure hunt -----------------------------------------------------------------------
//
// The document "treasure" (treasure.json) holds the periods every user sees:
//   "round_seconds", "draw_seconds": a lane's period runs round_seconds from
//     its start, is drawn draw_seconds after its end, and the lane's next
//     period starts then (tests shorten them with a document of their own);
//   "first_start": when the lanes' first periods start (default: the
//     server's start);
//   "winner": the winner ("win_user") of every drawn lane period;
//   "lanes": periods that follow each other from the server's start: the
//     keys of a period element (ticket, prize, costs, "puted_count" of the
//     other players) and an "id" below kLaneIds; the k-th period of a lane
//     (from 0) has the id id * kLaneIds + k + 1 and the number k + 1;
//   "fixed": period elements whose status the file gives (not started,
//     ended, drawn), times relative to the start.
// The list (104, "duobaoid" 0) gives the lane's current period and, once
// there is one, its previous, drawn period, then the fixed ones, of the
// special ticket when "ticketid" is 1061 and of the ordinary one otherwise
// (also for a literal "{TICKETID}"); any other "duobaoid" gives that period
// alone. The user's document "treasurestakes" keeps
//   {"puts": {"<period id>": stakes}, "orders": {"<lane id>": {"count", "times"}}}:
// a stake (105) on a running period takes count x "per_ticket" tickets of the
// period's ticket from the user's props, up to "per_max_count" stakes per
// period; a standing order (132, ordinary tickets only) covers the lane's
// "unstart_times" coming periods with count stakes each; 133 cancels it.
//
// The draw records of a prize (106, "exchangeid") list its lane periods made
// so far, newest first, then its fixed periods, from "cursor" on, at most
// "size" (up to kMaxRecordSize) of them, in "resdata"."lists" with the next
// cursor. The loot records (134) list the periods the user staked on, the
// latest end first, then the document's "history" (sample periods of the
// user's past, their own stakes as the file gives them), at most "size".

namespace {

constexpr const char* kTreasureKind = "treasure";
constexpr const char* kStakesKind = "treasurestakes";
constexpr int64_t kLaneIds = 100000;
constexpr int64_t kSpecialTicket = 1061;
constexpr int64_t kOrdinaryTicket = 1002;
constexpr int64_t kAllPeriods = 0;
constexpr int64_t kRunning = 1;
constexpr int64_t kEnded = -1;
constexpr int64_t kDrawn = -2;
constexpr int64_t kDefaultRoundSeconds = 180;
constexpr int64_t kDefaultDrawSeconds = 10;
// Most stakes one request (or one standing order) puts on a period.
constexpr int64_t kMaxStakeCount = 10000;

int64_t treasure_number(const Json::Value& object, const char* key, int64_t otherwise = 0) {
    if (!object.isObject() || !object.isMember(key)) return otherwise;
    const Json::Value& value = object[key];
    return value.isInt64() ? value.asInt64() : otherwise;
}

Json::Value treasure_success(const std::string& message, Json::Value resdata) {
    Json::Value reply(Json::objectValue);
    reply["rescode"] = 1;
    reply["resmsg"] = message;
    reply["resdata"] = std::move(resdata);
    return reply;
}

// The user's stakes on a period and standing order of a lane.
int64_t own_puts(const Json::Value& stakes, int64_t period_id) {
    return treasure_number(stakes.isObject() ? stakes["puts"] : Json::Value(), std::to_string(period_id).c_str());
}

const Json::Value* own_order(const Json::Value& stakes, int64_t lane_id) {
    if (!stakes.isObject() || !stakes["orders"].isObject()) return nullptr;
    const std::string key = std::to_string(lane_id);
    return stakes["orders"].isMember(key) ? &stakes["orders"][key] : nullptr;
}

// A period element as the user sees it: the own stakes, the standing order
// and the stakes of everybody added.
Json::Value with_user(Json::Value period, const Json::Value& stakes, int64_t lane_id) {
    const int64_t id = treasure_number(period, "id");
    const int64_t puts = own_puts(stakes, id);
    period["my_puted"]["puts"] = Json::Int64(puts);
    period["my_puted"]["tickets"] = Json::Int64(puts * treasure_number(period, "per_ticket"));
    period["puted_count"] = Json::Int64(treasure_number(period, "puted_count") + puts);
    const Json::Value* order = lane_id != 0 ? own_order(stakes, lane_id) : nullptr;
    period["order_times"] = Json::Int64(order != nullptr ? treasure_number(*order, "times") : 0);
    return period;
}

// The k-th period of a lane at time now.
Json::Value lane_period(const Json::Value& document, const Json::Value& lane, int64_t k, int64_t start, int64_t now) {
    const int64_t round = std::max<int64_t>(1, treasure_number(document, "round_seconds", kDefaultRoundSeconds));
    const int64_t draw = std::max<int64_t>(0, treasure_number(document, "draw_seconds", kDefaultDrawSeconds));
    Json::Value period = lane;
    const int64_t begins = start + k * (round + draw);
    const int64_t ends = begins + round;
    period["id"] = Json::Int64(treasure_number(lane, "id") * kLaneIds + k + 1);
    period["idx"] = Json::Int64(k + 1);
    period["start_time"] = Json::Int64(begins);
    period["end_time"] = Json::Int64(ends);
    if (now < begins) {
        period["status"] = 0;
    } else if (now < ends) {
        period["status"] = Json::Int64(kRunning);
    } else if (now < ends + draw) {
        period["status"] = Json::Int64(kEnded);
    } else {
        period["status"] = Json::Int64(kDrawn);
        period["win_user"] = document["winner"];
        period["winner_puted"]["puts"] = Json::Int64(treasure_number(lane, "winner_puts", 1));
        period["winner_puted"]["tickets"] =
            Json::Int64(treasure_number(lane, "winner_puts", 1) * treasure_number(lane, "per_ticket"));
    }
    return period;
}

// The index of a lane's current period at now.
int64_t current_round(const Json::Value& document, int64_t start, int64_t now) {
    const int64_t round = std::max<int64_t>(1, treasure_number(document, "round_seconds", kDefaultRoundSeconds));
    const int64_t draw = std::max<int64_t>(0, treasure_number(document, "draw_seconds", kDefaultDrawSeconds));
    return now <= start ? 0 : (now - start) / (round + draw);
}

bool of_ticket(const Json::Value& period, bool special) {
    return (treasure_number(period, "ticket_id") == kSpecialTicket) == special;
}

// The period of that id as the user sees it (its lane id in *lane_id, 0 for
// a fixed one); null when there is none.
Json::Value find_period(const Json::Value& document, const Json::Value& stakes, int64_t id, int64_t start,
                        int64_t now, int64_t* lane_id) {
    *lane_id = 0;
    for (const Json::Value& lane : document["lanes"]) {
        const int64_t lane_number = treasure_number(lane, "id");
        const int64_t k = id - lane_number * kLaneIds - 1;
        if (lane_number <= 0 || k < 0 || k >= kLaneIds - 1) continue;
        if (k > current_round(document, start, now)) return Json::Value();  // not made yet
        *lane_id = lane_number;
        return with_user(lane_period(document, lane, k, start, now), stakes, lane_number);
    }
    for (const Json::Value& period : document["fixed"]) {
        if (treasure_number(period, "id") == id) return with_user(period, stakes, 0);
    }
    return Json::Value();
}

// When the lanes' first periods started.
int64_t lanes_start(const Json::Value& document, const WebUserEdit& edit) {
    return treasure_number(document, "first_start", edit.start_time());
}

Json::Value treasure_document(WebUserEdit& edit) {
    Json::Value document = edit.document(kTreasureKind);
    if (!document.isObject()) return Json::Value();
    if (!document["lanes"].isArray()) document["lanes"] = Json::Value(Json::arrayValue);
    if (!document["fixed"].isArray()) document["fixed"] = Json::Value(Json::arrayValue);
    return document;
}

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Most entries one page of draw or loot records gives.
constexpr int64_t kMaxRecordSize = 50;
constexpr int64_t kDefaultRecordSize = 10;

int64_t record_size(const httplib::Request& request) {
    int64_t size = kDefaultRecordSize;
    if (!read_number(request, "size", size) || size < 1) size = kDefaultRecordSize;
    return std::min(size, kMaxRecordSize);
}

Json::Value record_page(const Json::Value& all, int64_t cursor, int64_t size) {
    Json::Value data(Json::objectValue);
    data["lists"] = Json::Value(Json::arrayValue);
    int64_t i = cursor;
    for (; i < cursor + size && i < static_cast<int64_t>(all.size()); ++i) {
        data["lists"].append(all[static_cast<Json::ArrayIndex>(i)]);
    }
    data["cursor"] = Json::Int64(i);
    return data;
}

}  // namespace

void treasure_draw_records(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t exchange = 0;
    if (!read_number(request, "exchangeid", exchange)) {
        answer_json(response, refusal("没有这个奖品"));
        return;
    }
    int64_t cursor = 0;
    if (!read_number(request, "cursor", cursor) || cursor < 0) cursor = 0;
    const int64_t size = record_size(request);
    const int64_t now = now_seconds();
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = treasure_document(edit);
        if (document.isNull()) return refusal("没有夺宝活动");
        const Json::Value stakes = edit.document(kStakesKind);
        const int64_t start = lanes_start(document, edit);
        Json::Value all(Json::arrayValue);
        for (const Json::Value& lane : document["lanes"]) {
            if (treasure_number(lane, "exchange_id") != exchange) continue;
            const int64_t lane_id = treasure_number(lane, "id");
            for (int64_t k = current_round(document, start, now); k >= 0 && all.size() < kMaxRecordSize + cursor; --k) {
                all.append(with_user(lane_period(document, lane, k, start, now), stakes, lane_id));
            }
        }
        for (const Json::Value& period : document["fixed"]) {
            if (treasure_number(period, "exchange_id") == exchange) all.append(with_user(period, stakes, 0));
        }
        return treasure_success("", record_page(all, cursor, size));
    }));
}

void treasure_loot_records(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const int64_t size = record_size(request);
    const int64_t now = now_seconds();
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = treasure_document(edit);
        if (document.isNull()) return refusal("没有夺宝活动");
        const Json::Value stakes = edit.document(kStakesKind);
        const int64_t start = lanes_start(document, edit);
        std::vector<Json::Value> staked;
        if (stakes.isObject() && stakes["puts"].isObject()) {
            for (const std::string& key : stakes["puts"].getMemberNames()) {
                int64_t id = 0;
                if (key.empty() || key.size() > kMaxNumberDigits ||
                    key.find_first_not_of("0123456789") != std::string::npos) {
                    continue;
                }
                id = std::stoll(key);
                int64_t lane_id = 0;
                Json::Value period = find_period(document, stakes, id, start, now, &lane_id);
                if (!period.isNull() && own_puts(stakes, id) > 0) staked.push_back(std::move(period));
            }
        }
        std::stable_sort(staked.begin(), staked.end(), [](const Json::Value& a, const Json::Value& b) {
            return treasure_number(a, "end_time") > treasure_number(b, "end_time");
        });
        Json::Value all(Json::arrayValue);
        for (Json::Value& period : staked) all.append(std::move(period));
        const Json::Value& history = document["history"];
        for (Json::ArrayIndex i = 0; history.isArray() && i < history.size(); ++i) all.append(history[i]);
        return treasure_success("", record_page(all, 0, size));
    }));
}

void treasure_periods(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = kAllPeriods;
    if (!read_number(request, "duobaoid", id)) id = kAllPeriods;
    int64_t ticket = 0;
    const bool special = read_number(request, "ticketid", ticket) && ticket == kSpecialTicket;
    const int64_t now = now_seconds();
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = treasure_document(edit);
        if (document.isNull()) return refusal("没有夺宝活动");
        const Json::Value stakes = edit.document(kStakesKind);
        Json::Value periods(Json::arrayValue);
        if (id != kAllPeriods) {
            int64_t lane_id = 0;
            const Json::Value period = find_period(document, stakes, id, lanes_start(document, edit), now, &lane_id);
            if (period.isNull()) return refusal("没有这一期");
            periods.append(period);
            return treasure_success("", periods);
        }
        const int64_t start = lanes_start(document, edit);
        const int64_t k = current_round(document, start, now);
        for (const Json::Value& lane : document["lanes"]) {
            if (!of_ticket(lane, special)) continue;
            const int64_t lane_id = treasure_number(lane, "id");
            periods.append(with_user(lane_period(document, lane, k, start, now), stakes, lane_id));
            if (k > 0) periods.append(with_user(lane_period(document, lane, k - 1, start, now), stakes, lane_id));
        }
        for (const Json::Value& period : document["fixed"]) {
            if (of_ticket(period, special)) periods.append(with_user(period, stakes, 0));
        }
        return treasure_success("", periods);
    });
    answer_json(response, reply);
}

void treasure_stake(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = 0;
    int64_t count = 0;
    if (!read_number(request, "duobaoid", id) || !read_number(request, "count", count) || count < 1 ||
        count > kMaxStakeCount) {
        answer_json(response, refusal("投注次数不对"));
        return;
    }
    const int64_t now = now_seconds();
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = treasure_document(edit);
        Json::Value stakes = edit.document(kStakesKind);
        int64_t lane_id = 0;
        const Json::Value period =
            document.isNull() ? Json::Value() : find_period(document, stakes, id, lanes_start(document, edit), now, &lane_id);
        if (period.isNull()) return refusal("没有这一期");
        if (treasure_number(period, "status") != kRunning) return refusal("本期不在投注时间");
        const int64_t puts = own_puts(stakes, id);
        if (puts < 0 || puts > treasure_number(period, "per_max_count") - count) return refusal("超过本期投注上限");
        const int64_t prop = treasure_number(period, "ticket_id") == kSpecialTicket ? kSpecialTicket : kOrdinaryTicket;
        int64_t cost = 0;
        const int64_t per_ticket = treasure_number(period, "per_ticket");
        if (per_ticket < 0 || __builtin_mul_overflow(count, per_ticket, &cost)) return refusal("没有这一期");
        if (edit.prop(prop) < cost || !edit.add_prop(prop, -cost)) return refusal("奖券不足");
        if (!stakes.isObject()) stakes = Json::Value(Json::objectValue);
        stakes["puts"][std::to_string(id)] = Json::Int64(puts + count);
        edit.edit(kStakesKind) = stakes;
        return treasure_success("投注成功", Json::Value(Json::arrayValue));
    });
    answer_json(response, reply);
}

void treasure_order(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = 0;
    int64_t count = 0;
    if (!read_number(request, "duobaoid", id) || !read_number(request, "count", count) || count < 1 ||
        count > kMaxStakeCount) {
        answer_json(response, refusal("投注次数不对"));
        return;
    }
    const int64_t now = now_seconds();
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value document = treasure_document(edit);
        Json::Value stakes = edit.document(kStakesKind);
        int64_t lane_id = 0;
        const Json::Value period =
            document.isNull() ? Json::Value() : find_period(document, stakes, id, lanes_start(document, edit), now, &lane_id);
        if (period.isNull() || lane_id == 0) return refusal("这一期不能包期");
        if (treasure_number(period, "ticket_id") == kSpecialTicket) return refusal("特殊奖券不能包期");
        if (own_order(stakes, lane_id) != nullptr) return refusal("包期已在进行");
        int64_t cost = 0;
        const int64_t per_ticket = treasure_number(period, "per_ticket");
        if (per_ticket < 0 || __builtin_mul_overflow(count, per_ticket, &cost)) return refusal("这一期不能包期");
        if (edit.prop(kOrdinaryTicket) < cost) return refusal("奖券不足");
        if (!stakes.isObject()) stakes = Json::Value(Json::objectValue);
        Json::Value& order = stakes["orders"][std::to_string(lane_id)];
        order["count"] = Json::Int64(count);
        order["times"] = Json::Int64(std::max<int64_t>(1, treasure_number(period, "unstart_times")));
        edit.edit(kStakesKind) = stakes;
        return treasure_success("包期成功", Json::Value(Json::arrayValue));
    });
    answer_json(response, reply);
}

void treasure_cancel(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t id = 0;
    if (!read_number(request, "duobaoid", id)) {
        answer_json(response, refusal("缺少期号"));
        return;
    }
    const Json::Value reply = server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        Json::Value stakes = edit.document(kStakesKind);
        const int64_t lane_id = id / kLaneIds;
        if (own_order(stakes, lane_id) == nullptr) return refusal("没有进行中的包期");
        stakes["orders"].removeMember(std::to_string(lane_id));
        edit.edit(kStakesKind) = stakes;
        return treasure_success("包期已取消", Json::Value(Json::arrayValue));
    });
    answer_json(response, reply);
}

}  // namespace devserver
