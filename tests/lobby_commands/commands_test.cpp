// Task commands in the lobby: how a text is cut into a verb and its pieces,
// the exact piece counts, the numbers read from arguments, the popups each
// verb and each "open" code asks for, and the gates in front of them.
#include <functional>

#include "commands_fixture.h"
#include "core/web_api.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UIInvite.h"
#include "features/contest/UIMatch.h"
#include "features/exchange/UIPropExchange.h"
#include "features/shop/UISimpleShop.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/user/UIUserCenter.h"
#include "kit/http_test_server.h"
#include "kit/offer_state.h"
#include "features/exchange/centre/exchange_screen.h"
#include "kit/polling.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIBaseView.h"

namespace lobby_commands_test {
namespace {

constexpr uint32_t kAllModules = 0xFFFFFFFF;

struct command_case {
    const char* command;
    std::vector<std::string> calls;
};

void expect_calls(const std::vector<command_case>& cases, const std::function<void(const std::string&)>& run) {
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.command);
        run(c.command);
        std::vector<std::string> seen;
        for (const std::string& call : exchange_screen::screen()) {
            if (call.rfind("UIBugle: ", 0) == 0 || call.rfind("UIContest: ", 0) == 0) continue;
            seen.push_back(call);
        }
        EXPECT_EQ(seen, c.calls);
        exchange_screen::close_all();
    }
}

class VerbTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        set_items({{1, {106}}});
        add_product("3001", 1, 6);
        words(kAllModules, kAllModules);
        open_lobby(3);  // as from another lobby: no hints after a login
    }
};

TEST_F(VerbTest, VerbIsTheTextBeforeTheFirstColonAndPiecesCountExactly) {
    const std::vector<command_case> cases = {
        {"nocolon", {}},
        {"", {}},
        {"Pay:3001", {}},  // verbs are case-sensitive
        {"payx:3001", {}},
        {":3001", {}},
        {"pay:3001|text|more", {}},                                       // three pieces
        {"pay:", {}},                                                     // empty product
        {"pay:|text", {}},
        {"create:106", {"UIFriendSitePanel shown"}},
        {"open:12", {}},  // ShowMail opens nothing: mail is a page of the notice popup
        {"open:12|x|y", {}},
        {"open:", {}},  // reaches "open" with one empty piece: no code
    };
    expect_calls(cases, [this](const std::string& command) { run(command); });
}

// The offer verbs reach the single-product offer with the product (or the
// alias, whose product is asked of the web API), the text and the pay-now
// flag; "buy" shows the offer, "pay" goes to the ingot purchase at once.
TEST_F(VerbTest, BuyAndPayReachTheOffer) {
    testkit::HttpTestServer aliases;
    ASSERT_TRUE(aliases.started());
    aliases.serveStall("/alias");  // the alias stays asked for
    get_share_global_data()->url_map[web_api::kProductAlias] = aliases.url("/alias?alias={ALIAS}");
    struct offer_case {
        const char* command;
        std::vector<std::string> offers;
        bool shown;
    };
    const std::vector<offer_case> cases = {
        {"pay:3001", {"3001||1"}, false},
        {"pay:3001|买金币", {"3001|买金币|1"}, false},
        {"pay:3001|a:b", {"3001|a:b|1"}, false},  // only the first ":" cuts
        {"pay:gold_pack|充值", {"alias gold_pack|充值|1"}, false},
        {"buy:3001", {"3001||0"}, true},
        {"buy:gold_box|", {"alias gold_box||0"}, false},
        {"pay:3001|text|more", {}, false},  // three pieces
    };
    for (const offer_case& c : cases) {
        SCOPED_TRACE(c.command);
        run(c.command);
        EXPECT_EQ(offer_state::offers(), c.offers);
        EXPECT_EQ(shown_views::was_shown("UISimpleShop"), c.shown);
        if (c.shown) UISimpleShop::Instance()->setVisible(false);
        engine::testing::advance(0.3);
    }
    aliases.stop();
}

TEST_F(VerbTest, NumbersAreLeadingDigitsWithASignClampedTo32Bits) {
    const std::vector<command_case> cases = {
        {"open:17|1203", {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"open:17|-1203", {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"open:17|99999999999", {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
    };
    expect_calls(cases, [this](const std::string& command) { run(command); });
}

// Code 17 fetches the prize of the command's id (URL 114) and the popup
// shows it when it arrives.
TEST_F(VerbTest, PrizeCommandsFetchTheirPrize) {
    testkit::HttpTestServer prizes;
    ASSERT_TRUE(prizes.started());
    prizes.serve("/prize", R"({"rescode":1,"resdata":{"id":1203,"show_type":1,"name":"记牌器","left_num":3}})",
                 "application/json");
    get_share_global_data()->url_map[web_api::kExchangePrize] = prizes.url("/prize?exchangeid={EXCHANGEID}");
    const std::pair<const char*, int> cases[] = {{"open:17|1203", 1203}, {"open:17|-1203", -1203},
                                                 {"open:17|99999999999", 2147483647}, {"open:17", 0}};
    for (const auto& [command, id] : cases) {
        SCOPED_TRACE(command);
        shown_views::clear();
        const size_t before = prizes.hits("/prize");
        run(command);
        ASSERT_TRUE(prizes.waitForHits("/prize", before + 1));
        testkit::frames_until([] { return shown_views::was_shown("UIPropExchange"); }, 10000);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIPropExchange shown"});
        UIPropExchange* popup = UIPropExchange::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->get_requested_id(), id);
        EXPECT_EQ(prizes.requests("/prize").back().query, "exchangeid=" + std::to_string(id));
        popup->setVisible(false);
        engine::testing::advance(0.3);
    }
    get_share_global_data()->url_map.erase(web_api::kExchangePrize);
}

// The friend-room panel opens with the game of the command's leading
// digits, a sign and clamping as for every number.
TEST_F(VerbTest, TheFriendRoomPanelKeepsTheCommandsGame) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"create:106", 106}, {"create:+106abc", 106}, {"create:-7x", -7}, {"create:abc", 0}, {"create:", 0},
        {"create:12345678901234567890", 2147483647}, {"create:-12345678901234567890", -2147483647 - 1},
        {"create:4294967402", 2147483647},  // not 106 by wrapping
    };
    for (const auto& [command, game] : cases) {
        SCOPED_TRACE(command);
        run(command);
        EXPECT_EQ(calls(), std::vector<std::string>{"UIFriendSitePanel shown"});
        UIFriendSitePanel* panel = UIFriendSitePanel::Instance();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->get_game(), game);
        panel->setVisible(false);
        engine::testing::advance(0.3);
    }
}

TEST_F(VerbTest, ShopVerbsNeedTheShopBit) {
    words(kAllModules & ~1024u, kAllModules);
    for (const char* command : {"pay:3001", "buy:3001", "open:1", "open:23"}) {
        SCOPED_TRACE(command);
        run(command);
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(VerbTest, SiteAndShortEnterPostTheirTextUnchanged) {
    run("site:106100");
    ASSERT_FALSE(tasks_->texts.empty());
    EXPECT_EQ(tasks_->texts.front(), "enter:106100");
    run("fenter:106x");
    ASSERT_FALSE(tasks_->texts.empty());
    EXPECT_EQ(tasks_->texts.front(), "enter:106x");
}

TEST_F(VerbTest, CommandsPostedOnTheBusReachTheLobby) {
    shown_views::clear();
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("open:30"));
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("open:13"));
    engine::testing::advanceFrames(3);
    EXPECT_EQ(calls(), (std::vector<std::string>{"UIOfficial shown", "UIChangeAddress shown"}));
}

TEST_F(VerbTest, RedPointOfTheActivityShowsTheDotOrQueuesThePopup) {
    UIButtonEx* activity = layer_->button("activity");
    ASSERT_NE(activity, nullptr);
    words(kAllModules & ~0x10000000u, kAllModules);
    for (const char* command : {"redpoint:task", "redpoint:", "redpoint:Activity"}) {
        SCOPED_TRACE(command);
        run(command);
        EXPECT_FALSE(activity->get_tips());
    }
    run("redpoint:activity");
    EXPECT_TRUE(activity->get_tips());
    EXPECT_TRUE(calls().empty());
    activity->hide_tip();
    words(kAllModules & ~(0x10000000u | 8192u), kAllModules);
    run("redpoint:activity");
    EXPECT_FALSE(activity->get_tips());

    // With the popup form: queued while hidden, reloaded while shown.
    words(kAllModules, kAllModules);
    UIBaseView::clearWaitVisible();
    run("redpoint:activity|spring", 0);
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(UIBaseView::wait_visible().size(), 1u);
    EXPECT_EQ(UIBaseView::wait_visible().front()->getDescription(), "UIActivity");
    ASSERT_EQ(UIBaseView::wait_visible().front(), UIActivity::Current());
    EXPECT_EQ(UIActivity::Current()->get_name(), "spring");
    EXPECT_FALSE(activity->get_tips());
    UIBaseView* popup = UIBaseView::wait_visible().front();
    UIBaseView::clearWaitVisible();
    popup->setVisible(true);
    engine::testing::advanceFrames(2);
    run("redpoint:activity|summer");
    // The open popup takes the name at once; nothing new is queued.
    EXPECT_EQ(UIActivity::Current(), popup);
    EXPECT_EQ(UIActivity::Current()->get_name(), "summer");
    EXPECT_TRUE(UIBaseView::wait_visible().empty());
    popup->setVisible(false);
}

// ---- open codes ----

class OpenTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        set_items({{1, {106}}});
        words(kAllModules, kAllModules);
        open_lobby(3);  // as from another lobby: no hints after a login
    }
    std::vector<std::string> open(const std::string& arguments) {
        run("open:" + arguments);
        return calls();
    }
    static bool view_shown(const std::string& name) {
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (view->getDescription() == name && view->isVisible()) return true;
        }
        return false;
    }
};

TEST_F(OpenTest, EveryCodeOpensItsPopupAndPage) {
    shop_screen::stocked_shop stock;
    const std::vector<command_case> cases = {
        {"1", {"UIShop shown", "UIShop page 0"}},
        {"2", {"UIShop shown", "UIShop page 2"}},
        {"3", {"UIShop shown", "UIShop page 1"}},
        {"4", {"UIActivity shown"}},
        {"5", {"UITask shown"}},
        {"6", {"UIExchange shown", "UIExchange tab 1"}},
        {"8", {"UIShop shown", "UIShop page 3"}},
        {"12", {}},
        {"13", {"UIChangeAddress shown"}},
        {"14", {"UIExchange shown", "UIExchange tab 3"}},
        {"15", {"UIInvite shown"}},
        {"17|1203", {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"17", {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"18", {}},
        {"19", {"UINewbieTaskEx shown"}},
        {"20", {"UIMonthToken shown"}},
        {"22", {"UILuckWheel shown"}},
        {"23", {"UIShop shown", "UIShop page 4"}},
        {"24|77", {"UIMatch shown"}},
        {"24", {}},
        {"25", {"UINoble shown"}},
        {"26", {"UIOracleNew shown"}},
        {"27", {"UIExchange shown", "UIExchange tab 4"}},
        {"30", {"UIOfficial shown"}},
        {"31", {"UIMoneyBoxNew shown"}},
        {"32", {"UIGrowthFund shown"}},
        // Codes are texts "1" to "32": nothing else matches.
        {"05", {}},
        {"0", {}},
        {"33", {}},
        {"99", {}},
        {"100", {}},
        {" 5", {}},
        {"5 ", {}},
        {"-5", {}},
        {"+5", {}},
        {"", {}},
    };
    expect_calls(cases, [this](const std::string& code) { run("open:" + code); });
    EXPECT_EQ(UIMatch::Instance()->get_game_id(), "77");
    // The invitation that code 15 opened stays open until it is closed; once
    // closed, code 21 opens it again.
    if (UIInvite* invite = UIInvite::current()) invite->setVisible(false);
    engine::testing::advance(0.5);
    expect_calls({{"21", {"UIInvite shown"}}}, [this](const std::string& code) { run("open:" + code); });
}

// The user centre stays open between rows: each code is tried on a closed
// centre and opens it on the code's tab.
TEST_F(OpenTest, UserCentreCodesOpenTheirTabs) {
    const std::pair<const char*, int> cases[] = {{"7", 0}, {"10", 1}, {"11", 2}, {"16", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(open(c.first), std::vector<std::string>{"UIUserCenter shown"});
        UIUserCenter* centre = UIUserCenter::Instance();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->GetCurrItem(), c.second);
        centre->setVisible(false);
        engine::testing::advance(0.3);
    }
}

TEST_F(OpenTest, ActivityCodeOpensThePopupWithItsName) {
    struct name_case {
        const char* code;
        const char* name;
    };
    for (const name_case& row : {name_case{"4", ""}, name_case{"4|spring", "spring"}, name_case{"4|spring|more", ""}}) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(open(row.code), (std::vector<std::string>{"UIActivity shown"}));
        ASSERT_NE(UIActivity::Current(), nullptr);
        EXPECT_EQ(UIActivity::Current()->get_name(), row.name);
        UIActivity::Current()->setVisible(false);
        engine::testing::advance(0.3);
        EXPECT_EQ(UIActivity::Current(), nullptr);
    }
}

TEST_F(OpenTest, SecondWordPicksThePageAndTheForm) {
    words(kAllModules, 0);
    for (const char* code : {"14", "27"}) {
        SCOPED_TRACE(code);
        run(std::string("open:") + code);
        EXPECT_EQ(exchange_screen::screen(), (std::vector<std::string>{"UIExchange shown", "UIExchange tab 1"}));
        exchange_screen::close_all();
    }
    EXPECT_EQ(open("26"), (std::vector<std::string>{"UIOracle shown"}));
    EXPECT_EQ(open("31"), (std::vector<std::string>{"UIMoneyBox shown"}));
    for (const char* code : {"19", "20", "29", "30", "32"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(open(code).empty());
    }
}

TEST_F(OpenTest, FailedGatesOpenNothing) {
    words(0, kAllModules);
    for (const char* code : {"1", "2", "3", "4", "5", "6", "8", "9", "14", "15", "17|1203", "21", "22", "23", "26",
                             "27", "29", "31"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(open(code).empty());
    }
    // The codes without a gate still open.
    EXPECT_EQ(open("25"), (std::vector<std::string>{"UINoble shown"}));
    EXPECT_EQ(open("24|3"), (std::vector<std::string>{"UIMatch shown"}));
    EXPECT_EQ(UIMatch::Instance()->get_game_id(), "3");
}

TEST_F(OpenTest, CornucopiaNeedsItsBitsAndBothGroupProps) {
    class_global_data* global = get_share_global_data();
    auto prop = [global](uint32_t id, int64_t value) {
        struct_prop_info info;
        info.id = id;
        info.value = value;
        global->prop_map[id] = info;
    };
    EXPECT_TRUE(open("29").empty());  // no group props
    prop(220001, 1);
    EXPECT_TRUE(open("29").empty());  // count 0
    EXPECT_FALSE(shown_views::exists("UICornucopia"));
    prop(220015, 1);
    // The popup is made hidden and asks for its state; the state reply shows it.
    EXPECT_TRUE(open("29").empty());
    EXPECT_TRUE(shown_views::exists("UICornucopia"));
    words(kAllModules & ~1024u, kAllModules);
    EXPECT_TRUE(open("29").empty());
}

TEST_F(OpenTest, PhoneBindOnlyWithoutABoundPhoneAndRealNameCanBeClosed) {
    get_share_global_data()->self_user_data.user_right = 0x400000;
    open("28");
    EXPECT_FALSE(view_shown("UIPhoneBind"));
    get_share_global_data()->self_user_data.user_right = 0;
    open("28");
    engine::testing::advance(0.5);
    EXPECT_TRUE(view_shown("UIPhoneBind"));

    words(kAllModules & ~0x100000u, kAllModules);
    open("9");
    EXPECT_FALSE(view_shown("UIRealName"));
    words(kAllModules, kAllModules);
    open("9");
    engine::testing::advance(0.5);
    EXPECT_TRUE(view_shown("UIRealName"));
}

}  // namespace
}  // namespace lobby_commands_test
