// The two daily fortune draws side by side: the prize a bought day shows,
// the draw's reply before and after the 1.5 s check, the level each variant
// plays, the newer variant's buy checks and the back key.
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/web_api.h"
#include "kit/screen_box.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "ui/kit/UIButtonEx.h"

namespace rewards_test {
namespace {

enum class variant { older, newer };

const char* name_of(variant v) { return v == variant::older ? "older" : "newer"; }

constexpr int64_t kHour = 3600;

// The draw's reply comes from a server handler that blocks on released_, while the test moves the
// virtual clock by hand. Each timed draw follows one order: hold_reply(), tap, advance, deliver().
// Both popups are reached through oracle_popup, so one table can drive both variants.
class OracleTest : public RewardsTest {
protected:
    // The base runs first because it clears url_map; the two draw addresses set below would be
    // lost the other way round.
    void SetUp() override {
        RewardsTest::SetUp();
        ASSERT_TRUE(server_.started());
        // The draw's reply waits until the test lets it go, so that it
        // arrives at a chosen mark of the virtual clock.
        server_.route("GET", "/draw", [this](const httplib::Request&, httplib::Response& response) {
            // wait_for() gives the mutex up while it waits, so hold_reply() and let_go() can still
            // take it from the test's side.
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate lets a request through at once when release_ is already true and
            // ignores spurious wake-ups. After 10 s the reply goes out regardless, so a test that
            // never lets go does not hang here.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            response.status = 200;
            response.set_content(body_, "text/plain");
        });
        // Both variants go to the same route, which puts their requests in one list. The older
        // address carries no query; the newer is a template whose placeholders are filled in
        // before sending, as RepliesBeforeAndAfterTheCheck reads back from the last request.
        g()->url_map[web_api::kOracleDraw] = server_.url("/draw");
        g()->url_map[web_api::kRule] =
            server_.url("/draw") + "?propid={PROPID}&type={TYPE}&param3={PARAM3}&param4={PARAM4}&target={TARGET}";
    }

    void TearDown() override {
        // Wakes a handler that still waits, for instance after a failed ASSERT, before the server
        // is stopped; otherwise it could sit out its 10 s.
        let_go();
        server_.stop();
        RewardsTest::TearDown();
    }

    // Call it before the tap that sends the draw. release_ stays true after an earlier deliver(),
    // and without the reset here the next reply would go out as soon as the request arrives.
    void hold_reply(const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = body;
        release_ = false;
    }
    void let_go() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    // Lets the held reply go and waits until it has been handled, running
    // no frame meanwhile: the reply lands at the mark the virtual clock
    // stands at, however long the loopback takes.
    void deliver() {
        let_go();
        ASSERT_TRUE(testkit::queued_work_until(testkit::web_idle, 10000));
    }

    static oracle_popup* show(variant v) {
        if (v == variant::older) {
            UIOracle::ShowOracle();
            return UIOracle::Instance();
        }
        UIOracleNew::ShowOracleNew();
        return UIOracleNew::Instance();
    }

    static void running(uint32_t id, int64_t value = 1) { hold(id, value, 1, kServerTime + kHour); }
    static void ended(uint32_t id, int64_t value) { hold(id, value, 1, kServerTime - kHour); }

    // The reply of a draw that gives a level.
    static std::string level_reply(variant v, int level) {
        // The older reply names the level itself. The newer one reports it as the end value of
        // prop 220031, so level 3 arrives as "endvalue":3, next to an inner code of 0;
        // DrawRefusalsShowTheirToasts sends 1 there for a failed draw.
        if (v == variant::older) {
            return "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"level\":" + std::to_string(level) + "}}";
        }
        return "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"code\":0,\"changes\":[{\"propid\":220031,\"type\":1,"
               "\"startvalue\":0,\"endvalue\":" +
               std::to_string(level) + "}]}}";
    }

    testkit::HttpTestServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Starts true, so a draw without hold_reply() is answered at once, with an empty body.
    bool release_ = true;
    std::string body_;
};

TEST_F(OracleTest, TheBoughtDayShowsItsPrize) {
    struct row {
        const char* what;
        variant v;
        std::function<void()> state;
        const char* movement;
        const char* amount;  // "" : the day is not bought
        bool hint;
    };
    // In the older variant separate props stand for the levels: 101028 alone gives 2500, 101030
    // beside it 5000, and 101029 gives 10000 even with 101030 present. 101032 swaps the prize
    // panel for the hint. In the newer one 220030 marks the day as bought and the value of 220031
    // picks the prize: 3 gives 10000, 2 gives 5000, and an ended 220031 falls back to 2500 despite
    // its value 3. The last row shows that an ended 220030 counts as not bought.
    const row rows[] = {
        {"older, none of the levels", variant::older, [] { running(101028); }, "huode_xiao", "2500金币", false},
        {"older, high and middle", variant::older,
         [] {
             running(101028);
             running(101029);
             running(101030);
         },
         "huode_da", "10000金币", false},
        {"older, middle", variant::older,
         [] {
             running(101028);
             running(101030);
         },
         "huode_zhong", "5000金币", false},
        {"older, the hint", variant::older,
         [] {
             running(101028);
             running(101032);
         },
         "huode_xiao", "2500金币", true},
        {"older, not bought", variant::older, [] {}, "daiji", "", false},
        {"newer, level 3", variant::newer,
         [] {
             running(220030);
             running(220031, 3);
         },
         "huode_da", "10000金币", false},
        {"newer, the draw ended", variant::newer,
         [] {
             running(220030);
             ended(220031, 3);
         },
         "huode_xiao", "2500金币", false},
        {"newer, level 2 and count 5", variant::newer,
         [] {
             running(220030);
             running(220031, 2);
             running(220032, 5);
         },
         "huode_zhong", "5000金币", true},
        {"newer, not bought", variant::newer, [] { ended(220030, 1); }, "daiji", "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        r.state();
        oracle_popup* popup = show(r.v);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->get_pot_movement(), r.movement);
        const bool bought = r.amount[0] != '\0';
        EXPECT_EQ(popup->get_ask_button()->isVisible(), !bought);
        EXPECT_EQ(popup->get_award_picture()->isVisible(), !bought);
        if (bought) {
            EXPECT_EQ(popup->get_prize_amount()->getString(), r.amount);
            EXPECT_EQ(popup->get_hint_picture()->isVisible(), r.hint);
            EXPECT_EQ(popup->get_prize_panel()->isVisible(), !r.hint);
        } else {
            EXPECT_TRUE(popup->get_ask_button()->isTouchEnabled());
        }
    }
}

// The draw button of a day not yet bought stands on the 700 x 500 frame in
// both variants (the close hint below the frame is the frame's own).
TEST_F(OracleTest, TheDrawButtonStandsOnTheFrame) {
    for (variant v : {variant::older, variant::newer}) {
        SCOPED_TRACE(name_of(v));
        g()->prop_map.clear();
        oracle_popup* popup = show(v);
        ASSERT_NE(popup, nullptr);
        engine::testing::advance(1.0);  // the opening animation to its end
        ASSERT_TRUE(popup->get_ask_button()->isVisible());
        const engine::Rect button = testkit::box_on_screen(popup->get_ask_button());
        const engine::Rect frame = testkit::box_on_screen(popup->get_back());
        // An empty box could lie inside the frame too, so the height is checked first.
        EXPECT_GT(button.size.height, 0);
        EXPECT_TRUE(testkit::box_inside(button, frame))
            << "button bottom " << button.getMinY() << ", frame bottom " << frame.getMinY();
    }
}

// The older panel takes its count from prop 1060, the newer from the value of 220032. The ids of
// the two variants do not overlap, so the map need not be cleared between them.
TEST_F(OracleTest, TheCountOnThePrizePanel) {
    running(101028);
    hold(1060, 7, 0, 0);
    EXPECT_EQ(show(variant::older)->get_count_label()->getString(), std::to_string(g()->get_prop_count_by_id(1060)));
    running(220030);
    running(220032, 2);
    EXPECT_EQ(show(variant::newer)->get_count_label()->getString(), "2");
}

// A reply at 1 s shows its level at the 1.5 s check; one at 2 s shows
// nothing in the older variant (the buttons stay untouchable), and the toast
// at 1.5 s and then the result in the newer.
TEST_F(OracleTest, RepliesBeforeAndAfterTheCheck) {
    struct row {
        const char* what;
        variant v;
        int level;
        double reply_at;
        const char* movement;  // "" : no result
        std::vector<std::string> toasts;
    };
    // The level numbers run in opposite directions: level 1 plays daji in the older variant and
    // xiaoji in the newer, level 3 the reverse. Level 2 plays zhongji in both.
    const row rows[] = {
        {"older, level 1 at 1 s", variant::older, 1, 1.0, "daji", {}},
        {"older, level 2 at 1 s", variant::older, 2, 1.0, "zhongji", {}},
        {"older, level 3 at 1 s", variant::older, 3, 1.0, "xiaoji", {}},
        {"older, level 2 at 2 s", variant::older, 2, 2.0, "", {}},
        {"newer, level 1 at 1 s", variant::newer, 1, 1.0, "xiaoji", {}},
        {"newer, level 3 at 1 s", variant::newer, 3, 1.0, "daji", {}},
        {"newer, level 2 at 2 s", variant::newer, 2, 2.0, "zhongji", {"网络异常，正在请求数据，请稍等!"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        UIHinting::clear_shown();
        oracle_popup* popup = show(r.v);
        ASSERT_NE(popup, nullptr);
        hold_reply(level_reply(r.v, r.level));
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_ask_button()));
        EXPECT_EQ(popup->get_pot_movement(), "yao");
        EXPECT_FALSE(popup->get_ask_button()->isTouchEnabled());
        // Both paths stop at 1.6 s, just past the check. A reply at 1 s comes after an advance of
        // 1.0, and 0.6 more reaches 1.6. For a reply at 2 s the clock first goes to 1.6, where the
        // newer variant's toast must already be out, then on by 2.0 - 1.6 = 0.4.
        engine::testing::advance(r.reply_at < 1.5 ? r.reply_at : 1.6);
        if (r.reply_at < 1.5) {
            deliver();
            engine::testing::advance(0.6);
        } else {
            EXPECT_FALSE(popup->get_result_panel()->isVisible());
            EXPECT_EQ(toasts(), r.toasts);
            engine::testing::advance(r.reply_at - 1.6);
            deliver();
            engine::testing::advanceFrames(1);
        }
        const bool result = r.movement[0] != '\0';
        // The level is stored even when nothing is shown: the older variant's late reply leaves
        // get_level() at 2 with the result panel hidden.
        EXPECT_EQ(popup->get_level(), r.level);
        EXPECT_EQ(popup->get_result_panel()->isVisible(), result);
        EXPECT_EQ(popup->get_ask_button()->isTouchEnabled(), result);
        EXPECT_EQ(popup->get_ask_again_button()->isTouchEnabled(), result);
        if (result) {
            EXPECT_EQ(popup->get_result_movement(), r.movement);
            EXPECT_EQ(popup->get_pot_movement(), "daiji");
        }
        EXPECT_EQ(toasts(), r.toasts);
        // The day shown again makes the draw button react again.
        g()->update_user_data();
        // Delivers what is pending on the bus before the checks. The older variant's late row
        // depends on this step, as its draw button is still untouchable here.
        drain_bus();
        EXPECT_TRUE(popup->get_ask_button()->isTouchEnabled());
        EXPECT_FALSE(popup->get_result_panel()->isVisible());
    }
    const std::vector<testkit::ReceivedRequest> draws = server_.requests("/draw");
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front().query, "");
    EXPECT_EQ(draws.back().query, "propid=220030&type=2&param3=0&param4=0&target=0");
}

TEST_F(OracleTest, DrawRefusalsShowTheirToasts) {
    struct row {
        const char* what;
        variant v;
        const char* body;
        std::vector<std::string> toasts;
    };
    // A refusal shows the server's message with its rescode in brackets, here 3. A success code
    // without a level stays silent, and the newer variant's inner code 1 has a fixed text of its
    // own.
    const row rows[] = {
        {"older, a refusal", variant::older, R"({"rescode":3,"resmsg":"今日次数已用完"})", {"今日次数已用完(3)"}},
        {"older, no level", variant::older, R"({"rescode":1,"resmsg":"","resdata":{}})", {}},
        {"newer, code 1", variant::newer, R"({"rescode":1,"resmsg":"","resdata":{"code":1}})", {"求签失败，请重试"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UIHinting::clear_shown();
        oracle_popup* popup = show(r.v);
        ASSERT_NE(popup, nullptr);
        hold_reply(r.body);
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_ask_button()));
        deliver();
        engine::testing::advance(1.6);
        EXPECT_FALSE(popup->get_result_panel()->isVisible());
        EXPECT_FALSE(popup->get_ask_button()->isTouchEnabled());
        EXPECT_EQ(toasts().empty() ? std::string() : toasts().front(),
                  r.toasts.empty() ? std::string() : r.toasts.front());
    }
}

TEST_F(OracleTest, TheNewerBuyChecksTheDay) {
    struct row {
        const char* what;
        std::function<void()> state;
        std::vector<std::string> toasts;
        std::vector<std::string> tasks;
    };
    // A running 220030 refuses first, even with a level present. Without it the level decides: 2
    // posts the pay task, while 4 and a missing 220031 give the same toast. Each row expects
    // either a toast or a task, not both.
    const row rows[] = {
        {"bought today", [] {
             running(220030);
             running(220031, 2);
         },
         {"今日已购买，请明日再来！"}, {}},
        {"drawn at level 2", [] { running(220031, 2); }, {}, {"pay:3087"}},
        {"level 4", [] { running(220031, 4); }, {"未求签，购买失败，请登陆后重试！"}, {}},
        {"no draw", [] {}, {"未求签，购买失败，请登陆后重试！"}, {}},
    };
    UIOracleNew* popup = static_cast<UIOracleNew*>(show(variant::newer));
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        r.state();
        UIHinting::clear_shown();
        posted().clear();
        // Called directly on a popup shown once before the loop, so the outcome has to follow
        // prop_map at the time of buying and not what was shown.
        popup->on_real_buy();
        drain_bus();
        EXPECT_EQ(toasts(), r.toasts);
        EXPECT_EQ(posted(), r.tasks);
    }
    // The older variant's buy asks for the offer whatever the day.
    oracle_popup* older = show(variant::older);
    // prop_map is still empty from the last row, the state in which the newer variant has just
    // refused.
    posted().clear();
    older->on_btn_buy(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    drain_bus();
    EXPECT_EQ(posted(), std::vector<std::string>{"pay:3087"});
}

TEST_F(OracleTest, TheBackKeyClosesThePopupWithTheResultOpen) {
    for (variant v : {variant::older, variant::newer}) {
        SCOPED_TRACE(name_of(v));
        oracle_popup* popup = show(v);
        ASSERT_NE(popup, nullptr);
        hold_reply(level_reply(v, 2));
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_ask_button()));
        deliver();
        engine::testing::advance(1.6);
        ASSERT_TRUE(popup->get_result_panel()->isVisible());
        UIBaseView::onKeyBackClicked();  // as the lobby hands the back key on
        engine::testing::advance(1.0);
        // One key press closes the whole popup, not just the result panel on top of it.
        EXPECT_FALSE(popup->isVisible());
        // The result panel's close hides only the panel.
        show(v);
        hold_reply(level_reply(v, 2));
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_ask_button()));
        deliver();
        engine::testing::advance(1.6);
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_result_close()));
        EXPECT_FALSE(popup->get_result_panel()->isVisible());
        EXPECT_TRUE(popup->isVisible());
    }
}

}  // namespace
}  // namespace rewards_test
