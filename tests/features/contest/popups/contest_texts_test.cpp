// The detail popup's texts of the contest record: podium places, further
// prize lines (two at most), the info rows and the sign-up cost; and the
// text helpers' tables (amounts, podium fonts, day labels).
#include "contest_fixture.h"
#include "core/own_props.h"
#include "engine/ui/text.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/contest_texts.h"

namespace contest_test {
namespace {

// Both tests go through the real popup: open() hands it a contest record, its getters read back
// what it shows, and close() puts it away before the next record. The prop names inside the
// expected texts come from SetUp, so a line such as "话费兑换券x3" depends on the describe_prop calls
// there.
class ContestTexts : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        fix_clock();
        g()->props().entries().clear();
        describe_prop(1061, "门票");
        describe_prop(1250, "话费兑换券");
        describe_prop(1300, "超级豪华大礼包一份呀");
        describe_prop(1301, "大礼包一份呀呀");
    }
    // Opens the popup (no status address: the texts alone) and lets the
    // open animation end.
    UIContestDetails* open(const struct_contest_data& contest) {
        UIContestDetails::ShowContestDetails(contest);
        advance(0.2);
        return UIContestDetails::Current();
    }
    // Hiding starts the closing; the 0.3 s step lets it finish before the popup is opened again
    // with another record.
    void close(UIContestDetails* popup) {
        popup->setVisible(false);
        advance(0.3);
    }
};

TEST(ContestTextTables, AmountsLinesAndFonts) {
    struct line_case {
        struct_contest_reward rule;
        const char* line;
    };
    // Amounts change form at 100000: 99999 keeps its digits, while 125000 is divided by 10000 and
    // cut, not rounded up, to 12万. A rule for a single rank, 11 to 11, is written without the
    // dash.
    const line_case lines[] = {
        {rule(4, 10, {{1, 99999}}), "第4-10名：99999金币"},
        {rule(4, 10, {{1, 125000}}), "第4-10名：12万金币"},
        {rule(11, 11, {{1, 5}}), "第11名：5金币"},
    };
    for (const line_case& c : lines) EXPECT_EQ(contest_texts::further_line(c.rule), c.line);
    EXPECT_EQ(contest_texts::gold_text(100000), "10万金币");
    EXPECT_EQ(contest_texts::gold_text(99999), "99999金币");
    struct font_case {
        float width;
        int rank;
        float size;
    };
    // The widths sit on both sides of each step. Rank 1 keeps size 21 up to 146, takes 18 from 147
    // to 176 and 17 at 177. Ranks 2 and 3 have less room: 108 still gets 21, 109 gets 18 and 139
    // is down to 17.
    const font_case fonts[] = {{146, 1, 21}, {147, 1, 18}, {176, 1, 18}, {177, 1, 17},
                               {108, 2, 21}, {109, 3, 18}, {139, 2, 17}};
    for (const font_case& c : fonts) {
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(contest_texts::podium_font_size(c.width, c.rank), c.size);
    }
}

TEST(ContestTextTables, DayLabelsByLocalDate) {
    fix_clock();
    struct day_case {
        int64_t start;
        const char* day;
    };
    // kNow is 09:00 on 27 December, local time.
    const day_case cases[] = {
        {kNow + 14 * 3600, "今天"},       {kNow + 15 * 3600, "明天"},          {kNow + 2 * 86400, "12月29日"},
        {kNow + 38 * 3600, "明天"}, {kNow + 39 * 3600, "12月29日"},       {kNow + 31 * 86400, "1月27日"},      {kNow - 86400, "12月26日"},
    };
    // Days are counted by calendar date, not by spans of 24 hours: 14 h after 09:00 is 23:00 of
    // the same day, 15 h is midnight and already 明天. The pair 38 h and 39 h tests the same edge
    // one day later. A past day gets its date.
    for (const day_case& c : cases) {
        SCOPED_TRACE(c.start - kNow);
        EXPECT_EQ(contest_texts::day_label(c.start, kNow), c.day);
    }
}

TEST_F(ContestTexts, PodiumLinesAndInfoRows) {
    struct_contest_data contest;
    contest.id = 1;
    contest.type = 1;
    contest.playercount = 8;
    contest.title = "周赛";
    contest.desc_apply = "报名说明";
    contest.desc_start = "开赛说明";
    contest.desc_play = "玩法说明";
    contest.apply_cost = {{1, 5000}, {1061, 1}};
    // The empty rule for ranks 4 to 10 gives no line and does not use up one of the two places, so
    // the 1250 rule and the one for 11 to 20 are shown and the one for 21 to 30 is dropped.
    contest.reward = {rule(1, 1, {{1, 100000}}), rule(2, 2, {{1250, 1}}), rule(3, 3, {{1250, 2}}),
                      rule(4, 10, {}), rule(4, 10, {{1250, 3}}), rule(11, 20, {{1, 125000}}), rule(21, 30, {{1, 1}})};
    UIContestDetails* popup = open(contest);
    EXPECT_EQ(popup->get_title(), "周赛");
    EXPECT_EQ(popup->get_podium_picture(1), "gold_1.png");
    EXPECT_EQ(popup->get_podium_label(1)->getString(), "10万金币");
    EXPECT_FLOAT_EQ(popup->get_podium_label(1)->getFontSize(), 21);
    EXPECT_EQ(popup->get_podium_picture(2), "prop_1250.png");
    // The podium shortens 话费兑换券 to 话费 and leaves out a count of 1; the further lines keep the full
    // name.
    EXPECT_EQ(popup->get_podium_label(2)->getString(), "话费");
    EXPECT_EQ(popup->get_podium_label(3)->getString(), "话费x2");
    EXPECT_EQ(popup->get_further_lines(), "第4-10名：话费兑换券x3\n第11-20名：12万金币") << "two lines at most";
    EXPECT_EQ(popup->get_info_row(1), "报名说明");
    EXPECT_EQ(popup->get_info_row(2), "开赛说明");
    // Alternative costs are joined with 或 in the record's order, and here a count of 1 is written
    // out, unlike on the podium.
    EXPECT_EQ(popup->get_info_row(3), "金币x5000或门票x1");
    EXPECT_EQ(popup->get_info_row(4), "最少8人开赛");
    EXPECT_EQ(popup->get_info_row(5), "玩法说明");
    close(popup);

    // A second contest: nothing of the first stays; rules of ranks 1-3 after
    // two further lines still fill the podium.
    struct_contest_data second;
    second.id = 2;
    second.type = 0;
    second.playercount = 10;
    second.reward = {rule(4, 10, {{1, 10}}), rule(11, 20, {{1, 20}}), rule(2, 2, {{1300, 1}}),
                     rule(3, 3, {{1301, 2}})};
    popup = open(second);
    // This record has no rule for rank 1, so the picture and label that the first contest filled
    // must come back empty.
    EXPECT_EQ(popup->get_podium_picture(1), "");
    EXPECT_EQ(popup->get_podium_label(1)->getString(), "");
    EXPECT_EQ(popup->get_podium_label(2)->getString(), "超级豪华大礼包一份呀");
    EXPECT_EQ(popup->get_podium_label(3)->getString(), "大礼包一份呀呀x2");
    for (int rank : {2, 3}) {
        SCOPED_TRACE(rank);
        engine::ui::Text* label = popup->get_podium_label(rank);
        // The probe measures the same string at size 21, and podium_font_size turns that width
        // into the expected size. The check below 21 makes sure the names are wide enough to be
        // shrunk at all.
        engine::ui::Text* probe = engine::ui::Text::create(label->getString(), "", 21);
        EXPECT_FLOAT_EQ(label->getFontSize(), contest_texts::podium_font_size(probe->getSize().width, rank));
        EXPECT_LT(label->getFontSize(), 21) << probe->getSize().width;
    }
    EXPECT_EQ(popup->get_further_lines(), "第4-10名：10金币\n第11-20名：20金币");
    EXPECT_EQ(popup->get_info_row(3), "免费报名");
    // The wording follows the type: type 0 starts when full (满), type 1 above with at least that
    // many players (最少).
    EXPECT_EQ(popup->get_info_row(4), "满10人开赛");
}

TEST_F(ContestTexts, SignUpCostShowsTheFirstAffordableEntry) {
    struct cost_case {
        const char* what;
        std::vector<struct_contest_prop> costs;
        int gold, tickets;
        bool picture;
        const char* picture_file;
        const char* label;
        float size;
    };
    // Entries are tried in order. With 3000 gold the cost of 5000 is out of reach, so the ticket
    // entry is taken; with 6000 gold the first entry wins. If nothing is affordable, the last
    // entry stays. In this table size 22 goes with a cost the player can pay.
    const cost_case cases[] = {
        {"tickets affordable", {{1, 5000}, {1061, 1}}, 3000, 2, true, "cost_ticket.png", "x1,有2张", 22},
        {"gold short, the last stays", {{1, 5000}}, 3000, 0, true, "cost_gold.png", "x5000", 26},
        {"gold affordable", {{1, 5000}, {1061, 1}}, 6000, 0, true, "cost_gold.png", "x5000", 22},
        {"ingots", {{2, 10}}, 0, 0, true, "cost_ingot.png", "x10", 26},
        {"free", {}, 0, 0, false, "", "免费报名", 26},
    };
    for (const cost_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->props().entries().clear();
        g()->set_prop_value_by_id(1, c.gold);
        g()->set_prop_value_by_id(1061, c.tickets);
        struct_contest_data contest;
        contest.id = 3;
        contest.apply_cost = c.costs;
        UIContestDetails* popup = open(contest);
        engine::ui::Text* label = popup->get_cost_label();
        EXPECT_EQ(label->getString(), c.label);
        EXPECT_FLOAT_EQ(label->getFontSize(), c.size);
        EXPECT_EQ(popup->get_cost_picture()->isVisible(), c.picture);
        if (c.picture) {
            EXPECT_EQ(class_tools::get_file_name(popup->get_cost_picture()->getTextureFile()), c.picture_file);
            const float w = label->getSize().width;
            // The cast applies before the division, so the half width is cut twice. For a label
            // 60.5 wide, 105.5 becomes 105 and h is 52: the picture stands at -32 and the label at
            // 21.75.
            const int h = static_cast<int>(w + 45) / 2;
            EXPECT_FLOAT_EQ(popup->get_cost_picture()->getPositionX(), 20.0f - h);
            EXPECT_FLOAT_EQ(label->getPositionX(), h - w / 2);
        } else {
            EXPECT_EQ(label->getPosition(), engine::Vec2(0, -20));
        }
        close(popup);
    }
}

}  // namespace
}  // namespace contest_test
