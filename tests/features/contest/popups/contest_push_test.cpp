// The contest start notice: the countdown and its 15 s, the started form in
// and out of the lobby with its entry at 10 s, closing it (close button,
// acknowledge or the back key) before the entry, and a second push.
#include "contest_fixture.h"
#include "features/contest/UIContestPush.h"
#include "kit/shown_views.h"

namespace contest_test {
namespace {

// Opens the start notice through ShowContestPush, moves the clock by hand with advance() and reads
// the popup back from Instance(). Room entries never run here: they show up as texts in
// tasks_.texts, such as "enter:106301" for game 106 and room 301. Two counts run side by side, the
// entry at 10 s and the hiding at 15 s, so the advances in a test have to be added up to see which
// mark was passed. The table tests clear tasks_.texts per case because the cases share one
// fixture.
class ContestPush : public ContestTest {};

TEST_F(ContestPush, CountdownShowsSecondsLessOneAndHidesAfterFifteen) {
    shown_views::clear();
    UIContestPush::ShowContestPush(106, 301, 300, "比大小周赛");
    UIContestPush* notice = UIContestPush::Instance();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestPush shown"});
    EXPECT_EQ(notice->get_text(), "比大小周赛");
    // 300 s less one is 299 s, which reads 4 minutes 59.
    EXPECT_EQ(notice->get_countdown(), "04:59");
    EXPECT_TRUE(notice->get_ok()->isVisible());
    EXPECT_FALSE(notice->get_start()->isVisible());
    EXPECT_EQ(notice->get_ok()->getPosition(), engine::Vec2(0, -240));
    EXPECT_EQ(notice->getSize(), engine::Size(417, 365));
    advance(1.01);
    EXPECT_EQ(notice->get_countdown(), "04:58");
    // 1.01 + 13 = 14.01 s, still under 15; the next 1.3 s lead to 15.31 s, past the mark with time
    // left for closing.
    advance(13);
    EXPECT_TRUE(notice->isVisible());
    advance(1.3);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(notice->is_ticking());
    // The countdown form passed 10 s as well, yet it must not enter a room.
    EXPECT_TRUE(tasks_.texts.empty());
}

TEST_F(ContestPush, StartedFormEntersOnlyInTheLobby) {
    struct started_case {
        const char* what;
        int scene;
        bool start_button;
        engine::Vec2 button;
        std::vector<std::string> tasks;
    };
    const started_case cases[] = {
        {"lobby", 3, true, engine::Vec2(0, -240), {"enter:106301"}},
        {"game scene", 4, false, engine::Vec2(0, -150), {}},
    };
    for (const started_case& c : cases) {
        SCOPED_TRACE(c.what);
        tasks_.texts.clear();
        // The scene is set before the notice opens, since the choice of button is checked with no
        // time advanced.
        g()->set_curr_scene(c.scene);
        UIContestPush::ShowContestPush(106, 301, 0, "周赛");
        UIContestPush* notice = UIContestPush::Instance();
        EXPECT_TRUE(notice->is_started());
        // With 0 s left the text counts the notice's own 15 s instead, again less one.
        EXPECT_EQ(notice->get_countdown(), "00:14");
        EXPECT_EQ(notice->get_start()->isVisible(), c.start_button);
        EXPECT_EQ(notice->get_ok()->isVisible(), !c.start_button);
        EXPECT_EQ((c.start_button ? notice->get_start() : notice->get_ok())->getPosition(), c.button);
        advance(9.5);
        EXPECT_TRUE(tasks_.texts.empty());
        EXPECT_TRUE(notice->isVisible());
        advance(0.7);  // the entry at 10 s, and the closing animation
        EXPECT_EQ(tasks_.texts, c.tasks);
        // In the lobby the entry closes the notice; elsewhere it stays up until its 15 s are over.
        EXPECT_EQ(notice->isVisible(), !c.start_button);
        // 9.5 + 0.7 + 5.4 = 15.6 s, past both marks.
        advance(5.4);
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(tasks_.texts, c.tasks) << "one entry at most";
    }
}

TEST_F(ContestPush, ClosingAtThreeSecondsStopsTheEntry) {
    struct close_case {
        const char* what;
        std::function<void(UIContestPush*)> close;
    };
    // An ASSERT inside a lambda leaves only the lambda, so a failed tap still runs the checks
    // below.
    const close_case cases[] = {
        {"close button", [](UIContestPush* n) { ASSERT_TRUE(tap(n->get_close())); }},
        {"back key", [](UIContestPush*) { engine::testing::pressBack(); }},
    };
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.what);
        tasks_.texts.clear();
        UIContestPush::ShowContestPush(106, 301, 0, "周赛");
        UIContestPush* notice = UIContestPush::Instance();
        advance(3);
        c.close(notice);
        advance(0.3);
        EXPECT_FALSE(notice->isVisible());
        EXPECT_FALSE(notice->is_ticking());
        // 3 + 0.3 + 12 = 15.3 s, so an entry or tick left running would have shown itself.
        advance(12);
        EXPECT_TRUE(tasks_.texts.empty());
    }
}

TEST_F(ContestPush, StartButtonEntersAtOnce) {
    UIContestPush::ShowContestPush(106, 301, 0, "周赛");
    UIContestPush* notice = UIContestPush::Instance();
    advance(1);
    ASSERT_TRUE(tap(notice->get_start()));
    advance(0.1);
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106301"});
    // At 13.1 s the timed entry would have come too; one text means the tap replaced it.
    advance(12);
    EXPECT_EQ(tasks_.texts.size(), 1u);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(ContestPush, ASecondPushReplacesTheFirstAndRestartsItsCounts) {
    UIContestPush::ShowContestPush(106, 301, 300, "周赛");
    UIContestPush* notice = UIContestPush::Instance();
    advance(10);
    UIContestPush::ShowContestPush(106, 302, 0, "月赛");
    EXPECT_EQ(UIContestPush::Instance(), notice);
    EXPECT_EQ(notice->get_room_id(), 302);
    EXPECT_EQ(notice->get_text(), "月赛");
    EXPECT_EQ(notice->get_countdown(), "00:14");
    // 19.5 s after the first push, but only 9.5 s after the second.
    advance(9.5);
    EXPECT_TRUE(notice->isVisible()) << "the 15 s count started again";
    EXPECT_TRUE(tasks_.texts.empty());
    advance(0.6);
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106302"});
}

}  // namespace
}  // namespace contest_test
