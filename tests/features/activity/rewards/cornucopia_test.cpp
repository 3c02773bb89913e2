// The cornucopia against a rule server of the test's own: which state
// replies show it, the draw's refusals and roll, the labels of a pool's
// multiplier, the purchase with its top-up, the double tap, and the lobby
// button once both pools are bought.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/web_api.h"
#include "features/activity/UICornucopia.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "kit/http_test_server.h"
#include "kit/screen_box.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UICustomRoll.h"

namespace rewards_test {
namespace {

// The three kinds of request go to one rule, propid 220011, and differ only in their type: the
// queries expected below carry type=1 for a draw, type=2 for a purchase and type=3 for the state.
constexpr int kTypeDraw = UICornucopia::kTypeDraw;
constexpr int kTypeBuy = UICornucopia::kTypeBuy;
constexpr int kTypeState = UICornucopia::kTypeState;

// A group-prop change of a value.
std::string change(uint32_t id, int64_t value) {
    // The new value goes into endvalue, and startvalue stays 0: change(220012, 250) gives
    // {"propid":220012,"type":1,"startvalue":0,"endvalue":250}.
    return "{\"propid\":" + std::to_string(id) + ",\"type\":1,\"startvalue\":0,\"endvalue\":" + std::to_string(value) +
           "}";
}

// Wraps the changes in a whole server reply. The code is pasted in without quotes, so it has to be
// a JSON number, and an empty one leaves the key out: changes_reply({}, 1, "3") gives resdata
// {"code":3,"changes":[]}.
std::string changes_reply(const std::vector<std::string>& list, int rescode = 1, const std::string& code = "") {
    std::string items;
    for (const std::string& c : list) items += (items.empty() ? "" : ",") + c;
    std::string data = "{" + (code.empty() ? std::string() : "\"code\":" + code + ",") + "\"changes\":[" + items + "]}";
    return "{\"rescode\":" + std::to_string(rescode) + ",\"resmsg\":\"\",\"resdata\":" + data + "}";
}

// Answers each request type with one stored body. The route handler reads the bodies while the
// test replaces them, so both sides take mutex_. A test sets a body with answer(), triggers the
// request, waits with settle(), then reads the popup, the toasts or the logged queries.
class CornucopiaTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(server_.started());
        server_.route("GET", "/rule", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            const int type = std::atoi(request.get_param_value("type").c_str());
            auto it = bodies_.find(type);
            // A type without a body gets a 404, which is how the tests produce a failed transfer.
            if (it == bodies_.end()) {
                response.status = 404;
                return;
            }
            response.status = 200;
            response.set_content(it->second, "text/plain");
        });
        // The order of the parameters matters: asked() looks for the type between two ampersands,
        // so one parameter has to stand before it and one after it, and several tests compare the
        // whole query.
        g()->url_map[web_api::kRule] =
            server_.url("/rule") + "?propid={PROPID}&type={TYPE}&param3={PARAM3}&param4={PARAM4}&target={TARGET}";
        // Plays the lobby button that opens the popup; the purchase of the last pool has to hide
        // it. The scene holds it as a child, and anchor_ is only a plain pointer to it.
        anchor_ = UIButtonEx::create();
        root()->addChild(anchor_);
    }

    void TearDown() override {
        // The handler uses mutex_ and bodies_, which are declared after server_ and therefore
        // destroyed before it, so the server is stopped while both still exist.
        server_.stop();
        RewardsTest::TearDown();
    }

    // The body stays in place for all later requests of the type until it is replaced. It has to
    // be set before the action that sends the request.
    void answer(int type, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_[type] = body;
    }

    // The rule requests of a type, as their queries.
    std::vector<std::string> asked(int type) const {
        std::vector<std::string> out;
        for (const testkit::ReceivedRequest& r : server_.requests("/rule")) {
            // The ampersands on both sides keep type=1 from matching a longer number such as
            // type=12. Nothing here empties the log between the rows of a test, so tests look at
            // back() or compare sizes.
            if (r.query.find("&type=" + std::to_string(type) + "&") != std::string::npos) out.push_back(r.query);
        }
        return out;
    }

    // Opens the popup with a state reply and waits for it.
    UICornucopia* open(const std::string& state) {
        answer(kTypeState, state);
        UICornucopia::ShowCornucopia(anchor_);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a pointer. Callers check the popup themselves.
        EXPECT_TRUE(settle());
        return UICornucopia::Current();
    }

    // Taps a button and waits until its request has been answered.
    static void tap(UIButtonEx* button) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(engine::testing::tapWidget(button));
        ASSERT_TRUE(settle());
    }

    // One moving roller is enough for true, so false means that all three have stopped.
    static bool rolling(UICornucopia* popup) {
        for (int i = 0; i < 3; ++i) {
            if (popup->get_roller(i)->get_cur_status() == UICustomRoll::kRolling) return true;
        }
        return false;
    }

    testkit::HttpTestServer server_;
    std::mutex mutex_;
    // Reply bodies by request type, guarded by mutex_.
    std::map<int, std::string> bodies_;
    UIButtonEx* anchor_ = nullptr;
};

// Pool 1 with its draw made. 220012 holds the multiplier in hundredths, so 250 reads 2.50, and
// 220018 at 0 says that no first draw is pending. Pool 2 uses 220013 and 220019 the same way;
// 220016 and 220017 at 1 mark pools 1 and 2 as bought.
const std::string kPoolOneDrawn = changes_reply({change(220012, 250), change(220018, 0)});

TEST_F(CornucopiaTest, OnlyAStateReplyWithChangesShowsThePopup) {
    struct row {
        const char* what;
        std::string body;
        int status;
        bool shown;
    };
    // The changes decide, not the rescode: the first row is answered with rescode 7 and still
    // shows the popup, while rescode 1 without a filled changes array does not.
    const row rows[] = {
        {"a refusal with changes", changes_reply({change(220012, 250)}, 7), 200, true},
        {"changes and success", kPoolOneDrawn, 200, true},
        {"no resdata", R"({"rescode":1,"resmsg":""})", 200, false},
        {"an empty list", changes_reply({}), 200, false},
        {"changes that are no array", R"({"rescode":1,"resmsg":"","resdata":{"changes":{"propid":1}}})", 200, false},
        {"resdata that is no object", R"({"rescode":1,"resmsg":"","resdata":[1]})", 200, false},
        {"no JSON", "<html>", 200, false},
        {"a failed transfer", "", 500, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The popup is kept from row to row, so it is hidden first; otherwise a row could be
        // judged by what the row before it left on screen.
        if (UICornucopia* popup = UICornucopia::Current()) {
            popup->setVisible(false);
            engine::testing::advance(1.0);
        }
        if (r.status == 200) {
            answer(kTypeState, r.body);
        } else {
            // Any row status other than 200 only selects this branch. With the body erased the
            // server answers 404.
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.erase(kTypeState);
        }
        UICornucopia::ShowCornucopia(anchor_);
        ASSERT_TRUE(settle());
        UICornucopia* popup = UICornucopia::Current();
        ASSERT_NE(popup, nullptr);
        // The popup object exists even when the reply does not show it, so visibility is what
        // counts.
        EXPECT_EQ(popup->isVisible(), r.shown);
        EXPECT_TRUE(toasts().empty());
    }
    const std::vector<std::string> states = asked(kTypeState);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "propid=220011&type=3&param3=0&param4=0&target=0");
}

TEST_F(CornucopiaTest, MultiplierLabelsAndPlacesByPool) {
    struct row {
        const char* what;
        std::vector<std::string> state;
        int pool;
        std::vector<int> digits;
        const char* label;
        const char* price;
        const char* high;
        float high_x;
        const char* low;
    };
    // The figures fit prices of 2880 ingots for pool 1 and 6480 for pool 2. 2880 × 2.50 is 7200,
    // and 6480 × 3.47 is 22485.6, shown as 22485. The gold is a thousand times the product,
    // 7200000 and 22485600, split before its last four digits into 720 and 0000, 2248 and 5600.
    const row rows[] = {
        {"250 on pool 1", {change(220012, 250), change(220018, 0)}, 1, {2, 5, 0}, "2.50倍", "原价:7200元宝", "720", 80,
         "0000"},
        {"347 on pool 2",
         {change(220016, 1), change(220013, 347), change(220019, 0)},
         2,
         {3, 4, 7},
         "3.47倍",
         "原价:22485元宝",
         "2248",
         70,
         "5600"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A reply changes only the props it names, so values from the row before would otherwise
        // remain.
        g()->prop_map.clear();
        UICornucopia* popup = open(changes_reply(r.state));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->get_pool(), r.pool);
        // Roller 0 shows the hundreds, roller 1 the tens and roller 2 the units.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->get_roller(i)->get_cur_nub(), r.digits[static_cast<size_t>(i)]);
        EXPECT_EQ(popup->get_magnification_label()->getText(), r.label);
        EXPECT_EQ(popup->get_price_label()->getString(), r.price);
        EXPECT_EQ(popup->get_gold_high()->getText(), r.high);
        EXPECT_EQ(popup->get_gold_high()->getPosition(), engine::Vec2(r.high_x, 0));
        EXPECT_EQ(popup->get_gold_low()->getText(), r.low);
        EXPECT_TRUE(popup->get_gold_row()->isVisible());
        EXPECT_FALSE(popup->get_title()->isVisible());
        EXPECT_TRUE(popup->get_buy_button()->isVisible());
        EXPECT_TRUE(popup->get_again_button()->isVisible());
        EXPECT_FALSE(popup->get_first_button()->isVisible());
    }
}

// The hints right of the gold (the purchases left, bought) stand on the frame
// on either pool.
TEST_F(CornucopiaTest, TheHintsBesideTheGoldStandOnTheFrame) {
    const std::vector<std::vector<std::string>> states = {{change(220012, 250), change(220018, 0)},
                                                          {change(220016, 1), change(220013, 347), change(220019, 0)}};
    for (const std::vector<std::string>& state : states) {
        // The number of changes tells the states apart in a failure message: 2 is pool 1, 3 is
        // pool 2.
        SCOPED_TRACE(state.size());
        g()->prop_map.clear();
        UICornucopia* popup = open(changes_reply(state));
        ASSERT_NE(popup, nullptr);
        const engine::Rect frame = testkit::box_on_screen(popup->get_back());
        for (engine::ui::ImageView* hint : {popup->get_not_bought_hint(), popup->get_bought_hint()}) {
            const engine::Rect box = testkit::box_on_screen(hint);
            // An image without a size would make the check against the frame meaningless.
            EXPECT_GT(box.size.width, 0);
            EXPECT_TRUE(testkit::box_inside(box, frame)) << "hint right " << box.getMaxX() << ", frame right "
                                                         << frame.getMaxX();
        }
    }
}

TEST_F(CornucopiaTest, APoolWaitingForItsFirstDrawOffersTheFirstDraw) {
    // 220018 at 1 marks the first draw as pending. It outweighs the multiplier sent along with it,
    // so the magnification reads 0 and not 250.
    UICornucopia* popup = open(changes_reply({change(220012, 250), change(220018, 1)}));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_magnification(), 0);
    EXPECT_TRUE(popup->get_first_button()->isVisible());
    EXPECT_FALSE(popup->get_buy_button()->isVisible());
    EXPECT_FALSE(popup->get_again_button()->isVisible());
    EXPECT_TRUE(popup->get_title()->isVisible());
    EXPECT_TRUE(popup->get_hint_one()->isVisible());
    EXPECT_FALSE(popup->get_hint_two()->isVisible());
    EXPECT_FALSE(popup->get_gold_row()->isVisible());
    EXPECT_TRUE(popup->get_to_two_button()->isVisible());
    EXPECT_FALSE(popup->get_to_one_button()->isVisible());
}

TEST_F(CornucopiaTest, DrawRefusalsAndHigherBits) {
    struct row {
        const char* what;
        std::string body;
        std::vector<std::string> toasts;
        bool rolls;
    };
    // For a draw, code 8 is the success that rolls; for a purchase the same code reports too few
    // ingots. The row with code 3 carries a new multiplier to prove that a refusal's changes are
    // not stored. A refusal by rescode shows the server's message with the number appended.
    const row rows[] = {
        {"code 3", changes_reply({change(220012, 347)}, 1, "3"), {"抽签失败，请重试"}, false},
        {"code 2", changes_reply({}, 1, "2"), {"条件不足,抽签失败"}, false},
        {"code 4", changes_reply({}, 1, "4"), {"规则参数错误"}, false},
        {"a refusal", R"({"rescode":5,"resmsg":"活动已结束"})", {"活动已结束(5)"}, false},
        {"code 8", changes_reply({change(220012, 347)}, 1, "8"), {}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        UICornucopia* popup = open(kPoolOneDrawn);
        ASSERT_NE(popup, nullptr);
        popup->reload_layout();
        UIHinting::clear_shown();
        answer(kTypeDraw, r.body);
        tap(popup->get_again_button());
        EXPECT_EQ(toasts(), r.toasts);
        EXPECT_EQ(rolling(popup), r.rolls);
        // The popup and the stored prop hold the new value as soon as the reply is handled, while
        // the rollers are still moving towards it.
        EXPECT_EQ(popup->get_magnification(), r.rolls ? 347 : 250);
        EXPECT_EQ(g()->get_group_prop_value_by_id(220012), r.rolls ? 347 : 250);
        EXPECT_EQ(popup->get_buy_button()->isTouchEnabled(), !r.rolls);
        EXPECT_EQ(asked(kTypeDraw).back(), "propid=220011&type=1&param3=1&param4=0&target=0");
    }
}

// From 250 to 259: the hundreds and tens rollers already show their digits
// and make the 30 extra steps, the units roller is 9 away and makes 39; the
// steps slow down from 1.5 s on, and the buttons react again once all three
// have stopped.
TEST_F(CornucopiaTest, RollersStepToTheirTargetsAndSlowDown) {
    UICornucopia* popup = open(kPoolOneDrawn);
    ASSERT_NE(popup, nullptr);
    answer(kTypeDraw, changes_reply({change(220012, 259)}));
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_again_button()));
    // The roll starts with the reply, within the frame that found it.
    ASSERT_TRUE(testkit::frames_until([popup] { return rolling(popup); }, 10000));
    for (UIButtonEx* b : {popup->get_again_button(), popup->get_buy_button(), popup->get_to_two_button()}) {
        EXPECT_FALSE(b->isTouchEnabled());
        EXPECT_FALSE(b->isBright());
    }
    EXPECT_TRUE(popup->get_buy_button()->isVisible());
    // 1.3 s at 0.05 s a step makes about 26 steps, fewer than the 30 of a roller that already
    // shows its digit, so even the hundreds roller is still moving.
    engine::testing::advance(1.3);
    EXPECT_EQ(popup->get_roller(0)->get_cur_status(), UICustomRoll::kRolling);
    EXPECT_LT(popup->get_roller(0)->get_step(), UICornucopia::kExtraSteps + 1);
    // 39 steps of 0.05 s would have ended at 1.95 s; the slower steps still run.
    engine::testing::advance(0.7);
    EXPECT_NE(popup->get_roller(0)->get_cur_status(), UICustomRoll::kRolling);
    EXPECT_EQ(popup->get_roller(2)->get_cur_status(), UICustomRoll::kRolling);
    // The buttons wait for the slowest roller, not for the first to stop.
    EXPECT_FALSE(popup->get_buy_button()->isTouchEnabled());
    engine::testing::advance(2.0);
    EXPECT_FALSE(rolling(popup));
    EXPECT_EQ(popup->get_roller(0)->get_step(), 30);
    EXPECT_EQ(popup->get_roller(1)->get_step(), 30);
    EXPECT_EQ(popup->get_roller(2)->get_step(), 39);
    EXPECT_EQ(popup->get_magnification_label()->getText(), "2.59倍");
    for (UIButtonEx* b : {popup->get_again_button(), popup->get_buy_button(), popup->get_to_two_button()}) {
        EXPECT_TRUE(b->isTouchEnabled());
        EXPECT_TRUE(b->isBright());
    }
    EXPECT_FLOAT_EQ(popup->get_hint_one()->getRotation(), 0);
}

// Short of ingots on pool 1 with 1000 ingots: the shortfall of 1880 picks the
// smallest covering package; a confirmed payment buys again at once. Without
// a covering package the shop opens on its ingot page.
TEST_F(CornucopiaTest, BuyingWithoutEnoughIngotsTopsUpAndBuysAgain) {
    struct_product_data small;
    small.id = "2098";
    small.type = 2;
    small.amount = 980;
    small.price = 98;
    struct_product_data enough = small;
    enough.id = "2198";
    enough.amount = 1980;
    enough.price = 198;
    struct_product_data more = small;
    more.id = "2648";
    more.amount = 6480;
    more.price = 648;
    // The larger package stands before the fitting one, so taking the first that covers 1880 would
    // pick 6480 instead of 1980.
    g()->products = {small, more, enough};
    UICornucopia* popup = open(kPoolOneDrawn);
    ASSERT_NE(popup, nullptr);
    // The pool costs 2880 ingots, so holding 1000 leaves 1880 missing.
    hold(2, 1000, 0, 0);  // the own ingots
    answer(kTypeBuy, changes_reply({}, 1, "8"));
    tap(popup->get_buy_button());
    EXPECT_EQ(toasts(), std::vector<std::string>{"元宝不足，请充值"});
    UIPay* pay = UIPay::Instance();
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->get_product().id, "2198");
    EXPECT_TRUE(pay->has_callback());
    // The payment popup's callback buys again.
    answer(kTypeBuy, changes_reply({change(220016, 1), change(1, 7200000)}));
    // Counted before the callback, so that the check below proves exactly one further purchase
    // request.
    const size_t buys = asked(kTypeBuy).size();
    popup->on_call_back_buy(0, "");
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(kTypeBuy).size(), buys + 1);
    EXPECT_EQ(asked(kTypeBuy).back(), "propid=220011&type=2&param3=1&param4=0&target=0");
    EXPECT_EQ(popup->get_pool(), 2);

    // No package covers the shortfall: the shop's ingot page.
    g()->products = {small};
    answer(kTypeBuy, changes_reply({}, 1, "8"));
    popup->on_real_buy();
    ASSERT_TRUE(settle());
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->isVisible());
    g()->products.clear();
}

TEST_F(CornucopiaTest, BuyRefusalsShowTheirToasts) {
    struct row {
        const char* code;
        const char* toast;
    };
    const row rows[] = {{"1", "购买失败，请重试"}, {"6", "条件不足,购买失败"}, {"4", "规则参数错误"}};
    UICornucopia* popup = open(kPoolOneDrawn);
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        UIHinting::clear_shown();
        // Each refusal also claims that pool 1 is bought. The prop has to stay 0, or a failed
        // purchase would count as made.
        answer(kTypeBuy, changes_reply({change(220016, 1)}, 1, r.code));
        popup->on_real_buy();
        ASSERT_TRUE(settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{r.toast});
        EXPECT_EQ(g()->get_group_prop_state_by_id(220016), 0);
    }
}

TEST_F(CornucopiaTest, ADoubleTapWithinHalfASecondSendsOneBuy) {
    UICornucopia* popup = open(kPoolOneDrawn);
    ASSERT_NE(popup, nullptr);
    answer(kTypeBuy, changes_reply({}));
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
    // The result is ignored on purpose: the first tap has already disabled the button, so this one
    // may find nothing to touch.
    engine::testing::tapWidget(popup->get_buy_button());
    EXPECT_FALSE(popup->get_buy_button()->isTouchEnabled());
    EXPECT_FALSE(popup->get_buy_button()->isBright());
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(kTypeBuy).size(), 1u);
    // Just past the half second for which the button stays locked.
    engine::testing::advance(0.6);
    EXPECT_TRUE(popup->get_buy_button()->isTouchEnabled());
    EXPECT_TRUE(popup->get_buy_button()->isBright());
}

TEST_F(CornucopiaTest, BuyingTheLastPoolHidesTheLobbyButtonAndThePopup) {
    UICornucopia* popup = open(changes_reply({change(220016, 1), change(220013, 120), change(220019, 0)}));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_pool(), 2);
    // Pool 1 is bought: no way back to it.
    EXPECT_FALSE(popup->get_to_one_button()->isVisible());
    EXPECT_FALSE(popup->get_to_two_button()->isVisible());
    // 6480 ingots at the multiplier 1.20 give 7776 ingots' worth, which is 7776000 gold.
    answer(kTypeBuy, changes_reply({change(220017, 1), change(1, 7776000)}));
    tap(popup->get_buy_button());
    EXPECT_EQ(toasts(), std::vector<std::string>{"购买成功"});
    EXPECT_FALSE(anchor_->isVisible());
    // The lobby button is gone once the reply is handled, but the popup is given a second to
    // close.
    engine::testing::advance(1.0);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(CornucopiaTest, BuyingTheFirstPoolMovesToTheOther) {
    UICornucopia* popup = open(kPoolOneDrawn);
    ASSERT_NE(popup, nullptr);
    answer(kTypeBuy, changes_reply({change(220016, 1)}));
    tap(popup->get_buy_button());
    EXPECT_EQ(toasts(), std::vector<std::string>{"购买成功"});
    EXPECT_TRUE(anchor_->isVisible());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->get_pool(), 2);
    EXPECT_FALSE(popup->get_to_one_button()->isVisible());
    // Pool 2 still waits for its draw.
    EXPECT_TRUE(popup->get_first_button()->isVisible());
    EXPECT_FALSE(popup->get_bought_mark()->isVisible());
    // Switching is a tap: pool 1 shows as bought.
    popup->on_btn_two_to_one(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(popup->get_pool(), 1);
    EXPECT_TRUE(popup->get_bought_mark()->isVisible());
    EXPECT_FALSE(popup->get_buy_button()->isVisible());
    EXPECT_FALSE(popup->get_left_label()->isVisible());
    EXPECT_EQ(popup->get_left_label()->getText(), "0");
    EXPECT_TRUE(popup->get_bought_hint()->isVisible());
}

// A reply that comes after the lobby is gone reaches the popup the request
// kept, not a freed one.
TEST_F(CornucopiaTest, AReplyAfterTheSceneIsGoneFindsTheKeptPopup) {
    // open() is not used here, because it would wait for the reply before the scene is replaced.
    answer(kTypeState, kPoolOneDrawn);
    UICornucopia::ShowCornucopia(anchor_);
    UICornucopia* popup = UICornucopia::Current();
    ASSERT_NE(popup, nullptr);
    // The button goes with its scene, so the pointer is dropped first.
    anchor_ = nullptr;
    testkit::run_scene(testkit::make_root_scene().scene);
    engine::testing::advanceFrames(1);
    EXPECT_FALSE(UIBaseView::is_under_main(popup));
    ASSERT_TRUE(settle());
    // Only the server's log is checked from here on: once the reply is handled, the request no
    // longer has to keep the popup alive.
    EXPECT_EQ(asked(kTypeState).size(), 1u);
}

}  // namespace
}  // namespace rewards_test
