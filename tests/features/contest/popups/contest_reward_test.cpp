// The prize table and the rule pictures: medals for ranks 1-3, rank texts
// beyond, the first prize only, rows reused by a second contest, the table
// as tall as its view when short, and both rule pictures.
#include "contest_fixture.h"
#include "engine/ui/scroll_view.h"
#include "features/contest/UIContestHelp.h"
#include "features/contest/UIContestReward.h"
#include "kit/shown_views.h"

namespace contest_test {
namespace {

// Opens the prize table and the rule picture from records built in the test and reads rows, texts
// and positions back. The table keeps the rows in use in get_items(), in the order of the rules,
// and parks spare ones in get_free_items() for a later contest. The popups are shared instances,
// so a test that shows one again is also checking what the previous showing left behind. Positions
// count from the bottom, with a row's position at its middle.
class ContestReward : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // The texts for prop 1250 below use this name.
        describe_prop(1250, "话费兑换券");
    }
};

TEST_F(ContestReward, RowsShowMedalsRankTextsAndTheFirstPrize) {
    struct_contest_data contest;
    // The second rule has two prizes and its row shows just the first, 50 of prop 2. The fifth has
    // none: it still gets the medal of its starting rank 1, with an empty prize text.
    contest.reward = {rule(1, 1, {{1, 100000}}), rule(2, 2, {{2, 50}, {1, 9}}), rule(3, 3, {{1250, 1}}),
                      rule(4, 10, {{1, 5000}}),  rule(1, 3, {}),                 rule(11, 11, {{1250, 2}})};
    shown_views::clear();
    UIContestReward::ShowContestReward(contest);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestReward shown"});
    UIContestReward* popup = UIContestReward::Instance();
    // Fatal, since the loop indexes six rows.
    ASSERT_EQ(popup->get_items().size(), 6u);
    struct row_case {
        const char* medal;
        const char* rank;
        const char* prize;
    };
    const row_case rows[] = {
        {"rank_1.png", "", "金币x100000"}, {"rank_2.png", "", "元宝x50"},         {"rank_3.png", "", "话费兑换券x1"},
        {"", "第4-10名", "金币x5000"},     {"rank_1.png", "", ""},                {"", "第11名", "话费兑换券x2"},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const UIContestRewardItem* row = popup->get_items()[i];
        EXPECT_EQ(row->medal_file(), rows[i].medal);
        EXPECT_EQ(row->rank_text(), rows[i].rank);
        EXPECT_EQ(row->prize_text(), rows[i].prize);
    }
    // 6 rows of 72 are taller than the view: the first row 36 below the top.
    EXPECT_FLOAT_EQ(popup->get_list()->getInnerContainerSize().height, 432);
    EXPECT_FLOAT_EQ(popup->get_items()[0]->getPositionY(), 396);
    // 432 - 5 * 72 - 36 = 36: the last row ends exactly at the bottom.
    EXPECT_FLOAT_EQ(popup->get_items()[5]->getPositionY(), 36);
}

TEST_F(ContestReward, ASecondContestReusesTheRows) {
    struct_contest_data first;
    first.reward = {rule(1, 1, {{1, 10}}), rule(2, 2, {{1, 5}}), rule(3, 3, {{1, 1}})};
    UIContestReward::ShowContestReward(first);
    UIContestReward* popup = UIContestReward::Instance();
    // A copy of the row pointers, kept to compare with after the popup has rearranged its own
    // list.
    const std::vector<UIContestRewardItem*> built = popup->get_items();
    popup->setVisible(false);
    advance(0.3);

    struct_contest_data second;
    second.reward = {rule(5, 5, {{2, 1}})};
    UIContestReward::ShowContestReward(second);
    ASSERT_EQ(popup->get_items().size(), 1u);
    EXPECT_EQ(popup->get_items()[0], built[0]);
    EXPECT_EQ(popup->get_items()[0]->rank_text(), "第5名");
    // Three rows were built and one is in use, so two wait, hidden.
    EXPECT_EQ(popup->get_free_items().size(), 2u);
    for (const UIContestRewardItem* row : popup->get_free_items()) EXPECT_FALSE(row->isVisible());
    EXPECT_FLOAT_EQ(popup->get_list()->getInnerContainerSize().height, 360) << "as tall as the view";
    // One row of 72 is shorter than the view's 360; it still hangs from the top, at 360 - 36.
    EXPECT_FLOAT_EQ(popup->get_items()[0]->getPositionY(), 324);

    struct_contest_data none;
    // Shown without closing the popup first: an empty contest must clear the row on display, and
    // all three rows become spare.
    UIContestReward::ShowContestReward(none);
    EXPECT_TRUE(popup->get_items().empty());
    EXPECT_EQ(popup->get_free_items().size(), 3u);
}

TEST_F(ContestReward, RulePictureByKind) {
    struct kind_case {
        int kind;
        const char* picture;
    };
    // Kinds 1 and 2 share a picture.
    for (const kind_case& c : {kind_case{0, "img_rule0.png"}, kind_case{1, "img_rule1.png"},
                               kind_case{2, "img_rule1.png"}}) {
        SCOPED_TRACE(c.kind);
        shown_views::clear();
        UIContestHelp::ShowContestHelp(c.kind);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestHelp shown"});
        UIContestHelp* popup = UIContestHelp::Instance();
        EXPECT_EQ(class_tools::get_file_name(popup->get_picture()->getTextureFile()), c.picture);
        const float picture = popup->get_picture()->getSize().height;
        const float content = popup->get_list()->getInnerContainerSize().height;
        // The content is never lower than 414, so a short picture sits in the middle of that
        // height and a taller one fills its own.
        EXPECT_FLOAT_EQ(content, std::max(picture, 414.0f));
        EXPECT_FLOAT_EQ(popup->get_picture()->getPositionY(), content / 2);
        popup->setVisible(false);
        advance(0.3);
    }
}

}  // namespace
}  // namespace contest_test
