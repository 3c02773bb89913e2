// The task commands of a running game against what they open, offer, send
// or ask the host for, with the feature gates on and off.
#include <string>
#include <vector>

#include "core/web_api.h"
#include "features/contest/UIMatch.h"
#include "features/exchange/UIPropExchange.h"
#include "features/shop/UISimpleShop.h"
#include "kit/http_test_server.h"
#include "kit/offer_state.h"
#include "kit/polling.h"
#include "web/class_game_update.h"

#include "features/user/UIUserCenter.h"
#include "game/game_commands.h"
#include "game_commands_support.h"
#include "features/exchange/centre/exchange_screen.h"
#include "features/shop/popup/shop_screen.h"
#include "net/class_game_room.h"
#include "scenes/logon/UIRealName.h"
#include "ui/kit/UILoading.h"
#include "web/UIGameUpdate.h"

namespace {

using namespace commandtest;

class Commands : public CommandScene {
protected:
    // The gold products, with or without the one priced 30.
    void configure_products(bool with_30) {
        g()->products.clear();
        struct_product_data product;
        product.type = 1;
        if (with_30) {
            product.id = "1030";
            product.price = 30;
            g()->products.push_back(product);
        }
        product.id = "1050";
        product.price = 50;
        g()->products.push_back(product);
    }
    // The update popup of the last "enter", its transfer stopped: the test
    // hands it the result.
    static UIGameUpdate* update_popup() {
        UIGameUpdate* popup = UIGameUpdate::Instance();
        if (popup != nullptr) get_share_game_update()->stop_download(popup->get_request_id());
        return popup;
    }
};

constexpr uint32_t kAll = 0xFFFFFFFF;

// One command with the server's first and second feature words, against the
// popups it opens and the arguments they were given (kit/shown_views.h).
struct Row {
    const char* command;
    uint32_t module;
    uint32_t module2;
    std::vector<std::string> calls;
};

TEST_F(Commands, CommandTextsAgainstTheirPopupsWithTheGatesOnAndOff) {
    shop_screen::stocked_shop stock;
    const std::vector<Row> rows = {
        {"open:1", kAll, kAll, {"UIShop shown", "UIShop page 0"}},
        {"open:1", kAll & ~1024u, kAll, {}},
        {"open:2", kAll, kAll, {"UIShop shown", "UIShop page 2"}},
        {"open:3", kAll, kAll, {"UIShop shown", "UIShop page 1"}},
        {"open:8", kAll, kAll, {"UIShop shown", "UIShop page 3"}},
        {"open:8", 0, kAll, {}},
        {"open:5", kAll, kAll, {"UITask shown"}},
        {"open:5", kAll & ~65536u, kAll, {}},
        {"open:6", kAll, kAll, {"UIExchange shown", "UIExchange tab 1"}},
        {"open:6", kAll & ~256u, kAll, {}},
        {"open:13", 0, 0, {"UIChangeAddress shown"}},
        {"open:14", kAll, kAll, {"UIExchange shown", "UIExchange tab 3"}},
        {"open:14", kAll, kAll & ~16u, {"UIExchange shown", "UIExchange tab 1"}},
        {"open:14", kAll & ~256u, kAll, {}},
        {"open:17|2005", 0, 0, {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"open:17", 0, 0, {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"open:17|x", 0, 0, {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        {"open:19|3", kAll, kAll, {"UINewbieTaskEx shown"}},
        {"open:19|3", kAll, kAll & ~32u, {}},
        {"open:24|106", 0, 0, {"UIMatch shown"}},  // the game id: MatchOpensForItsGame
        {"open:26", kAll, kAll, {"UIOracleNew shown"}},
        {"open:26", kAll, kAll & ~2097152u, {"UIOracle shown"}},
        {"open:26", kAll & ~1024u, kAll, {}},
        // Three parts: the code stands, the argument is empty.
        {"open:17|1|2", 0, 0, {}},  // the prize is fetched first: PrizeCommandsFetchTheirPrize
        // Codes the lobby knows, codes of other lengths, and malformed texts.
        {"open:4", kAll, kAll, {}},
        {"open:12", kAll, kAll, {}},
        {"open:100", kAll, kAll, {}},
        {"open:", kAll, kAll, {}},
        {"open", kAll, kAll, {}},
        {"OPEN:1", kAll, kAll, {}},
        {"open :1", kAll, kAll, {}},
        {"dance:1", kAll, kAll, {}},
        {"", kAll, kAll, {}},
        // Offers: a known product, a known product with its label and the
        // buy-now flag, an alias, and argument lists that do nothing.
        {"buy:1030", kAll, kAll, {"UISimpleShop shown"}},  // what it offers: OffersCarryTheProductTextAndFlag
        {"buy:1030|a|b", kAll, kAll, {}},
        {"buy:", kAll, kAll, {}},
        {"buy:|label", kAll, kAll, {}},
        {"buy:1030", kAll & ~1024u, kAll, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        g()->set_server_words(kAll, row.module, row.module2, kAll);
        clear_logs();
        command(row.command);
        EXPECT_EQ(exchange_screen::screen(), row.calls);
        EXPECT_EQ(toasts(), "");
        EXPECT_TRUE(sent_.empty());
        exchange_screen::close_all();
    }
}

// Code 17 fetches the prize of the command's id (URL 114) and the popup
// shows it when it arrives.
TEST_F(Commands, PrizeCommandsFetchTheirPrize) {
    testkit::HttpTestServer prizes;
    ASSERT_TRUE(prizes.started());
    prizes.serve("/prize", R"({"rescode":1,"resdata":{"id":2005,"show_type":1,"name":"记牌器","left_num":3}})",
                 "application/json");
    g()->url_map[web_api::kExchangePrize] = prizes.url("/prize?exchangeid={EXCHANGEID}");
    const std::pair<const char*, int> cases[] = {{"open:17|2005", 2005}, {"open:17", 0}, {"open:17|x", 0},
                                                 {"open:17|1|2", 0}};
    for (const auto& [text, id] : cases) {
        SCOPED_TRACE(text);
        shown_views::clear();
        const size_t before = prizes.hits("/prize");
        command(text);
        ASSERT_TRUE(prizes.waitForHits("/prize", before + 1));
        testkit::frames_until([] { return shown_views::was_shown("UIPropExchange"); }, 10000);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIPropExchange shown"});
        UIPropExchange* popup = UIPropExchange::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->get_requested_id(), id);
        popup->setVisible(false);
        engine::testing::advance(0.3);
    }
    g()->url_map.erase(web_api::kExchangePrize);
}

// In a game the codes 7, 10 and 11 open the user centre on their tab, each
// tried on a closed centre; 16 opens nothing.
TEST_F(Commands, UserCentreCodesOpenTheirTabs) {
    const std::pair<const char*, int> cases[] = {{"open:7", 0}, {"open:10", 1}, {"open:11", 2}, {"open:16", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        clear_logs();
        command(c.first);
        UIUserCenter* centre = UIUserCenter::Instance();
        ASSERT_NE(centre, nullptr);
        if (c.second < 0) {
            EXPECT_TRUE(shown_views::screen().empty());
            continue;
        }
        EXPECT_EQ(shown_views::screen(), std::vector<std::string>{"UIUserCenter shown"});
        EXPECT_EQ(centre->GetCurrItem(), c.second);
        centre->setVisible(false);
        engine::testing::advance(0.3);
    }
}

// In a game, too, the offer verbs reach the single-product offer with the
// product (or the alias, asked of the web API), the text and the pay-now
// flag; only "buy" shows the offer.
// The daily match popup opens for the game named behind the bar.
TEST_F(Commands, MatchOpensForItsGame) {
    clear_logs();
    command("open:24|106");
    EXPECT_EQ(shop_screen::screen(), std::vector<std::string>{"UIMatch shown"});
    EXPECT_EQ(UIMatch::Instance()->get_game_id(), "106");
}

TEST_F(Commands, OffersCarryTheProductTextAndFlag) {
    testkit::HttpTestServer aliases;
    ASSERT_TRUE(aliases.started());
    aliases.serveStall("/alias");  // the alias stays asked for
    g()->url_map[web_api::kProductAlias] = aliases.url("/alias?alias={ALIAS}");
    struct offer_row {
        const char* command;
        std::vector<std::string> offers;
        bool shown;
    };
    const offer_row rows[] = {
        {"buy:1030", {"1030||0"}, true},
        {"pay:1030|礼包", {"1030|礼包|1"}, false},
        {"buy:gift9|限时", {"alias gift9|限时|0"}, false},
        {"pay:gift8", {"alias gift8||1"}, false},
    };
    for (const offer_row& row : rows) {
        SCOPED_TRACE(row.command);
        g()->set_server_words(kAll, kAll, kAll, kAll);
        clear_logs();
        command(row.command);
        EXPECT_EQ(offer_state::offers(), row.offers);
        EXPECT_EQ(shown_views::was_shown("UISimpleShop"), row.shown);
        if (row.shown) UISimpleShop::Instance()->setVisible(false);
        engine::testing::advance(0.3);
    }
    aliases.stop();
    g()->url_map.erase(web_api::kProductAlias);
}

TEST_F(Commands, RealNameFormFollowsItsGate) {
    for (const bool gate : {false, true}) {
        SCOPED_TRACE(gate);
        g()->set_server_words(kAll, gate ? kAll : kAll & ~1048576u, kAll, kAll);
        const size_t before = UIBaseView::live_views().size();
        command("open:9");
        engine::testing::advance(0.1);
        bool shown = false;
        for (UIBaseView* v : UIBaseView::live_views()) shown = shown || dynamic_cast<UIRealName*>(v) != nullptr;
        EXPECT_EQ(shown, gate);
        if (!gate) {
            EXPECT_EQ(UIBaseView::live_views().size(), before);
        }
    }
}

// The commands that reach the host: the clipboard, links and text messages.
TEST_F(Commands, HostCommandsReachTheSandboxOnlyInTheirForms) {
    if (!java_host_running()) GTEST_SKIP() << "no Java host in this build";
    struct HostRow {
        const char* command;
        const char* method;  // empty: nothing reaches the host
        std::vector<std::string> arguments;
    };
    const std::string app = std::to_string(g()->get_app_id());
    const std::vector<HostRow> rows = {
        {"copy:房间号 123456", "set_copy_string", {"房间号 123456"}},
        {"copy:", "set_copy_string", {""}},
        {"openurl:http://127.0.0.1/a?app={APPID}", "show_url", {"http://127.0.0.1/a?app=" + app}},
        {"showurl:https://127.0.0.1/b", "show_url", {"https://127.0.0.1/b"}},
        {"openurl:ftp://127.0.0.1/a", "", {}},
        {"showurl:HTTP://127.0.0.1/a", "", {}},
        {"openurl:", "", {}},
        // A text message is never sent by the command itself.
        {"sendsms:10086|cx", "", {}},
    };
    for (const HostRow& row : rows) {
        SCOPED_TRACE(row.command);
        clear_logs();
        command(row.command);
        std::vector<std::string> methods;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (call[0] != "get_plugin_version") methods.push_back(call[0]);
        }
        if (row.method[0] == '\0') {
            EXPECT_TRUE(methods.empty());
            continue;
        }
        ASSERT_EQ(methods, std::vector<std::string>{row.method});
        const auto calls = host_calls(row.method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(std::vector<std::string>(calls[0].begin() + 1, calls[0].end()), row.arguments);
        EXPECT_EQ(toasts(), "");  // copying shows no toast
    }
}

// A game's links get the account, password and session only on the
// system's own hosts, its text messages never.
TEST_F(Commands, GameCommandsFillSecretsOnlyForTheSystemsOwnHosts) {
    if (!java_host_running()) GTEST_SKIP() << "no Java host in this build";
    struct_global_user_data& self = g()->self_user_data;
    self.account = "demo1";
    self.password = "pw1";
    self.session = "SESSION42";
    g()->url_map[web_api::kUserProps] = "http://127.0.0.1:8080/user/props";
    const struct {
        const char* command;
        const char* shown;
    } rows[] = {
        {"openurl:http://127.0.0.1:8080/pay?s={SESSION}&a={ACCOUNT}&p={PASSWORD}",
         "http://127.0.0.1:8080/pay?s=SESSION42&a=demo1&p=pw1"},
        {"openurl:http://evil.example/?s={SESSION}&a={ACCOUNT}&p={PASSWORD}",
         "http://evil.example/?s={SESSION}&a={ACCOUNT}&p={PASSWORD}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        clear_logs();
        command(row.command);
        const auto calls = host_calls("show_url");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (std::vector<std::string>{"show_url", row.shown}));
    }
    command("sendsms:10086|{SESSION}{PASSWORD}");
    engine::testing::advance(0.3);
    const std::vector<UIMessageBox*> open = boxes();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->get_message_label()->getString(),
              game_commands::sms_question("10086", "{SESSION}{PASSWORD}"));
    press_cancel(open[0]);
    g()->url_map.erase(web_api::kUserProps);
    self.account.clear();
    self.password.clear();
    self.session.clear();
}

// "sendsms" shows the number and the text first; only OK sends them.
TEST_F(Commands, TextMessagesWaitForTheOkOfTheirBox) {
    if (!java_host_running()) GTEST_SKIP() << "no Java host in this build";
    ASSERT_EQ(g()->get_area_id(), 1);
    // Forms that ask nothing: other argument counts, an empty number or text.
    for (const char* text : {"sendsms:10086", "sendsms:10086|a|b", "sendsms:|cx", "sendsms:10086|", "sendsms:"}) {
        SCOPED_TRACE(text);
        const size_t before = boxes().size();
        command(text);
        engine::testing::advance(0.3);
        EXPECT_EQ(boxes().size(), before);
    }
    command("sendsms:10086|余额{APPID}");
    command("sendsms:10010|第二条");
    engine::testing::advance(0.3);
    std::vector<UIMessageBox*> open = boxes();
    ASSERT_EQ(open.size(), 2u);
    const std::string filled = "余额" + std::to_string(g()->get_app_id());
    EXPECT_EQ(open[0]->get_message_label()->getString(), game_commands::sms_question("10086", filled));
    EXPECT_EQ(open[0]->get_kind(), 1);
    EXPECT_TRUE(host_calls("send_sms").empty());
    press_cancel(open[1]);
    EXPECT_TRUE(host_calls("send_sms").empty());
    press_ok(open[0]);
    const auto sent = host_calls("send_sms");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::string>{"send_sms", "10086", filled}));
}

TEST_F(Commands, EnterDoesNothingWhilePlayingOrForAGameNotOffered) {
    add_room(kGame, 101, 1);
    for (const int status : {5, 6}) {
        SCOPED_TRACE(status);
        seat(status);
        clear_logs();
        command("enter:106");
        command("enter:106100");
        EXPECT_TRUE(shown_views::screen().empty());
        EXPECT_EQ(toasts(), "");
        EXPECT_EQ(UILoading::Instance() != nullptr && UILoading::Instance()->isVisible(), false);
    }
    seat(2);
    clear_logs();
    for (const char* text : {"enter:999", "enter:0", "enter:-5", "enter:x", "enter:2147483647", "enter:99999999999"}) {
        SCOPED_TRACE(text);
        command(text);
    }
    EXPECT_TRUE(shown_views::screen().empty());
    EXPECT_EQ(toasts(), "");
}

// A game that can not be entered offers gold: which offer, by the build, the
// game's type, its site 100, the grade guide and the day of the last payment.
TEST_F(Commands, AFailedEntryOffersGold) {
    add_room(kGame, 101, 1, "min_grade=2");
    add_room(kOtherGame, 101, 1);
    struct_broken_guide guide;
    guide.grade = 2;
    guide.base_product = "1050";
    guide.product = "1030";
    guide.fail_to_offer = 2;
    // Gold far below the rooms' needs: no site can be entered.
    struct_prop_info gold;
    gold.id = 1;
    gold.value = 0;
    g()->prop_map[1] = gold;
    for (struct_room_data& r : g()->room_list) {
        r.limit = kRoomLimitMinGold;
        r.mingold = 1000;
    }
    const std::string paid_key = "last_pay_time_" + std::to_string(kSelf);
    struct OfferRow {
        const char* name;
        uint32_t module;
        bool with_30;
        bool with_guide;
        int fails;
        bool paid_today;
        const char* command;
        std::string toast;
        std::vector<std::string> offers;
    };
    const std::vector<OfferRow> rows = {
        {"no shop", kAll & ~1024u, true, true, 0, false, "enter:106", "金币不足，无法进入游戏", {}},
        {"no product of 30", kAll, false, true, 0, false, "enter:106", "金币不足，无法进入游戏", {}},
        {"type 3", kAll, true, true, 0, false, "enter:107", "", {"1030|金币不足|0"}},
        {"no guide", kAll, true, false, 0, false, "enter:106", "", {"1030|金币不足|0"}},
        {"few failures", kAll, true, true, 1, false, "enter:106", "", {"1050|金币不足|0"}},
        {"paid today", kAll, true, true, 2, true, "enter:106", "", {"1050|金币不足|0"}},
        {"not today", kAll, true, true, 2, false, "enter:106", "", {"1030|金币不足|0"}},
    };
    for (const OfferRow& row : rows) {
        SCOPED_TRACE(row.name);
        g()->set_server_words(kAll, row.module, kAll, kAll);
        configure_products(row.with_30);
        g()->broken_guides.clear();
        if (row.with_guide) g()->broken_guides[2] = guide;
        g()->self_user_data.guide_fail_times = static_cast<uint32_t>(row.fails);
        g()->set_config_value(paid_key, row.paid_today ? class_tools::get_current_date() : std::string("20000101"));
        clear_logs();
        command(row.command);
        EXPECT_EQ(toasts(), row.toast);
        EXPECT_EQ(offer_state::offers(), row.offers);
        EXPECT_TRUE(sent_.empty());
    }
    g()->prop_map.clear();
}

// The own grade raises the rule's minimum grade when it is higher.
TEST_F(Commands, TheOwnGradeAboveTheRulesPicksItsGuide) {
    add_room(kGame, 101, 1, "min_grade=1");
    g()->room_list.back().limit = kRoomLimitMinGold;
    g()->room_list.back().mingold = 1000;
    struct_broken_guide low, high;
    low.grade = 1;
    low.base_product = "1030";
    low.fail_to_offer = 5;
    high.grade = 3;
    high.base_product = "1050";
    high.fail_to_offer = 5;
    g()->broken_guides[1] = low;
    g()->broken_guides[3] = high;
    g()->self_user_data.guide_fail_times = 0;
    for (const uint32_t grade : {0u, 3u}) {
        SCOPED_TRACE(grade);
        g()->self_user_data.grade = grade;
        clear_logs();
        command("enter:106");
        ASSERT_EQ(offer_state::offers().size(), 1u);
        EXPECT_EQ(offer_state::offers()[0], grade == 0 ? "1030|金币不足|0"
                                                       : "1050|金币不足|0");
    }
    g()->self_user_data.grade = 0;
}

// A site code enters only a site of kind 1 that the own user may enter; its
// failure offers nothing.
TEST_F(Commands, SiteCodesOfOtherKindsOrClosedSitesDoNothing) {
    add_room(kGame, 201, 4);  // site 200: friend rooms
    add_room(kGame, 301, 1);  // site 300: gold rooms without a limit
    g()->room_list.back().limit = kRoomLimitMinGold;
    g()->room_list.back().mingold = 1000;
    for (const char* text : {"enter:106200", "enter:106300", "enter:106900", "enter:108100"}) {
        SCOPED_TRACE(text);
        clear_logs();
        command(text);
        EXPECT_TRUE(shown_views::screen().empty());
        EXPECT_EQ(toasts(), "");
        EXPECT_TRUE(sent_.empty());
    }
}

// An older installed package runs the update first with the command
// "enter:<id>"; its result comes back to the layer.
TEST_F(Commands, AnOldPackageUpdatesFirstAndItsResultRunsTheCommandAgain) {
    struct_version_data newest;
    newest.version = 5;
    g()->game_versions[kGame] = newest;
    command("enter:106100");
    UIGameUpdate* popup = update_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->get_game_id(), kGame);
    EXPECT_EQ(shown_views::screen(), std::vector<std::string>{"UIGameUpdate shown"});

    // A failed update: the toast with its code, nothing entered.
    popup->on_update_result(7, nullptr);
    EXPECT_EQ(toasts(), "游戏更新时发生错误，错误代码(7)");
    EXPECT_TRUE(offer_state::offers().empty());

    // Success, but the package is still older: the version box.
    command("enter:106");
    update_popup()->on_update_result(0, nullptr);
    engine::testing::advance(0.3);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back()->get_message_label()->getString(), "版本号配置存在异常，请重新登陆后再试...");
    EXPECT_EQ(boxes().back()->get_title(), "提示");
    EXPECT_TRUE(offer_state::offers().empty());

    // Success with the newest package installed: the command is queued on
    // the bus and runs on a later tick (no site: the plain gold offer).
    command("enter:106");
    popup = update_popup();
    g()->game_versions.clear();
    clear_logs();
    popup->on_update_result(0, nullptr);
    EXPECT_TRUE(offer_state::offers().empty());  // not inside the popup's call
    engine::testing::advance(0.1);
    EXPECT_EQ(offer_state::offers(), std::vector<std::string>{"1030|金币不足|0"});
    EXPECT_EQ(toasts(), "");
}

// A script's on_do_task returns before its command is carried out.
TEST_F(Commands, AScriptsCommandRunsOnALaterTick) {
    ASSERT_TRUE(run("on_do_task('open:7')"));
    EXPECT_TRUE(shown_views::screen().empty());
    engine::testing::advance(0.1);
    EXPECT_EQ(shown_views::screen(),
              (std::vector<std::string>{"UIUserCenter shown"}));
}

}  // namespace

namespace {

using namespace commandtest;

// The offer without a known product: the room rule's "topup" price in a
// game, 30 elsewhere, under "充值礼包".
TEST_F(CommandScene, TheScriptsOfferTakesTheRoomsTopUpPriceInAGame) {
    add_room(kGame, 101, 1, "topup=50");
    class_game_room* room = get_share_game_room();
    room->start_server(kGame, 101, "");
    room->stop_server();  // the room record stays, no connection
    ASSERT_EQ(room->get_room_data().rule, "topup=50");
    struct Row {
        int scene;
        const char* code;
        const char* offer;
    };
    for (const Row& row : {Row{4, "show_simple_shop()", "1050|充值礼包|0"},
                           Row{3, "show_simple_shop()", "1030|充值礼包|0"},
                           Row{4, "show_simple_shop('礼', 'none')", "1050|礼|0"},
                           Row{4, "show_simple_shop(5, '1030')", "1030|充值礼包|0"}}) {
        SCOPED_TRACE(row.code);
        g()->set_curr_scene(row.scene);
        shown_views::clear();
        ASSERT_TRUE(run(row.code));
        EXPECT_EQ(offer_state::offers(), std::vector<std::string>{row.offer});
    }
}

}  // namespace
