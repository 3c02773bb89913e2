// The bankrupt-relief offer and its top-up hint against the bundled web
// server on a free loopback port: how the offer is taken from its setting
// (one table), the buy decision by the own ingots, the purchase and its
// replies, one purchase at a time with a held reply, the key sent encoded,
// the ingot label following the bus, and the hint's package choice, texts,
// placement and task command.
#include <memory>

#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/value.h"
#include "features/shop/UIFightFail.h"
#include "features/shop/UIFightFailHint.h"
#include "kit/closed_port.h"
#include "kit/held_route.h"
#include "kit/log_capture.h"
#include "features/shop/bank/bank_fixture.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace relief_test {
namespace {

using bank_test::kUser;

// The plain path is for counting hits. The routes that tests put in its place spell the same path
// as a regular expression, hence their escaped dot.
constexpr char kBuyPath[] = "/mobile/fightfail.php";
// The tests' numbers hang on the cost of 20: 15 own ingots are five short, 20 are just enough, and
// 50 leave 30 after one purchase.
constexpr char kSampleOffer[] = R"({"id":"duel106_relief","cost":20,"gold":50000})";

// Amounts are counted in what the type sells: ingots for type 2, the type the hint chooses from.
struct_product_data product(const char* id, int price, int type, int amount) {
    struct_product_data p;
    p.id = id;
    p.price = price;
    p.type = type;
    p.amount = amount;
    return p;
}

// Records the task commands posted on the bus.
class task_log : public engine::Ref {
public:
    // The observer is given this object and the message name, and the destructor must name the
    // same pair, or the bus would go on calling a destroyed object.
    task_log() { get_share_game_observer()->insert_listener(this, &task_log::on_task, "MSG_DO_TASK"); }
    ~task_log() override { get_share_game_observer()->delete_listener(this, "MSG_DO_TASK"); }
    void on_task(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        // A post that carries no engine::String is kept as an empty command rather than dropped,
        // so an unexpected post still upsets a comparison of the whole list.
        commands.push_back(text != nullptr ? text->getString() : std::string());
    }
    std::vector<std::string> commands;
};

// Runs the popups against the bank fixture's web server with a fixed package list, an empty offer
// setting and a listener for task commands. Tests usually set the ingots, open an offer, tap,
// settle, and then compare the popup with the server's props.
class ReliefTest : public bank_test::BankFixture {
protected:
    void SetUp() override {
        BankFixture::SetUp();
        g()->open_database(folder_.string() + "/database.db");
        // Prop 2 is the ingots, the same id that set_ingots writes at the server and
        // server_prop(2) reads back.
        g()->prop_map[2] = struct_prop_info{2, 0, 0, 0};
        // The list is built for the hint's choice: 2030 and 2031 are equal in price and amount to
        // force a tie, 980 is the largest ingot amount, and 1006 and 3041 are of other types, so
        // they must be passed over even though 1006 has an amount of 60000.
        g()->products = {
            product("1006", 6, 1, 60000),  product("2006", 6, 2, 60),   product("2030", 30, 2, 300),
            product("2031", 30, 2, 300),   product("2098", 98, 2, 980), product("3041", 30, 4, 0),
        };
        // No offer is waiting at the start, so what the popup loads is decided by the test alone.
        g()->set_config_value(UIFightFail::kOfferSetting, std::string());
        tasks_ = new task_log();
    }
    void TearDown() override {
        // The log was made with new and is held by a raw pointer, so this gives up the fixture's
        // reference. Tests must not use tasks_ after it.
        tasks_->release();
        g()->products.clear();
        BankFixture::TearDown();
    }

    // The own ingots and those at the server.
    void set_ingots(long long ingots) {
        // Both sides have to agree: the popup decides from the client's own ingots whether to buy,
        // while the server takes the cost from its own count.
        g()->set_self_ingot(ingots);
        web_->state().edit_user(kUser, [ingots](devserver::WebUserEdit& e) {
            e.set_prop(2, ingots);
            return Json::Value();
        });
    }
    // Leaves an offer as a game script would and opens the popup.
    UIFightFail* open_offer(const std::string& setting) {
        // The setting has to be written before the popup is shown, because the popup reads it on
        // appearing. The short advance gives it time to do so, and callers check the returned
        // instance for null.
        g()->set_config_value(UIFightFail::kOfferSetting, setting);
        UIFightFail::ShowFightFail();
        advance(0.3);
        return UIFightFail::Instance();
    }
    // The fallback "-" tells a missing setting from an emptied one, so a test that expects ""
    // proves the entry is there and blank.
    static std::string setting() { return g()->get_config_value(UIFightFail::kOfferSetting, std::string("-")); }

    task_log* tasks_ = nullptr;
};

// The order of the rows is part of the test. The cost of 35 expected in rows four to six was set
// by row three, and their key and gold still come from row one, so moving or removing a row
// changes what later ones must expect.
TEST_F(ReliefTest, TheOfferIsTakenFromItsSettingOnce) {
    struct Case {
        const char* what;
        const char* setting;
        const char* key;
        int cost, gold;
    };
    // One popup in turn: each row starts from the offer the row above left.
    const Case cases[] = {
        {"the script's offer", kSampleOffer, "duel106_relief", 20, 50000},
        {"an empty setting keeps the offer", "", "duel106_relief", 20, 50000},
        {"absent keys keep their values", R"({"cost":35})", "duel106_relief", 35, 50000},
        {"a text that is not JSON is lost", "{cost:1", "duel106_relief", 35, 50000},
        {"no object is no offer", "[1,2]", "duel106_relief", 35, 50000},
        {"members of the wrong type read as absent", R"({"id":7,"cost":"9","gold":1.5})", "duel106_relief", 35,
         50000},
        {"a new offer replaces it", R"({"id":"b","cost":1,"gold":2})", "b", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIFightFail* offer = open_offer(c.setting);
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(offer->isVisible());
        // The setting is emptied for unusable texts too, so a bad offer is not read again at the
        // next opening.
        EXPECT_EQ(setting(), "");
        EXPECT_EQ(offer->get_award_key(), c.key);
        EXPECT_EQ(offer->get_cost(), c.cost);
        EXPECT_EQ(offer->get_gold(), c.gold);
        // The labels are checked against the values the popup holds, which also covers rows whose
        // setting brought nothing new.
        EXPECT_EQ(offer->get_price_label()->getString(), std::to_string(c.cost) + "元宝");
        EXPECT_EQ(offer->get_gold_label()->getString(), std::to_string(c.gold) + "金币");
        offer->setVisible(false);
        advance(0.3);
    }
}

// The key must stay empty in both rows. The long text is a valid object with an id, so an empty
// key shows that its length alone kept it out.
TEST_F(ReliefTest, AnOfferItCannotTakeIsLoggedAsRefused) {
    struct Case {
        const char* what;
        std::string setting;
        const char* logged;
    };
    // Past the bound by one byte, padded inside a valid offer.
    std::string long_offer = R"({"id":"long","cost":1,"gold":2,"pad":")";
    // The opening part is 38 bytes and the closing quote and brace are two, so 4057 filler letters
    // bring the text to 4097 bytes, one over the bound of 4096.
    long_offer += std::string(4097 - long_offer.size() - 2, 'x') + "\"}";
    ASSERT_EQ(long_offer.size(), 4097u);
    const Case cases[] = {
        {"longer than the bound", long_offer, "relief offer refused: 4097 bytes, more than 4096"},
        {"not an object", "[1,2]", "relief offer refused: not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture starts before the popup opens, since the refusal is logged while the setting
        // is read. Each row has its own, so an earlier row's line cannot satisfy a later one.
        testkit::log_capture logged;
        UIFightFail* offer = open_offer(c.setting);
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(logged.contains(c.logged)) << testing::PrintToString(logged.lines());
        EXPECT_EQ(offer->get_award_key(), "");
        offer->setVisible(false);
        advance(0.3);
    }
}

TEST_F(ReliefTest, BuildsItsLayoutAndFollowsTheIngots) {
    set_ingots(15);
    UIFightFail* offer = open_offer(kSampleOffer);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getSize().width, UIFightFail::kWidth);
    EXPECT_EQ(offer->get_close()->getPosition(), engine::Vec2(277, 150));
    EXPECT_EQ(offer->get_buy_button()->getPosition(), engine::Vec2(0, -163));
    EXPECT_EQ(offer->get_ingot_label()->getPosition(), engine::Vec2(200, -179));
    ASSERT_NE(offer->get_animation(), nullptr);
    // One use of the armature file is expected while the popup exists, so loading it twice would
    // show here.
    EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getFileUseCount(
                  popup_kit::common_file(UIFightFail::kArmatureFile)),
              1);
    EXPECT_EQ(offer->get_ingot_label()->getString(), "15元宝");
    // The ingots grow before each post, to 115, 215 and 315, so every message has to refresh the
    // label itself. The posts carry no object, which means the popup must read the amount from the
    // client's own data.
    for (const char* message : {"MSG_PAY_SUCCESS", "MSG_INGOT_PAY_SUCCESS", "MSG_UPDATE_SELF_DATA"}) {
        SCOPED_TRACE(message);
        g()->set_self_ingot(g()->get_self_ingot() + 100);
        get_share_game_observer()->post(message, nullptr);
        advance(0.05);
        EXPECT_EQ(offer->get_ingot_label()->getString(), std::to_string(g()->get_self_ingot()) + "元宝");
    }
    // On the queue the offer reloads when it has appeared.
    offer->setVisible(false);
    advance(0.3);
    g()->set_config_value(UIFightFail::kOfferSetting, std::string(R"({"cost":7})"));
    // This takes the way through the queue instead of ShowFightFail, and on_update is called by
    // hand to let the next popup out. The new cost of 7 can only arrive if the setting is read on
    // appearing.
    UIBaseView::insertWaitVisible(UIFightFail::Instance());
    UIBaseView::on_update();
    advance(0.5);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(offer->get_cost(), 7);
    EXPECT_EQ(setting(), "");
}

// The two rows sit on either side of the decision: 15 ingots against a cost of 20 must not reach
// the server, while 20 against 20 must, because having exactly the cost is enough.
TEST_F(ReliefTest, BuyingByTheOwnIngots) {
    struct Case {
        const char* what;
        long long ingots;
        bool hint;  // else the purchase
    };
    const Case cases[] = {
        {"short by five opens the hint", 15, true},
        {"exactly the cost buys at once", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes before set_ingots, which writes the row's ingots into the server's
        // state.
        web_->state().reset();
        set_ingots(c.ingots);
        g()->set_self_gold(1000);
        UIHinting::clear_shown();
        UIFightFail* offer = open_offer(kSampleOffer);
        ASSERT_NE(offer, nullptr);
        // Hits are compared with the count taken just before the tap, so requests of an earlier
        // row do not matter.
        const size_t sent = web_->hits(kBuyPath);
        const long long gold_before = server_prop(1);
        ASSERT_TRUE(tap(offer->get_buy_button()));
        ASSERT_TRUE(settle());
        UIFightFailHint* hint = UIFightFailHint::Instance();
        if (c.hint) {
            EXPECT_EQ(web_->hits(kBuyPath), sent);
            ASSERT_NE(hint, nullptr);
            EXPECT_TRUE(hint->isVisible());
            EXPECT_EQ(hint->get_cost(), 20);
            // The shortfall is 20 - 15 = 5, and the 60 ingots of 2006 are the smallest amount that
            // covers it.
            EXPECT_EQ(hint->get_product_id(), "2006");
            EXPECT_TRUE(offer->isVisible());
            hint->setVisible(false);
        } else {
            EXPECT_EQ(web_->hits(kBuyPath), sent + 1);
            // The hint of the first row may still exist as a hidden instance, so both no instance
            // and a hidden one are accepted.
            EXPECT_TRUE(hint == nullptr || !hint->isVisible());
            // The server took the cost and gave the gold, shown as a reward.
            EXPECT_EQ(server_prop(2), 0);
            EXPECT_EQ(server_prop(1), gold_before + 50000);
            ASSERT_NE(UIAward::Instance(), nullptr);
            EXPECT_TRUE(UIAward::Instance()->isVisible());
            EXPECT_FALSE(offer->isVisible());
            UIAward::Instance()->setVisible(false);
        }
        advance(0.5);
    }
}

// Only a reply with rescode 1 closes the offer. A refusal, an unreadable body and a failed
// transfer leave it open, and just the refusal puts up a toast, made of the server's message with
// the code in brackets.
TEST_F(ReliefTest, PurchaseReplies) {
    struct Case {
        const char* what;
        const char* body;  // null: the transfer fails
        std::vector<std::string> toasts;
        bool award, stays;
    };
    const Case cases[] = {
        {"a reward shows the reward popup", R"({"rescode":1,"resmsg":"","resdata":{"prop_award":[{"id":1,"cnt":5}]}})",
         {}, true, false},
        {"nothing to show: a toast", R"({"rescode":1,"resmsg":"","resdata":{}})", {"购买成功"}, false, false},
        {"a refusal keeps the offer", R"({"rescode":2,"resmsg":"元宝不足"})", {"元宝不足(2)"}, false, true},
        {"no JSON keeps it silently", "<html>", {}, false, true},
        {"a failed transfer keeps it silently", nullptr, {}, false, true},
    };
    // This is well above the cost of 20, so the tap leads to a request and not to the hint.
    set_ingots(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = c.body != nullptr ? c.body : "";
        // The handler keeps its own copy of the body, as it runs later, when the server gets the
        // request.
        web_->add_api_route("GET", "/mobile/fightfail\\.php",
                               [body](const httplib::Request&, httplib::Response& r) {
                                   r.set_content(body, "application/json");
                               });
        const std::string closed =
            "http://127.0.0.1:" + std::to_string(testkit::held_closed_port()) + "/x.php?awardkey={AWARDKEY}";
        // The failing row stands last for a reason: the loop does not set the address back, so a
        // row added after it would fail to transfer as well.
        if (c.body == nullptr) g()->url_map[web_api::kReliefBuy] = closed;
        UIHinting::clear_shown();
        UIFightFail* offer = open_offer(kSampleOffer);
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(tap(offer->get_buy_button()));
        ASSERT_TRUE(settle());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(UIAward::Instance() != nullptr && UIAward::Instance()->isVisible(), c.award);
        EXPECT_EQ(offer->isVisible(), c.stays);
        // Whatever the reply, the popup must be free again and the loading overlay gone, or an
        // offer that stays could not be bought on a second try.
        EXPECT_FALSE(offer->is_busy());
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        // The reward popup is hidden by hand because the next row asks whether it is visible.
        if (UIAward::Instance() != nullptr) UIAward::Instance()->setVisible(false);
        offer->setVisible(false);
        advance(0.5);
    }
}

TEST_F(ReliefTest, TheKeyArrivesEncodedAndIsSoldOnce) {
    Json::Value offers(Json::objectValue);
    Json::Value entry(Json::objectValue);
    // The ampersand and the space are the point of this key. Sent unencoded, the ampersand would
    // end the parameter after "a", and the server would find no such offer.
    entry["id"] = "a&b c";
    entry["cost"] = 10;
    entry["gold"] = 700;
    offers["offers"].append(entry);
    web_->state().set_document(kUser, "fightfail", offers);
    set_ingots(30);
    // Taken once before both rounds, so the second round must show the same gain of 700 and the
    // same 30 - 10 = 20 ingots as the first.
    const long long gold_before = server_prop(1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        UIHinting::clear_shown();
        // The offer is written again in each round because opening the popup empties the setting.
        // The client therefore offers it twice, and it is the server that turns down the second
        // sale with code 3.
        UIFightFail* offer = open_offer(R"({"id":"a&b c","cost":10,"gold":700})");
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(tap(offer->get_buy_button()));
        ASSERT_TRUE(settle());
        EXPECT_EQ(server_prop(2), 20);
        EXPECT_EQ(server_prop(1) - gold_before, 700);
        if (round == 1) {
            EXPECT_EQ(toasts(), std::vector<std::string>{"已经购买过了(3)"});
        }
        if (UIAward::Instance() != nullptr) UIAward::Instance()->setVisible(false);
        offer->setVisible(false);
        advance(0.5);
    }
}

TEST_F(ReliefTest, AHeldPurchaseIsSentOnceWhenTheOverlayIsTappedAway) {
    set_ingots(50);
    // The purchase is held at the server until the test lets it go.
    testkit::held_route held;
    // The route must be in place before the tap, so that the request is caught and no reply can
    // end the busy state early.
    ASSERT_TRUE(held.install(*web_, web_api::kReliefBuy, "/mobile/fightfail\\.php"));
    UIFightFail* offer = open_offer(kSampleOffer);
    ASSERT_NE(offer, nullptr);
    tap(offer->get_buy_button());
    EXPECT_TRUE(offer->is_busy());
    // The overlay cannot be dismissed until its lock time has run out, so the test goes one second
    // past it before tapping.
    advance(UILoading::kLockSeconds + 1);
    UILoading* loading = UILoading::Instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->lock());
    tap(loading);
    advance(0.5);
    EXPECT_FALSE(loading->isVisible());
    // With the overlay gone the button can be reached again while the first request is still open.
    // Only the popup's own busy state keeps these two taps from sending more.
    tap(offer->get_buy_button());
    tap(offer->get_buy_button());
    // The release has to come before settle, which waits for the open request to finish.
    held.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(web_->hits(kBuyPath), 1u);
    // One purchase was charged: 50 - 20 = 30. A second one would have left 10.
    EXPECT_EQ(server_prop(2), 30);
    EXPECT_FALSE(offer->is_busy());
}

// The shortfall is the cost less the own ingots, and the package with the least surplus wins. For
// 400 against 100 it is 300, which 2030 and 2031 both meet exactly, so the first listed is taken.
// A shortfall of 61 is one more than 2006 holds, and 981 is one more than the largest. The toast's
// number tells the two failures apart: 0 for a cost below the own ingots, 1 for no package that
// covers it.
TEST_F(ReliefTest, TheHintProposesTheSmallestPackageThatCovers) {
    struct Case {
        const char* what;
        long long ingots;
        int cost;
        const char* product;  // "" when the hint stays hidden
        const char* toast;
    };
    const Case cases[] = {
        {"five short: sixty ingots", 15, 20, "2006", ""},
        {"no shortfall still takes the smallest", 20, 20, "2006", ""},
        {"sixty-one short: three hundred", 0, 61, "2030", ""},
        {"equal surpluses: the first listed", 100, 400, "2030", ""},
        {"the cost below the own ingots", 30, 20, "", "文件配置错误(0)，请联系客服人员"},
        {"no package large enough", 0, 981, "", "文件配置错误(1)，请联系客服人员"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->set_self_ingot(c.ingots);
        // Earlier toasts are forgotten here, so the checks below see only what this row put up.
        UIHinting::clear_shown();
        UIFightFailHint::ShowFightFailHint(c.cost);
        advance(0.3);
        UIFightFailHint* hint = UIFightFailHint::Instance();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->isVisible(), c.product[0] != 0);
        if (c.product[0] != 0) {
            EXPECT_EQ(hint->get_product_id(), c.product);
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        }
        hint->setVisible(false);
        advance(0.3);
    }
}

TEST_F(ReliefTest, TheHintsLinesAndItsBuyCommand) {
    g()->set_self_ingot(15);
    UIFightFailHint::ShowFightFailHint(20);
    advance(0.3);
    UIFightFailHint* hint = UIFightFailHint::Instance();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    // The 5 is the shortfall of 20 - 15, and the second line gives the price and amount of 2006,
    // the package chosen for it.
    EXPECT_EQ(hint->get_first_text(), "还差<color value=0xfffe4f19>5元宝<color value=0xff7f3616>即可购买超值金币");
    EXPECT_EQ(hint->get_second_text(), "是否购买<color value=0xfffe4f19>6元60元宝");
    for (UIRichText* line : {hint->get_first_line(), hint->get_second_line()}) {
        // The width must be real, since the centring checks below use half of it and would mean
        // nothing for an empty line.
        EXPECT_GT(line->getSize().width, 0);
        EXPECT_EQ(line->get_max_width(), 400);
        EXPECT_EQ(line->get_line_height(), 35);
    }
    // A line is placed by its left edge, so it starts half its own width left of the middle and
    // has to be placed after its text is set.
    EXPECT_EQ(hint->get_first_line()->getPosition(),
              engine::Vec2(-hint->get_first_line()->getSize().width / 2, UIFightFailHint::kFirstLineTop));
    EXPECT_EQ(hint->get_second_line()->getPosition(),
              engine::Vec2(-hint->get_second_line()->getSize().width / 2, UIFightFailHint::kSecondLineTop));
    EXPECT_EQ(hint->get_close()->getPosition(), engine::Vec2(213, 105));
    // Cleared right before the tap, so the list compared below holds just the commands that the
    // tap caused.
    tasks_->commands.clear();
    ASSERT_TRUE(tap(hint->get_buy_button()));
    advance(0.3);
    EXPECT_FALSE(hint->isVisible());
    // The hint does not start the payment itself. It hides and posts one command, "pay:" followed
    // by the package id, for a listener on the bus to carry out.
    EXPECT_EQ(tasks_->commands, std::vector<std::string>{"pay:2006"});
    // The frame's close button hides it too.
    UIFightFailHint::ShowFightFailHint(20);
    advance(0.3);
    ASSERT_TRUE(hint->isVisible());
    ASSERT_TRUE(tap(hint->get_close()));
    advance(0.3);
    EXPECT_FALSE(hint->isVisible());
}

}  // namespace
}  // namespace relief_test
