// The bundled web server's sample offers deliver what they sell, as the
// hall reads the replies, and the user's next requests read the change:
// the fortune draw's day's purchase (product 3087, both draws), a piggy
// bank's tier (both banks), the growth fund's level claim, the month card's
// award of the day, and the exchange items that the vouchers buy.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "round_tally.h"
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

constexpr uint32_t kDemo1 = 10001;  // userprops_10001.json: 250000 gold, 60 ingots, a full bank of 5000
constexpr int64_t kGold = 1;
constexpr int64_t kIngots = 2;

class OfferRoutes : public WebServerTest {
protected:
    int64_t now() const { return static_cast<int64_t>(std::time(nullptr)); }
    // A prop's end time in the user's props reply; -1 when it has none.
    int64_t prop_end(uint32_t user, int64_t id) {
        const Json::Value props = get("/mobile/userprops.php?userid=" + std::to_string(user));
        for (const Json::Value& p : props["resdata"]["lists"]) {
            if (p["propid"].asInt64() == id) return p["endtime"].asInt64();
        }
        return -1;
    }
    void set_prop(uint32_t user, int64_t id, int64_t value, int64_t end = -1) {
        server_->state().edit_user(user, [&](devserver::WebUserEdit& edit) {
            edit.set_prop(id, value);
            if (end >= 0) edit.set_prop_end(id, end);
            return Json::Value();
        });
    }
    // The count of a prop in a reply's reward list; 0 when it is not there.
    static int64_t awarded(const Json::Value& reply, int64_t id) {
        int64_t sum = 0;
        for (const Json::Value& entry : reply["resdata"]["geted_award"]["prop_award"]) {
            if (entry["id"].asInt64() == id) sum += entry["cnt"].asInt64();
        }
        return sum;
    }
    Json::Value buy_with_ingots(const std::string& id) {
        return get("/mobile/ingotbuy.php?id=" + id + "&num=1&userid=" + std::to_string(kDemo1));
    }
    // A money order of the product (by alias) made and answered paid.
    Json::Value pay(const std::string& alias, int money) {
        const Json::Value order = get("/mobile/payorder.php?money=" + std::to_string(money) +
                                      "&paytype=3002&fundtype=3&location=0&product=" + alias +
                                      "&paychannel=0&userid=" + std::to_string(kDemo1));
        if (order["rescode"].asInt() != 1) return order;
        return get("/mobile/payquery.php?orderno=" + order["resdata"].asString() + "&userid=" + std::to_string(kDemo1));
    }
};

// The day's fortune: bought after the day's draw of either draw, it pays the
// level's prize and marks the day's purchase until midnight; without a draw,
// or a second time, it is refused and takes nothing.
TEST_F(OfferRoutes, TheDaysFortunePaysTheDrawsPrizeOnce) {
    struct row {
        const char* name;
        bool group_props;  // the group-prop draw, bought with ingots; else the older one, paid with money
        int draws;         // draws before the purchase: the levels go 1, 2, 3 in turn
        int64_t prize;
    };
    const row rows[] = {
        {"group-prop draw, low", true, 1, 2500},   {"group-prop draw, middle", true, 2, 5000},
        {"group-prop draw, high", true, 3, 10000}, {"older draw, high", false, 1, 10000},
        {"older draw, middle", false, 2, 5000},    {"older draw, low", false, 3, 2500},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        server_->reset_state();
        auto buy = [&] { return r.group_props ? buy_with_ingots("3087") : pay("oracle_1", 1); };
        const Json::Value undrawn = buy();
        EXPECT_NE(undrawn["rescode"].asInt(), 1);
        EXPECT_EQ(undrawn["resmsg"].asString(), "未求签，购买失败，请登陆后重试！");
        EXPECT_EQ(prop(kDemo1, kIngots), 60);

        for (int i = 0; i < r.draws; ++i) {
            const std::string draw = r.group_props
                                         ? "/mobile/rule.php?propid=220030&type=2&param3=0&param4=0&target=0&userid=10001"
                                         : "/mobile/oracle.php?userid=10001";
            ASSERT_EQ(get(draw)["rescode"].asInt(), 1);
        }
        const int64_t gold = prop(kDemo1, kGold);
        const Json::Value bought = buy();
        ASSERT_EQ(bought["rescode"].asInt(), 1) << bought["resmsg"].asString();
        EXPECT_EQ(awarded(bought, kGold), r.prize);
        EXPECT_EQ(prop(kDemo1, kGold), gold + r.prize);
        EXPECT_EQ(prop(kDemo1, kIngots), r.group_props ? 50 : 60);  // 1 yuan: 10 ingots
        const int64_t midnight = devserver::next_local_midnight(now());
        if (r.group_props) {
            // 220030 runs (the prize shows), 220032 counts the purchase.
            EXPECT_EQ(prop(kDemo1, 220030), 1);
            EXPECT_EQ(prop_end(kDemo1, 220030), midnight);
            EXPECT_EQ(prop(kDemo1, 220032), 1);
        } else {
            // 101028 runs with the level's status: 101029 high, 101030 middle, 101031 low.
            EXPECT_EQ(prop_end(kDemo1, 101028), midnight);
            EXPECT_EQ(prop_end(kDemo1, 101028 + r.draws), midnight);
            EXPECT_EQ(prop(kDemo1, 1060), 1);
        }
        const Json::Value again = buy();
        EXPECT_NE(again["rescode"].asInt(), 1);
        EXPECT_EQ(again["resmsg"].asString(), "今日已购买，请明日再来！");
        EXPECT_EQ(prop(kDemo1, kGold), gold + r.prize);
    }
}

// The group-prop bank: buying the tier of a full bank pays its gold out,
// empties it and moves to the next tier, which the bank's rule (220020
// type 1) then answers; the emptied bank is not sold again.
TEST_F(OfferRoutes, BuyingTheBanksTierPaysItOutAndEmptiesIt) {
    const int64_t gold = prop(kDemo1, kGold);
    const Json::Value bought = buy_with_ingots("5106");
    ASSERT_EQ(bought["rescode"].asInt(), 1) << bought["resmsg"].asString();
    EXPECT_EQ(awarded(bought, kGold), 5000);
    EXPECT_EQ(prop(kDemo1, kGold), gold + 5000);
    EXPECT_EQ(prop(kDemo1, kIngots), 0);

    const Json::Value state =
        get("/mobile/rule.php?propid=220020&type=1&param3=0&param4=0&target=0&userid=10001")["resdata"]["changes"];
    std::map<int64_t, int64_t> shown;
    for (const Json::Value& c : state) shown[c["propid"].asInt64()] = c["endvalue"].asInt64();
    EXPECT_EQ(shown[220023], 0);      // emptied
    EXPECT_EQ(shown[220022], 1);      // one tier bought
    EXPECT_EQ(shown[220024], 12000);  // the next tier's capacity
    EXPECT_EQ(shown[220025], 5112);   // and product

    set_prop(kDemo1, kIngots, 1000);
    for (const char* tier : {"5106", "5112"}) {
        SCOPED_TRACE(tier);
        const Json::Value refused = buy_with_ingots(tier);
        EXPECT_NE(refused["rescode"].asInt(), 1);
        EXPECT_EQ(refused["resmsg"].asString(), "条件不足,购买失败");
    }
    EXPECT_EQ(prop(kDemo1, kIngots), 1000);
    // Full again, the next tier sells; after the last tier the bank is sold out.
    for (const auto& [tier, capacity] : std::vector<std::pair<const char*, int64_t>>{
             {"5112", 12000}, {"5130", 30000}, {"5168", 68000}, {"5228", 128000}}) {
        SCOPED_TRACE(tier);
        set_prop(kDemo1, 220023, capacity);
        set_prop(kDemo1, kIngots, 2000);
        EXPECT_EQ(awarded(buy_with_ingots(tier), kGold), capacity);
        EXPECT_EQ(prop(kDemo1, 220023), 0);
    }
    EXPECT_EQ(prop(kDemo1, 220022), 5);
}

// The older bank (the money-box record, 143): paying for its product pays
// the bank out; the record then offers nothing more this period.
TEST_F(OfferRoutes, PayingForTheOlderBankPaysItOut) {
    const Json::Value before = get("/mobile/moneybox.php?userid=10001")["resdata"];
    ASSERT_EQ(before["openProductid"].asInt(), 5101);
    const int64_t full = before["now"].asInt64();
    ASSERT_EQ(full, before["max"].asInt64());
    const int64_t gold = prop(kDemo1, kGold);
    const Json::Value paid = pay("moneybox_1", 1);
    ASSERT_EQ(paid["resdata"]["status"].asInt(), 1);
    EXPECT_EQ(awarded(paid, kGold), full);
    EXPECT_EQ(prop(kDemo1, kGold), gold + full);
    const Json::Value after = get("/mobile/moneybox.php?userid=10001")["resdata"];
    EXPECT_EQ(after["now"].asInt(), 0);
    EXPECT_EQ(after["openProductid"].asInt(), 0);
    // No order for an emptied bank.
    EXPECT_NE(get("/mobile/payorder.php?money=1&paytype=3002&fundtype=3&location=0&product=moneybox_1&paychannel=0"
                  "&userid=10001")["rescode"]
                  .asInt(),
              1);
}

// The growth fund's level claim grants the awards of the levels it claims,
// as the period's award table of the resource package names them, and
// answers them as value changes (the reward the hall shows).
TEST_F(OfferRoutes, TheGrowthFundsClaimGrantsTheLevelsAwards) {
    Json::Value table;
    {
        std::ifstream in(std::string(HALL_SOURCE_DIR) + "/assets/packages/7000/common/growthfund/growthfund_1.json");
        std::stringstream text;
        text << in.rdbuf();
        table = parse(text.str());
    }
    ASSERT_TRUE(table["award"].isArray());
    // demo1: level 12, the low tier claimed to level 10.
    struct row {
        const char* name;
        bool unlocked;
    };
    for (const row r : {row{"low tier", false}, row{"both tiers", true}}) {
        SCOPED_TRACE(r.name);
        server_->reset_state();
        if (r.unlocked) {
            set_prop(kDemo1, 220095, 1);
            set_prop(kDemo1, 220097, 10);
        }
        std::map<int64_t, int64_t> expected;
        for (int level = 11; level <= 12; ++level) {
            for (const char* tier : {"award_low", "award_height"}) {
                if (std::string(tier) == "award_height" && !r.unlocked) continue;
                const Json::Value& award = table["award"][level - 1][tier];
                for (Json::ArrayIndex i = 0; i + 1 < award.size(); i += 2) {
                    expected[award[i].asInt64()] += award[i + 1].asInt64();
                }
            }
        }
        std::map<int64_t, int64_t> before;
        for (const auto& [id, count] : expected) before[id] = std::max<int64_t>(prop(kDemo1, id), 0);
        const Json::Value reply =
            get("/mobile/rule.php?propid=220091&type=1&param3=1&param4=0&target=0&userid=10001")["resdata"];
        EXPECT_EQ(reply["code"].asInt(), 0);
        std::map<int64_t, int64_t> changed;
        for (const Json::Value& c : reply["changes"]) {
            changed[c["propid"].asInt64()] = c["endvalue"].asInt64() - c["startvalue"].asInt64();
        }
        for (const auto& [id, count] : expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(prop(kDemo1, id), before[id] + count);
            EXPECT_EQ(changed[id], count);
        }
        EXPECT_EQ(prop(kDemo1, 220096), 12);
        EXPECT_EQ(prop(kDemo1, 220097), r.unlocked ? 12 : -1);
        // Nothing more to claim: refused, nothing given.
        const int64_t gold = prop(kDemo1, kGold);
        EXPECT_EQ(get("/mobile/rule.php?propid=220091&type=1&param3=1&param4=0&target=0&userid=10001")["resdata"]["code"]
                      .asInt(),
                  2);
        EXPECT_EQ(prop(kDemo1, kGold), gold);
    }
}

// A month card bought runs its days from now (a running card's days are
// added to what is left of it), pays its gold at once and, once a day, the
// gold of the day its texts promise; a card whose days have passed pays
// nothing. Week card 3041 runs right 1008, the month card 3042 right 1007.
TEST_F(OfferRoutes, AMonthCardBoughtRunsItsDaysAndPaysItsGoldOfTheDay) {
    struct row {
        const char* alias;
        int money;
        int64_t right;
        int64_t days;
        int64_t at_once;
        int64_t daily;
    };
    const row rows[] = {{"month_1", 6, 1008, 7, 6000, 2000},
                        {"month_2", 30, 1007, 30, 100000, 5000},
                        {"month_3", 68, 1009, 90, 200000, 8000},
                        {"month_4", 198, 1010, 365, 500000, 10000}};
    constexpr int64_t kDay = 24 * 60 * 60;
    for (const row& r : rows) {
        SCOPED_TRACE(r.alias);
        server_->reset_state();
        const int64_t running = 100000 + r.right;
        const int64_t claimed = 110000 + r.right;
        const std::string claim = "/mobile/monthcardaward.php?foundid=" + std::to_string(r.right) + "&userid=10001";
        set_prop(kDemo1, running, 0, 0);  // no card of this kind before
        set_prop(kDemo1, claimed, 0, 0);
        EXPECT_EQ(get(claim)["rescode"].asInt(), 0);

        int64_t gold = prop(kDemo1, kGold);
        const int64_t before = now();
        const Json::Value paid = pay(r.alias, r.money);
        ASSERT_EQ(paid["rescode"].asInt(), 1) << paid["resmsg"].asString();
        EXPECT_EQ(awarded(paid, kGold), r.at_once);
        EXPECT_EQ(prop(kDemo1, kGold), gold + r.at_once);
        EXPECT_EQ(prop(kDemo1, running), 1);
        const int64_t end = prop_end(kDemo1, running);
        EXPECT_GE(end, before + r.days * kDay);
        EXPECT_LE(end, now() + r.days * kDay);

        gold = prop(kDemo1, kGold);
        const Json::Value day = get(claim);
        ASSERT_EQ(day["rescode"].asInt(), 1) << day["resmsg"].asString();
        EXPECT_EQ(awarded(day, kGold), r.daily);
        EXPECT_EQ(prop(kDemo1, kGold), gold + r.daily);
        EXPECT_EQ(prop_end(kDemo1, claimed), devserver::next_local_midnight(now()));
        EXPECT_EQ(get(claim)["rescode"].asInt(), 2);
        // The next day: the claim's end time has passed.
        set_prop(kDemo1, claimed, 1, now() - 1);
        EXPECT_EQ(get(claim)["rescode"].asInt(), 1);

        // Bought again while it runs: its days are added to the card's end.
        ASSERT_EQ(pay(r.alias, r.money)["rescode"].asInt(), 1);
        EXPECT_EQ(prop_end(kDemo1, running), end + r.days * kDay);

        // Its days over: the claim of a new day pays nothing.
        set_prop(kDemo1, running, 1, now() - 1);
        set_prop(kDemo1, claimed, 1, now() - 1);
        gold = prop(kDemo1, kGold);
        EXPECT_EQ(get(claim)["rescode"].asInt(), 0);
        EXPECT_EQ(prop(kDemo1, kGold), gold);
    }
}

// A pack pays its gold, its props and its timed rights (a running right's
// time is added to what is left of it).
TEST_F(OfferRoutes, APackPaysItsGoldPropsAndRights) {
    constexpr int64_t kCounter = 1020;
    constexpr int64_t kCounterRight = 101020;
    constexpr int64_t kWeek = 604800;
    auto held = [&](int64_t id) { return std::max<int64_t>(0, prop(kDemo1, id)); };
    const int64_t gold = held(kGold);
    const int64_t counters = held(kCounter);
    const Json::Value paid = pay("pack_30", 30);
    ASSERT_EQ(paid["rescode"].asInt(), 1) << paid["resmsg"].asString();
    EXPECT_EQ(awarded(paid, kGold), 300000);
    EXPECT_EQ(awarded(paid, kCounter), 10);
    EXPECT_EQ(held(kGold), gold + 300000);
    EXPECT_EQ(held(kCounter), counters + 10);

    set_prop(kDemo1, kCounterRight, 0, 0);
    const int64_t before = now();
    ASSERT_EQ(pay("discount_3039", 30)["rescode"].asInt(), 1);
    EXPECT_EQ(held(kCounter), counters + 17);
    EXPECT_EQ(prop(kDemo1, kCounterRight), 1);
    const int64_t end = prop_end(kDemo1, kCounterRight);
    EXPECT_GE(end, before + kWeek);
    EXPECT_LE(end, now() + kWeek);
    ASSERT_EQ(pay("discount_3039", 30)["rescode"].asInt(), 1);
    EXPECT_EQ(prop_end(kDemo1, kCounterRight), end + kWeek);
}

// Every product that the sample package configuration offers (its shop
// pages, month cards, first-purchase and packs) is one the web server sells,
// at the same price, and what it sells gives something.
TEST_F(OfferRoutes, EveryOfferedProductIsSoldAtItsPrice) {
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(HALL_SOURCE_DIR) + path);
        std::stringstream text;
        text << in.rdbuf();
        Json::Value root;
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        std::string errors;
        std::istringstream stream(text.str());
        EXPECT_TRUE(Json::parseFromStream(builder, stream, &root, &errors)) << path << ": " << errors;
        return root;
    };
    const Json::Value config = read("/devserver/data/config/1/107.json");
    const Json::Value sold = read("/devserver/data/web/payproducts.json")["products"];
    std::map<std::string, Json::Value> by_alias;
    for (const Json::Value& p : sold) by_alias[p["iid"].asString()] = p;
    int offered = 0;
    for (const std::string& section : config["gamehall"].getMemberNames()) {
        for (const char* list : {"products", "products_ingot", "monthly_card", "first_produces", "products_package"}) {
            for (const Json::Value& p : config["gamehall"][section][list]) {
                const std::string alias = p["id"].asString();
                SCOPED_TRACE(section + " " + list + " " + alias);
                ++offered;
                ASSERT_EQ(by_alias.count(alias), 1u);
                const Json::Value& product = by_alias[alias];
                EXPECT_EQ(product["price"].asInt64(), p["price"].asInt64());
                if (p.isMember("iid")) {
                    EXPECT_EQ(product["id"].asString(), p["iid"].asString());
                }
                const bool gives = product["gold"].asInt64() > 0 || product["ingot"].asInt64() > 0 ||
                                   product.isMember("delivers") || product.isMember("props") ||
                                   product.isMember("card") || product["unpaid"].asBool();
                EXPECT_TRUE(gives);
            }
        }
    }
    EXPECT_GT(offered, 30);

    // A product that the configuration's product table describes gives what
    // the table says it gives (gold, ingots, props, rights), unless an
    // activity decides what it gives.
    const Json::Value table = read("/devserver/data/config/0/1.json")["product"];
    int described = 0;
    for (const Json::Value& pack : table) {
        const std::string id = std::to_string(pack["id"].asInt64());
        for (const Json::Value& product : sold) {
            if (product["id"].asString() != id || product.isMember("delivers")) continue;
            SCOPED_TRACE(id);
            ++described;
            Json::Value props(Json::arrayValue);
            int64_t gold = 0, ingots = 0;
            for (const Json::Value& entry : pack["props"]) {
                const int64_t prop_id = entry["id"].asInt64();
                if (prop_id == kGold) {
                    gold += entry["cnt"].asInt64();
                } else if (prop_id == kIngots) {
                    ingots += entry["cnt"].asInt64();
                } else {
                    props.append(entry);
                }
            }
            EXPECT_EQ(product["gold"].asInt64(), gold);
            EXPECT_EQ(product["ingot"].asInt64(), ingots);
            EXPECT_EQ(product.isMember("props") ? product["props"] : Json::Value(Json::arrayValue), props);
            const Json::Value rights = pack["status"].isArray() ? pack["status"] : Json::Value(Json::arrayValue);
            EXPECT_EQ(product.isMember("status") ? product["status"] : Json::Value(Json::arrayValue), rights);
        }
    }
    EXPECT_GT(described, 5);
}

// Each voucher (the exchange props 1201 to 1499) that a sample document
// names buys an exchange item, and redeeming it takes the voucher.
TEST_F(OfferRoutes, EachVoucherBuysAnExchangeItem) {
    const Json::Value catalogue = get("/mobile/exchange.php?withoutticket=0&onlyticket=0&userid=10001");
    for (int64_t voucher : {1201, 1300}) {
        SCOPED_TRACE(voucher);
        int64_t item = 0, show_type = 0;
        for (const Json::Value& group : catalogue["resdata"]) {
            for (const Json::Value& prize : group["exchanges"]) {
                for (const Json::Value& cost : prize["cost_config"]) {
                    if (cost["id"].asInt64() == voucher && item == 0) {
                        item = prize["id"].asInt64();
                        show_type = prize["show_type"].asInt64();
                    }
                }
            }
        }
        ASSERT_NE(item, 0);
        set_prop(kDemo1, voucher, 2);
        const Json::Value redeemed = get("/mobile/exchangeredeem.php?exchangeid=" + std::to_string(item) +
                                         "&showtype=" + std::to_string(show_type) + "&userid=10001");
        EXPECT_EQ(redeemed["rescode"].asInt(), 1) << redeemed["resmsg"].asString();
        EXPECT_EQ(prop(kDemo1, voucher), 1);
    }
}

// The catalogue's categories hold their own goods: a group is named by the
// hall's title of its show type and holds only prizes of that type; game
// props (type 1) give props, phone credit (type 2) is named "话费", the
// goods of types 3 and 4 are sent to the address.
TEST_F(OfferRoutes, TheExchangeCategoriesHoldTheirOwnGoods) {
    const std::map<int64_t, std::string> titles = {{1, "游戏道具"}, {2, "手机话费"}, {3, "数码家电"}, {4, "生活用品"}};
    const Json::Value catalogue = get("/mobile/exchange.php?withoutticket=0&onlyticket=0&userid=10001");
    ASSERT_TRUE(catalogue["resdata"].isArray());
    for (const Json::Value& group : catalogue["resdata"]) {
        for (const Json::Value& prize : group["exchanges"]) {
            const std::string name = prize["name"].asString();
            SCOPED_TRACE(name);
            const int64_t type = prize["show_type"].asInt64();
            ASSERT_EQ(titles.count(type), 1u);
            EXPECT_EQ(group["name"].asString(), titles.at(type));
            EXPECT_EQ(type == 1, !prize["prop_config"].empty());
            EXPECT_EQ(type == 2, name.find("话费") != std::string::npos);
            EXPECT_EQ(type >= 3, prize["desc"].asString().find("寄到") != std::string::npos);
        }
    }
}

}  // namespace
}  // namespace webserver_test
