// The bank popup and its hint against the bundled web server on a free
// loopback port: the quick amounts, tabs and deposit limit as one table of
// cases, what confirm sends, the limit texts, the reply that lacks the
// balances, one move at a time (a held reply, a failed re-query), the help
// overlay, and the hint's buttons and back key.
#include <memory>

#include "bank_fixture.h"
#include "core/web_api.h"
#include "kit/held_route.h"
#include "kit/picture_under.h"

#include "features/shop/UIBank.h"
#include "features/shop/UIBankHint.h"
#include "features/user/UINoble.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"
#include "engine/director.h"
#include "engine/ui/image_view.h"

namespace bank_test {
namespace {

class BankTest : public BankFixture {
protected:
    // The level the noble popup was opened on; -2 when it is not open.
    static int noble_level() {
        UINoble* noble = UINoble::Instance();
        if (noble == nullptr || !noble->isVisible()) return -2;
        int id = -2;
        std::string text;
        noble->page_context(id, text);
        return id;
    }
    // Opens the bank and waits for its query.
    UIBank* open_bank() {
        UIBank::ShowBank();
        UIBank* bank = UIBank::Instance();
        EXPECT_NE(bank, nullptr);
        EXPECT_TRUE(settle());
        return bank;
    }
};

// One tap of the sequence: 'o' the take-out tab, 'i' the put-in tab, '1'..'4'
// the quick amounts.
void play(UIBank* bank, const std::string& taps) {
    for (char c : taps) {
        engine::ui::Widget* w = nullptr;
        if (c == 'o') w = bank->get_tab_out();
        if (c == 'i') w = bank->get_tab_in();
        if (c >= '1' && c <= '4') w = bank->get_quick(c - '1');
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(engine::testing::tapWidget(w)) << c;
        engine::testing::advance(0.05);
    }
}

TEST_F(BankTest, QuickAmountsTabsAndLimitDecideWhatConfirmSends) {
    struct Case {
        const char* name;
        long long pocket, bank, limit;
        const char* taps;
        long long shown_gold, shown_bank;
        bool limit_toast;
        long long pocket_after, bank_after;  // at the server after confirm
        size_t moves;
    };
    const Case cases[] = {
        {"three take-outs empty a small bank", 1000, 25000, 0, "111", 26000, 0, false, 26000, 0, 1},
        {"out then in again sends nothing", 50000, 200000, 0, "2i2", 50000, 200000, false, 50000, 200000, 0},
        {"put-in is capped at the limit", 100000, 95000, 100000, "i1", 95000, 100000, false, 95000, 100000, 1},
        {"a bank at its limit takes nothing more", 100000, 95000, 100000, "i11", 95000, 100000, true, 95000,
         100000, 1},
        {"limit of ten thousand", 50000, 0, 10000, "i22", 40000, 10000, true, 40000, 10000, 1},
        {"limit below ten thousand", 50000, 1000, 5000, "i1", 46000, 5000, false, 46000, 5000, 1},
        {"a large limit", 30000000, 0, 2000000, "i44", 28000000, 2000000, true, 28000000, 2000000, 1},
        {"without a limit put-in is unlimited", 30000000, 0, 0, "i44", 10000000, 20000000, false, 10000000,
         20000000, 1},
        {"an empty pocket puts in nothing", 0, 5000, 0, "i3", 0, 5000, false, 0, 5000, 0},
        {"tabs keep the pending values", 0, 300000, 0, "2i1o2", 190000, 110000, false, 190000, 110000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_->reset_state();
        set_account(c.pocket, c.bank, c.limit);
        UIHinting::clear_shown();
        const size_t moves_before = web_->hits(kMovePath);
        UIBank* bank = open_bank();
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->get_query_gold(), c.pocket);
        EXPECT_EQ(bank->get_query_bank_gold(), c.bank);
        EXPECT_EQ(g()->get_self_gold(), c.pocket);
        EXPECT_EQ(g()->get_self_bank_gold(), c.bank);
        play(bank, c.taps);
        EXPECT_EQ(bank->get_shown_gold(), c.shown_gold);
        EXPECT_EQ(bank->get_shown_bank_gold(), c.shown_bank);
        const std::vector<std::string> shown = toasts();
        const bool limit_toast =
            std::find(shown.begin(), shown.end(), "您当前存款已达到上限，提升贵族等级可提高存款上限！") != shown.end();
        EXPECT_EQ(limit_toast, c.limit_toast);
        tap(bank->get_direction() == UIBank::kTakeOut ? bank->get_ok_out() : bank->get_ok_in());
        ASSERT_TRUE(settle());
        EXPECT_EQ(web_->hits(kMovePath) - moves_before, c.moves);
        EXPECT_EQ(server_prop(1), c.pocket_after);
        EXPECT_EQ(server_prop(8), c.bank_after);
        // The labels show the re-queried values.
        EXPECT_EQ(bank->get_query_gold(), c.pocket_after);
        EXPECT_EQ(bank->get_shown_bank_gold(), c.bank_after);
        bank->setVisible(false);
        advance(0.5);
    }
}

TEST_F(BankTest, ConfirmSendsTheNetChangeOfThePocketAndShowsTheServersText) {
    set_account(1000, 25000, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    std::vector<std::string> targets;
    web_->add_api_route("GET", kMovePath, [&](const httplib::Request& r, httplib::Response& resp) {
        targets.push_back(r.get_param_value("opgold") + "|" + r.get_param_value("optype"));
        resp.set_content(R"({"rescode":1,"resmsg":"成功 <取出>","resdata":{}})", "application/json");
    });
    play(bank, "111");
    tap(bank->get_ok_out());
    ASSERT_TRUE(settle());
    EXPECT_EQ(targets, std::vector<std::string>{"25000|1"});
    EXPECT_EQ(toasts().back(), "成功 <取出>");
    // Put in from the pocket: type 0.
    play(bank, "i2");
    tap(bank->get_ok_in());
    ASSERT_TRUE(settle());
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1], "1000|0");
}

TEST_F(BankTest, OpeningResetsTabConfirmsAndLabels) {
    set_account(123456789, 1234, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->get_gold_label()->getString(), "1,2345,6789");
    EXPECT_EQ(bank->get_bank_gold_label()->getString(), "1234");
    EXPECT_EQ(bank->get_limit_label()->getString(), "无存款上限");
    EXPECT_FALSE(bank->get_ok_out()->isBright());
    EXPECT_FALSE(bank->get_ok_out()->isTouchEnabled());
    play(bank, "i1");
    EXPECT_TRUE(bank->get_ok_in()->isBright());
    EXPECT_TRUE(bank->get_ok_in()->isVisible());
    EXPECT_FALSE(bank->get_ok_out()->isVisible());
    EXPECT_FALSE(bank->get_tab_in()->isTouchEnabled());
    bank->setVisible(false);
    advance(0.5);
    // The query is held at the server until the test lets it go, so that
    // the labels are read while it is outstanding.
    testkit::held_route held;
    ASSERT_TRUE(held.install(*web_, web_api::kBankQuery, "/mobile/bankquery\\.php"));
    UIBank::ShowBank();
    advance(0.05);
    EXPECT_EQ(UIBank::Instance(), bank);
    EXPECT_EQ(bank->get_direction(), UIBank::kTakeOut);
    EXPECT_TRUE(bank->get_ok_out()->isVisible());
    EXPECT_FALSE(bank->get_ok_in()->isVisible());
    EXPECT_FALSE(bank->get_ok_out()->isBright());
    EXPECT_FALSE(bank->get_tab_out()->isTouchEnabled());
    EXPECT_TRUE(bank->get_tab_in()->isTouchEnabled());
    EXPECT_EQ(bank->get_gold_label()->getString(), "");
    EXPECT_EQ(bank->get_bank_gold_label()->getString(), "");
    held.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(bank->get_gold_label()->getString(), "1,2345,6789");
}

TEST_F(BankTest, LimitTexts) {
    const std::pair<long long, const char*> cases[] = {
        {-1, "无存款上限"}, {0, "无存款上限"},           {1, "(存款上限1)"},           {5000, "(存款上限5000)"},
        {9999, "(存款上限9999)"}, {10000, "(存款上限1万)"}, {100000, "(存款上限10万)"}, {2000000, "(存款上限200万)"},
    };
    for (const auto& [limit, text] : cases) EXPECT_EQ(UIBank::limit_text(limit), text) << limit;
    set_account(0, 0, 2000000);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->get_limit_label()->getString(), "(存款上限200万)");
    EXPECT_EQ(bank->get_deposit_limit(), 2000000);
}

TEST_F(BankTest, RepliesThatBringNoBalancesChangeNothing) {
    struct Case {
        const char* body;
        const char* toast;  // "" for none
    };
    const Case cases[] = {
        {R"({"rescode":1,"resmsg":"","resdata":{"size":100}})", ""},
        {R"({"rescode":1,"resmsg":"","resdata":{"bodygold":"5","gold":7}})", ""},
        {R"({"rescode":1,"resmsg":"","resdata":{"bodygold":5}})", ""},
        {"not json", ""},
        {R"({"rescode":3,"resmsg":"维护中"})", "维护中(3)"},
    };
    set_account(70000, 80000, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    play(bank, "1");
    std::string body;
    web_->add_api_route("GET", kQueryPath, [&body](const httplib::Request&, httplib::Response& resp) {
        resp.set_content(body, "application/json");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        body = c.body;
        UIHinting::clear_shown();
        bank->request_query_gold();
        ASSERT_TRUE(settle());
        EXPECT_EQ(g()->get_self_gold(), 70000);
        EXPECT_EQ(g()->get_self_bank_gold(), 80000);
        EXPECT_EQ(bank->get_query_gold(), 70000);
        EXPECT_EQ(bank->get_shown_gold(), 80000);
        EXPECT_EQ(bank->get_shown_bank_gold(), 70000);
        EXPECT_EQ(bank->get_deposit_limit(), -1);
        EXPECT_EQ(toasts(), c.toast[0] ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_FALSE(bank->is_busy());
    }
}

constexpr int kHeldMoveMs = testkit::held_route::kMaxHoldMs;

TEST_F(BankTest, AHeldMoveIsSentOnceWhenTheOverlayIsTappedAway) {
    set_account(0, 500000, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    play(bank, "2");
    // The move is held at the server until the test lets it go (or
    // kHeldMoveMs pass), then answered by the server's own route.
    testkit::held_route held;
    ASSERT_TRUE(held.install(*web_, web_api::kBankAccess, "/mobile/bankaccess\\.php"));
    tap(bank->get_ok_out());
    EXPECT_TRUE(bank->is_busy());
    // The overlay's lock follows the engine clock: after it, a tap hides it.
    advance(UILoading::kLockSeconds + 1);
    UILoading* loading = UILoading::Instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->lock());
    tap(loading);
    advance(0.5);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(bank->is_busy());
    tap(bank->get_ok_out());
    tap(bank->get_ok_out());
    held.release();
    ASSERT_TRUE(testkit::frames_until(testkit::web_idle, 2 * kHeldMoveMs));
    advance(0.3);
    EXPECT_EQ(web_->hits(kMovePath), 1u);
    EXPECT_EQ(server_prop(8), 400000);
    EXPECT_EQ(server_prop(1), 100000);
}

TEST_F(BankTest, AGoodMoveWhoseRequeryFailsIsNotSentAgain) {
    set_account(0, 500000, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    play(bank, "2");
    web_->add_api_route("GET", kQueryPath, [](const httplib::Request&, httplib::Response& resp) {
        resp.status = 500;
    });
    tap(bank->get_ok_out());
    ASSERT_TRUE(settle());
    EXPECT_EQ(web_->hits(kMovePath), 1u);
    EXPECT_EQ(bank->get_query_gold(), 100000);
    EXPECT_EQ(g()->get_self_gold(), 0);  // the failed re-query set nothing
    tap(bank->get_ok_out());
    ASSERT_TRUE(settle());
    EXPECT_EQ(web_->hits(kMovePath), 1u);
    EXPECT_EQ(server_prop(8), 400000);
}

TEST_F(BankTest, AMoveTheServerRefusesKeepsThePendingValues) {
    set_account(0, 500000, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    play(bank, "2");
    web_->add_api_route("GET", kMovePath, [](const httplib::Request&, httplib::Response& resp) {
        resp.set_content(R"({"rescode":5,"resmsg":"银行繁忙"})", "application/json");
    });
    tap(bank->get_ok_out());
    ASSERT_TRUE(settle());
    EXPECT_EQ(toasts().back(), "银行繁忙(5)");
    EXPECT_EQ(bank->get_shown_gold(), 100000);
    EXPECT_EQ(bank->get_query_gold(), 0);
}

TEST_F(BankTest, HelpOverlayAndNobleButton) {
    set_account(0, 0, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_FALSE(bank->get_help()->isVisible());
    tap(bank->get_help_button());
    EXPECT_TRUE(bank->get_help()->isVisible());
    tap(bank->get_help());
    EXPECT_FALSE(bank->get_help()->isVisible());
    EXPECT_FALSE(bank->get_help()->isTouchEnabled());
    shown_views::clear();
    tap(bank->get_noble_button());
    // On the own level (a player without nobility: the first).
    EXPECT_EQ(noble_level(), 1);
}

// The help the "?" raises shows its picture on the bank: on the screen,
// inside the bank's panel, 189 points right of and 16 below the panel's
// centre, over the rest of the bank.
TEST_F(BankTest, TheHelpPictureShowsOnTheBank) {
    set_account(0, 0, 0);
    UIBank* bank = open_bank();
    ASSERT_NE(bank, nullptr);
    advance(0.5);
    tap(bank->get_help_button());
    ASSERT_TRUE(bank->get_help()->isVisible());
    ASSERT_NE(bank->get_help_picture(), nullptr);
    const engine::Rect shown = testkit::world_box(bank->get_help_picture());
    const engine::Rect panel = testkit::world_box(bank->get_back());
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    EXPECT_GE(shown.getMinX(), 0);
    EXPECT_GE(shown.getMinY(), 0);
    EXPECT_LE(shown.getMaxX(), screen.width);
    EXPECT_LE(shown.getMaxY(), screen.height);
    EXPECT_GE(shown.getMinX(), panel.getMinX());
    EXPECT_GE(shown.getMinY(), panel.getMinY());
    EXPECT_LE(shown.getMaxX(), panel.getMaxX());
    EXPECT_LE(shown.getMaxY(), panel.getMaxY());
    EXPECT_NEAR(shown.getMidX() - panel.getMidX(), 189, 0.5);
    EXPECT_NEAR(shown.getMidY() - panel.getMidY(), -16, 0.5);
    EXPECT_GT(bank->get_help()->getLocalZOrder(), bank->get_ok_out()->getLocalZOrder());
}

TEST_F(BankTest, HintBuysNobilityClosesAndHidesOnTheBackKey) {
    struct Case {
        const char* name;
        int action;  // 0 buy, 1 close, 2 back key
        bool noble;
    };
    const Case cases[] = {{"buy", 0, true}, {"close", 1, false}, {"back key", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown_views::clear();
        UIBankHint::ShowBankHint();
        advance(0.3);
        UIBankHint* hint = UIBankHint::Instance();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIBankHint shown"});
        EXPECT_FALSE(hint->get_close()->isVisible());
        if (c.action == 0) tap(hint->get_buy_button());
        if (c.action == 1) tap(hint->get_close_button());
        if (c.action == 2) engine::testing::pressBack();
        advance(0.5);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(shown_views::was_shown("UINoble"), c.noble);
        if (c.noble) {
            EXPECT_EQ(noble_level(), 3);
            UINoble::Instance()->setVisible(false);
            advance(0.5);
        }
    }
}

}  // namespace
}  // namespace bank_test
