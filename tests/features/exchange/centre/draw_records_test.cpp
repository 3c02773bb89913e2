// The loot records and the draw records of a prize: only drawn periods, row
// places and inner heights, the result pictures and the winner, and the
// draw records as tab 2 of the period popup.
#include <gtest/gtest.h>

#include "centre_fixture.h"
#include "core/web_api.h"
#include "features/exchange/UILootRecord.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureRecord.h"
#include "web/UIWebImage.h"

namespace exchange_centre_test {
namespace {

using exchange_treasure_test::period_json;
using exchange_treasure_test::period_spec;

// statuses in reply order; drawn ones won by winners[i] (0: none known).
std::string lists_reply(const std::vector<int>& statuses, int winner = 0) {
    Json::Value root(Json::objectValue);
    root["rescode"] = 1;
    root["resmsg"] = "ok";
    root["resdata"]["lists"] = Json::Value(Json::arrayValue);
    int idx = 1;
    // Periods are numbered from 1 in reply order, so a row's number still tells which entry it
    // came from after others are filtered out. The one winner goes into every period, drawn or
    // not.
    for (int status : statuses) {
        period_spec p;
        p.status = status;
        p.idx = idx++;
        p.win_userid = winner;
        p.my_puts = 4;
        root["resdata"]["lists"].append(period_json(p));
    }
    return hall_json::write_compact(root, true);
}

// Points both record requests at the local web server. The braces mark the parts filled in per
// request, which the tests check through the query that arrives. The own user id matters for the
// loot records, where it is compared with the winner's.
class RecordsTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        set_url(web_api::kTreasureRecord, "/draws?id={EXCHANGEID}&cursor={CURSOR}&size={SIZE}");
        set_url(web_api::kLootRecord, "/mine?size={SIZE}");
        g()->self_user_data.user_id = 10001;
    }
};

TEST_F(RecordsTest, DrawRecordsListOnlyDrawnPeriods) {
    UITreasureRecord* page = UITreasureRecord::create();
    ASSERT_NE(page, nullptr);
    root_->addChild(page);
    page->set_exchange_id(1057);
    struct row {
        std::vector<int> statuses;
        size_t rows;
        float inner;
    };
    // Only status -2 makes a row. The inner height is 100 per row but at least 430: three rows
    // need 300 and get 430, six get 600.
    for (const row& r : {row{{1, -1}, 0, 430}, row{{-2, 1, -2, -1, -2}, 3, 430}, row{{-2, -2, -2, -2, -2, -2}, 6, 600},
                         row{{-2}, 1, 430}}) {
        SCOPED_TRACE(r.rows);
        http_.serve("/draws", lists_reply(r.statuses));
        // The same page is entered again for each reply, so its rows must grow and shrink in
        // place: 0, 3, 6, then 1.
        page->on_item_enter(0);
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(page->get_rows().size(), r.rows);
        EXPECT_EQ(page->get_list()->getInnerContainerSize().height, r.inner);
        for (size_t i = 0; i < page->get_rows().size(); ++i) {
            // Rows stack from the top of the inner container, even when they don't fill it: at
            // height 430 the first three stand at y 380, 280 and 180.
            EXPECT_EQ(page->get_rows()[i]->getPosition(), engine::Vec2(305, r.inner - 50 - 100 * static_cast<float>(i)));
        }
    }
    // Row widgets are kept for reuse: after the peak of six, the last reply uses one and leaves
    // five as spares.
    EXPECT_EQ(page->get_rows().size() + page->get_spares().size(), 6u);
    EXPECT_EQ(http_.requests("/draws").back().query, "id=1057&cursor=0&size=10");
    // No winner known: the two pictures; a winner: face, name and stakes.
    UITreasureRecordItem* row = page->get_rows()[0];
    EXPECT_TRUE(row->get_middle_picture()->isVisible());
    EXPECT_TRUE(row->get_right_picture()->isVisible());
    EXPECT_FALSE(row->get_face()->isVisible());
    http_.serve("/draws", lists_reply({-2}, 20002));
    page->on_item_enter(0);
    ASSERT_TRUE(testkit::settle());
    // The row is fetched again because the reload may have put another widget in first place.
    row = page->get_rows()[0];
    EXPECT_FALSE(row->get_middle_picture()->isVisible());
    EXPECT_TRUE(row->get_face()->isVisible());
    EXPECT_TRUE(row->get_badge()->isVisible());
    EXPECT_EQ(row->get_winner_text(), "参与了<color value=0xfffd7201>6<color value=0xff9d4c36>次");
    // The replies set my_puts to 4, yet this row shows 40; the loot-record row, in contrast, shows
    // the 4.
    EXPECT_EQ(row->get_puts()->getString(), "40次");
}

TEST_F(RecordsTest, ThePeriodPopupShowsTheDrawRecordsOfItsPrizeAsTab2) {
    UITreasure* popup = UITreasure::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->get_record_page(), nullptr);
    EXPECT_EQ(popup->get_page(UITreasure::kRecordTab), popup->get_record_page());
    struct_exchange_loot period;
    // The two ids differ so that the check below can tell them apart: the record page must take
    // the prize's id, 1057, not the period's 57.
    period.id = 57;
    period.exchange_id = 1057;
    // Both replies are in place before show(), since the popup asks for its period and the record
    // tab for its draws.
    http_.serve("/loot", exchange_treasure_test::reply_of({period_spec{}}));
    http_.serve("/draws", lists_reply({-2, -2}));
    popup->show(period);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(popup->get_record_page()->get_exchange_id(), 1057);
    popup->SwitchItem(UITreasure::kRecordTab, 0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(popup->get_record_page()->get_rows().size(), 2u);
}

TEST_F(RecordsTest, LootRecordsShowTheOwnResult) {
    struct row {
        int winner;
        const char* picture;
    };
    // The picture depends on the winner: 0 means no result yet, the own id 10001 a win, any other
    // id a loss.
    for (const row& r : {row{0, "img_unopen.png"}, row{10001, "img_award.png"}, row{20002, "img_unaward.png"}}) {
        SCOPED_TRACE(r.picture);
        http_.serve("/mine", lists_reply({-2, 1, -2, -2, -1}, r.winner));
        UILootRecord::ShowLootRecord();
        ASSERT_TRUE(testkit::settle());
        UILootRecord* popup = UILootRecord::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        ASSERT_EQ(popup->get_rows().size(), 3u);
        EXPECT_EQ(popup->get_list()->getInnerContainerSize().height, 440);
        EXPECT_EQ(popup->get_rows()[0]->getPosition(), engine::Vec2(355, 390));
        // Entries 1, 3 and 4 of the reply are drawn, so the second row carries period number 3,
        // not 2.
        EXPECT_EQ(popup->get_rows()[1]->get_period()->getString(), loot_records::period_text(3));
        EXPECT_EQ(popup->get_rows()[0]->get_puts()->getString(), "4次");
        const std::string& file = popup->get_rows()[0]->get_result_file();
        // Only the end of the path is compared, which leaves the picture's folder out of the test.
        EXPECT_EQ(file.substr(file.size() - std::string(r.picture).size()), r.picture);
    }
    EXPECT_EQ(http_.requests("/mine").back().query, "size=20");
    // Each of the three replies fills three rows, so the same widgets are reused and none is left
    // over.
    EXPECT_EQ(UILootRecord::Instance()->get_spares().size(), 0u);
}

TEST_F(RecordsTest, ARefusedLootReplyToastsAndKeepsTheRows) {
    http_.serve("/mine", lists_reply({-2, -2}));
    UILootRecord::ShowLootRecord();
    ASSERT_TRUE(testkit::settle());
    // A refusal shows its message with the code in brackets, and the two rows from the earlier
    // reply stay.
    http_.serve("/mine", R"({"rescode":3,"resmsg":"忙"})");
    UILootRecord::ShowLootRecord();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"忙(3)"});
    EXPECT_EQ(UILootRecord::Instance()->get_rows().size(), 2u);
    // The earlier toast is cleared so that the empty list below speaks for the unreadable reply
    // alone, which must stay silent and also keep the rows.
    UIHinting::clear_shown();
    http_.serve("/mine", "not json");
    UILootRecord::ShowLootRecord();
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(UILootRecord::Instance()->get_rows().size(), 2u);
}

}  // namespace
}  // namespace exchange_centre_test
