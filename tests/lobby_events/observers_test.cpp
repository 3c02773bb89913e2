// The lobby's bus observers: task dots and the newbie popup, the shop,
// exchange, notice, package and returning-player dots, the notice popup
// opening by itself once after a login, the bubbles and the account switch.
#include "events_fixture.h"

namespace lobby_events_test {
namespace {

// Fields not set here keep the struct's defaults. In the tests below status 2 is a claimable task
// and status 1 is not.
struct_task_data task(int id, uint32_t label, int status) {
    struct_task_data t;
    t.task_id = id;
    t.label = label;
    t.status = status;
    return t;
}

// All rows share one lobby, so each pass has to replace whatever state the row before it left
// behind.
TEST_F(EventsTest, TaskDotsFollowClaimableTasks) {
    struct row {
        const char* title;
        std::vector<struct_task_data> tasks;
        bool newbie_period;
        bool task_dot;
        bool newbie_dot;
    };
    // The rows pin the label limits. 255 still lights the task dot while 256 does not, and of the
    // labels tried only 3 lights the newbie dot, and that only during the newbie period. Label 5
    // in the same period lights the task dot alone.
    const std::vector<row> rows = {
        {"only labels above 255 claimable", {task(1, 256, 2), task(2, 300, 2)}, true, false, false},
        {"label 255 claimable", {task(1, 255, 2)}, false, true, false},
        {"label 3 claimable in the newbie period", {task(1, 3, 2)}, true, true, true},
        {"label 3 claimable outside the newbie period", {task(1, 3, 2)}, false, true, false},
        {"label 5 claimable in the newbie period", {task(1, 5, 2)}, true, true, false},
        {"nothing claimable", {task(1, 1, 1)}, true, false, false},
    };
    words(0x10000);
    open_lobby(2);
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        get_share_global_data()->prop_map.clear();
        // Holding prop 101022 is what puts the player in the newbie period. The map is cleared
        // first, so a row with false really lacks the prop.
        if (r.newbie_period) hold(101022);
        get_share_global_web_data()->task_list = r.tasks;
        // Hidden by hand, so the check below sees only whether the message lights this dot. The
        // task dot is not reset: row five lights it and row six expects the message itself to
        // clear it.
        layer_->button("newbie_task")->hide_tip();
        send("MSG_WEB_TASK_DATA_UPDATA");
        EXPECT_EQ(layer_->button("task")->get_tips(), r.task_dot);
        EXPECT_EQ(layer_->button("newbie_task")->get_tips(), r.newbie_dot);
    }
}

TEST_F(EventsTest, TaskDotsNeedTheirBit) {
    open_lobby(2);
    get_share_global_web_data()->task_list = {task(1, 1, 2)};
    send("MSG_WEB_TASK_DATA_UPDATA");
    EXPECT_FALSE(layer_->button("task")->get_tips());
    // The task would light the dot if the bit were set (label 1, status 2). The count of 0 shows
    // that the message is dropped before any reload, not just that the dot stays off.
    EXPECT_EQ(layer_->get_task_reloads(), 0);
}

TEST_F(EventsTest, NewbiePopupOnlyOnTheFirstReloadAfterAGame) {
    words(0x10000);
    hold(101022);
    get_share_global_web_data()->task_list = {task(1, 2, 2)};
    open_lobby(4);
    // Opening the lobby must not count as a reload, or the total of 3 below would not belong to
    // the three messages.
    ASSERT_EQ(layer_->get_task_reloads(), 0);
    // Empties the popup queue, so that queued() lists only what the messages add.
    UIBaseView::clearWaitVisible();
    for (int i = 0; i < 3; ++i) send("MSG_WEB_TASK_DATA_UPDATA");
    EXPECT_EQ(layer_->get_task_reloads(), 3);
    EXPECT_EQ(queued(), std::vector<std::string>({"UINewbieTaskEx"}));

    // After a login: never.
    UIBaseView::clearWaitVisible();
    open_lobby(2);
    for (int i = 0; i < 2; ++i) send("MSG_WEB_TASK_DATA_UPDATA");
    EXPECT_TRUE(queued().empty());
}

TEST_F(EventsTest, ShopDotFromMonthCardsOrADraw) {
    struct row {
        const char* title;
        std::vector<uint32_t> held;
        bool can_draw;
        bool dot;
    };
    // Props 101008 and 111008 belong together: the first makes the card active, the second marks
    // its award as taken and puts the dot out. In row three 111007 does not match 101010, so the
    // dot stays. A waiting draw lights it without any card.
    const std::vector<row> rows = {
        {"card 2 active, award open", {101008}, false, true},
        {"card 2 active, award taken", {101008, 111008}, false, false},
        {"award taken of another card", {101010, 111007}, false, true},
        {"no card, a draw waits", {}, true, true},
        {"nothing", {}, false, false},
    };
    words(1024);
    open_lobby(2);
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        get_share_global_data()->prop_map.clear();
        for (uint32_t id : r.held) hold(id);
        get_share_global_web_data()->can_draw = r.can_draw;
        send("MSG_WEB_DISCOUNT_DATA_UDATA");
        // The dot is not reset between rows, so row two, coming after a lit one, also checks that
        // the message turns it off.
        EXPECT_EQ(layer_->button("shop")->get_tips(), r.dot);
    }
}

TEST_F(EventsTest, PackageDotAndBubbles) {
    open_lobby(2);
    class_global_data* global = get_share_global_data();
    const std::string user = std::to_string(kUser);
    // Both flags are stored per user, so the keys must end in the id of the player who is logged
    // in. Only the dress flag changes below, which shows that one flag is enough for the dot.
    global->set_config_value("qndata_show_prop_" + user, "0");
    global->set_config_value("qndata_show_dress_" + user, "0");
    send("MSG_UPDATE_TIP_PACKAGE");
    EXPECT_FALSE(layer_->button("package")->get_tips());
    global->set_config_value("qndata_show_dress_" + user, "1");
    send("MSG_UPDATE_TIP_PACKAGE");
    EXPECT_TRUE(layer_->button("package")->get_tips());

    engine::testing::advance(10);  // let start-up bubbles end
    ASSERT_EQ(UIButtonEx::get_bubble_count(), 0) << "a bubble still runs";
    send("MSG_PROP_HAS_CHANGED");
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(layer_->button("package")->is_bubble_running());
    EXPECT_EQ(layer_->button("package")->get_bubble_label()->getString(), "您有新的道具");
}

TEST_F(EventsTest, MailTipBubbleOnlyWithAnObject) {
    words(2048);
    open_lobby(2);
    engine::testing::advance(10);  // let start-up bubbles end
    send("MSG_UPDATE_TIP_MAIL");
    EXPECT_FALSE(layer_->button("notice")->is_bubble_running());
    // Without mail tips no bubble text applies either.
    send("MSG_UPDATE_TIP_MAIL", engine::String::create("x"));
    EXPECT_FALSE(layer_->button("notice")->is_bubble_running());
}

TEST_F(EventsTest, ReturningPlayerDotFromTheSignIn) {
    open_lobby(2);
    class_global_web_data* web = get_share_global_web_data();
    struct row {
        bool returning;
        int times;
        bool signed_today;
        bool dot;
    };
    // Row one meets all three conditions: a returning player, fewer than 7 sign-ins and none
    // today. Each later row breaks exactly one of them, so a failure points at its condition.
    for (const row& r : std::vector<row>{{true, 6, false, true}, {true, 7, false, false}, {true, 2, true, false},
                                          {false, 2, false, false}}) {
        SCOPED_TRACE(r.times);
        get_share_global_data()->prop_map.clear();
        if (r.returning) hold(101023);
        // Row one lights the dot. Hiding it keeps that result out of the next rows.
        layer_->button("regression")->hide_tip();
        web->sign_times = r.times;
        web->sign_signed = r.signed_today;
        send("MSG_WEB_REGRESSION_SIGN_UPDATA");
        EXPECT_EQ(layer_->button("regression")->get_tips(), r.dot);
    }
}

// Fills one unread notice so that the notice side has tips.
void unread_notice() {
    // Only the id is set, so the notice counts as unread by the struct's defaults. The test that
    // expects a popup skips itself if those defaults give no tips.
    struct_notice_data notice;
    notice.id = 1;
    get_share_global_web_data()->notice_list = {notice};
}

TEST_F(EventsTest, NoticePopupOpensOnceAfterBothArrivals) {
    words(2048);
    open_lobby(2);
    unread_notice();
    if (!get_share_global_web_data()->have_notice_data_tips()) GTEST_SKIP() << "the notice record has no tips";
    UIBaseView::clearWaitVisible();
    send("MSG_WEB_NOTICE_DATA_UPDATA");
    EXPECT_TRUE(queued().empty()) << "the mail data has not arrived yet";
    send("MSG_WEB_MAIL_DATA_UPDATA");
    EXPECT_EQ(queued(), std::vector<std::string>({"UISystemNotice"}));
    // The first popup is taken out of the queue, so the second pair of messages would show up if
    // the lobby opened the notice again.
    UIBaseView::clearWaitVisible();
    send("MSG_WEB_NOTICE_DATA_UPDATA");
    send("MSG_WEB_MAIL_DATA_UPDATA");
    EXPECT_TRUE(queued().empty()) << "only once per lobby";
}

TEST_F(EventsTest, NoticePopupNeverAfterAGameOrTheAward) {
    words(2048);
    // The unread notice stays in place for both halves. The empty queue is therefore due to the
    // way the lobby was opened or to the award, not to a lack of tips.
    unread_notice();
    open_lobby(4);
    UIBaseView::clearWaitVisible();
    send("MSG_WEB_NOTICE_DATA_UPDATA");
    send("MSG_WEB_MAIL_DATA_UPDATA");
    EXPECT_TRUE(queued().empty());

    // Must be set before the lobby opens, since the award is expected to be queued right after
    // opening.
    get_share_global_data()->logon_award.props[1] = 500;
    open_lobby(2);
    ASSERT_TRUE(layer_->is_login_award_queued());
    UIBaseView::clearWaitVisible();
    send("MSG_WEB_NOTICE_DATA_UPDATA");
    send("MSG_WEB_MAIL_DATA_UPDATA");
    EXPECT_TRUE(queued().empty());
}

TEST_F(EventsTest, AccountSwitchOnlyForChannelFourWithAuthSixteen) {
    class_global_data* global = get_share_global_data();
    struct row {
        const char* parameters;
        uint32_t auth;
        bool switches;
    };
    // The auth word is compared as a whole: 16 | 1 is 17, which contains bit 16 and still must not
    // switch. Row two has the right word but the wrong channel.
    const std::vector<row> rows = {
        {"<configs><config name=\"channelid\" value=\"4\"/></configs>", 16 | 1, false},
        {"<configs><config name=\"channelid\" value=\"3\"/></configs>", 16, false},
        {"<configs><config name=\"channelid\" value=\"4\"/></configs>", 16, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.parameters) + " auth " + std::to_string(r.auth));
        ASSERT_TRUE(global->load_build_parameters(r.parameters));
        global->set_local_module();
        words(0, 0, r.auth);
        // The effective auth word can differ from the one set here because the local word takes
        // part. GTEST_SKIP returns from the whole test, so the remaining rows are not run either.
        if ((global->get_module_auth() == 16) != (r.auth == 16)) GTEST_SKIP() << "local auth word lacks bit 16";
        open_lobby(2);
        // Known starting values make both outcomes visible: a switch empties the account and sets
        // auth_auto to 1, while a refused one leaves demo1 and 0.
        global->set_local_accout("demo1", "secret");
        global->set_temp_value("auth_auto", 0);
        send("MSG_SWITCH_ACCOUNT");
        // The scene stays while the handler runs.
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getDescription(), "scene_room");
        // The scene change is deferred, so it needs some time to run before the scene is read
        // again.
        engine::testing::advance(0.2);
        const std::string running = engine::Director::getInstance()->getRunningScene()->getDescription();
        EXPECT_EQ(running == "scene_update", r.switches) << running;
        // Starts non-empty, so an empty account below can only come from the stored value.
        std::string account = "unchanged";
        std::string password = "unchanged";
        global->get_local_accout(account, password);
        EXPECT_EQ(account.empty(), r.switches);
        EXPECT_EQ(global->get_temp_value("auth_auto", 0), r.switches ? 1 : 0);
    }
}

}  // namespace
}  // namespace lobby_events_test
