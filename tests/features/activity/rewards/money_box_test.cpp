// Both piggy banks: what each shows for the bank's state (a table per
// variant), the countdown, the purchase checks, when each asks for its state
// again, the payment results it ignores while hidden, the missing pig, and a
// picture of a full bank.
#include <filesystem>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/web_api.h"
#include "engine/armature.h"
#include "features/activity/UIMoneyBox.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/shop/UIPayByIngot.h"
#include "kit/http_test_server.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace rewards_test {
namespace {

// Drives two piggy-bank popups, one fed by group props and one by a web record, against a local
// HTTP server, and compares their widgets with tables of expected screens. A test sets the state
// with bank() or record(), opens the popup with open_new() or open_old(), which wait for
// outstanding replies, and then reads widgets, toasts, posted commands and request counts. The
// server answers on its own threads, so the replies and the flag that holds them back are shared
// under mutex_. Both popups derive from money_box_popup, which lets expect_screen() serve them
// both.
const char* const kTierProduct = "5106";
const char* const kOneYuanProduct = "5101";

// The price is in yuan. The record bank prints it as it is (6 gives 6元), the group-prop bank as
// ingots at ten to one (6 gives 60元宝).
struct_product_data product(const std::string& id, int32_t price) {
    struct_product_data p;
    p.id = id;
    p.price = price;
    p.type = 3;
    p.name = "储蓄罐";
    return p;
}

// Points both web addresses at server_ before a popup opens, so that a test can count the requests
// and choose the replies. Without further setup the rule route answers at once with no changes,
// and the props set by bank() stay as they are.
class MoneyBoxTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        ASSERT_TRUE(server_.started());
        server_.route("GET", "/rule", [this](const httplib::Request&, httplib::Response& response) {
            // A unique_lock, because wait_for gives the mutex up while it waits; otherwise
            // let_go() could not set release_. The condition is tested first, so with release_
            // true there is no wait. If nobody lets go, the reply still leaves after ten seconds.
            std::unique_lock<std::mutex> lock(mutex_);
            // A test may hold the reply until it lets it go.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            response.status = 200;
            response.set_content(rule_reply_, "text/plain");
        });
        server_.route("GET", "/moneybox", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            response.status = 200;
            response.set_content(box_reply_, "text/plain");
        });
        // The names in braces are filled in by the client when it asks; the reload test checks the
        // resulting query.
        g()->url_map[web_api::kRule] =
            server_.url("/rule") + "?propid={PROPID}&type={TYPE}&param3={PARAM3}&param4={PARAM4}&target={TARGET}";
        g()->url_map[web_api::kMoneyBox] = server_.url("/moneybox") + "?userid={USERID}";
        // The products cost 6, 1 and 12 yuan. The id 7777 is left out on purpose: tests use it as
        // a product the shop does not have.
        g()->products = {product(kTierProduct, 6), product(kOneYuanProduct, 1), product("5112", 12)};
    }

    // let_go() comes first: a rule handler still held back would otherwise go on waiting, for up
    // to its ten seconds, while the server is being stopped.
    void TearDown() override {
        let_go();
        server_.stop();
        RewardsTest::TearDown();
    }

    // The flag changes under the mutex, so a handler cannot miss it between testing the condition
    // and falling asleep. The notification follows after the unlock, so the woken handler can take
    // the mutex straight away.
    void let_go() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

    // Both counts run from the start of the test, so where earlier requests may exist the tests
    // take the count before a step and compare the difference.
    size_t rule_requests() const { return server_.requests("/rule").size(); }
    size_t box_requests() const { return server_.requests("/moneybox").size(); }

    // The group props of a bank: gold of capacity, tiers bought, the tier's
    // product, the filling's end time, both open (running) unless told.
    void bank(int64_t gold, int64_t capacity, int64_t tiers, const char* product_id, int64_t end,
              bool open = true) {
        // Times are relative to the client's idea of the server time. A closed period keeps its
        // value 1 and differs only in its end, one second in the past, so the popup has to look at
        // the time and not just at the value. The end of the filling is passed on unchanged, so 0
        // or a past time can be given.
        const int64_t now = g()->get_server_time();
        hold(UIMoneyBoxNew::kPropOpen, 1, now - 3600, open ? now + 86400 : now - 1);
        hold(UIMoneyBoxNew::kPropFilling, 1, now - 3600, end);
        hold(UIMoneyBoxNew::kPropTiers, tiers, 0, 0);
        hold(UIMoneyBoxNew::kPropGold, gold, 0, 0);
        hold(UIMoneyBoxNew::kPropCapacity, capacity, 0, 0);
        // The product travels as a number in the prop, while the shop list holds its id as text.
        hold(UIMoneyBoxNew::kPropProduct, std::atoll(product_id), 0, 0);
    }

    // Writes straight into the shared web data without a request, so the popup finds the record
    // already there when it opens.
    static void record(int now, int max, int expires, int product_id) {
        class_global_web_data* web = get_share_global_web_data();
        web->money_box_now = now;
        web->money_box_max = max;
        web->money_box_expires = expires;
        web->money_box_product_id = product_id;
    }

    // The opening sends a rule request, and settle() waits for its reply, so the caller sees the
    // state after the reload. A failed wait is only an EXPECT, since a fatal assertion cannot be
    // used in a function that returns a value. The result is null if there is no popup of this
    // type, so callers check it.
    static UIMoneyBoxNew* open_new() {
        UIMoneyBoxNew::ShowMoneyNewBox();
        EXPECT_TRUE(settle());
        return dynamic_cast<UIMoneyBoxNew*>(UIMoneyBoxNew::Instance());
    }

    // Unlike open_new(), this sends a request only if the record reads 1 of 1; otherwise the popup
    // shows what record() wrote.
    static UIMoneyBox* open_old() {
        UIMoneyBox::ShowMoneyBox();
        EXPECT_TRUE(settle());
        return dynamic_cast<UIMoneyBox*>(UIMoneyBox::Instance());
    }

    // The popup has hidden itself (closing ends within a second).
    static bool hides(UIBaseView* popup) {
        engine::testing::advance(1.0);
        return !popup->isVisible();
    }

    testkit::HttpTestServer server_;
    // Guards release_, rule_reply_ and box_reply_, which the handlers read on the server's threads
    // while a test may be changing them.
    std::mutex mutex_;
    std::condition_variable released_;
    // True lets the rule replies pass at once. A test that wants to see the popup before the reply
    // sets it to false under mutex_ and later calls let_go().
    bool release_ = true;
    // Rule replies change nothing unless a test says so.
    std::string rule_reply_ = R"({"rescode":1,"resmsg":"","resdata":{"changes":[]}})";
    // 1 of 1 is the reading that a record has before the first reply, and the one that makes an
    // opening ask.
    std::string box_reply_ = R"({"rescode":1,"resmsg":"","resdata":{"now":1,"max":1,"expires":0,"openProductid":0}})";
};

// What a screen of the bank shows, read from its widgets.
struct bank_screen {
    // Compared for every screen, even a sold-out one.
    std::string amount;
    // Like percent, compared only if progress is true; a sold-out row leaves both at "" and 0.
    std::string hint;
    float percent;
    bool progress;
    bool sold_out;
    // Stands for visible and touchable together: the button is never expected to show without
    // taking taps on a freshly opened popup.
    bool buy;
    bool countdown;
    // Like price_hint, compared only if buy is true.
    std::string price;
    bool price_hint;
    // The name of the pig's movement; null skips the check, as the sold-out rows do.
    const char* pig;
};

// Works on the common base and therefore for both banks. Values that belong to a hidden part are
// not compared, so a row may leave them empty.
void expect_screen(const money_box_popup* popup, const bank_screen& want) {
    EXPECT_EQ(popup->get_progress_panel()->isVisible(), want.progress);
    EXPECT_EQ(popup->get_sold_out_panel()->isVisible(), want.sold_out);
    EXPECT_EQ(popup->get_buy_button()->isVisible(), want.buy);
    EXPECT_EQ(popup->get_buy_button()->isTouchEnabled(), want.buy);
    EXPECT_EQ(popup->is_counting(), want.countdown);
    EXPECT_EQ(popup->get_amount_label()->getString(), want.amount);
    if (want.progress) {
        // The countdown label has to be visible exactly while the tick runs.
        EXPECT_EQ(popup->get_countdown_label()->isVisible(), want.countdown);
        EXPECT_EQ(popup->get_hint_label()->getString(), want.hint);
        EXPECT_FLOAT_EQ(popup->get_loading_bar()->getPercent(), want.percent);
    }
    if (want.buy) {
        EXPECT_EQ(popup->get_price_label()->getString(), want.price);
        EXPECT_EQ(popup->get_price_hint()->isVisible(), want.price_hint);
    }
    if (want.pig != nullptr) {
        EXPECT_EQ(popup->get_pig_movement(), want.pig);
    }
}

TEST_F(MoneyBoxTest, TheGroupPropBankShowsItsState) {
    // 7260 seconds is two hours and one minute, long enough that no filling runs out while the
    // rows are gone through.
    const int64_t later = g()->get_server_time() + 7260;
    struct row {
        const char* what;
        int64_t gold, capacity, tiers;
        const char* product_id;
        bank_screen screen;
    };
    // The hint gives capacity minus gold, 5000 - 2500 = 2500, and the bar a whole percentage, so 1
    // of 3 gives 33. Only a full bank offers the purchase and runs the countdown. Three tiers
    // bought still leave one to buy; with five the bank is sold out, although its gold has reached
    // the capacity.
    const row rows[] = {
        {"2500 of 5000", 2500, 5000, 0, kTierProduct,
         {"2500金币/5000金币", "再累积2500金币即可开启", 50, true, false, false, false, "", false, "hall_pig_2"}},
        {"full, a tier of 6 yuan", 5000, 5000, 1, kTierProduct,
         {"5000金币/5000金币", "储蓄罐已存满，将不再继续累积", 100, true, false, true, true, "60元宝开启", false,
          "hall_pig_1"}},
        {"full, a tier of 12 yuan", 8000, 8000, 3, "5112",
         {"8000金币/8000金币", "储蓄罐已存满，将不再继续累积", 100, true, false, true, true, "120元宝开启", false,
          "hall_pig_1"}},
        {"five tiers bought, full", 5000, 5000, 5, kTierProduct,
         {"5000金币/5000金币", "", 0, false, true, false, false, "", false, nullptr}},
        {"one third", 1, 3, 0, kTierProduct,
         {"1金币/3金币", "再累积2金币即可开启", 33, true, false, false, false, "", false, "hall_pig_2"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bank(r.gold, r.capacity, r.tiers, r.product_id, later);
        UIMoneyBoxNew* popup = open_new();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        expect_screen(popup, r.screen);
        EXPECT_EQ(popup->get_tiers_bought(), r.tiers);
        // The next row opens the popup again, so this one has to be closed first. Hiding must also
        // stop the tick, which was running in the rows with a full bank.
        popup->setVisible(false);
        engine::testing::advance(1.0);
        EXPECT_FALSE(popup->is_counting());
    }
    EXPECT_TRUE(toasts().empty());
}

TEST_F(MoneyBoxTest, TheGroupPropBankHidesOnBadData) {
    struct row {
        const char* what;
        int64_t capacity;
        const char* product_id;
        const char* toast;
    };
    // The capacity is wrong in the first row and the product in the second, with the other value
    // good each time, so each toast belongs to one cause.
    const row rows[] = {
        {"capacity 0", 0, kTierProduct, "数据错误(1)，请重新登录！"},
        {"a product the shop does not have", 5000, "7777", "商品列表不存在，请重新登录！"},
    };
    // No reply of the rule route reloads the closing popup a second time.
    g()->url_map.erase(web_api::kRule);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UIHinting::clear_shown();
        bank(5000, r.capacity, 0, r.product_id, g()->get_server_time() + 100);
        UIMoneyBoxNew* popup = open_new();
        // The object outlives its closing, so a refused opening shows in the visibility and the
        // toast, not in a null pointer.
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(hides(popup));
        EXPECT_EQ(toasts(), std::vector<std::string>{r.toast});
    }
}

// The countdown from the filling's end time: 7260 s, 0 and negative.
TEST_F(MoneyBoxTest, TheCountdownRunsWhileTheBankIsFull) {
    // The popup is opened with a plain running countdown first; the cases below then change only
    // the end of the filling and call reload_data() directly, without waiting for a reply.
    bank(5000, 5000, 0, kTierProduct, g()->get_server_time() + 100);
    UIMoneyBoxNew* popup = open_new();
    ASSERT_NE(popup, nullptr);

    hold(UIMoneyBoxNew::kPropFilling, 1, 0, g()->get_server_time() + 7260);
    popup->reload_data();
    EXPECT_EQ(popup->get_countdown_label()->getString(), "2小时1分后清空");
    // The label is written from the count before it is lowered by one: 7260 gives 2 hours 1 minute
    // and leaves 7259. The next tick writes 7259, which is 2 hours 0 minutes and 59 seconds, and
    // leaves 7258.
    EXPECT_EQ(popup->get_seconds_left(), 7259);
    engine::testing::advance(1.0);
    EXPECT_EQ(popup->get_seconds_left(), 7258);
    EXPECT_EQ(popup->get_countdown_label()->getString(), "2小时0分后清空");
    EXPECT_TRUE(popup->is_counting());

    // An end time of 0 still starts the tick and writes 0 hours 0 minutes; the next tick stops it
    // and leaves the label alone.
    hold(UIMoneyBoxNew::kPropFilling, 1, 0, 0);
    popup->reload_data();
    EXPECT_EQ(popup->get_countdown_label()->getString(), "0小时0分后清空");
    EXPECT_TRUE(popup->is_counting());
    engine::testing::advance(1.1);
    EXPECT_FALSE(popup->is_counting());
    EXPECT_EQ(popup->get_countdown_label()->getString(), "0小时0分后清空");

    // A marker text, because the label already reads 0 hours 0 minutes: without it, a label
    // written again could not be told from one left untouched. With a negative end neither the
    // tick starts nor the label changes.
    popup->get_countdown_label()->setText("earlier");
    hold(UIMoneyBoxNew::kPropFilling, 1, 0, -5);
    popup->reload_data();
    EXPECT_FALSE(popup->is_counting());
    EXPECT_EQ(popup->get_countdown_label()->getString(), "earlier");
}

// The purchase checks in order: not full, open and filling running, else
// expired; a refusal asks for the props again, a purchase does not.
TEST_F(MoneyBoxTest, TheGroupPropBankChecksBeforeBuying) {
    struct row {
        const char* what;
        // Put in place after the popup has opened with a full bank, so the button still takes the
        // tap while the data behind it has changed.
        int64_t gold_at_tap;
        bool open;
        bool filling;
        const char* toast;  // null: the ingot purchase starts
        bool touchable;     // the buy button after the reload (if any)
    };
    // After a refusal the popup reloads: with 4000 of 5000 the button stays locked, while in the
    // two expired rows the gold is still at the capacity and the button comes back. The accepted
    // purchase brings no reload, so there it stays locked.
    const row rows[] = {
        {"the gold fell below the capacity", 4000, true, true, "条件不足,购买失败", false},
        {"the period is over", 5000, false, true, "储蓄罐已过期清零，请在重新存满后购买。", true},
        {"the filling expired", 5000, true, false, "储蓄罐已过期清零，请在重新存满后购买。", true},
        {"open and full", 5000, true, true, nullptr, false},
    };
    hold(2, 1000, 0, 0);  // the own ingots cover the tier's 60
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UIHinting::clear_shown();
        // A period that is already over does not keep the button from showing, as the assertion on
        // its touch state proves; the tap is what finds it out.
        bank(5000, 5000, 0, kTierProduct, g()->get_server_time() + 3600, r.open);
        UIMoneyBoxNew* popup = open_new();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->get_buy_button()->isTouchEnabled());
        hold(UIMoneyBoxNew::kPropGold, r.gold_at_tap, 0, 0);
        // The filling ends only now, so the popup was drawn with a running one and the check has
        // to read the prop afresh at the tap.
        if (!r.filling) hold(UIMoneyBoxNew::kPropFilling, 1, 0, g()->get_server_time() - 1);
        // Counted after the opening, whose own request must not be taken for the one a refusal
        // sends.
        const size_t before = rule_requests();
        shown_views::clear();
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
        ASSERT_TRUE(settle());
        if (r.toast != nullptr) {
            EXPECT_EQ(toasts(), std::vector<std::string>{r.toast});
            EXPECT_EQ(rule_requests(), before + 1);
        } else {
            EXPECT_TRUE(toasts().empty());
            EXPECT_EQ(rule_requests(), before);
            // The ingot purchase of the tier's product asks for confirmation.
            EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMessageBox shown"});
            ASSERT_NE(UIPayByIngot::Instance(), nullptr);
            EXPECT_EQ(UIPayByIngot::Instance()->get_product().id, kTierProduct);
        }
        // Untouchable until a reload shows a full bank again.
        EXPECT_EQ(popup->get_buy_button()->isTouchEnabled(), r.touchable);
        // Full gold is enough to unlock the button, even in the rows where the period or the
        // filling is over.
        hold(UIMoneyBoxNew::kPropGold, 5000, 0, 0);
        popup->reload_data();
        EXPECT_TRUE(popup->get_buy_button()->isTouchEnabled());
        popup->setVisible(false);
        engine::testing::advance(1.0);
    }
}

// Opening asks for the props and shows the stale ones until they arrive;
// the ingot results and the data message count only while it shows.
TEST_F(MoneyBoxTest, TheGroupPropBankReloadsOnlyWhileItShows) {
    bank(2500, 5000, 0, kTierProduct, g()->get_server_time() + 3600);
    {
        // The handler reads both values on its own thread, and the opening sends its request at
        // once, so they are changed under the mutex and before the popup is shown.
        std::lock_guard<std::mutex> lock(mutex_);
        // The reply raises prop 220023 from 2500 to 5000, which the amount label then shows as the
        // bank's gold.
        rule_reply_ = R"({"rescode":1,"resmsg":"","resdata":{"changes":[)"
                      R"({"propid":220023,"type":1,"startvalue":2500,"endvalue":5000}]}})";
        release_ = false;
    }
    // open_new() will not do here: its settle() would wait for the reply that is being held back.
    // Running frames alone shows the popup with the old props.
    UIMoneyBoxNew::ShowMoneyNewBox();
    engine::testing::advance(0.5);
    auto* popup = dynamic_cast<UIMoneyBoxNew*>(UIMoneyBoxNew::Instance());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_amount_label()->getString(), "2500金币/5000金币");
    let_go();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rule_requests(), 1u);
    // A position of 0 means that the query begins with these parameters; what follows them is left
    // open.
    EXPECT_EQ(server_.requests("/rule")[0].query.find("propid=220020&type=1&"), 0u);
    EXPECT_EQ(popup->get_amount_label()->getString(), "5000金币/5000金币");
    EXPECT_TRUE(popup->get_buy_button()->isVisible());

    // Each outcome of a payment, cancelled and failed ones too, has to bring exactly one new
    // request.
    for (const char* message : {"MSG_INGOT_PAY_SUCCESS", "MSG_INGOT_PAY_CANCEL", "MSG_INGOT_PAY_FAIL"}) {
        SCOPED_TRACE(message);
        const size_t before = rule_requests();
        get_share_game_observer()->post(message, nullptr);
        ASSERT_TRUE(settle());
        EXPECT_EQ(rule_requests(), before + 1);
    }
    popup->setVisible(false);
    // The closing has to end before the count is taken, since the popup ignores the messages only
    // once it is hidden.
    engine::testing::advance(1.0);
    const size_t hidden = rule_requests();
    // The prop now differs from the label, so a reload by the hidden popup would show up as 100 in
    // the text, even if it sent no request.
    hold(UIMoneyBoxNew::kPropGold, 100, 0, 0);
    for (const char* message :
         {"MSG_INGOT_PAY_SUCCESS", "MSG_INGOT_PAY_CANCEL", "MSG_INGOT_PAY_FAIL", "MSG_WEB_MONEY_BOX"}) {
        get_share_game_observer()->post(message, nullptr);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(rule_requests(), hidden);
    EXPECT_EQ(popup->get_amount_label()->getString(), "5000金币/5000金币");
}

TEST_F(MoneyBoxTest, TheRecordBankShowsItsState) {
    struct row {
        const char* what;
        int now, max, expires, product_id;
        bank_screen screen;
    };
    const int one = std::atoi(kOneYuanProduct);
    const int six = std::atoi(kTierProduct);
    // Product 0 means sold out, however full the bank is. The price hint shows only with the
    // 1-yuan product; an unknown product keeps the label's first text, 1元开启, but without the hint.
    // With capacity 0 the bar stands at 0 and the hint reads 0 - 10 = -10: the bank does not count
    // as full, and the popup stays open, where the group-prop bank closes with a toast.
    const row rows[] = {
        {"nothing more to buy, full", 5000, 5000, 100, 0,
         {"5000金币/5000金币", "", 0, false, true, false, false, "", false, nullptr}},
        {"full, a 1-yuan product", 5000, 5000, 100, one,
         {"5000金币/5000金币", "储蓄罐已存满，将不再继续累积", 100, true, false, true, true, "1元开启", true,
          "hall_pig_1"}},
        {"full, a 6-yuan product", 5000, 5000, 100, six,
         {"5000金币/5000金币", "储蓄罐已存满，将不再继续累积", 100, true, false, true, true, "6元开启", false,
          "hall_pig_1"}},
        {"full, a product the shop does not have", 5000, 5000, 100, 7777,
         {"5000金币/5000金币", "储蓄罐已存满，将不再继续累积", 100, true, false, true, true, "1元开启", false,
          "hall_pig_1"}},
        {"2500 of 5000", 2500, 5000, 100, six,
         {"2500金币/5000金币", "再累积2500金币即可开启", 50, true, false, false, false, "", false, "hall_pig_2"}},
        {"capacity 0", 10, 0, 100, six,
         {"10金币/0金币", "再累积-10金币即可开启", 0, true, false, false, false, "", false, "hall_pig_2"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        record(r.now, r.max, r.expires, r.product_id);
        UIMoneyBox* popup = open_old();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        expect_screen(popup, r.screen);
        popup->setVisible(false);
        engine::testing::advance(1.0);
        // Each row builds its popup afresh, so the price label starts from its first text.
        popup->removeFromParent();
    }
    EXPECT_TRUE(toasts().empty());
    // No row reads 1 of 1, so opening must not have asked for the record even once.
    EXPECT_EQ(box_requests(), 0u);
}

// expires 59: 0 hours 0 minutes until it runs out; then the tick stops and
// the record is asked for again.
TEST_F(MoneyBoxTest, TheRecordBankAsksAgainWhenItsCountdownRunsOut) {
    record(5000, 5000, 59, std::atoi(kTierProduct));
    UIMoneyBox* popup = open_old();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_countdown_label()->getString(), "0小时0分后清空");
    // 58.5 seconds stop just short of the end, so the tick must still run and nothing may have
    // been asked. The further 2 seconds make 60.5 and pass the 59.
    engine::testing::advance(58.5);
    EXPECT_TRUE(popup->is_counting());
    EXPECT_EQ(popup->get_countdown_label()->getString(), "0小时0分后清空");
    EXPECT_EQ(box_requests(), 0u);
    engine::testing::advance(2.0);
    EXPECT_FALSE(popup->is_counting());
    // The request goes out from the last tick; settle() waits for it to be answered before it is
    // counted.
    ASSERT_TRUE(settle());
    EXPECT_EQ(box_requests(), 1u);
}

// Opening asks for the record only while it reads now and max 1; the buy
// posts the product's payment; the payment results reload while it shows.
TEST_F(MoneyBoxTest, TheRecordBankAsksAndBuysByTaskCommand) {
    struct row {
        const char* what;
        int now, max;
        size_t asked;
    };
    // Both numbers have to be 1 for a request: 1 of 5 and 0 of 1 share one of them each and ask
    // nothing.
    const row rows[] = {{"before the first reply", 1, 1, 1}, {"now 1 of 5", 1, 5, 0}, {"now 0 of 1", 0, 1, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const size_t before = box_requests();
        record(r.now, r.max, 10, std::atoi(kTierProduct));
        UIMoneyBox* popup = open_old();
        ASSERT_NE(popup, nullptr);
        // The difference is taken because the count keeps growing from row to row.
        EXPECT_EQ(box_requests() - before, r.asked);
        popup->setVisible(false);
        engine::testing::advance(1.0);
    }

    // From here on the record is a full bank, the state in which the buy button shows. The product
    // id 5101 returns in the posted command as pay:5101.
    record(5000, 5000, 100, std::atoi(kOneYuanProduct));
    UIMoneyBox* popup = open_old();
    ASSERT_NE(popup, nullptr);
    posted().clear();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(posted(), std::vector<std::string>{"pay:5101"});
    // The button stays locked after the tap, so a second tap cannot post the same payment again.
    EXPECT_FALSE(popup->get_buy_button()->isTouchEnabled());

    // This bank listens to the plain payment messages, the group-prop bank to the ones with INGOT
    // in their names.
    for (const char* message : {"MSG_PAY_SUCCESS", "MSG_PAY_CANCEL", "MSG_PAY_FAIL"}) {
        SCOPED_TRACE(message);
        const size_t before = box_requests();
        get_share_game_observer()->post(message, nullptr);
        ASSERT_TRUE(settle());
        EXPECT_EQ(box_requests(), before + 1);
    }
    popup->setVisible(false);
    engine::testing::advance(1.0);
    // Taken after the closing has ended. The messages that follow include the record's own data
    // message, and none of them may raise the count.
    const size_t hidden = box_requests();
    for (const char* message : {"MSG_PAY_SUCCESS", "MSG_PAY_CANCEL", "MSG_PAY_FAIL", "MSG_WEB_MONEY_BOX"}) {
        get_share_game_observer()->post(message, nullptr);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(box_requests(), hidden);
}

TEST_F(MoneyBoxTest, TheHelpButtonsOpenTheirHelp) {
    // The bank is only partly filled here, so the help has to open without a purchase being on
    // offer.
    record(100, 5000, 0, 1);
    UIMoneyBox* old_box = open_old();
    ASSERT_NE(old_box, nullptr);
    // Drops what the opening recorded, so that the list below holds the help popup alone.
    shown_views::clear();
    ASSERT_TRUE(engine::testing::tapWidget(old_box->get_help_button()));
    engine::testing::advance(0.5);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMoneyBoxHelp shown"});

    bank(100, 5000, 0, kTierProduct, 0);
    UIMoneyBoxNew* new_box = open_new();
    ASSERT_NE(new_box, nullptr);
    shown_views::clear();
    ASSERT_TRUE(engine::testing::tapWidget(new_box->get_help_button()));
    engine::testing::advance(0.5);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMoneyBoxNewHelp shown"});
}

// As drawn: the help button and the close button over the frame's corner
// stand apart, so that a tap on either reaches the one the player means.
TEST_F(MoneyBoxTest, TheHelpAndCloseButtonsStandApart) {
    // Turns the node's own rectangle, from its origin to its content size, into world coordinates.
    // Position and scale of all its parents are included, so buttons with different parents can be
    // compared.
    auto box_of = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
    };
    // Both states are filled in and both popups are open together; the loop then reads them
    // through their common base.
    record(100, 5000, 0, 1);
    const money_box_popup* old_box = open_old();
    ASSERT_NE(old_box, nullptr);
    bank(100, 5000, 0, kTierProduct, 0);
    const money_box_popup* new_box = open_new();
    ASSERT_NE(new_box, nullptr);
    for (const money_box_popup* popup : {old_box, new_box}) {
        SCOPED_TRACE(popup->getDescription());
        EXPECT_FALSE(box_of(popup->get_help_button()).intersectsRect(box_of(popup->get_close())));
    }
}

// Without the armature there is no pig, and the reloads skip it.
TEST_F(MoneyBoxTest, NoPigWithoutItsArmature) {
    // The file has to be gone before the popup is made and looks for its pig. The form with an
    // error code does not throw if the removal fails; the null check on the pig would then report
    // it.
    std::error_code ec;
    std::filesystem::remove(popup_kit::common_file(money_box_popup::kArmatureFile), ec);
    bank(5000, 5000, 0, kTierProduct, g()->get_server_time() + 60);
    UIMoneyBoxNew* popup = open_new();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_pig(), nullptr);
    EXPECT_EQ(popup->get_pig_movement(), "");
    // The rest of the screen must not depend on the pig: the full bank still offers its purchase.
    EXPECT_TRUE(popup->get_buy_button()->isVisible());
}

TEST_F(MoneyBoxTest, AFullBankAsThePlayerSeesIt) {
    bank(5000, 5000, 2, kTierProduct, g()->get_server_time() + 7260);
    UIMoneyBoxNew* popup = open_new();
    ASSERT_NE(popup, nullptr);
    // Fatal, so that no picture of a bank without its pig is saved as if it were the full view.
    ASSERT_NE(popup->get_pig(), nullptr);
    engine::testing::advance(0.5);
    // Only the size is checked, to tell that a picture was produced; how it looks is not compared.
    EXPECT_GT(save_shot("moneybox_full").size(), 1000u);
}

}  // namespace
}  // namespace rewards_test

namespace rewards_test {
namespace {

// The bundled web server's samples: demo1's full money-box record with the
// 1-yuan product, and demo1's and demo2's full group-prop banks of the
// 6-yuan tier.
TEST_F(MoneyBoxTest, TheBundledServerHoldsAFullBankOfEachForm) {
    // The replies now come from the bundled server and not from rule_reply_ and box_reply_, so the
    // test checks that its samples really hold full banks.
    start_web_server();
    class_global_web_data* web = get_share_global_web_data();
    web->request_money_box_info();
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->money_box_now, 12000);
    EXPECT_EQ(web->money_box_max, 12000);
    EXPECT_EQ(web->money_box_expires, 7260);
    EXPECT_EQ(web->money_box_product_id, 5101);

    for (uint32_t user : {10001u, 10002u}) {
        SCOPED_TRACE(user);
        // The props of the user before are dropped, otherwise the second user's checks could pass
        // on values left by the first. The new id is set before the login and the request, so that
        // both are made for that user.
        g()->prop_map.clear();
        g()->self_user_data.user_id = user;
        testkit::log_in_client(RewardsTest::server());
        web->request_money_reset_info();
        ASSERT_TRUE(settle());
        EXPECT_EQ(g()->get_group_prop_value_by_id(UIMoneyBoxNew::kPropGold), 5000);
        EXPECT_EQ(g()->get_group_prop_value_by_id(UIMoneyBoxNew::kPropCapacity), 5000);
        EXPECT_EQ(g()->get_group_prop_value_by_id(UIMoneyBoxNew::kPropProduct), 5106);
        EXPECT_EQ(g()->get_group_prop_value_by_id(UIMoneyBoxNew::kPropOpen), 1);
    }
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace rewards_test
