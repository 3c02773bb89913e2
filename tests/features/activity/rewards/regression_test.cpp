// The returning-player sign-in: the seven days from the sign-in record, the
// award texts, the time left, and the sign-in against the bundled web
// server and against replies of the test's own.
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "features/activity/UIRegression.h"
#include "kit/http_test_server.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"

namespace rewards_test {
namespace {

class RegressionTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // Runs from one day before kServerTime to three days after it, so the activity is open in
        // tests that set no other time.
        hold(UIRegression::kActivityPropId, 1, kServerTime - 86400, kServerTime + 3 * 86400);
        // Stored as 101020, while an award names the right as 1020; AwardTextsByKind expects the
        // two to meet in one name.
        struct_status_describe right;
        right.id = 101020;
        right.name = "记牌器";
        g()->status_describes = {right};
        struct_prop_describe horn;
        horn.id = 1012;
        horn.name = "小喇叭";
        struct_prop_describe wide;
        wide.id = 1099;
        wide.name = "超级豪华至尊大礼包";
        g()->prop_describes = {{1012, horn}, {1099, wide}};
    }

    // Writes the record straight into the web data and sends no message, so an open popup shows it
    // only after reload_data() or the update message. Each award is prop 1, with 100 for the first
    // day up to 700 for the seventh; a smaller awards count leaves a list that ends early.
    static void set_record(int times, bool done_today, size_t awards = 7) {
        class_global_web_data* web = get_share_global_web_data();
        web->sign_times = times;
        web->sign_signed = done_today;
        web->sign_awards.clear();
        for (size_t i = 0; i < awards; ++i) web->sign_awards.push_back({1, static_cast<int>(100 * (i + 1)), false});
    }

    // Opens the popup and lets its opening run.
    static UIRegression* open() {
        UIRegression::ShowRegression();
        engine::testing::advance(0.5);
        return UIRegression::Instance();
    }

    // Either of two pictures counts, since the days do not share one item shape. The seventh day's
    // plain picture, item.png, matches neither name.
    static bool highlighted(UIRegressionItem* item) {
        const std::string& file = item->getTextureFile();
        return file.find("item_bg_2.png") != std::string::npos || file.find("item_2.png") != std::string::npos;
    }
};

TEST_F(RegressionTest, DaysFollowTheSignInRecord) {
    struct row {
        int times;
        bool done_today;
        std::vector<bool> marked;
        int today;  // the highlighted day's index, -1 for none
        bool button;
    };
    // The first times days are marked, and the next one is highlighted if today is still unsigned:
    // 3 unsigned marks indexes 0 to 2 and highlights index 3. Once signed, no day is highlighted
    // and the button is dimmed. With 7 there is no next day to highlight, yet the button stays
    // bright since the record is unsigned.
    const row rows[] = {
        {3, false, {true, true, true, false, false, false, false}, 3, true},
        {3, true, {true, true, true, false, false, false, false}, -1, false},
        {7, false, {true, true, true, true, true, true, true}, -1, true},
        {0, false, {false, false, false, false, false, false, false}, 0, true},
    };
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.times) + (r.done_today ? " signed" : " unsigned"));
        set_record(r.times, r.done_today);
        popup->reload_data();
        for (int i = 0; i < UIRegression::kDays; ++i) {
            SCOPED_TRACE(i);
            UIRegressionItem* item = popup->get_item(i);
            EXPECT_EQ(item->get_mark()->isVisible(), r.marked[static_cast<size_t>(i)]);
            EXPECT_EQ(highlighted(item), i == r.today);
            EXPECT_EQ(item->get_day_label()->getText(), "第" + std::to_string(i + 1) + "天");
        }
        EXPECT_EQ(popup->get_award_button()->isBright(), r.button);
        EXPECT_EQ(popup->get_award_button()->isTouchEnabled(), r.button);
    }
    // The seventh day is the large item with its own mark.
    EXPECT_NE(popup->get_item(6)->getTextureFile().find("common/regression/item.png"), std::string::npos);
    EXPECT_NE(popup->get_item(6)->get_mark()->getTextureFile().find("status_2.png"), std::string::npos);
    EXPECT_NE(popup->get_item(0)->get_mark()->getTextureFile().find("status_1.png"), std::string::npos);
}

TEST_F(RegressionTest, ADimmedButtonDoesNotReact) {
    set_record(3, true);
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_award_button()));
    EXPECT_EQ(engine::network::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_TRUE(testkit::played_effects().empty());
    // Bright again, the same tap signs in.
    set_record(3, false);
    popup->reload_data();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_award_button()));
    EXPECT_EQ(testkit::played_effects(), std::vector<std::string>{"click.mp3"});
}

TEST_F(RegressionTest, AShortListLeavesTheLaterDaysAsTheyWere) {
    // Two awards for seven items. The reload fills only the days the list covers, so index 1 gets
    // its 200 while index 2 keeps the empty, unmarked state it was made with.
    set_record(1, false, 2);
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_item(1)->get_award_label()->getText(), "200金币");
    EXPECT_TRUE(popup->get_item(2)->get_award_label()->getText().empty());
    EXPECT_FALSE(popup->get_item(2)->get_mark()->isVisible());
    EXPECT_FALSE(highlighted(popup->get_item(2)));
}

TEST_F(RegressionTest, AwardTextsByKind) {
    struct row {
        int id;
        int cnt;
        bool only_status;
        const char* text;
    };
    // Props 1 and 2 are amounts with a fixed unit. For a right the count is seconds, cut down to
    // whole hours up to and including one day: 86400 / 3600 gives 24, 3599 gives 0, and 86401
    // already switches to days. A described prop reads as its name, an x and the count. A missing
    // description gives an empty text.
    const row rows[] = {
        {1, 500, false, "500金币"},
        {2, 5, true, "5元宝"},
        {1020, 86400, true, "24小时记牌器"},
        {1020, 86401, true, "1天记牌器"},
        {1020, 3599, true, "0小时记牌器"},
        {1012, 2, false, "小喇叭x2"},
        {1031, 1, false, ""},   // a prop without a description
        {1031, 3600, true, ""},  // a right without a description
        {3, 10, false, ""},
        {0, 0, false, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(UIRegressionItem::award_text(r.id, r.cnt, r.only_status), r.text);
    }
}

TEST_F(RegressionTest, AWideAwardTextTakesTheSmallerSize) {
    UIRegressionItem* item = UIRegressionItem::create();
    ASSERT_NE(item, nullptr);
    // The item has no parent to keep it, so the test holds a reference of its own until the
    // release() at the end; the same goes for the ruler.
    item->retain();
    // What an engine label measures for each text at the normal size.
    engine::ui::Text* ruler = engine::ui::Text::create("", "", UIRegressionItem::kAwardFontSize);
    ruler->retain();
    struct row {
        int id;
        int cnt;
    };
    // The order matters twice. Going from the wide text to the narrow one makes the label return
    // from the small size to the normal one, and the last row leaves prop 1 in the item for the
    // picture check below.
    for (const row& r : {row{1099, 20}, row{1, 500}}) {
        item->set_data(2, r.id, r.cnt, false);
        ruler->setText(UIRegressionItem::award_text(r.id, r.cnt, false));
        const bool wide = ruler->getSize().width > UIRegressionItem::kAwardMaxWidth;
        SCOPED_TRACE(ruler->getText());
        EXPECT_EQ(item->get_award_label()->getFontSize(),
                  wide ? UIRegressionItem::kAwardSmallFontSize : UIRegressionItem::kAwardFontSize);
        // Pins the two texts to opposite sides of the limit; otherwise a font change could leave
        // one size untested.
        EXPECT_EQ(wide, r.id == 1099);
    }
    // The award picture is the prop's picture, smaller on days 1 to 6.
    EXPECT_EQ(item->get_award_picture()->getTextureFile(), g()->get_prop_filename_by_id(1));
    EXPECT_FLOAT_EQ(item->get_award_picture()->getScale(), 0.7f);
    item->set_data(7, 1, 500, false);
    EXPECT_FLOAT_EQ(item->get_award_picture()->getScale(), 1.0f);
    ruler->release();
    item->release();
}

TEST_F(RegressionTest, TimeLeftInMinutesHoursAndDays) {
    struct row {
        int32_t seconds;
        const char* text;
    };
    // Each unit appears once its size is reached and the smaller ones stay, even as zero: 3600
    // reads 1 hour 0 minutes. Seconds are dropped, so 2 days, 3 hours, 4 minutes and 5 seconds
    // lose the 5. A negative rest reads as 0 minutes.
    const row rows[] = {
        {59, "0分"},         {3599, "59分"},      {3600, "1小时0分"},
        {86399, "23小时59分"}, {86400, "1天0小时0分"}, {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2天3小时4分"},
        {-30, "0分"},
    };
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(UIRegression::time_left_text(r.seconds), r.text);
        // The end is counted from the current server time, not from kServerTime, so the row's
        // seconds are what is left whatever the opening took. For -30 the activity has already
        // ended and the popup still writes its line.
        hold(UIRegression::kActivityPropId, 1, 0, g()->get_server_time() + r.seconds);
        popup->reload_data();
        EXPECT_EQ(popup->get_time_text(), std::string("活动剩余时间<color value=0xffe92117>") + r.text +
                                              " <color value=0xfeaa542c>累积登陆7天即可领取所有奖励");
    }
}

TEST_F(RegressionTest, OnlyTheLobbyMakesThePopup) {
    g()->set_curr_scene(4);
    EXPECT_EQ(UIRegression::Instance(), nullptr);
    UIRegression::ShowRegression();
    engine::testing::advance(0.5);
    EXPECT_TRUE(shown_views::shown().empty());
    g()->set_curr_scene(kLobbyScene);
    UIRegression* queued = UIRegression::Instance();
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->isVisible());  // hidden, for the caller's queue
    UIRegression::ShowRegression();
    engine::testing::advance(0.5);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIRegression shown"});
    EXPECT_EQ(UIRegression::Instance(), queued);
}

TEST_F(RegressionTest, RecordUpdatesCountOnlyWhileOpen) {
    set_record(1, false);
    // Instance() makes the popup but does not open it; the update message must leave its labels
    // empty.
    UIRegression* popup = UIRegression::Instance();
    ASSERT_NE(popup, nullptr);
    get_share_game_observer()->send("MSG_WEB_REGRESSION_SIGN_UPDATA", nullptr);
    EXPECT_TRUE(popup->get_item(0)->get_award_label()->getText().empty());
    popup = open();
    EXPECT_TRUE(popup->is_entered());
    EXPECT_TRUE(popup->get_item(0)->get_mark()->isVisible());
    set_record(2, false);
    // The result is checked right after send(), with no frame or drain_bus() between, so the
    // listener must have run within the call.
    get_share_game_observer()->send("MSG_WEB_REGRESSION_SIGN_UPDATA", nullptr);
    EXPECT_TRUE(popup->get_item(1)->get_mark()->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_close()));
    engine::testing::advance(0.5);
    EXPECT_FALSE(popup->is_entered());
    set_record(5, false);
    get_share_game_observer()->send("MSG_WEB_REGRESSION_SIGN_UPDATA", nullptr);
    // Five signed days would mark index 4; the closed popup keeps what it last showed.
    EXPECT_FALSE(popup->get_item(4)->get_mark()->isVisible());
}

// The whole day against the bundled web server: the popup asks for the
// record as it opens, the tap signs the day in and the award shows, and
// the record asked for again dims the button.
TEST_F(RegressionTest, SigningInAgainstTheBundledServer) {
    // Has to come before open(), because opening sends the request for the record.
    start_web_server();
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(settle());
    const class_global_web_data* web = get_share_global_web_data();
    ASSERT_EQ(web->sign_awards.size(), 7u);
    ASSERT_FALSE(web->sign_signed);
    // Taken from the server's record and not fixed here. As an index it is today's item: with n
    // days signed, index n is the next one.
    const int before = web->sign_times;
    EXPECT_TRUE(highlighted(popup->get_item(before)));
    EXPECT_EQ(popup->get_item(2)->get_award_label()->getText(), "24小时记牌器");

    ASSERT_TRUE(engine::testing::tapWidget(popup->get_award_button()));
    EXPECT_EQ(testkit::played_effects().back(), "click.mp3");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(web->sign_signed);
    EXPECT_EQ(web->sign_times, before + 1);
    EXPECT_TRUE(popup->get_item(before)->get_mark()->isVisible());
    // Since the button is dimmed now, the second sign-in below is called directly; a tap would
    // send nothing.
    EXPECT_FALSE(popup->get_award_button()->isBright());
    EXPECT_TRUE(UIAward::Instance()->isVisible());  // the day's award
    EXPECT_TRUE(toasts().empty());

    // A second sign-in the same day is refused and the record read again.
    popup->request_sign_signing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"今天已经签到过了(0)"});
    EXPECT_EQ(web->sign_times, before + 1);
}

// Replies of the test's own server: what each outcome shows, and that the
// record is asked for after success and refusal alike.
TEST_F(RegressionTest, SignInRepliesShowTheirOutcome) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    // This record says unsigned each time, so the button is bright again for the next row's tap
    // even after a successful sign-in.
    server.serve("/record", R"({"rescode":1,"resmsg":"","resdata":{"signed":false,"signin_times":1}})");
    g()->url_map[web_api::kRegression] = server.url("/record") + "?activityid={ACTIVITYID}";
    g()->url_map[web_api::kRegressionSign] = server.url("/sign") + "?activityid={ACTIVITYID}&userid={USERID}";
    struct row {
        const char* what;
        const char* body;
        int status;
        std::vector<std::string> toasts;
        bool record_again;
    };
    // A success whose award is missing or is a plain string still counts and gives the success
    // toast. A refusal shows its message and rescode. Replies that are not a JSON object, and a
    // failed transfer, stay silent and do not ask for the record again.
    const row rows[] = {
        {"an empty award", R"({"rescode":1,"resmsg":"","resdata":{}})", 200, {"签到成功"}, true},
        {"an award of wrong type", R"({"rescode":1,"resmsg":"","resdata":{"award":"500"}})", 200, {"签到成功"}, true},
        {"a refusal", R"({"rescode":3,"resmsg":"活动已结束"})", 200, {"活动已结束(3)"}, true},
        {"no JSON", "<html>", 200, {}, false},
        {"a JSON array", "[1]", 200, {}, false},
        {"a failed transfer", "", 500, {}, false},
    };
    set_record(1, false);
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(settle());
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.status == 200) {
            server.serve("/sign", r.body);
        } else {
            server.serveStatus("/sign", r.status);
        }
        UIHinting::clear_shown();
        // Opening has already asked for the record, so the row is judged by the increase and not
        // by the total.
        const size_t asked = server.requests("/record").size();
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_award_button()));
        EXPECT_TRUE(UILoading::Instance()->isVisible());
        ASSERT_TRUE(settle());
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        EXPECT_EQ(toasts(), r.toasts);
        EXPECT_EQ(server.requests("/record").size(), asked + (r.record_again ? 1u : 0u));
        const std::vector<testkit::ReceivedRequest> signs = server.requests("/sign");
        ASSERT_FALSE(signs.empty());
        EXPECT_EQ(signs.back().query, "activityid=20&userid=10001");
    }
}

// A reply that comes after the lobby is gone reaches the popup the request
// kept, not a freed one.
TEST_F(RegressionTest, AReplyAfterTheSceneIsGoneFindsTheKeptPopup) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    server.serve("/record", R"({"rescode":1,"resmsg":"","resdata":{"signed":true,"signin_times":2}})");
    server.serve("/sign", R"({"rescode":1,"resmsg":"","resdata":{}})");
    g()->url_map[web_api::kRegression] = server.url("/record");
    g()->url_map[web_api::kRegressionSign] = server.url("/sign");
    set_record(1, false);
    UIRegression* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(settle());
    // Called directly because the record served above says signed, which dims the button.
    popup->request_sign_signing();
    testkit::run_scene(testkit::make_root_scene().scene);
    // Lets the scene change take effect before settle() waits for the reply.
    engine::testing::advanceFrames(1);
    EXPECT_FALSE(UIBaseView::is_under_main(popup));  // the lobby is gone; the request keeps the popup
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests("/sign").size(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"签到成功"});
    EXPECT_TRUE(get_share_global_web_data()->sign_signed);
}

}  // namespace
}  // namespace rewards_test
