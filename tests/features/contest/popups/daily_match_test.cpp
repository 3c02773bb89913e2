// The daily match popup and its records: reading a match element (both
// reading modes), the tab that opens, the tab texts, panels kept per match,
// the game id text, and replies that end the handling.
#include <json/value.h>

#include "contest_fixture.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "features/contest/UIMatch.h"
#include "features/contest/UIMatchHelp.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "web/UIWebImage.h"
#include "ui/kit/UIBaseView.h"
#include "kit/shown_views.h"
#include "ui/kit/popup_kit.h"

namespace contest_test {
namespace {

// A text that does not parse is reported without stopping the test, as a fatal assertion cannot be
// used in a function that returns a value; the caller then goes on with whatever the parser left
// in the value.
Json::Value parse(const std::string& text) {
    Json::Value out;
    EXPECT_TRUE(hall_json::parse(text, out)) << text;
    return out;
}

TEST(DailyMatchRecords, RangesAndGoldThroughBothModes) {
    // The reward list mixes good and odd entries. The first three have a usable range and are
    // stored, [4,10] even without data. [0,20] is not stored but raises the highest rank to 20,
    // [1,2,30] has three numbers and is ignored for the range, and the last entry has no range at
    // all.
    const Json::Value element = parse(
        R"({"id":7,"gameid":106,"status":1,"start_time":10,"end_time":20,"eliminate_time":15,)"
        R"("show_start_time":3,"show_end_time":4,"name":"n","describe":"d","reward":[)"
        R"({"range":[1,1],"data":[{"id":1,"cnt":5000},{"id":1002,"cnt":90000}]},)"
        R"({"range":[2,3],"data":[{"id":1,"cnt":3000}]},{"range":[4,10]},)"
        R"({"range":[0,20],"data":[{"id":1,"cnt":4000}]},{"range":[1,2,30]},{"data":[{"id":1,"cnt":4500}]}]})");
    for (match_read_mode mode : {match_read_mode::lenient, match_read_mode::strict}) {
        SCOPED_TRACE(mode == match_read_mode::strict ? "strict" : "lenient");
        struct_match_data m;
        ASSERT_TRUE(read_match_data(element, mode, m));
        EXPECT_EQ(m.id, 7);
        EXPECT_EQ(m.game_id, 106);
        EXPECT_EQ(m.eliminate_time, 15);
        EXPECT_EQ(m.describe, "d");
        EXPECT_EQ(m.max_range, 20) << "[0,20] counts though not stored; three numbers do not";
        // Prop 1 is the gold. The 90000 of prop 1002 is larger but must not be taken for the
        // highest gold prize.
        EXPECT_EQ(m.max_gold, 5000) << "the ticket count is no gold";
        ASSERT_EQ(m.rewards.size(), 3u);
        EXPECT_EQ(m.rewards[0].items.size(), 2u);
        EXPECT_EQ(m.rewards[0].items[1].id, 1002);
        EXPECT_EQ(m.rewards[2].begin, 4);
        EXPECT_EQ(m.rewards[2].end, 10);
        // The two show times are read in the lenient mode; the strict mode leaves them at 0
        // although the element holds 3 and 4.
        EXPECT_EQ(m.show_start_time, mode == match_read_mode::strict ? 0 : 3);
        EXPECT_EQ(m.show_end_time, mode == match_read_mode::strict ? 0 : 4);
    }
}

TEST(DailyMatchRecords, AWrongTypeEndsOnlyTheStrictReading) {
    struct type_case {
        const char* element;
    };
    // Each element has a good id and one wrong type, placed deeper from case to case: a plain
    // field, the reward list, a number in a range and a count inside the data.
    const type_case cases[] = {
        {R"({"id":7,"status":"1"})"},
        {R"({"id":7,"describe":[1]})"},
        {R"({"id":7,"reward":"x"})"},
        {R"({"id":7,"reward":[{"range":[1,"3"]}]})"},
        {R"({"id":7,"reward":[{"range":[1,3],"data":[{"id":1,"cnt":{}}]}]})"},
    };
    for (const type_case& c : cases) {
        SCOPED_TRACE(c.element);
        struct_match_data strict;
        EXPECT_FALSE(read_match_data(parse(c.element), match_read_mode::strict, strict));
        // The id is read before the field that fails, and a failed strict reading does not reset
        // the record. Callers can therefore find a partly filled record after false.
        EXPECT_EQ(strict.id, 7) << "what was read before stays";
        struct_match_data lenient;
        EXPECT_TRUE(read_match_data(parse(c.element), match_read_mode::lenient, lenient));
    }
}

// The title on a tab comes from "describe", so the id is put there to tell the tabs apart. The one
// reward runs from rank 1 to range_end and holds gold; with the default of 0 the prize is of no
// interest to the test.
std::string match_element(int id, int status, int start, int end, int gold = 0, int range_end = 3) {
    return R"({"id":)" + std::to_string(id) + R"(,"gameid":106,"status":)" + std::to_string(status) +
           R"(,"start_time":)" + std::to_string(start) + R"(,"end_time":)" + std::to_string(end) +
           R"(,"describe":"场)" + std::to_string(id) + R"(","reward":[{"range":[1,)" + std::to_string(range_end) +
           R"(],"data":[{"id":1,"cnt":)" + std::to_string(gold) + "}]}]}";
}

std::string lists_reply(const std::string& elements) {
    return R"({"rescode":1,"resmsg":"ok","resdata":{"lists":[)" + elements + "]}}";
}

// The popup asks for two things in turn: the match list when it opens, and the ranking of a match
// when that match's panel is shown. open() waits for both. The tests below keep to the tabs and
// panels as the popup handles them; RangePanel builds on this class for the contents of a panel.
class DailyMatch : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        fix_clock();
        set_url(web_api::kDailyMatch, "/dailymatch?gameid={GAMEID}");
        set_url(web_api::kMatchRanking, "/range?matchid={MATCHID}&start={START}&size={SIZE}");
        // Opening the popup shows a panel, which asks for its ranking, so an empty ranking is
        // served from the start for tests that care about the tabs alone.
        http_.serve("/range", R"({"rescode":1,"resdata":{"tops":[]}})");
    }

    // Opens the popup on a reply and waits for every request to end.
    UIMatch* open(const std::string& reply, const std::string& game = "106") {
        // The reply is set before the popup opens, since the opening itself sends the request.
        http_.serve("/dailymatch", reply);
        UIMatch::ShowMatch(game);
        advance(0.05);  // the opening animation sends the request
        EXPECT_TRUE(testkit::settle());
        return UIMatch::Instance();
    }
    // Gives -1 for a tab that is not in the list, and so also for a null choice; the case with no
    // matches expects just that.
    static int index_of(UIMatch* popup, const UIMatchTab* tab) {
        const auto& tabs = popup->get_tabs();
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i] == tab) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(DailyMatch, TheTabThatOpensFollowsTheStatuses) {
    struct status_case {
        std::vector<int> statuses;
        int chosen;
    };
    // Status 1 beats an earlier 2. Without a 1 the last 2 is taken, index 2 in {2, 0, 2}, not the
    // first. With neither, the first tab opens, and an empty list chooses none.
    const status_case cases[] = {{{0, 2, 1}, 2}, {{2, 0, 2}, 2}, {{0, 0}, 0}, {{}, -1}};
    for (const status_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.statuses));
        std::string elements;
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            // Ids count from 1, so the match on tab index i has the id i + 1; the panel lookup
            // below relies on it.
            elements += (i > 0 ? "," : "") + match_element(static_cast<int>(i + 1), c.statuses[i], 0, 0);
        }
        UIMatch* popup = open(lists_reply(elements));
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->get_tabs().size(), c.statuses.size());
        EXPECT_EQ(index_of(popup, popup->get_chosen()), c.chosen);
        // The chosen tab is the one that is not bright.
        for (const UIMatchTab* tab : popup->get_tabs()) EXPECT_EQ(tab->isBright(), tab != popup->get_chosen());
        if (c.chosen < 0) {
            // The popup and its panels outlive each case, so the empty list must hide what the
            // cases before it have shown.
            for (const auto& entry : popup->get_panels()) EXPECT_FALSE(entry.second->isVisible());
        } else {
            const int id = c.chosen + 1;
            ASSERT_EQ(popup->get_panels().count(id), 1u);
            EXPECT_TRUE(popup->get_panels().at(id)->isVisible());
        }
        // Tabs sit 96 apart from the top of a column at least 480 high.
        const float height = popup->get_column()->getInnerContainerSize().height;
        EXPECT_FLOAT_EQ(height, 480);
        // The check for an empty list also guards the subtraction below: size() is unsigned, and 0
        // - 1 would wrap to a huge number.
        if (!popup->get_tabs().empty()) {
            // The first tab's centre is 47 below the top. With three tabs the last one stands at
            // 480 - 47 - 192 = 241.
            const float last = 480 - 47 - 96.0f * static_cast<float>(c.statuses.size() - 1);
            EXPECT_FLOAT_EQ(popup->get_tabs().back()->getPositionY(), last);
        }
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(DailyMatch, TabTextsAndAListWithoutLists) {
    // 2026-12-27 08:30 and 21:05 in UTC+8; resdata itself is the list.
    const int start = static_cast<int>(kNow - 30 * 60);
    const int end = static_cast<int>(kNow + 12 * 3600 + 5 * 60);
    // The three gold amounts sit around the change of form at 100000: 99999 in digits, 100000 as
    // 10万 and 125000 cut to 12万. Unlike the contest texts, the tabs leave out the word for gold.
    // The statuses 2, 1 and 0 also settle the choice: the middle tab opens.
    const std::string elements = match_element(1, 2, start, end, 99999, 10) + "," +
                                 match_element(2, 1, start, end, 100000) + "," + match_element(3, 0, start, end, 125000);
    UIMatch* popup = open(R"({"rescode":1,"resdata":[)" + elements + "]}");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown_views::exists("UIMatch"), true);
    ASSERT_EQ(popup->get_tabs().size(), 3u);
    const char* const golds[] = {"99999", "10万", "12万"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->get_tabs()[i]->get_gold()->getString(), golds[i]);
        EXPECT_EQ(popup->get_tabs()[i]->get_time()->getString(), "08:30-21:05");
    }
    EXPECT_EQ(popup->get_tabs()[0]->get_range()->getString(), "前10名有奖");
    EXPECT_EQ(popup->get_tabs()[0]->get_title()->getString(), "场1");
    // The status mark is shown for status 2 and hidden for status 0.
    EXPECT_TRUE(popup->get_tabs()[0]->get_status()->isVisible());
    EXPECT_FALSE(popup->get_tabs()[2]->get_status()->isVisible());
    EXPECT_EQ(popup->get_chosen(), popup->get_tabs()[1]);
    // The chosen tab's title is drawn with a font file of its own.
    EXPECT_EQ(popup->get_chosen()->get_title()->getFntFile(), popup_kit::common_file("common/match/fnt_name_2.fnt"));
    save_shot("daily_match");
}

TEST_F(DailyMatch, EveryTabShowsItsPartsOnItselfWhereTheyBelong) {
    const int start = static_cast<int>(kNow - 30 * 60);
    const int end = static_cast<int>(kNow + 12 * 3600 + 5 * 60);
    UIMatch* popup = open(lists_reply(match_element(1, 2, start, end, 125000, 10) + "," +
                                      match_element(2, 1, start, end, 99999, 20)));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_tabs().size(), 2u);
    // Places are compared as drawn, after the transforms of every parent, so a part hung on the
    // wrong node or anchored at the wrong point fails even when its own position value is right.
    // Both tabs are checked, the chosen and the other.
    for (const UIMatchTab* tab : popup->get_tabs()) {
        SCOPED_TRACE(tab->get_data().id);
        const engine::Rect box = drawn_box(tab);
        const engine::Vec2 centre = drawn_centre(tab);
        struct part_case {
            const char* what;
            const engine::Node* node;
            engine::Vec2 from_centre;
        };
        // Offsets are from the tab's centre with y upwards: title, time and range stand in one
        // column at x 22, the status and the gold on the left.
        const part_case parts[] = {
            {"status", tab->get_status(), {-74, 32}}, {"gold", tab->get_gold(), {-68, -20}},
            {"title", tab->get_title(), {22, 22}},    {"time", tab->get_time(), {22, -5}},
            {"range", tab->get_range(), {22, -27}},
        };
        for (const part_case& part : parts) {
            SCOPED_TRACE(part.what);
            const engine::Vec2 drawn = drawn_centre(part.node);
            EXPECT_NEAR(drawn.x - centre.x, part.from_centre.x, 0.5f);
            EXPECT_NEAR(drawn.y - centre.y, part.from_centre.y, 0.5f);
            // The right centre is not enough: a text too wide for the tab would still pass the two
            // checks above.
            EXPECT_TRUE(drawn_inside(drawn_box(part.node), box)) << "drawn past the tab's edge";
        }
    }
}

TEST_F(DailyMatch, APanelIsKeptPerMatchAndAsksAgainWhenShown) {
    UIMatch* popup = open(lists_reply(match_element(1, 1, 0, 0) + "," + match_element(2, 0, 0, 0)));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_tabs().size(), 2u);
    // Opening shows the panel of the chosen match alone, which costs one ranking request; the
    // panel of match 2 is not asked for until its tab is tapped.
    EXPECT_EQ(http_.hits("/range"), 1u);
    UIRangePanel* first = popup->get_panels().at(1);
    EXPECT_EQ(first->get_match_data().id, 1);
    EXPECT_FLOAT_EQ(first->getPositionX(), -193) << "from the popup centre";
    EXPECT_FLOAT_EQ(first->getPositionY(), -275);

    // The second tab's panel becomes visible and sends its own request, the second in total, while
    // the first is hidden but kept.
    ASSERT_TRUE(tap(popup->get_tabs()[1]));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(popup->get_chosen(), popup->get_tabs()[1]);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(popup->get_panels().at(2)->isVisible());

    ASSERT_TRUE(tap(popup->get_tabs()[0]));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(popup->get_panels().size(), 2u);
    // Going back must give the same panel object. It asks again because it is shown again, so it
    // counts 2 requests of its own and the server 3 in all. The query asks for the first 20
    // places.
    EXPECT_EQ(popup->get_panels().at(1), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->get_request_count(), 2);
    ASSERT_EQ(http_.hits("/range"), 3u);
    EXPECT_EQ(http_.requests("/range").back().query, "matchid=1&start=1&size=20");

    // Leaving hides every panel.
    popup->setVisible(false);
    advance(0.3);
    EXPECT_FALSE(first->isVisible());
}

TEST_F(DailyMatch, OnlyADecimalGameIdOpensThePopup) {
    http_.serve("/dailymatch", lists_reply(""));
    // Letters, a sign, an empty text and a leading space are refused, and so is a number too large
    // for a 32-bit int.
    for (const char* text : {"12a", "-1", "", " 7", "99999999999"}) {
        SCOPED_TRACE(text);
        shown_views::clear();
        UIMatch::ShowMatch(text);
        EXPECT_TRUE(shown_views::shown().empty());
    }
    // The request goes out with the opening animation, so that time has to pass before zero hits
    // mean anything.
    advance(0.05);
    testkit::settle();
    EXPECT_EQ(http_.hits("/dailymatch"), 0u);
    shown_views::clear();
    // Leading zeros are accepted and read as decimal: "0106" is game 106, and the request carries
    // it without the zero.
    UIMatch::ShowMatch("0106");
    advance(0.05);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMatch shown"});
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(http_.hits("/dailymatch"), 1u);
    EXPECT_EQ(http_.requests("/dailymatch")[0].query, "gameid=106");
}

TEST_F(DailyMatch, FailuresKeepTheTabs) {
    UIMatch* popup = open(lists_reply(match_element(1, 1, 0, 0) + "," + match_element(2, 0, 0, 0)));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_tabs().size(), 2u);
    // The tab is remembered by address. The failing replies must leave this very object chosen,
    // which also shows that the tabs are not built again.
    UIMatchTab* chosen = popup->get_chosen();
    popup->setVisible(false);
    advance(0.3);

    struct failure_case {
        const char* what;
        std::string reply;
        size_t matches;
        std::vector<std::string> toasts;
    };
    // The wrong type comes last because it changes the record. Match 5 is read and replaces the
    // two old matches, then the id "6" given as text ends the handling, so one match is left while
    // two tabs stay. The earlier cases expect the old two and could not follow it. Only the
    // refusal brings a toast.
    const failure_case cases[] = {
        {"refusal", R"({"rescode":4,"resmsg":"忙"})", 2, {"忙(4)"}},
        {"no json", "<html>", 2, {}},
        {"wrong type", lists_reply(match_element(5, 0, 0, 0) + R"(,{"id":"6"})"), 1, {}},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        popup = open(c.reply);
        EXPECT_EQ(popup->get_matches().size(), c.matches);
        EXPECT_EQ(popup->get_tabs().size(), 2u) << "tabs not rebuilt";
        EXPECT_EQ(popup->get_chosen(), chosen);
        EXPECT_EQ(toasts(), c.toasts);
        popup->setVisible(false);
        advance(0.3);
    }
}


// ---- the ranking panel --------------------------------------------------------------

struct_match_data panel_match(int start, int end, std::vector<struct_range_data> rewards, int max_range = 20) {
    struct_match_data m;
    m.id = 9;
    m.game_id = 106;
    m.start_time = start;
    m.end_time = end;
    m.rewards = std::move(rewards);
    m.max_range = max_range;
    return m;
}

struct_range_data range(int begin, int end, std::vector<struct_item_count> items) {
    struct_range_data r;
    r.begin = begin;
    r.end = end;
    r.items = std::move(items);
    return r;
}

std::string top(int userid, int rank, int score) {
    return R"({"userid":)" + std::to_string(userid) + R"(,"rank":)" + std::to_string(rank) + R"(,"score":)" +
           std::to_string(score) + R"(,"user":{"nickname":"玩家)" + std::to_string(userid) + R"(","faceid":0}})";
}

// The rank and score beside the list are the player's own; rank 0 means not ranked.
std::string ranks_reply(const std::string& tops, int rank = 0, int score = 0) {
    return R"({"rescode":1,"resdata":{"score":)" + std::to_string(score) + R"(,"rank":)" + std::to_string(rank) +
           R"(,"tops":[)" + tops + "]}}";
}

// These tests show panels without the popup around them. Each call of show() adds another panel to
// the main layer and the earlier ones stay there, so tests that must not be disturbed by a ticking
// panel hide it first. Every panel asks the same address, so the reply served last is the one a
// panel gets next.
class RangePanel : public DailyMatch {
protected:
    // A panel on the main layer showing the match after one reply.
    UIRangePanel* show(const struct_match_data& match, const std::string& reply) {
        http_.serve("/range", reply);
        UIRangePanel* panel = UIRangePanel::create();
        EXPECT_NE(panel, nullptr);
        panel->setVisible(false);
        UIBaseView::main_root()->addChild(panel);
        // The match is set while the panel is hidden, since becoming visible sends the request and
        // that request needs the match id.
        panel->set_match_data(match);
        panel->setVisible(true);
        EXPECT_TRUE(testkit::settle());
        return panel;
    }
    void SetUp() override {
        DailyMatch::SetUp();
        // The user id is shared state; 42 belongs to none of the players served here, and TearDown
        // sets it back to 0 for the tests that follow.
        g()->self_user_data.user_id = 42;
    }
    void TearDown() override {
        g()->self_user_data.user_id = 0;
        DailyMatch::TearDown();
    }
    // Match times are built from the server time at the moment of the call, because the virtual
    // clock moves on while earlier panels settle.
    static int now() { return static_cast<int>(get_share_global_data()->get_server_time()); }
};

TEST_F(RangePanel, PhaseByTheServerTime) {
    // Before the start: a countdown from 3601 s, and a new request after 0.
    UIRangePanel* before = show(panel_match(now() + 3601, now() + 7200, {}), ranks_reply(top(5, 1, 30), 1, 30));
    // Before the start neither the own row nor the start button appears, even though the reply
    // carries an own rank and score.
    EXPECT_FALSE(before->get_own_row()->isVisible());
    EXPECT_FALSE(before->get_start_game()->isVisible());
    // The text runs one second behind the time left: 3601 s is shown as 3600, one hour. A second
    // later 3599 is shown, and the hour part disappears once it is zero.
    EXPECT_EQ(before->get_countdown_label()->getString(), "1时0分0秒后开始");
    advance(1.0);
    EXPECT_EQ(before->get_countdown_label()->getString(), "59分59秒后开始");
    EXPECT_EQ(UIRangePanel::countdown_text(1), "0分0秒后开始");
    EXPECT_EQ(UIRangePanel::countdown_text(62), "1分1秒后开始");
    before->setVisible(false);
    EXPECT_FALSE(before->is_ticking()) << "hiding stops the countdown";

    // With 1 s to go the text already reads zero, and the next tick is the one that sends the
    // second request and stops the countdown.
    UIRangePanel* soon = show(panel_match(now() + 1, now() + 7200, {}), ranks_reply(""));
    EXPECT_EQ(soon->get_countdown_label()->getString(), "0分0秒后开始");
    EXPECT_EQ(soon->get_request_count(), 1);
    advance(1.0);
    EXPECT_EQ(soon->get_request_count(), 2) << "the tick after 0 asks again";
    EXPECT_FALSE(soon->is_ticking());
    soon->setVisible(false);

    // Running: own place and score without prizes, the start-game button.
    UIRangePanel* running = show(panel_match(now() - 10, now() + 10, {range(1, 20, {{1, 500}})}),
                                 ranks_reply(top(5, 1, 30), 3, 77));
    EXPECT_TRUE(running->get_own_row()->isVisible());
    EXPECT_FALSE(running->get_countdown_label()->isVisible());
    EXPECT_TRUE(running->get_start_game()->isVisible());
    // Rank 3 lies within the range of 1 to 20 and would win 500, but the prize stays hidden until
    // the match has ended.
    EXPECT_FALSE(running->get_own_row()->get_gold()->isVisible());
    EXPECT_EQ(running->get_own_row()->get_score()->getString(), "77");
    EXPECT_EQ(running->get_own_row()->get_number()->getString(), "3");
    EXPECT_EQ(running->get_range()->getString(), "前20均名有奖");
    tasks_.texts.clear();
    ASSERT_TRUE(tap(running->get_start_game()));
    // Here the text is the game id alone, without a room id after it.
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106"});

    // Ended: the own row with its prize; own rank 0 shows the not-ranked medal and nothing won.
    UIRangePanel* ended = show(panel_match(now() - 100, now() - 10, {range(1, 20, {{1, 500}})}), ranks_reply("", 2));
    EXPECT_TRUE(ended->get_own_row()->isVisible());
    EXPECT_FALSE(ended->get_start_game()->isVisible());
    EXPECT_FALSE(ended->get_countdown_label()->isVisible());
    // Rank 2 falls in the range 1 to 20, so the 500 gold is shown now that the match is over.
    EXPECT_TRUE(ended->get_own_row()->get_gold()->isVisible());
    UIRangePanel* unranked = show(panel_match(now() - 100, now() - 10, {range(1, 20, {{1, 500}})}), ranks_reply("", 0));
    EXPECT_EQ(unranked->get_own_row()->medal_file(), "common/match/img_unrank.png");
    EXPECT_FALSE(unranked->get_own_row()->get_gold()->isVisible());
    EXPECT_FALSE(unranked->get_own_row()->get_ticket()->isVisible());
    save_shot("range_panel");
}

TEST_F(RangePanel, VacantRowsAndPrizes) {
    // The ranges overlap on purpose. Rank 2 is in (2,2) and in (2,5), rank 4 in (2,5) and in
    // (4,4); the earlier one in the list wins each time. Rank 6 is in none.
    const struct_match_data match =
        panel_match(now() - 100, now() - 10,
                    {range(1, 1, {{1, 10001}, {1002, 30}}), range(2, 2, {{1, 10000}}), range(3, 3, {{1002, 8}}),
                     range(2, 5, {{1002, 99}}), range(4, 4, {{2, 1}})});
    UIRangePanel* panel = show(match, ranks_reply(""));
    // An empty ranking still gives one row for each rank up to max_range, each with the hint in
    // place of a player. Twenty rows at 78 make the height 1560.
    ASSERT_EQ(panel->get_rows().size(), 20u);
    EXPECT_FLOAT_EQ(panel->get_list()->getInnerContainerSize().height, 1560);
    struct prize_case {
        const char* medal;
        const char* number;
        const char* gold;   // "" when hidden
        const char* ticket;
        float gold_x, ticket_x;  // from the row centre, when shown
    };
    // Gold is shortened above 10000 here, not from 100000 as on the tabs: 10001 becomes 1万, while
    // 10000 keeps its digits. Gold stands at 178 when a ticket follows at 250, and at 200 when it
    // is alone; a lone ticket moves to 178. Medals replace the number for ranks 1 to 3.
    const prize_case cases[] = {
        {"common/match/img_rank_1.png", "", "1万", "30", 178, 250},
        {"common/match/img_rank_2.png", "", "10000", "", 200, 0},
        {"common/match/img_rank_3.png", "", "", "8", 0, 178},
        {"", "4", "", "99", 0, 178},  // the earlier range of two
        {"", "5", "", "99", 0, 178},
        {"", "6", "", "", 0, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const UIRangeItem* row = panel->get_rows()[i];
        // A row is 74 high, so the first centre is 37 below the top, at 1560 - 37 = 1523, and each
        // next one 78 lower.
        EXPECT_FLOAT_EQ(row->getPositionY(), 1523 - 78.0f * static_cast<float>(i));
        EXPECT_TRUE(row->get_hint()->isVisible());
        EXPECT_FALSE(row->get_score_back()->isVisible());
        EXPECT_EQ(row->medal_file(), cases[i].medal);
        // The number label may keep an old text while hidden, so its text is compared only when it
        // is visible.
        EXPECT_EQ(row->get_number()->isVisible(), *cases[i].number != '\0');
        if (row->get_number()->isVisible()) {
            EXPECT_EQ(row->get_number()->getString(), cases[i].number);
        }
        EXPECT_EQ(row->get_gold()->isVisible(), *cases[i].gold != '\0');
        EXPECT_EQ(row->get_ticket()->isVisible(), *cases[i].ticket != '\0');
        if (row->get_gold()->isVisible()) {
            EXPECT_EQ(row->get_gold_label()->getString(), cases[i].gold);
            EXPECT_NEAR(drawn_centre(row->get_gold()).x - drawn_centre(row).x, cases[i].gold_x, 0.5f);
        }
        if (row->get_ticket()->isVisible()) {
            EXPECT_EQ(row->get_ticket_label()->getString(), cases[i].ticket);
            EXPECT_NEAR(drawn_centre(row->get_ticket()).x - drawn_centre(row).x, cases[i].ticket_x, 0.5f);
        }
    }

    // Two places: rows reused, the players shown, 340 high.
    http_.serve("/range", ranks_reply(top(11, 1, 90) + "," + top(12, 2, 80)));
    ASSERT_TRUE(tap(panel->get_refresh()));
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(panel->get_rows().size(), 2u);
    // Of the 20 rows two stay in use and 18 go to the pool instead of being destroyed.
    EXPECT_EQ(panel->get_pool().size(), 18u);
    // Two rows need 156, less than the minimum height of 340; the second row therefore stands at
    // 340 - 37 - 78 = 225.
    EXPECT_FLOAT_EQ(panel->get_list()->getInnerContainerSize().height, 340);
    EXPECT_FLOAT_EQ(panel->get_rows()[1]->getPositionY(), 340 - 37 - 78);
    EXPECT_TRUE(panel->get_rows()[0]->get_score_back()->isVisible());
    EXPECT_FALSE(panel->get_rows()[0]->get_hint()->isVisible());
    EXPECT_EQ(panel->get_rows()[1]->get_score()->getString(), "80");
}

TEST_F(RangePanel, EveryRowShowsItsPartsOnItselfWhereTheyBelong) {
    const struct_match_data match =
        panel_match(now() - 100, now() - 10, {range(1, 1, {{1, 125000}, {1002, 30}}), range(2, 2, {{1, 10000}})});
    UIRangePanel* panel = show(match, ranks_reply(top(11, 1, 1620) + "," + top(12, 2, 80), 2, 1620));
    ASSERT_EQ(panel->get_rows().size(), 2u);
    ASSERT_TRUE(panel->get_own_row()->isVisible());
    const engine::Rect panel_box = drawn_box(panel);
    // The own row is not part of get_rows(), so it is added to a copy and goes through the same
    // checks.
    std::vector<const UIRangeItem*> rows(panel->get_rows().begin(), panel->get_rows().end());
    rows.push_back(panel->get_own_row());
    for (const UIRangeItem* row : rows) {
        SCOPED_TRACE(row == panel->get_own_row() ? "own row" : "list row");
        // The row's place: 578 x 74 around its centre (the own row's picture is an empty one).
        const engine::Vec2 centre = drawn_centre(row);
        const engine::Rect box(centre.x - UIRangeItem::kWidth / 2, centre.y - UIRangeItem::kHeight / 2,
                               UIRangeItem::kWidth, UIRangeItem::kHeight);
        // True when the row shows both prizes, which here is the row of rank 1; it selects the
        // gold picture's place and whether the ticket parts are checked.
        const bool first = row->get_gold()->isVisible() && row->get_ticket()->isVisible();
        struct part_case {
            const char* what;
            const engine::Node* node;
            const engine::Node* holder;  // the part's place is from this node's centre
            engine::Vec2 from_centre;
        };
        // The score is measured from its back plate and each count from its prize picture. They
        // move with their holder, so the counts need no second set of numbers for the shifted
        // gold.
        std::vector<part_case> parts = {
            {"medal", row->get_medal(), row, {-248, -3}},
            {"avatar", row->get_face(), row, {-185, 0}},
            {"score back", row->get_score_back(), row, {45, 0}},
            {"score", row->get_score(), row->get_score_back(), {10, -1}},
            {"gold", row->get_gold(), row, {first ? 178.0f : 200.0f, 0}},
            {"gold count", row->get_gold_label(), row->get_gold(), {0, -20}},
        };
        if (first) {
            parts.push_back({"ticket", row->get_ticket(), row, {250, 0}});
            parts.push_back({"ticket count", row->get_ticket_label(), row->get_ticket(), {0, -20}});
        }
        for (const part_case& part : parts) {
            SCOPED_TRACE(part.what);
            // A hidden part could have the right place too, so visibility is required first.
            ASSERT_TRUE(part.node->isVisible());
            const engine::Vec2 drawn = drawn_centre(part.node);
            const engine::Vec2 from = drawn_centre(part.holder);
            EXPECT_NEAR(drawn.x - from.x, part.from_centre.x, 0.5f);
            EXPECT_NEAR(drawn.y - from.y, part.from_centre.y, 0.5f);
            EXPECT_TRUE(drawn_inside(drawn_box(part.node), panel_box)) << "drawn outside the panel";
        }
        // The nickname starts at x -150 from the row centre, on the row.
        const engine::Rect name = drawn_box(row->get_nickname());
        // The name grows to the right with its length, so its left edge is checked and not its
        // centre.
        EXPECT_NEAR(name.getMinX() - centre.x, -150, 0.5f);
        EXPECT_NEAR(name.getMidY() - centre.y, -2, 0.5f);
        EXPECT_TRUE(drawn_inside(name, box));
        EXPECT_TRUE(drawn_inside(drawn_box(row->get_score()), box));
    }
    EXPECT_EQ(panel->get_own_row()->get_score()->getString(), "1620");
}

TEST_F(RangePanel, RefreshTwiceAndFailures) {
    UIRangePanel* panel = show(panel_match(now() - 100, now() - 10, {}), ranks_reply(top(1, 1, 5)));
    ASSERT_EQ(panel->get_tops().size(), 1u);
    // Two taps in a row, with no wait between them, must send two requests: unlike the contest
    // view's status, the panel does not hold a request back while one is under way.
    ASSERT_TRUE(tap(panel->get_refresh()));
    ASSERT_TRUE(tap(panel->get_refresh()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(panel->get_request_count(), 3);
    EXPECT_EQ(http_.hits("/range"), 3u);

    struct failure_case {
        const char* what;
        std::string reply;
        size_t tops;
        std::vector<std::string> toasts;
    };
    // The wrong type has a good first place, which is stored, and then a user id given as text,
    // which ends the handling before any row is laid out. A reply that is refused or is not JSON
    // leaves the stored places as they were.
    const failure_case cases[] = {
        {"refusal", R"({"rescode":3,"resmsg":"无"})", 1, {"无(3)"}},
        {"no json", "{", 1, {}},
        {"wrong type", ranks_reply(top(2, 1, 5) + R"(,{"userid":"x"})"), 1, {}},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        http_.serve("/range", c.reply);
        ASSERT_TRUE(tap(panel->get_refresh()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(panel->get_tops().size(), c.tops);
        ASSERT_EQ(panel->get_rows().size(), 1u) << "nothing laid out again";
        EXPECT_EQ(panel->get_rows()[0]->get_score()->getString(), "5");
        EXPECT_EQ(toasts(), c.toasts);
    }
    // The list now holds player 2 from the broken reply instead of player 1, although the rows
    // were not built again.
    EXPECT_EQ(panel->get_tops()[0].userid, 2) << "places read before the fault stay";
}

TEST_F(RangePanel, ButtonsOpenTheirPopups) {
    struct button_case {
        uint32_t module2;
        bool exchange;
    };
    for (const button_case c : {button_case{0x100, true}, button_case{0, false}}) {
        // The words are set before the panel is created and shown, and the exchange button follows
        // bit 0x100 of the third word.
        g()->set_server_words(0, 0, c.module2, 0);
        UIRangePanel* panel = show(panel_match(now() - 100, now() - 10, {}), ranks_reply(""));
        EXPECT_EQ(panel->get_exchange()->isVisible(), c.exchange);
    }
    UIRangePanel* panel = show(panel_match(now() - 100, now() - 10, {}), ranks_reply(""));
    shown_views::clear();
    ASSERT_TRUE(tap(panel->get_help()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMatchHelp shown"});
    // The help list's height is read right after the tap, with no time advanced, so its contents
    // must be laid out by the time the popup is shown.
    EXPECT_FLOAT_EQ(UIMatchHelp::Instance()->get_list()->getInnerContainerSize().height, 493);
}

}  // namespace
}  // namespace contest_test
