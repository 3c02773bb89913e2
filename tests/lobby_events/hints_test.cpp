// The hints after a login (order, the hint count, once-a-day settings, the
// award day, growth tasks by day of month, month cards, an old partner app)
// and after a game (the visit report at the push server, the reconnect
// box, the rename once a day, the customer bubble and the relief offer).
#include <fstream>
#include <memory>

#include "features/shop/UIMonthExpireHint.h"
#include "events_fixture.h"
#include "features/social/UIBugle.h"
#include "features/welfare/UITask.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "push_server.h"
#include "scenes/logon/UIRealName.h"

namespace lobby_events_test {
namespace {

// The local calendar day of kServerTime in the Asia/Shanghai zone the fixture sets, in the form
// the last_popups_time_ settings store. It has to move together with kServerTime, as do the
// literals "5" below, which are the day of the month.
const std::string kToday = "20261205";

// Adds to EventsTest the state that login hints read: the room list, the versions and the static
// flag of UITask. All of it is shared between tests, so it is reset before a test, and the room
// list and versions again after it.
class HintsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        set_items({{106, {106}}});
        get_share_global_data()->room_list.clear();
        get_share_global_data()->set_versions(0, 0, 0);
        // This flag is static and would otherwise carry over from a test that left it set; the
        // growth task test checks its value.
        UITask::set_open_first_group(false);
    }
    void TearDown() override {
        get_share_global_data()->room_list.clear();
        get_share_global_data()->set_versions(0, 0, 0);
        get_share_global_data()->self_user_data.unfinished_site = 0;
        EventsTest::TearDown();
    }
    // Settings are kept per user, so the user id is appended: "growup_task_" reads
    // "growup_task_10001". The fallback "none" tells a setting that was not written apart from a
    // stored "0".
    static std::string setting(const std::string& prefix) {
        return get_share_global_data()->get_config_value(prefix + std::to_string(kUser), std::string("none"));
    }
    // Replaces the whole task list with one task whose label and status make the lobby queue
    // UITask. The label 1 is what the popup is later expected to open on.
    static void claimable_growth_task() {
        struct_task_data task;
        task.task_id = 3002;
        task.label = 1;
        task.status = 2;
        get_share_global_web_data()->task_list = {task};
    }
    // Room 101 of game 106, the pair that appears joined as 106101 in unfinished_site and in the
    // "fenter:106101" text. It replaces the list, so the room is room_list[0], which GameHintsTest
    // relies on.
    static void seated_room() {
        struct_room_data room;
        room.id = 101;
        room.roomid = 101;
        room.gameid = 106;
        get_share_global_data()->room_list = {room};
    }
    // The daily popups' bits and states.
    static void daily_popups_on() {
        // The two arguments are separate words, so 0x2000 in the first and 0x2000 in the second
        // are different bits. A later call of words() replaces these, so a test that adds bits has
        // to repeat them.
        words(0x2000 | 0x10000000, 0x20 | 0x2000);
        hold(101022);
        hold(101023);
    }
};

// The first login must queue the popups in a fixed order and mark their days; the second runs with
// the same bits, props and task, so the stored marks are what keeps it empty.
TEST_F(HintsTest, DailyPopupsComeInOrderAndOncePerDay) {
    daily_popups_on();
    claimable_growth_task();
    // This card ends within a day and would qualify for the expiry hint by itself, so the hint's
    // absence below comes from the hint count and not from a missing card.
    hold(101008, kServerTime + 100);
    EXPECT_EQ(open_lobby_queue(2),
              std::vector<std::string>({"UIActivity", "UINewbieTaskEx", "UIRegression", "UIOracle", "UITask"}));
    // Five counted popups: the expiry hint is skipped, its day used up.
    EXPECT_FALSE(shown_views::was_shown("UIMonthExpireHint"));
    for (const char* key : {"last_popups_time_activity_", "last_popups_time_newbietask_",
                            "last_popups_time_regression_", "last_popups_time_oracle_",
                            "last_popups_time_monthexpire_", "last_popups_time_"}) {
        EXPECT_EQ(setting(key), kToday) << key;
    }
    // Growth tasks store the day of the month, "5", and not the full date that the other daily
    // popups store.
    EXPECT_EQ(setting("growup_task_"), "5");
    EXPECT_EQ(layer_->get_last_hint_count(), 5);

    // A second login the same day: none of them again.
    UIBaseView::clearWaitVisible();
    // The wait queue and the record of shown views outlive a lobby, so both are emptied; otherwise
    // the checks below would see the first login's popups. The settings stay, since they are under
    // test.
    shown_views::clear();
    EXPECT_TRUE(open_lobby_queue(2).empty());
    EXPECT_FALSE(shown_views::was_shown("UIMonthExpireHint"));
}

// Hints that come earlier in the order use up the limit of five, so the daily popups do not appear
// although their days are marked as used. The growth tasks are the exception and keep their mark
// free.
TEST_F(HintsTest, FiveCountedPopupsSuppressTheRestButUseUpTheDay) {
    class_global_data* global = get_share_global_data();
    daily_popups_on();
    // Real name, luck wheel and update hint bits on top.
    words(0x2000 | 0x10000000 | 0x100000 | 0x1000 | 0x20000000 | 0x40000, 0x20 | 0x2000 | 0x2);
    global->self_user_data.user_right = 0;  // not verified
    global->set_versions(0, 999999, 0);     // an update exists
    seated_room();
    // Game 106 and room 101 joined. It has to name the room from seated_room(), which the
    // reconnect box re-enters when its OK is pressed.
    global->self_user_data.unfinished_site = 106101;
    hold(101021);  // deletion pending
    claimable_growth_task();
    hold(101010, kServerTime + 100);
    const std::vector<std::string> names = open_lobby_queue(2);
    // The count is not the length of the wait queue: it reads 5 here while three views wait in the
    // queue and one message box is open.
    EXPECT_EQ(layer_->get_last_hint_count(), 5);
    EXPECT_EQ(names, std::vector<std::string>({"UIRealName", "UIUpdateHint", "UILuckWheel"}));
    // Opening the lobby consumes the unfinished room, leaving 0.
    EXPECT_EQ(global->self_user_data.unfinished_site, 0u);
    EXPECT_EQ(box_texts(), std::vector<std::string>({"您的上局游戏还没有结束，是否继续？"}));
    EXPECT_FALSE(shown_views::was_shown("UIMonthExpireHint"));
    for (const char* key : {"last_popups_time_activity_", "last_popups_time_newbietask_",
                            "last_popups_time_regression_", "last_popups_time_oracle_",
                            "last_popups_time_monthexpire_", "last_popups_time_"}) {
        EXPECT_EQ(setting(key), kToday) << key;
    }
    // A suppressed task popup leaves its mark unwritten, unlike the date marks above, so a later
    // login on the same day can still offer it.
    EXPECT_NE(setting("growup_task_"), "5");

    // The reconnect box's OK re-enters that room.
    tasks_->texts.clear();
    UIMessageBox* box = boxes().front();
    box->on_btn_ok(box, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
    EXPECT_EQ(tasks_->texts, std::vector<std::string>({"fenter:106101"}));
}

// With an award waiting, the first login queues UIAward in front and leaves the fortune draw out
// without marking its day. The second login has no award left and the other daily popups are
// marked, so UIOracle comes alone.
TEST_F(HintsTest, AwardDayLeavesTheFortuneDrawForALaterLogin) {
    daily_popups_on();
    get_share_global_data()->logon_award.props[1] = 500;
    const std::vector<std::string> first = open_lobby_queue(2);
    EXPECT_TRUE(layer_->is_login_award_queued());
    // Stops the test here on an empty queue, because front() on an empty vector is undefined.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "UIAward");
    EXPECT_NE(setting("last_popups_time_oracle_"), kToday);
    // The award is taken over when it is queued; if its props stayed, the second login would count
    // as an award day again.
    EXPECT_TRUE(get_share_global_data()->logon_award.props.empty());

    UIBaseView::clearWaitVisible();
    EXPECT_EQ(open_lobby_queue(2), std::vector<std::string>({"UIOracle"}));
    EXPECT_EQ(setting("last_popups_time_oracle_"), kToday);
}

// The bit 0x200000 next to 0x2000 brings UIOracleNew in place of UIOracle. It keeps its own mark,
// the day of the month in qiuqian_auto_, and leaves the date mark of UIOracle alone. The gold
// limit lies between 29999, which draws, and 30000, which does not.
TEST_F(HintsTest, GroupPropFortuneDrawIsMarkedByDayOfMonth) {
    words(0, 0x2000 | 0x200000);
    // The braces fill id, value, start time and end time in that order, so this is prop 1 with a
    // value of 29999 and no times.
    get_share_global_data()->prop_map[1] = {1, 29999, 0, 0};
    EXPECT_EQ(open_lobby_queue(2), std::vector<std::string>({"UIOracleNew"}));
    EXPECT_EQ(setting("qiuqian_auto_"), "5");
    EXPECT_NE(setting("last_popups_time_oracle_"), kToday);

    // More gold: no draw and no mark.
    get_share_global_data()->set_config_value("qiuqian_auto_" + std::to_string(kUser), "0");
    get_share_global_data()->prop_map[1] = {1, 30000, 0, 0};
    UIBaseView::clearWaitVisible();
    EXPECT_TRUE(open_lobby_queue(2).empty());
    EXPECT_EQ(setting("qiuqian_auto_"), "0");
}

// Only a running day's purchase (group prop 220030 active) stops the group-prop
// draw: one kept after its end, or not yet begun, leaves it to come.
TEST_F(HintsTest, GroupPropFortuneDrawStopsOnlyWhileThePurchaseRuns) {
    struct row {
        const char* name;
        bool held;
        int64_t start_time, end_time;
        bool shown;
    };
    // A row with held false leaves prop 220030 out of the map, so its times are not used. An end
    // time of 0 means no end, which is why the second row counts as running although 0 lies before
    // kServerTime.
    const row rows[] = {
        {"not held", false, 0, 0, true},
        {"running without an end", true, 0, 0, false},
        {"running until later", true, kServerTime - 100, kServerTime + 100, false},
        {"ended", true, kServerTime - 200, kServerTime - 100, true},
        {"not yet begun", true, kServerTime + 100, kServerTime + 200, true},
    };
    words(0, 0x2000 | 0x200000);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        class_global_data* global = get_share_global_data();
        global->prop_map.clear();
        // A value of 100 is well under the gold limit, so prop 220030 alone decides the row.
        global->prop_map[1] = {1, 100, 0, 0};
        if (r.held) global->prop_map[220030] = {220030, 1, r.start_time, r.end_time};
        // A row that shows the draw writes "5" here, which would block the rows after it.
        global->set_config_value("qiuqian_auto_" + std::to_string(kUser), "0");
        UIBaseView::clearWaitVisible();
        EXPECT_EQ(open_lobby_queue(2),
                  r.shown ? std::vector<std::string>({"UIOracleNew"}) : std::vector<std::string>());
        EXPECT_EQ(setting("qiuqian_auto_"), r.shown ? "5" : "0");
    }
}

// A stored "5" blocks the popup on the 5th whatever month wrote it, while "4" and "0" let it
// through. The last row has to be one that shows the popup, because the code after the loop runs
// the UITask it left in the queue.
TEST_F(HintsTest, GrowthTasksCompareOnlyTheDayOfTheMonth) {
    claimable_growth_task();
    struct row {
        const char* stored;
        bool shown;
    };
    for (const row& r : std::vector<row>{{"5", false}, {"4", true}, {"0", true}}) {
        SCOPED_TRACE(r.stored);
        get_share_global_data()->set_config_value("growup_task_" + std::to_string(kUser), r.stored);
        UIBaseView::clearWaitVisible();
        UITask::set_open_first_group(false);
        EXPECT_EQ(open_lobby_queue(2), r.shown ? std::vector<std::string>({"UITask"}) : std::vector<std::string>());
        EXPECT_EQ(setting("growup_task_"), "5");
        // Queuing the popup from the login sets the flag that sends it to the first group with
        // something to claim; a blocked row leaves it false.
        EXPECT_EQ(UITask::get_open_first_group(), r.shown);
    }
    engine::testing::advance(0.5);
    // The queued task popup opened on the group of label 1, once.
    EXPECT_EQ(UITask::get_opened_label(), 1);
    // Opening the popup consumed the flag, so the plain ShowTask() below opens on label 2 instead
    // of 1.
    EXPECT_FALSE(UITask::get_open_first_group());
    UITask::ShowTask();
    engine::testing::advance(0.2);  // the popup's entering runs with its opening animation
    EXPECT_EQ(UITask::get_opened_label(), 2);
}

// Among cards ending within 86400 seconds, the bound included, the nearest end wins and a tie goes
// to the higher id: with both ending in 100 s, 101010 beats 101008.
TEST_F(HintsTest, MonthCardExpiryPicksTheCard) {
    struct row {
        const char* title;
        std::vector<std::pair<uint32_t, int64_t>> cards;  // id, end time
        const char* shown;                                  // "" none
    };
    // In the last row the end time 0 is numerically smaller than kServerTime + 10, so taking a
    // plain minimum would pick 101010. Cards without an end must be left out before comparing,
    // which gives 101007.
    const std::vector<row> rows = {
        {"100 s on 101008 and 101010: the later card", {{101008, kServerTime + 100}, {101010, kServerTime + 100}},
         "101010"},
        {"the nearer end wins", {{101008, kServerTime + 50}, {101010, kServerTime + 100}}, "101008"},
        {"exactly one day qualifies", {{101009, kServerTime + 86400}}, "101009"},
        {"beyond one day: nothing", {{101009, kServerTime + 86401}}, ""},
        {"end time 0 never expires", {{101008, 0}, {101010, 0}}, ""},
        {"end time 0 beside a near card", {{101007, kServerTime + 10}, {101010, 0}}, "101007"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        get_share_global_data()->prop_map.clear();
        for (const auto& card : r.cards) hold(card.first, card.second);
        // Opening the lobby uses up the day of this hint, so without the reset the rows after the
        // first would show nothing.
        get_share_global_data()->set_config_value("last_popups_time_monthexpire_" + std::to_string(kUser), "0");
        shown_views::clear();
        open_lobby(2, 0.05);
        std::string shown;
        if (shown_views::was_shown("UIMonthExpireHint")) {
            shown = std::to_string(UIMonthExpireHint::Instance()->get_status_id());
        }
        EXPECT_EQ(shown, r.shown);
        // Looks at the first character of the expected id: an empty string starts with its
        // terminating zero, so that row expects no hint.
        EXPECT_EQ(shown_views::was_shown("UIMonthExpireHint"), *r.shown != 0);
    }
}

// The removal box takes the place of the daily popups and does not use up their day, and the
// stored package name stays while the app is installed. TearDown of EventsTest puts the channel
// back to 0.
TEST_F(HintsTest, AnInstalledOldPartnerAppShowsOnlyItsRemovalBox) {
    // Whether the package is installed is asked through the Java bridge, so the test needs a
    // running Java VM.
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    class_global_data* global = get_share_global_data();
    ASSERT_TRUE(global->load_build_parameters("<configs><config name=\"channelid\" value=\"21\"/></configs>"));
    global->set_local_module();
    daily_popups_on();
    global->set_config_value("partner_packagename", "com.old.hall");
    bridge_test::sandbox_reset();
    bridge_test::sandbox_set("bool_install_packagename", "returns", "true");
    EXPECT_TRUE(open_lobby_queue(2).empty());
    EXPECT_EQ(box_texts(), std::vector<std::string>({"系统检测到存在老旧版本APP，是否立即卸载？"}));
    EXPECT_NE(setting("last_popups_time_activity_"), kToday);
    EXPECT_EQ(global->get_config_value("partner_packagename", std::string()), "com.old.hall");

    // Not installed: the name is cleared and the day goes on.
    bridge_test::sandbox_set("bool_install_packagename", "returns", "false");
    // boxes() returns its own vector, so removing the nodes from their parent does not disturb
    // this loop.
    for (UIMessageBox* b : boxes()) b->removeFromParent();
    open_lobby(2, 0.05);
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(global->get_config_value("partner_packagename", std::string("x")), "");
    EXPECT_EQ(setting("last_popups_time_activity_"), kToday);
    bridge_test::sandbox_reset();
}

// The message with id 6 has no text and is expected neither on the strip nor in the push history;
// the other two keep their order.
TEST_F(HintsTest, HornTextsPlayAndJoinTheHistory) {
    class_global_data* global = get_share_global_data();
    global->local_messages = {{5, "五"}, {6, ""}, {7, "七"}};
    open_lobby(2, 0.05);
    // The first scrolls, the second waits its turn; both without an action.
    UIBugle* strip = layer_->bugle();
    EXPECT_TRUE(strip->running());
    EXPECT_EQ(strip->get_current_text(), "五");
    EXPECT_EQ(strip->current_action(), "");
    using queued = std::pair<std::string, std::string>;
    // Here queued is the local pair of text and action, which hides the fixture's queued()
    // function. The waiting entries are copied into a vector to compare them in order.
    EXPECT_EQ(std::vector<queued>(strip->get_queue().begin(), strip->get_queue().end()),
              std::vector<queued>({{"七", ""}}));
    std::vector<std::string> history;
    for (const auto& m : get_share_game_push()->message_history) history.push_back(m.text);
    EXPECT_EQ(history, std::vector<std::string>({"五", "七"}));
    global->local_messages.clear();
}

// A file that parses replaces the held configuration as a whole, and a broken one leaves the
// weekly products as they were.
TEST_F(HintsTest, DiscountConfigurationIsReadAfterLogin) {
    class_global_data* global = get_share_global_data();
    const std::filesystem::path file = folder_ / "games/7000/common/shop/discount/discont_config.json";
    std::filesystem::create_directories(file.parent_path());
    struct row {
        const char* text;
        int lottery;
        std::map<int32_t, std::vector<int32_t>> week;
        std::vector<int32_t> limited;
    };
    // In the first row day 1 occurs twice and the later entry wins, giving {7} and not {5,6,7};
    // day 3 stays with an empty list. In the second row strings are not converted: the lottery id
    // becomes 0, the entry for day "2" is dropped, and {1,"2",3} becomes {1,3}. A limit_time that
    // is an object gives an empty list.
    const std::vector<row> rows = {
        {R"({"lotteryId":12,"recommend":[{"day":1,"products":[5,6]},{"day":1,"products":[7]},{"day":3,"products":[]}],
             "limit_time":[9,8,10]})",
         12, {{1, {7}}, {3, {}}}, {9, 8, 10}},
        {R"({"lotteryId":"12","recommend":[{"day":"2","products":[1]},{"day":2,"products":[1,"2",3]}],"limit_time":{}})",
         0, {{2, {1, 3}}}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the lobby reads it.
        std::ofstream(file) << r.text;
        open_lobby(2, 0.05);
        EXPECT_EQ(global->discount_config_lottery_id, r.lottery);
        EXPECT_EQ(global->discount_config_week, r.week);
        EXPECT_EQ(global->discount_config_limited, r.limited);
    }
    // Not JSON: the held configuration stays.
    std::ofstream(file) << "{broken";
    open_lobby(2, 0.05);
    EXPECT_EQ(global->discount_config_week, rows.back().week);
}

// ---- after a game ----

class GameHintsTest : public HintsTest {
protected:
    void SetUp() override {
        HintsTest::SetUp();
        start_push_server(server_);
        get_share_game_push()->start_server();
        seated_room();
        get_share_global_data()->room_list[0].port = testkit::held_closed_port();
        get_share_global_data()->room_list[0].address = "127.0.0.1";
        get_share_game_room()->start_server(106, 101, "");
        get_share_game_room()->stop_server();
    }
    void TearDown() override {
        get_share_game_push()->stop_server(true);
        if (server_) server_->stop();
        get_share_global_data()->set_config_value("qn_fight_fail", "");
        HintsTest::TearDown();
    }
    // The reports of kind 4 that reached the push server.
    std::vector<devserver::PushActionReport> game_reports(size_t at_least) {
        testkit::frames_until([&] {
            size_t n = 0;
            for (const auto& r : server_->reports()) n += r.action == 4;
            return n >= at_least;
        });
        std::vector<devserver::PushActionReport> out;
        for (const auto& r : server_->reports()) {
            if (r.action == 4) out.push_back(r);
        }
        return out;
    }
    std::unique_ptr<devserver::PushServer> server_;
};

TEST_F(GameHintsTest, VisitReportCarriesTheStreakAndTheClampedGoldChange) {
    class_game_room* room = get_share_game_room();
    struct row {
        int64_t change;
        int32_t losses;
        int32_t reported;
    };
    // The gold change is 64 bits wide and the report field 32, so it is limited to the int32
    // range. A plain cast would turn 5000000000 into 705032704; the report must carry 2147483647.
    const std::vector<row> rows = {{-5000, 3, -5000}, {5000000000LL, 0, 2147483647}, {-5000000000LL, 1, -2147483647 - 1}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].change);
        room->gold_change = rows[i].change;
        room->lose_streak = rows[i].losses;
        // The second row has two wins and no losses and expects 0 in field d, so that field
        // carries the losing streak alone.
        room->win_streak = 2;
        // The last scene 4 takes the path after a game, where the login tests pass 2.
        open_lobby(4, 0.05);
        EXPECT_EQ(room->gold_change, 0);
        EXPECT_EQ(room->lose_streak, 0);
        EXPECT_EQ(room->win_streak, 0);
        // The server keeps the earlier reports, so row i waits for i + 1 of them and checks the
        // newest, at index i.
        const auto reports = game_reports(i + 1);
        ASSERT_EQ(reports.size(), i + 1);
        EXPECT_EQ(reports[i].a, 106);
        EXPECT_EQ(reports[i].b, 101);
        EXPECT_EQ(reports[i].c, rows[i].reported);
        EXPECT_EQ(reports[i].d, rows[i].losses);
    }
}

// The guest nickname and prop 1031 make the rename popup due in each pass. For types 0 and 1 the
// reconnect box comes instead and leaves the rename's day unused; type 2 gets no box, so the
// rename appears.
TEST_F(GameHintsTest, PlayingTableOffersReconnectForTypesZeroAndOne) {
    class_global_data* global = get_share_global_data();
    global->self_user_data.nickname = "yk10001";
    hold(1031);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        global->game_list[0].type = type;
        global->set_config_value("last_popups_time_changenickname_" + std::to_string(kUser), "0");
        for (UIMessageBox* b : boxes()) b->removeFromParent();
        UIBaseView::clearWaitVisible();
        get_share_game_room()->self_status = 5;
        const std::vector<std::string> names = open_lobby_queue(4);
        if (type <= 1) {
            ASSERT_EQ(box_texts(),
                      std::vector<std::string>({"您有对局正在进行中，不进入游戏会有笨笨的机器人代打哦，会扣除金币"}));
            EXPECT_EQ(boxes()[0]->get_title(), "您有对局未完成");
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(setting("last_popups_time_changenickname_"), "0");
            // "立即重连" re-enters the room.
            tasks_->texts.clear();
            // In this box the cancel button is the one that reconnects, whereas in the box after a
            // login it is OK.
            boxes()[0]->on_btn_cancel(boxes()[0], engine::ui::Widget::TouchEventType::ENDED);
            engine::testing::advance(0.3);
            EXPECT_EQ(tasks_->texts, std::vector<std::string>({"fenter:106101"}));
        } else {
            EXPECT_TRUE(box_texts().empty());
            EXPECT_EQ(names, std::vector<std::string>({"UIChangeName"}));
        }
    }
}

// The rename comes first and ends the sequence for that exit. Once its day is used, the next exit
// goes on to the customer bubble and the relief offer.
TEST_F(GameHintsTest, RenameOnceADayThenBubbleAndRelief) {
    class_global_data* global = get_share_global_data();
    global->self_user_data.nickname = "yk10001";
    hold(1031);
    words(0x400);
    global->set_config_value("qn_fight_fail", "{\"gold\":10000}");
    const std::string bubble_key = "last_popups_time_customer_bubble_" + std::to_string(kUser);

    EXPECT_EQ(open_lobby_queue(4), std::vector<std::string>({"UIChangeName"}));
    EXPECT_EQ(setting("last_popups_time_changenickname_"), kToday);
    // Three seconds are longer than the bubble's delay of 2.0 s, so a bubble that had been
    // scheduled would have written its mark by now.
    engine::testing::advance(3);
    EXPECT_EQ(global->get_config_value(bubble_key, std::string("0")), "0") << "no bubble after the rename";

    // Second exit the same day: bubble 2.0 s later and the relief offer.
    UIBaseView::clearWaitVisible();
    EXPECT_EQ(open_lobby_queue(4), std::vector<std::string>({"UIFightFail"}));
    // Brackets the delay: after 1.8 s the mark must still be missing, and 0.3 s more makes 2.1 s,
    // when it must be there.
    engine::testing::advance(1.8);
    EXPECT_EQ(global->get_config_value(bubble_key, std::string("0")), "0");
    engine::testing::advance(0.3);
    EXPECT_EQ(global->get_config_value(bubble_key, std::string("0")), kToday);

    // Without the relief bit: no offer.
    words(0);
    UIBaseView::clearWaitVisible();
    EXPECT_TRUE(open_lobby_queue(4).empty());
}

// Without prop 1031 no rename is offered, yet the day is marked, so receiving the prop later that
// day does not bring the popup.
TEST_F(GameHintsTest, GuestWithoutThePropStillUsesUpTheDay) {
    get_share_global_data()->self_user_data.nickname = "yk10001";
    EXPECT_TRUE(open_lobby_queue(4).empty());
    EXPECT_EQ(setting("last_popups_time_changenickname_"), kToday);
    hold(1031);
    EXPECT_TRUE(open_lobby_queue(4).empty());
}

}  // namespace
}  // namespace lobby_events_test
