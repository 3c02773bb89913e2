// The newbie popup's analytics events (one "QNShowNewbieTask" per tab per
// showing, counted in the user-action client's queue) and pictures for a
// person to look at, under build/tests/features/welfare/newbie/shots/: the flop page
// mid-roll and the task page.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/director.h"
#include "engine/render_texture.h"
#include "features/welfare/UINewbieLayout.h"
#include "kit/scene_shot.h"
#include "net/class_game_action.h"
#include "newbie_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace newbietest {
namespace {

using welfaretest::task;

// Key of the prop entry whose last two fields are the start and the end of the newbie period, in
// seconds of server time.
constexpr uint32_t kNewbiePeriod = 101022;

class NewbieShotsTest : public NewbieTest {
protected:
    // Returns the bytes of the saved picture, not its path, so that a test can compare two
    // pictures. A failed save gives an empty string, which the size checks then catch. Binary mode
    // keeps the bytes as written.
    static std::string save_shot(const std::string& name) {
        const std::string path = testkit::save_scene_shot(engine::Director::getInstance()->getRunningScene(), "tests/features/welfare/newbie/shots", name);
        if (path.empty()) return "";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static size_t events() { return get_share_game_action()->waiting(); }
};

// Within one showing each tab reports once, however often it is chosen; the
// next showing reports again.
TEST_F(NewbieShotsTest, EachTabSendsOneEventPerShowing) {
    // The queue is shared by the whole process, so it is emptied before the counting and again at
    // the end, for the tests that follow.
    get_share_game_action()->clear_queue();
    UINewbieTaskEx::ShowNewbieTask(0);
    engine::testing::advance(0.5);
    ASSERT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageFlop);
    struct step {
        bool task_tab;
        size_t more;
    };
    // The popup opened on the flop, which used up that tab's report, so going back to it adds 0.
    // The task tab adds 1 at its first tap and 0 at its second.
    const step steps[] = {{true, 1}, {false, 0}, {true, 0}, {false, 0}};
    for (const step& s : steps) {
        SCOPED_TRACE(s.task_tab ? "task tab" : "flop tab");
        const size_t before = events();
        ASSERT_TRUE(engine::testing::tapWidget(s.task_tab ? popup()->get_newbie_tab() : popup()->get_flop_tab()));
        engine::testing::advance(0.2);
        EXPECT_EQ(events(), before + s.more);
    }
    ASSERT_TRUE(engine::testing::tapWidget(popup()->get_close()));
    engine::testing::advance(0.5);
    ASSERT_FALSE(popup()->isVisible());
    UINewbieTaskEx::ShowNewbieTask(0);
    engine::testing::advance(0.5);
    // Counted after reopening, so whatever the new showing queued by itself is already in the
    // number and the tap alone must account for the one more.
    const size_t before = events();
    ASSERT_TRUE(engine::testing::tapWidget(popup()->get_newbie_tab()));
    engine::testing::advance(0.2);
    EXPECT_EQ(events(), before + 1);
    get_share_game_action()->clear_queue();
}

TEST_F(NewbieShotsTest, TheFlopMidRollAndTheTaskPage) {
    // The newbie period runs two more days.
    const int64_t now = g()->get_server_time();
    g()->prop_map[kNewbiePeriod] = {kNewbiePeriod, 1, now - 86400, now + 2 * 86400 + 3600};
    // With day 2 in the state and day 3 in the sign reply, the reel that rolls is the third one,
    // index 2.
    server_.serve("/flop/state", state_reply("[1,2,3,4,5]", 2, 0));
    server_.serve("/flop/sign", R"({"rescode":1,"resdata":{"current_day":3,"number":8}})");
    UINewbieTaskEx::ShowNewbieTask(0);
    ASSERT_TRUE(settle());
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    ASSERT_TRUE(settle());
    engine::testing::advance(0.35);
    // Without this the picture could show a page at rest and the test would still pass.
    ASSERT_TRUE(flop()->get_reel(2)->is_rolling());
    const std::string rolling = save_shot("flop_rolling");

    // The sonLabel values 1, 2 and 4 put one task into each kind of row: growth one, growth two
    // and the winning days. The picture thus shows all three filled.
    struct_task_data one = task(4002, 0x2000, 2, 3, 3);
    one.sonLabel = 1;
    one.task_name = "新手连战";
    one.reward = {{1, 2000}, {1002, 1}};
    struct_task_data two = task(4003, 0x2000, 1, 1, 2);
    two.sonLabel = 2;
    two.task_name = "新手赢局";
    two.reward = {{1002, 2}};
    struct_task_data winning = task(4004, 0x2000, 1, 0, 1);
    winning.sonLabel = 4;
    winning.task_name = "每日胜利";
    winning.reward = {{1050, 1}, {1, 500}};
    w()->task_list = {one, two, winning};
    // Two winning days done, so the winning row stands on day 3.
    g()->prop_map[UINewbieLayout::kWinningDaysProp] = {UINewbieLayout::kWinningDaysProp, 2, 0, 0};
    // The tabs refuse to switch while a reel rolls, so its end is awaited first. The loop gives up
    // after 100 steps of 0.1 s, about 10 s; a reel still turning then shows up as the wrong page
    // in the assert below.
    for (int i = 0; i < 100 && flop()->get_reel(2)->is_rolling(); ++i) engine::testing::advance(0.1);
    ASSERT_TRUE(engine::testing::tapWidget(popup()->get_newbie_tab()));
    engine::testing::advance(0.5);
    ASSERT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageTask);
    const std::string tasks = save_shot("newbie_tasks");

    // The floor of 1000 bytes rules out a missing or empty file, and the inequality rules out the
    // same page saved twice. How the pages look is left to the person viewing them.
    EXPECT_GT(rolling.size(), 1000u);
    EXPECT_GT(tasks.size(), 1000u);
    EXPECT_NE(rolling, tasks);
}

}  // namespace
}  // namespace newbietest
