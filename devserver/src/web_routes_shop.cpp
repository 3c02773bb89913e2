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
//
// Payment (the products' prices and what paying gives are the sample
// document "payproducts"; orders are kept per user in "payorders"):
//   14  /mobile/payorder.php        handler     makes an order of a product
//   94  /mobile/payquery.php        handler     an order's status; paying credits it once
//   152 /mobile/ingotbuy.php        handler     buys a product with the user's ingots
//   93  /mobile/productalias.php    handler     a product by its alias
//
// Bank (the pocket is prop 1, the bank prop 8; the deposit limit is "size"
// of the user's document "bank", none without it):
//   12  /mobile/bankquery.php       handler     both balances and the limit
//   47  /mobile/bankaccess.php      handler     moves gold within balance and limit
//
// Month cards (card N runs while group prop N + 100000 has value 1; its
// award of the day is taken while N + 110000 has value 1 and its end time,
// the next local midnight after the claim, lies ahead):
//   126 /mobile/monthcardaward.php  handler     the day's award of a running card, once a day
//
// Bankrupt relief (the offers the sample game's script makes are the sample
// document "fightfail": key, cost in ingots, gold; the keys a user bought
// are kept in "fightfailbought"):
//   144 /mobile/fightfail.php       handler     sells an offer's gold for its ingots, once per key
//
// Discount luck bag (the day of the last claim is the user's document
// "luckbag"; a claim also marks the bag taken in the user's copies of the
// discount catalogue and the draw state, which 123 and 154 then answer):
//   124 /mobile/luckbag.php         handler     the day's bag, once a day
#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "core/web_api.h"
#include "round_tally.h"
#include "sample_store.h"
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
        if (count <= 0 || price < 0) return refusal("没有这个商品");
        const bool ingot_price = (*item)["pay_type"].isIntegral() && (*item)["pay_type"].asInt() == kPayTypeIngot;
        if (ingot_price && edit.prop(kIngotProp) < price) return refusal_with(kRescodeShortOfIngots, "元宝不足");
        if (!edit.add_props({{kIngotProp, ingot_price ? -price : 0}, {prop, count}})) return refusal("没有这个商品");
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

// ---- payment ------------------------------------------------------------------

constexpr const char kPayProductsKind[] = "payproducts";
constexpr const char kPayOrdersKind[] = "payorders";
constexpr int64_t kGoldPropId = 1;
constexpr int64_t kIngotPropId = 2;
constexpr int64_t kIngotsPerYuan = 10;
// Refusal code of a purchase the user's ingots do not cover.
constexpr int kShortOfIngots = 2;
// Most products one purchase with ingots buys.
constexpr int64_t kMaxBuyCount = 100;
// Most orders kept per user; the oldest go first.
constexpr Json::ArrayIndex kMaxOrders = 200;
// The money an order may ask when the product table has no prices.
constexpr int64_t kDefaultMaxOrderMoney = 648;

Json::Value success(Json::Value data) {
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    out["resdata"] = std::move(data);
    return out;
}

// The sample product whose key member has that text; null when none.
Json::Value find_product(const WebUserEdit& edit, const char* key, const std::string& value) {
    const Json::Value products = edit.document(kPayProductsKind)["products"];
    if (!products.isArray()) return Json::Value();
    for (const Json::Value& p : products) {
        if (p.isObject() && p[key].isString() && p[key].asString() == value) return p;
    }
    return Json::Value();
}

int64_t member_number(const Json::Value& object, const char* key) {
    return object.isObject() && object[key].isIntegral() ? object[key].asInt64() : 0;
}

// The reward list of what a product gives, as the reward popup reads it.
Json::Value award_of(int64_t gold, int64_t ingots) {
    Json::Value award(Json::objectValue);
    award["prop_award"] = Json::Value(Json::arrayValue);
    for (const auto& [id, count] : {std::pair<int64_t, int64_t>{kGoldPropId, gold}, {kIngotPropId, ingots}}) {
        if (count <= 0) continue;
        Json::Value entry(Json::objectValue);
        entry["id"] = Json::Int64(id);
        entry["cnt"] = Json::Int64(count);
        award["prop_award"].append(entry);
    }
    return award;
}

// Adds a reward entry to a reward list, to the entry of the same prop when
// there is one (the reward popup shows one count per prop).
void add_award(Json::Value& award, const Json::Value& entry) {
    const int64_t id = member_number(entry, "id");
    const int64_t count = member_number(entry, "cnt");
    for (Json::Value& kept : award["prop_award"]) {
        if (member_number(kept, "id") != id) continue;
        kept["cnt"] = Json::Int64(member_number(kept, "cnt") + count);
        return;
    }
    award["prop_award"].append(entry);
}

// A running month card is the prop kCardRunningBase + its right (1007 to
// 1010), its end time when it stops; the card's claim of the day is the
// prop kCardClaimedBase + the right.
constexpr int64_t kCardRunningBase = 100000;
constexpr int64_t kCardClaimedBase = 110000;
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
// Most days one month-card purchase runs, and most of one prop a pack gives.
constexpr int64_t kMaxCardDays = 3660;
constexpr int64_t kMaxPackCount = 1000000;

// What a product gives beyond gold and ingots, once paid: a month card
// ("card": its right, "days" it runs, added to what is left of a running
// card), a pack's props ("props": [{"id", "cnt"}], each in award's list) and
// its timed rights ("status": [{"id", "cnt": seconds}], added to what is
// left of a running one). False, changing nothing, when the record cannot
// be given.
bool deliver_goods(WebUserEdit& edit, const Json::Value& product, int64_t now, Json::Value& award) {
    const int64_t card = member_number(product, "card");
    const int64_t days = member_number(product, "days");
    const Json::Value& props = product["props"];
    const Json::Value& status = product["status"];
    if (card < 0 || days < 0 || days > kMaxCardDays || (!props.isNull() && !props.isArray()) ||
        (!status.isNull() && !status.isArray())) {
        return false;
    }
    std::vector<std::pair<int64_t, int64_t>> rights;
    if (card > 0 && days > 0) rights.emplace_back(kCardRunningBase + card, days * kSecondsPerDay);
    if (status.isArray()) {
        for (const Json::Value& entry : status) {
            const int64_t id = member_number(entry, "id");
            const int64_t seconds = member_number(entry, "cnt");
            if (id <= kIngotPropId || seconds <= 0 || seconds > kMaxCardDays * kSecondsPerDay) return false;
            rights.emplace_back(id, seconds);
        }
    }
    std::vector<std::pair<int64_t, int64_t>> deltas;
    if (props.isArray()) {
        for (const Json::Value& entry : props) {
            const int64_t id = member_number(entry, "id");
            const int64_t count = member_number(entry, "cnt");
            if (id <= kIngotPropId || count <= 0 || count > kMaxPackCount) return false;
            deltas.emplace_back(id, count);
        }
    }
    if (!edit.add_props(deltas)) return false;
    for (const auto& [id, count] : deltas) {
        Json::Value entry(Json::objectValue);
        entry["id"] = Json::Int64(id);
        entry["cnt"] = Json::Int64(count);
        add_award(award, entry);
    }
    for (const auto& [id, seconds] : rights) {
        const int64_t end = edit.prop(id) == 1 ? edit.prop_end(id) : 0;
        edit.set_prop(id, 1);
        edit.set_prop_end(id, std::max(end, now) + seconds);
    }
    return true;
}

// The highest price of the sample products; kDefaultMaxOrderMoney without any.
int64_t highest_price(const WebUserEdit& edit) {
    const Json::Value products = edit.document(kPayProductsKind)["products"];
    int64_t highest = 0;
    if (products.isArray()) {
        for (const Json::Value& p : products) highest = std::max(highest, member_number(p, "price"));
    }
    return highest > 0 ? highest : kDefaultMaxOrderMoney;
}

// URL 14: a new order of the product (by alias) at the price asked.
void create_pay_order(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t money = 0;
    int64_t fund_type = 0;
    const std::string product = request.get_param_value("product");
    if (!read_number(request, "money", money) || money <= 0 || product.empty()) {
        answer_json(response, refusal("订单参数错误"));
        return;
    }
    read_number(request, "fundtype", fund_type);
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        // An order asks at most the highest price of the product table, so
        // that what paying it gives stays within range.
        if (money > highest_price(edit)) return refusal("订单参数错误");
        // A product that delivers an activity's goods is sold only while the
        // user may have them (a full bank, a draw of the day).
        const Json::Value product_record = find_product(edit, "iid", product);
        Json::Value unused;
        std::string refused;
        if (!product_record.isNull() &&
            !deliver_activity_product(edit, edit.document(kPayProductsKind)["products"], product_record, false, unused,
                                      refused)) {
            return refusal(refused.c_str());
        }
        Json::Value& orders = edit.edit(kPayOrdersKind);
        if (!orders.isObject()) orders = Json::Value(Json::objectValue);
        const int64_t serial = member_number(orders, "next") + 1;
        orders["next"] = Json::Int64(serial);
        const std::string number = "P" + std::to_string(edit.user()) + "-" + std::to_string(serial);
        Json::Value order(Json::objectValue);
        order["orderno"] = number;
        order["product"] = product;
        order["money"] = Json::Int64(money);
        order["fundtype"] = Json::Int64(fund_type);
        order["paid"] = false;
        Json::Value& list = orders["orders"];
        if (!list.isArray()) list = Json::Value(Json::arrayValue);
        if (list.size() >= kMaxOrders) {
            Json::Value dropped;
            list.removeIndex(0, &dropped);
        }
        list.append(order);
        return success(Json::Value(number));
    }));
}

// URL 94: the order's status; the first query of a paid order credits what
// its product gives (a product marked "unpaid" never gets paid).
void query_pay_order(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string number = request.get_param_value("orderno");
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        Json::Value& orders = edit.edit(kPayOrdersKind);
        if (!orders.isObject() || !orders["orders"].isArray()) return refusal("订单不存在");
        for (Json::Value& order : orders["orders"]) {
            if (order["orderno"].asString() != number) continue;
            const Json::Value product = find_product(edit, "iid", order["product"].asString());
            Json::Value data(Json::objectValue);
            data["orderno"] = number;
            if (product["unpaid"].asBool()) {
                data["status"] = 0;
                return success(data);
            }
            data["status"] = 1;
            const int64_t gold = member_number(product, "gold");
            int64_t ingots = member_number(product, "ingot");
            const int64_t money = member_number(order, "money");
            if (product.isNull() && member_number(order, "fundtype") == 2) {
                if (money <= 0 || money > highest_price(edit)) return refusal("订单不存在");
                ingots = money * kIngotsPerYuan;
            }
            if (gold < 0 || ingots < 0) return refusal("订单不存在");
            Json::Value award = award_of(gold, ingots);
            if (!order["paid"].asBool()) {
                if (!edit.add_props({{kGoldPropId, gold}, {kIngotPropId, ingots}})) return refusal("订单不存在");
                order["paid"] = true;
                // What the product delivers beyond gold and ingots; the
                // order was made while the user could have it, and what
                // changed since (the bank emptied by another purchase) is
                // the user's loss, as a real server would keep the money.
                std::string refused;
                Json::Value more(Json::objectValue);
                if (deliver_activity_product(edit, edit.document(kPayProductsKind)["products"], product, true, more,
                                             refused)) {
                    for (const Json::Value& entry : more["prop_award"]) add_award(award, entry);
                }
                deliver_goods(edit, product, edit.now(), award);
                order["award"] = award;
            } else if (order["award"].isObject()) {
                award = order["award"];
            }
            data["geted_award"] = award;
            return success(data);
        }
        return refusal("订单不存在");
    }));
}

// URL 152: buys a product (by id) with the user's ingots, price x 10 each.
void buy_with_ingots(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.get_param_value("id");
    int64_t count = 1;
    if (request.has_param("num") && (!read_number(request, "num", count) || count < 1 || count > kMaxBuyCount)) {
        answer_json(response, refusal("购买数量错误"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value product = find_product(edit, "id", id);
        if (product.isNull()) return refusal("该商品不存在");
        // The product's numbers come from the sample file: each is checked
        // before it is multiplied.
        int64_t cost = 0, gold = 0, ingots = 0;
        const int64_t price = member_number(product, "price");
        if (price < 0 || member_number(product, "gold") < 0 || member_number(product, "ingot") < 0 ||
            __builtin_mul_overflow(price, kIngotsPerYuan * count, &cost) ||
            __builtin_mul_overflow(member_number(product, "gold"), count, &gold) ||
            __builtin_mul_overflow(member_number(product, "ingot"), count, &ingots)) {
            return refusal("该商品不存在");
        }
        if (edit.prop(kIngotPropId) < cost) {
            Json::Value out = refusal("元宝不足");
            out["rescode"] = kShortOfIngots;
            return out;
        }
        // A product that delivers an activity's goods: one at a time, and
        // only while the user may have them.
        const Json::Value products = edit.document(kPayProductsKind)["products"];
        Json::Value more(Json::objectValue);
        std::string refused;
        if (product.isMember("delivers") &&
            (count != 1 || !deliver_activity_product(edit, products, product, false, more, refused))) {
            return refusal(refused.empty() ? "购买数量错误" : refused.c_str());
        }
        if (!edit.add_props({{kIngotPropId, -cost}, {kIngotPropId, ingots}, {kGoldPropId, gold}})) {
            return refusal("该商品不存在");
        }
        Json::Value award = award_of(gold, ingots);
        if (deliver_activity_product(edit, products, product, true, more, refused)) {
            for (const Json::Value& entry : more["prop_award"]) add_award(award, entry);
        }
        for (int64_t i = 0; i < count; ++i) deliver_goods(edit, product, edit.now(), award);
        Json::Value data(Json::objectValue);
        data["geted_award"] = award;
        return success(data);
    }));
}

// URL 93: the product record of an alias.
void product_by_alias(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string alias = request.get_param_value("alias");
    answer_json(response, server.state().edit_user(request_user(request), [&](WebUserEdit& edit) {
        const Json::Value product = find_product(edit, "iid", alias);
        if (product.isNull() || !product["id"].isString()) return refusal("商品不存在");
        Json::Value data(Json::objectValue);
        data["product_id"] = Json::Int64(product_id_number(product["id"].asString()));
        data["product_name"] = product["name"];
        data["product_desc"] = product["desc"];
        data["product_price"] = Json::Int64(member_number(product, "price"));
        data["product_type"] = Json::Int64(member_number(product, "type"));
        return success(data);
    }));
}

// ---- bank ---------------------------------------------------------------------

constexpr const char kBankKind[] = "bank";
constexpr int64_t kBankPropId = 8;
constexpr int64_t kMoveOut = 1;
constexpr int64_t kMoveIn = 0;

// The user's deposit limit; 0 for none.
int64_t deposit_limit(const WebUserEdit& edit) { return member_number(edit.document(kBankKind), "size"); }

// URL 12: the pocket ("bodygold"), the bank ("gold") and the limit ("size").
void query_bank(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    answer_json(response, server.state().edit_user(request_user(request), [](WebUserEdit& edit) {
        Json::Value data(Json::objectValue);
        data["bodygold"] = Json::Int64(edit.prop(kGoldPropId));
        data["gold"] = Json::Int64(edit.prop(kBankPropId));
        const int64_t limit = deposit_limit(edit);
        if (limit > 0) data["size"] = Json::Int64(limit);
        return success(data);
    }));
}

// URL 47: moves "opgold" out of the bank (optype 1) or into it (optype 0).
void access_bank(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t amount = 0;
    int64_t type = -1;
    if (!read_number(request, "opgold", amount) || amount <= 0 || !read_number(request, "optype", type) ||
        (type != kMoveOut && type != kMoveIn)) {
        answer_json(response, refusal("参数错误"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [amount, type](WebUserEdit& edit) {
        const int64_t pocket = edit.prop(kGoldPropId);
        const int64_t bank = edit.prop(kBankPropId);
        if (type == kMoveOut) {
            if (amount > bank || !edit.add_props({{kBankPropId, -amount}, {kGoldPropId, amount}})) {
                return refusal("银行金币不足");
            }
            Json::Value out = success(Json::Value(Json::objectValue));
            out["resmsg"] = "取出成功";
            return out;
        }
        if (amount > pocket) return refusal("携带金币不足");
        const int64_t limit = deposit_limit(edit);
        if (limit > 0 && (bank < 0 || amount > limit - bank)) return refusal("超出存款上限");
        if (!edit.add_props({{kGoldPropId, -amount}, {kBankPropId, amount}})) return refusal("超出存款上限");
        Json::Value out = success(Json::Value(Json::objectValue));
        out["resmsg"] = "存入成功";
        return out;
    }));
}

// ---- month cards ----------------------------------------------------------------

constexpr int64_t kFirstCard = 1007;
constexpr int64_t kLastCard = 1010;
// A card's gold of the day when no sample product names it.
constexpr int64_t kCardDailyGold = 2000;
constexpr int kRescodeClaimed = 2;

// The gold of the day of a card: the "daily_gold" of the product that runs
// it, as its texts promise.
int64_t card_daily_gold(const WebUserEdit& edit, int64_t card) {
    const Json::Value products = edit.document(kPayProductsKind)["products"];
    if (products.isArray()) {
        for (const Json::Value& p : products) {
            const int64_t daily = member_number(p, "daily_gold");
            if (member_number(p, "card") == card && daily > 0) return daily;
        }
    }
    return kCardDailyGold;
}

// URL 126: the day's award of a running card ("foundid" 1007 to 1010).
void claim_month_card(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t card = 0;
    if (!read_number(request, "foundid", card) || card < kFirstCard || card > kLastCard) {
        answer_json(response, refusal("没有这张月卡"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [card](WebUserEdit& edit) {
        if (edit.prop(kCardRunningBase + card) != 1) return refusal("月卡未开通");
        // The day's claim lasts until the sample clock's next midnight (a
        // claim without an end time lasts).
        const int64_t now = edit.now();
        const int64_t claimed_until = edit.prop_end(kCardClaimedBase + card);
        if (edit.prop(kCardClaimedBase + card) == 1 && (claimed_until == 0 || now < claimed_until)) {
            return refusal_with(kRescodeClaimed, "今日已领取");
        }
        // A card whose end time has passed runs no more.
        const int64_t card_end = edit.prop_end(kCardRunningBase + card);
        if (card_end != 0 && card_end <= now) return refusal("月卡未开通");
        const int64_t gold = card_daily_gold(edit, card);
        if (!edit.add_prop(kGoldPropId, gold)) return refusal_with(kRescodeClaimed, "今日已领取");
        edit.set_prop(kCardClaimedBase + card, 1);
        edit.set_prop_end(kCardClaimedBase + card, SampleStore::next_midnight(now));
        Json::Value data(Json::objectValue);
        data["geted_award"] = award_of(gold, 0);
        Json::Value out = success(data);
        out["resmsg"] = "领取成功";
        return out;
    }));
}

// ---- bankrupt relief --------------------------------------------------------------

constexpr const char kReliefKind[] = "fightfail";
constexpr const char kReliefBoughtKind[] = "fightfailbought";
// Longest offer key taken.
constexpr size_t kMaxReliefKey = 64;
constexpr int kRescodeReliefBought = 3;

// URL 144: the offer of "awardkey" once per user: its cost from the user's
// ingots (refused while they fall short), its gold added.
void buy_relief(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string key = request.get_param_value("awardkey");
    if (key.empty() || key.size() > kMaxReliefKey) {
        answer_json(response, refusal("没有这个礼包"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [&key](WebUserEdit& edit) {
        const Json::Value offers = edit.document(kReliefKind)["offers"];
        Json::Value offer;
        if (offers.isArray()) {
            for (const Json::Value& entry : offers) {
                if (entry.isObject() && entry["id"].isString() && entry["id"].asString() == key) offer = entry;
            }
        }
        if (offer.isNull()) return refusal("没有这个礼包");
        Json::Value& bought = edit.edit(kReliefBoughtKind);
        if (!bought.isObject()) bought = Json::Value(Json::objectValue);
        if (bought[key].asBool()) return refusal_with(kRescodeReliefBought, "已经购买过了");
        const int64_t cost = member_number(offer, "cost");
        const int64_t gold = member_number(offer, "gold");
        if (cost < 0 || gold < 0) return refusal("没有这个礼包");
        if (edit.prop(kIngotPropId) < cost || !edit.add_props({{kIngotPropId, -cost}, {kGoldPropId, gold}})) {
            return refusal_with(kShortOfIngots, "元宝不足");
        }
        bought[key] = true;
        return success(award_of(gold, 0));
    }));
}

// ---- discount luck bag ------------------------------------------------------------

constexpr const char kLuckBagKind[] = "luckbag";
constexpr const char kDiscountKind[] = "discount";
constexpr const char kDiscountDrawKind[] = "discountdraw";
constexpr int64_t kLuckBagGold = 8888;
constexpr int kRescodeBagTaken = 2;

// URL 124: the day's luck bag ("id", any), one claim per user and day of
// the sample clock.
void claim_luck_bag(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    answer_json(response, server.state().edit_user(request_user(request), [](WebUserEdit& edit) {
        const int64_t today = edit.today();
        Json::Value& bag = edit.edit(kLuckBagKind);
        if (!bag.isObject()) bag = Json::Value(Json::objectValue);
        if (member_number(bag, "day") == today || !edit.add_prop(kGoldPropId, kLuckBagGold)) {
            return refusal_with(kRescodeBagTaken, "今日福袋已领取");
        }
        bag["day"] = Json::Int64(today);
        for (const char* kind : {kDiscountKind, kDiscountDrawKind}) {
            Json::Value& document = edit.edit(kind);
            if (!document.isObject() || !document["resdata"].isObject()) continue;
            if (std::string(kind) == kDiscountKind) {
                document["resdata"]["can_draw"] = false;
            } else {
                document["resdata"]["is_limit"] = true;
            }
        }
        Json::Value data(Json::objectValue);
        data["reward"] = award_of(kLuckBagGold, 0);
        Json::Value out = success(data);
        out["resmsg"] = "领取成功";
        return out;
    }));
}

}  // namespace

const std::vector<WebRoute>& shop_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kDiscount, L::api, "/mobile/discount.php", "userid={USERID}&session={SESSION}", A::sample, "discount",
         nullptr},
        {web_api::kDiscountInfo, L::api, "/mobile/discountinfo.php", "ids={IDS}&userid={USERID}&session={SESSION}",
         A::sample, "discountinfo", nullptr},
        {web_api::kDiscountDraw, L::api, "/mobile/discountdraw.php", "id={ID}&userid={USERID}&session={SESSION}",
         A::sample, "discountdraw", nullptr},
        {web_api::kPropShop, L::api, "/mobile/propshop.php", "shopid={SHOPID}&userid={USERID}&session={SESSION}",
         A::handler, "", buy_prop},
        // payment
        {web_api::kPayOrder, L::api, "/mobile/payorder.php",
         "money={MONEY}&paytype={PAYTYPE}&fundtype={FUNDTYPE}&location={LOCATION}&product={PRODUCT}&paychannel={PAYCHANNEL}&userid={USERID}&session={SESSION}",
         A::handler, "", create_pay_order},
        {web_api::kPayQuery, L::api, "/mobile/payquery.php", "orderno={ORDERNO}&userid={USERID}&session={SESSION}",
         A::handler, "", query_pay_order},
        {web_api::kIngotBuy, L::api, "/mobile/ingotbuy.php", "id={ID}&num={NUM}&userid={USERID}&session={SESSION}",
         A::handler, "", buy_with_ingots},
        {web_api::kProductAlias, L::api, "/mobile/productalias.php", "alias={ALIAS}&userid={USERID}&session={SESSION}",
         A::handler, "", product_by_alias},
        // bank
        {web_api::kBankQuery, L::api, "/mobile/bankquery.php", "userid={USERID}&session={SESSION}", A::handler, "",
         query_bank},
        {web_api::kBankAccess, L::api, "/mobile/bankaccess.php",
         "opgold={OPGOLD}&optype={OPTYPE}&userid={USERID}&session={SESSION}", A::handler, "", access_bank},
        // month cards
        {web_api::kMonthCardAward, L::api, "/mobile/monthcardaward.php",
         "foundid={FOUNDID}&userid={USERID}&session={SESSION}", A::handler, "", claim_month_card},
        // bankrupt relief
        {web_api::kReliefBuy, L::api, "/mobile/fightfail.php", "awardkey={AWARDKEY}&userid={USERID}&session={SESSION}",
         A::handler, "", buy_relief},
        // discount luck bag
        {web_api::kLuckBag, L::api, "/mobile/luckbag.php", "id={ID}&userid={USERID}&session={SESSION}", A::handler, "",
         claim_luck_bag},
    };
    return routes;
}

}  // namespace devserver
