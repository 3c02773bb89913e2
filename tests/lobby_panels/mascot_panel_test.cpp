// The mascot: the walk over the node's daily matches, the bubble's clock
// texts and prize in a fixed time zone, "open:24|{ID}" on each tap, and the
// pet rule's members (message in GBK, action, armature list) on the shared
// rule state, with its failures leaving the pet without a bubble.
#include "panels_fixture.h"
#include "web/struct_match_data.h"
#include "scenes/lobby/lobby_mascot_panel.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIRichText.h"

namespace panels_test {
namespace {

// Fills the shared node and match lists, creates a mascot panel for a node id and checks what it
// shows and which command a tap posts. Entering or playing the panel makes the choice: a match
// that is running or in its show window comes first, then the node's pet rule, then nothing. The
// rule is a script that reads members built from props, tasks and settings and answers with JSON.
// Lists and clock therefore have to be set before the panel evaluates them. Match ids come from
// the last three digits of the start time, so they are not unique.
struct_match_data match(int game, int64_t start, int64_t end, int64_t show_start, int64_t show_end, int gold = 0) {
    struct_match_data m;
    m.id = static_cast<int>(start % 1000);
    m.game_id = game;
    m.start_time = static_cast<int>(static_cast<uint32_t>(start));
    m.end_time = static_cast<int>(static_cast<uint32_t>(end));
    m.show_start_time = static_cast<int>(static_cast<uint32_t>(show_start));
    m.show_end_time = static_cast<int>(static_cast<uint32_t>(show_end));
    m.max_gold = gold;
    return m;
}

class MascotTest : public PanelsTest {
protected:
    // Appends without looking for the id, so adding a node twice leaves two records in the shared
    // list.
    static void add_node(int id, const std::string& petrule) {
        struct_node_data node;
        node.id = id;
        node.mask = 0x10;
        node.petrule = petrule;
        get_share_global_data()->node_list.push_back(node);
    }
    // Puts the panel into the scene, which the tests that tap it use; the others create it bare
    // and call enter() themselves.
    UIPetsPanel* open(int node) { return place(UIPetsPanel::create(node), 500, 100); }
    // A rule that answers with this JSON text.
    static std::string answer(const std::string& json) { return "result = [[" + json + "]]"; }
};

TEST_F(MascotTest, TheMatchWalkChoosesByWindows) {
    // The walk takes the time as an argument, so a small round number does and the clock is not
    // touched.
    const int64_t now = 100000;
    struct row {
        const char* name;
        std::vector<struct_match_data> matches;
        int chosen;  // index, -1 none
    };
    // A running match is taken even with an empty show window. A finished one is held while its
    // show window lasts and gives way to a later match that qualifies: in the third row the first
    // window closed at 99990, and the second opened at 99999, before now at 100000. A future match
    // whose window opens at 100050 ends the walk, so the running match behind it is never reached;
    // the list has to be in time order.
    const std::vector<row> rows = {
        {"running now", {match(7, now - 10, now + 10, 0, 0)}, 0},
        {"finished, show window open; later one not yet shown",
         {match(7, now - 100, now - 50, now - 200, now + 50), match(7, now + 100, now + 200, now + 60, now + 300)}, 0},
        {"finished and out of its window; later one shown",
         {match(7, now - 100, now - 50, now - 200, now - 10), match(7, now + 100, now + 200, now - 1, now + 300)}, 1},
        {"a later finished one replaces an earlier one",
         {match(7, now - 300, now - 200, 0, now + 10), match(7, now - 100, now - 50, 0, now + 10)}, 1},
        {"the first future match stops the walk",
         {match(7, now + 100, now + 200, now + 50, 0), match(7, now - 10, now + 10, 0, 0)}, -1},
        {"game id 0 counts as none", {match(0, now - 10, now + 10, 0, 0)}, -1},
        {"an empty list", {}, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const struct_match_data* chosen = UIPetsPanel::choose_match(r.matches, now);
        if (r.chosen < 0) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            // Addresses are compared: the result points into the list that was passed in, so it is
            // valid only as long as that list is.
            EXPECT_EQ(chosen, &r.matches[static_cast<size_t>(r.chosen)]);
        }
    }
}

TEST_F(MascotTest, MatchBubbleGivesLocalClockTimesAndThePrizeInTenThousands) {
    struct row {
        int start_h, start_m, end_h, end_m;
        int gold;
        std::string times;
        std::string prize;
    };
    // The prize is whole ten-thousands with the rest cut off: 1000000 gives 100, and 15000 gives
    // 1, not 1.5 or 2. The closing "<" in the expected text pins the end of the number, so 15
    // would not pass for 1.
    const std::vector<row> rows = {
        {9, 5, 21, 30, 1000000, "09:05-21:30", "<color value=0xffe8652b>100<"},
        {14, 0, 14, 30, 15000, "14:00-14:30", "<color value=0xffe8652b>1<"},
    };
    // The node has a working pet rule, so a hidden pet below can only be due to the match. The
    // answer sits in a Lua long string, where quotes need no escape but a "]]" inside the JSON
    // would end it early.
    add_node(101, answer("{\"message\":\"x\"}"));
    for (const row& r : rows) {
        SCOPED_TRACE(r.times);
        const int64_t start = local_time(r.start_h, r.start_m);
        const int64_t end = local_time(r.end_h, r.end_m);
        // One minute after the start, the match counts as running.
        set_now(start + 60);
        get_share_global_web_data()->match_lists[101] = {match(101, start, end, start - 3600, end + 3600, r.gold)};
        UIPetsPanel* panel = UIPetsPanel::create(101);
        panel->enter();
        const std::string& text = panel->get_bubble_text();
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test.
        EXPECT_EQ(text.rfind("比赛时间:" + r.times + "\n", 0), 0u) << text;
        EXPECT_NE(text.find(r.prize), std::string::npos) << text;
        EXPECT_TRUE(panel->get_match()->isVisible());
        EXPECT_FALSE(panel->get_pet()->isVisible()) << "a match wins over the pet rule";
        EXPECT_EQ(panel->get_tap_command(), "open:24|101");
    }
}

TEST_F(MascotTest, AFinishedMatchInItsWindowSaysTheMatchIsOverAndEachTapOpensIt) {
    const int64_t start = local_time(9, 0);
    const int64_t end = local_time(10, 0);
    // The time is 10:10, past the end at 10:00 but inside the show window, which lasts until
    // 11:00.
    set_now(end + 600);
    get_share_global_web_data()->match_lists[106] = {match(106, start, end, start, end + 3600, 50000)};
    add_node(106, "");
    UIPetsPanel* panel = open(106);
    panel->enter();
    EXPECT_EQ(panel->get_bubble_text(),
              "<color value=0xff964f30>比赛结束：今日欢乐大奖赛已结束，<color value=0xffff0000>点击可查看比赛详情！");
    // The bubble pops: hidden and small, then shown and full size.
    EXPECT_FALSE(panel->get_match_bubble()->isVisible());
    // Half a second lets the bubble's pop animation run to its end; checked sooner, the scale
    // could be anywhere in between.
    engine::testing::advance(0.5);
    EXPECT_TRUE(panel->get_match_bubble()->isVisible());
    EXPECT_FLOAT_EQ(panel->get_match_bubble()->getScale(), 1.0f);
    tap(panel);
    tap(panel);
    // The match command survives a tap, unlike a pet rule's action, which is used up by the first
    // one.
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"open:24|106", "open:24|106"}));
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(MascotTest, PetRuleMembersGiveBubbleActionAndAnimations) {
    // The rule carries its message in GBK, while the bubble is expected in UTF-8, so the first row
    // checks the conversion on the way.
    const std::string gbk_hello = class_tools::utf2gbk("你好，来玩吧");
    struct row {
        const char* name;
        std::string rule;
        std::string bubble;
        std::string action;
        std::vector<int> animations;
    };
    // Each member falls back alone: no usable message gives an empty bubble, no usable action an
    // empty command, and a missing, empty or mistyped armature list the single animation 1. The
    // last row reads the inputs back: node 101, task status 4 with no task counted, exchange
    // status 0.
    const std::vector<row> rows = {
        {"armature [2, 3]", answer("{\"message\":\"" + gbk_hello + "\",\"action\":\"open:5\",\"armature\":[2,3]}"),
         "你好，来玩吧", "open:5", {2, 3}},
        {"armature []", answer("{\"message\":\"hi\",\"armature\":[]}"), "hi", "", {1}},
        {"wrong member types", answer("{\"message\":5,\"action\":[1],\"armature\":{\"a\":2}}"), "", "", {1}},
        {"not JSON", "result = 'so {'", "", "", {1}},
        {"no result", "x = 1", "", "", {1}},
        {"a failing rule", "error('no')", "", "", {1}},
        {"input members", "result = '{\"message\":\"' .. nodeid .. '/' .. task_status .. '/' .. exchange_status .. '\"}'",
         "101/4/0", "", {1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_records();
        add_node(101, r.rule);
        // A rule before it leaves its own "result" on the shared state.
        class_tools::get_rule_value_string("result = '{\"message\":\"stale\"}'", "result", "");
        UIPetsPanel* panel = UIPetsPanel::create(101);
        panel->enter();
        // Even a rule that fails leaves the pet itself on show; it just has nothing to say.
        EXPECT_TRUE(panel->get_pet()->isVisible());
        EXPECT_FALSE(panel->get_match()->isVisible());
        // In the rows whose rule sets no result, the text "stale" would turn up here if the panel
        // did not drop the earlier value before it runs the rule.
        EXPECT_EQ(panel->get_bubble_text(), r.bubble);
        EXPECT_EQ(panel->get_tap_command(), r.action);
        EXPECT_EQ(panel->get_animation_list(), r.animations);
    }
}

TEST_F(MascotTest, RuleInputMembersFromPropsTasksAndSettings) {
    class_global_data* global = get_share_global_data();
    class_global_web_data* web = get_share_global_web_data();
    const int64_t now = local_time(12, 0);
    set_now(now);
    // Everything starts at zero, with the piggy bank at 0 of 1, so that each status below can be
    // seen to change.
    global->prop_map.clear();
    web->money_box_now = 0;
    web->money_box_max = 1;
    web->can_draw = false;
    add_node(101, "");
    UIPetsPanel* panel = UIPetsPanel::create(101);
    // Builds the input afresh on each call, so later changes to props and tasks show up without a
    // new panel.
    auto members = [&] {
        Json::Value input;
        EXPECT_TRUE(panel->build_rule_input(input));
        return input;
    };
    Json::Value input = members();
    EXPECT_EQ(input["nodeid"].asInt(), 101);
    EXPECT_TRUE(input.isMember("gold")) << "the base values stay";
    for (const char* name : {"exchange_status", "gift_status", "moneybox", "monthtoken", "growthfund",
                             "growthfund_task", "qiuqian"}) {
        EXPECT_EQ(input[name].asInt(), 0) << name;
    }
    // 4 stands for no counted task, which sets it apart from the other members, whose idle value
    // is 0.
    EXPECT_EQ(input["task_status"].asInt(), 4);

    // The smallest held exchange prop; tasks of node labels and the growth
    // task; the growth fund's level against the claimed levels; the piggy
    // bank and the daily draw; today's fortune draw without a noble level.
    global->set_group_prop_data(1300, 1, 0, now + 3600);
    global->set_group_prop_data(1250, 2, 0, now + 3600);
    // 1199 is the smallest prop held, yet 1250 is expected below, so this id lies under the range
    // that counts as exchange props.
    global->set_group_prop_data(1199, 5, 0, now + 3600);
    struct_task_data running;
    running.task_id = 11;
    running.status = 1;
    running.label = 1;
    running.curr_count = 2;
    running.complete_count = 5;
    running.task_url = "game:101";
    // The copies differ from the first task in id, status and label, so the label alone decides
    // which status member a task feeds.
    struct_task_data other_label = running;
    other_label.task_id = 12;
    other_label.status = 2;
    other_label.label = 300;
    struct_task_data growth = running;
    growth.task_id = 13;
    growth.status = 2;
    growth.label = 0x1000;
    web->task_list = {running, other_label, growth};
    // The claimed level 5 in 220096 has caught up with the progress of 5500, while 220097 stands
    // at 3. With 220095 held, that lag alone raises the growth fund status.
    global->set_group_prop_data(5092, 5500, 0, now + 3600);
    global->set_group_prop_data(220096, 5, 0, now + 3600);
    global->set_group_prop_data(220095, 1, 0, now + 3600);
    global->set_group_prop_data(220097, 3, 0, now + 3600);
    // The amount now equals the maximum of 1, which makes the piggy bank full.
    web->money_box_now = 1;
    web->can_draw = true;
    // The key ends in the user id, so the stored draw setting belongs to one user.
    global->set_config_value("qiuqian_auto_" + std::to_string(global->self_user_data.user_id), 28LL);
    input = members();
    EXPECT_EQ(input["exchange_status"].asInt(), 1250);
    // Tasks 12 and 13 both have status 2, but neither shows up here; task 13 is reported through
    // growthfund_task instead.
    EXPECT_EQ(input["task_status"].asInt(), 1) << "label 300 does not count";
    EXPECT_EQ(input["task_status_11"].asInt(), 1);
    EXPECT_EQ(input["task_curr_11"].asInt(), 2);
    EXPECT_EQ(input["task_total_11"].asInt(), 5);
    EXPECT_EQ(input["task_action_11"].asString(), "game:101");
    EXPECT_EQ(input["growthfund_task"].asInt(), 1);
    EXPECT_EQ(input["growthfund"].asInt(), 1) << "the paid track is behind";
    EXPECT_EQ(input["moneybox"].asInt(), 1);
    EXPECT_EQ(input["gift_status"].asInt(), 1);
    EXPECT_EQ(input["qiuqian"].asInt(), 1);

    // Without the paid track only the normal level counts; the newer piggy
    // bank reads its two group props.
    global->set_group_prop_data(220095, 0, 0, now + 3600);
    global->set_server_words(0, 0, 0x200000, 0);
    global->set_group_prop_data(220023, 7, 0, now + 3600);
    // 7 held against 9 is not full. The old fields still say 1 of 1, so a 0 for the piggy bank
    // proves that they are no longer read.
    global->set_group_prop_data(220024, 9, 0, now + 3600);
    input = members();
    EXPECT_EQ(input["growthfund"].asInt(), 0);
    EXPECT_EQ(input["moneybox"].asInt(), 0);
    // The props live in the shared data and would otherwise change the rule input of later tests.
    global->prop_map.clear();
}

TEST_F(MascotTest, ATapPostsTheRulesActionAndHidesTheBubble) {
    add_node(101, answer("{\"message\":\"hi\",\"action\":\"open:7\",\"armature\":[3]}"));
    UIPetsPanel* panel = open(101);
    panel->enter();
    engine::testing::advance(0.5);
    EXPECT_TRUE(panel->get_pet_bubble()->isVisible());
    tap(panel);
    // The tap posts the action once and then clears command and text, so a second tap cannot post
    // it again.
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"open:7"});
    EXPECT_FALSE(panel->get_pet_bubble()->isVisible());
    EXPECT_TRUE(panel->get_tap_command().empty());
    EXPECT_TRUE(panel->get_bubble_text().empty());
    // The next tap only plays the sound.
    tap(panel);
    EXPECT_EQ(tasks_->texts.size(), 1u);
    EXPECT_EQ(sounds().size(), 2u);
    // A bus refresh brings the bubble back.
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    // The refresh runs the rule again, and its answer restores the action that the tap had
    // cleared.
    EXPECT_EQ(panel->get_tap_command(), "open:7");
}

TEST_F(MascotTest, NoMatchAndNoPetRuleShowsNothingAndATapPostsNothing) {
    const int64_t start = local_time(9, 0);
    const int64_t end = local_time(10, 0);
    set_now(start + 60);
    // The show window equals the match time, so the match leaves the panel the moment it ends,
    // with no "over" bubble.
    get_share_global_web_data()->match_lists[104] = {match(104, start, end, start, end)};
    add_node(104, "");
    UIPetsPanel* panel = open(104);
    panel->enter();
    EXPECT_EQ(panel->get_tap_command(), "open:24|104");
    // The match ends and leaves its window: the panel is empty.
    set_now(end + 60);
    // Moving the clock changes nothing by itself; play() makes the panel choose again.
    panel->play();
    EXPECT_FALSE(panel->get_match()->isVisible());
    EXPECT_FALSE(panel->get_pet()->isVisible());
    tap(panel);
    // With neither match nor rule the command is empty, and an empty command is not posted.
    EXPECT_TRUE(tasks_->texts.empty());
}

TEST_F(MascotTest, TheAnchorStaysAtTheOrigin) {
    add_node(101, "");
    UIPetsPanel* panel = UIPetsPanel::create(101);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The panel ignores the anchor it is given, so its position keeps meaning the lower left
    // corner of the 250 x 350 area.
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(panel->getSize().width, 250);
    EXPECT_EQ(panel->getSize().height, 350);
}

}  // namespace
}  // namespace panels_test
