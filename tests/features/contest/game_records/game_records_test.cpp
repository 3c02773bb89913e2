// The game records view: which openings ask the server (and with what), the
// rows' texts and icons, the mascot of an empty reply, a tap that opens the
// game's players, and the ways to close it.
#include "features/contest/popups/contest_fixture.h"
#include "core/web_api.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRecordDetails.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace contest_test {
namespace {

// Gold is passed as text and written into the JSON unquoted, so a test can send a number wider
// than int, such as 5000000000. The msec value is quoted but not escaped, so it must not contain
// quotes or backslashes.
std::string record(int gameid, int score, const std::string& gold, bool is_friend, const std::string& msec = "m") {
    return R"({"score":)" + std::to_string(score) + R"(,"gold":)" + gold + R"(,"gameid":)" + std::to_string(gameid) +
           R"(,"serverid":3,"is_friend":)" + (is_friend ? "true" : "false") + R"(,"code":106001,"msec":")" + msec +
           R"(","name":"比大小","logtime":"12-27 09:00"})";
}

// The caller joins the elements with commas itself. An empty string gives "records":[], a success
// that holds no games.
std::string records_reply(const std::string& elements) {
    return R"({"rescode":1,"resmsg":"ok","resdata":{"records":[)" + elements + "]}}";
}

class GameRecords : public ContestTest {
protected:
    // The replies set here are defaults; a test that needs others serves the same path again
    // before it opens the view. The details path gets an empty list, enough for a tap on a row to
    // have something to ask.
    void SetUp() override {
        ContestTest::SetUp();
        set_url(web_api::kGameRecord, "/records?nodeid={NODEID}&size={SIZE}");
        // The game id travels in the placeholder named {NODEID} here, so a tap on game 77 has to
        // arrive as gameid=77.
        set_url(web_api::kRecordDetails, "/details?gameid={NODEID}&msec={MSEC}");
        http_.serve("/records", records_reply(record(7, 3, "5", false)));
        http_.serve("/details", R"({"rescode":1,"resdata":{"records":[]}})");
    }
    // Returns the view once the reply has been handled. It uses EXPECT because ASSERT cannot stand
    // in a function that returns a value, so a failure here does not end the test and callers
    // check the pointer themselves.
    UIGameRecord* open(int node) {
        UIGameRecord::ShowRecord(node);
        EXPECT_TRUE(testkit::settle());
        advance(0.4);  // the panel has slid in
        return UIGameRecord::Instance();
    }
    // The queries of the record requests after the first `from`.
    std::vector<std::string> queries(size_t from = 0) const {
        // Counting from an earlier size keeps the requests of former cases out of the result. When
        // nothing was sent since then, the loop does not run and the list is empty.
        std::vector<std::string> out;
        const auto all = http_.requests("/records");
        for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].query);
        return out;
    }
};

// The view holds the rows of one node at a time. Opening 5, 6, 5 therefore asks three times, while
// 5, 5 asks once, unless the first answer was a refusal, which leaves nothing held.
TEST_F(GameRecords, OnlyANewNodeOrARefusalAsksAgain) {
    struct open_case {
        const char* name;
        std::vector<int> nodes;
        bool refuse_first;
        std::vector<std::string> asked;
    };
    const open_case cases[] = {
        {"the same node twice", {5, 5}, false, {"nodeid=5&size=10"}},
        {"another node between", {5, 6, 5}, false, {"nodeid=5&size=10", "nodeid=6&size=10", "nodeid=5&size=10"}},
        {"after a refusal", {5, 5}, true, {"nodeid=5&size=10", "nodeid=5&size=10"}},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();  // a new view, holding no node
        // The request log keeps growing from case to case, so the count is taken before the first
        // opening and queries() starts there.
        const size_t before = http_.requests("/records").size();
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            // The reply has to be in place before open(), which settles the request. In the
            // refusal case the first opening gets rescode 4 and the second gets a normal list.
            http_.serve("/records", c.refuse_first && i == 0 ? R"({"rescode":4,"resmsg":"稍后再试"})"
                                                              : records_reply(record(7, 3, "5", false)));
            UIGameRecord* view = open(c.nodes[i]);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->isVisible());
        }
        EXPECT_EQ(queries(before), c.asked);
        // By now the second opening has succeeded, so the node is held as 5. The single toast
        // comes from the first: the server's message with its rescode in brackets.
        if (c.refuse_first) {
            EXPECT_EQ(UIGameRecord::Instance()->get_node_id(), 5);
            EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试(4)"});
        }
        // Toasts pile up as well; without this the refusal's message would still be listed for
        // whatever follows.
        UIHinting::clear_shown();
    }
}

// The four records cover zero, positive and negative values in both columns. Zero gets no sign,
// and the second record, from a friend room, is the one that swaps the gold icon for the score
// icon.
TEST_F(GameRecords, RowsShowSignsIconsAndWholeGold) {
    http_.serve("/records", records_reply(record(1, 0, "0", false) + "," + record(2, 3, "7", true) + "," +
                                          record(3, -2, "5000000000", false) + "," + record(4, 1, "-40", false)));
    UIGameRecord* view = open(5);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->get_rows().size(), 4u);
    struct row_case {
        const char* score;
        const char* gold;
        const char* icon;
    };
    const row_case rows[] = {
        {"游戏积分：0", "0", "img_gold.png"},
        {"游戏积分：+3", "+7", "img_score.png"},
        {"游戏积分：-2", "+5000000000", "img_gold.png"},
        {"游戏积分：+1", "-40", "img_gold.png"},
    };
    const float height = view->get_list()->getInnerContainerSize().height;
    // Four rows of 100 need 400, so the inner container stays at 522. The rows then stand at 472,
    // 372, 272 and 172, counted down from the top edge.
    EXPECT_FLOAT_EQ(height, 522) << "four rows fill less than the list";
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const UIGameRecordItem* row = view->get_rows()[k];
        EXPECT_EQ(row->get_data().gameid, static_cast<int>(k + 1)) << "reply order";
        EXPECT_EQ(row->get_name()->getString(), "比大小");
        EXPECT_EQ(row->get_score()->getString(), rows[k].score);
        EXPECT_EQ(row->get_amount()->getString(), rows[k].gold);
        EXPECT_EQ(class_tools::get_file_name(row->get_amount_icon()->getTextureFile()), rows[k].icon);
        EXPECT_EQ(row->get_time()->getString(), "12-27 09:00");
        EXPECT_FLOAT_EQ(row->getPositionY(), height - 50 - 100 * static_cast<float>(k));
    }
    // The text alone would not show how the number is stored. Cut to 32 bits, 5000000000 would
    // become 705032704.
    EXPECT_EQ(view->get_rows()[2]->get_data().gold, 5000000000LL);
    // Ten rows are made at the first opening and four are in use, which leaves six waiting in the
    // pool.
    EXPECT_EQ(view->get_pool().size(), 6u) << "ten rows were built at once";
    EXPECT_FALSE(view->get_mascot()->isVisible());
    save_shot("game_records");
}

TEST_F(GameRecords, EveryAmountEndsOnItsPlate) {
    // The amounts run from one digit to twelve, and a positive one gains a plus sign. The long
    // ones have to be made to fit the plate, the short one must not be touched.
    const char* const golds[] = {"7", "5000000000", "-2147483648", "999999999999"};
    std::string elements;
    for (size_t k = 0; k < 4; ++k) elements += (k > 0 ? "," : "") + record(static_cast<int>(k + 1), 1, golds[k], false);
    http_.serve("/records", records_reply(elements));
    UIGameRecord* view = open(5);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->get_rows().size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(golds[k]);
        const UIGameRecordItem* row = view->get_rows()[k];
        const engine::Rect plate = drawn_box(row->get_amount_back());
        const engine::Rect amount = drawn_box(row->get_amount());
        EXPECT_TRUE(drawn_inside(amount, plate)) << "the amount runs past its plate";
        // Lying inside the plate is not enough, because a text shrunk around its middle would also
        // pass. The left edge must stay 20 to the left of the plate's middle, whatever the length.
        EXPECT_NEAR(amount.getMinX() - plate.getMidX(), -20, 0.5f) << "it starts where it belongs";
        EXPECT_TRUE(drawn_inside(amount, drawn_box(view->get_list()))) << "and is not cut by the list";
    }
    // A short amount keeps its size.
    const engine::ui::Text* short_amount = view->get_rows()[0]->get_amount();
    // If the drawn height equals the content height, the text is not scaled. This catches a fit
    // that shrinks every amount instead of the long ones.
    EXPECT_NEAR(drawn_box(short_amount).size.height, short_amount->getContentSize().height, 0.5f);
}

TEST_F(GameRecords, AnEmptyReplyShowsTheMascotUntilRecordsCome) {
    http_.serve("/records", records_reply(""));
    UIGameRecord* view = open(5);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->get_mascot()->isVisible());
    EXPECT_FALSE(view->get_list()->isVisible());
    http_.serve("/records", records_reply(record(1, 0, "0", false)));
    // A node other than 5 is opened so that a request is sure to go out and the new reply is read.
    view = open(6);
    EXPECT_FALSE(view->get_mascot()->isVisible());
    EXPECT_TRUE(view->get_list()->isVisible());
    EXPECT_EQ(view->get_rows().size(), 1u);
}

TEST_F(GameRecords, WrongTypesReadAsAbsentAndBrokenRepliesChangeNothing) {
    // The list holds an object with wrongly typed fields and a bare 8. Both become rows: a score
    // of "3" in quotes and gold as an array read as 0, a numeric name reads as empty, and the
    // valid gameid 7 survives beside them.
    http_.serve("/records", records_reply(R"({"score":"3","gold":[1],"gameid":7,"is_friend":"yes","name":5},8)"));
    UIGameRecord* view = open(5);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->get_rows().size(), 2u);
    EXPECT_EQ(view->get_rows()[0]->get_score()->getString(), "游戏积分：0");
    EXPECT_EQ(view->get_rows()[0]->get_amount()->getString(), "0");
    EXPECT_EQ(view->get_rows()[0]->get_name()->getString(), "");
    EXPECT_EQ(view->get_rows()[0]->get_data().gameid, 7);
    for (const char* body : {"not json", "[1]", R"({"rescode":1,"resdata":{"records":{}}})"}) {
        SCOPED_TRACE(body);
        http_.serve("/records", body);
        // One above the held node always differs from it, so the view cannot serve held rows and
        // each body is really requested.
        view = open(view->get_node_id() + 1);
    }
    // The last one was a success without a list: the rows went, the mascot shows.
    EXPECT_TRUE(view->get_rows().empty());
    EXPECT_TRUE(view->get_mascot()->isVisible());
    // A reply that cannot be read is passed over in silence, unlike a refusal, which shows its
    // message.
    EXPECT_TRUE(toasts().empty());
}

TEST_F(GameRecords, ATapOnARowOpensItsPlayers) {
    http_.serve("/records", records_reply(record(77, 3, "5", false, "20261227-abc")));
    UIGameRecord* view = open(5);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->get_rows().size(), 1u);
    // Opening the records view may itself be logged, so the log is emptied to leave just what the
    // tap brings up.
    shown_views::clear();
    ASSERT_TRUE(tap(view->get_rows()[0]));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIRecordDetails shown"});
    ASSERT_EQ(http_.requests("/details").size(), 1u);
    // The msec text of the record must reach the query unchanged, and the popup keeps it with the
    // game id.
    EXPECT_EQ(http_.requests("/details")[0].query, "gameid=77&msec=20261227-abc");
    EXPECT_EQ(UIRecordDetails::Instance()->get_msec(), "20261227-abc");
    EXPECT_EQ(UIRecordDetails::Instance()->get_game_id(), 77);
}

// One view is closed and opened again three times on node 5, so the test also shows that closing
// leaves the held rows in place.
TEST_F(GameRecords, TheMaskTheCloseButtonAndTheBackKeyClose) {
    for (const char* way : {"mask", "close", "back"}) {
        SCOPED_TRACE(way);
        UIGameRecord* view = open(5);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        if (std::string(way) == "mask") {
            engine::testing::tapAt(engine::Vec2(900, 320));  // right of the panel
        } else if (std::string(way) == "close") {
            ASSERT_TRUE(engine::testing::tapWidget(view->get_close()));
        } else {
            EXPECT_FALSE(UIBaseView::onKeyBackClicked()) << "the key is consumed";
        }
        advance(0.4);
        EXPECT_FALSE(view->isVisible());
        // Being invisible is not enough: the panel must have finished its slide to the hidden
        // position within the 0.4 seconds.
        EXPECT_FLOAT_EQ(view->get_panel()->getPositionX(), UIGameRecord::kPanelHiddenX);
    }
    // Three openings produce one request, the one sent by the first.
    EXPECT_EQ(queries().size(), 1u) << "the rows held serve every opening of the node";
}

}  // namespace
}  // namespace contest_test
