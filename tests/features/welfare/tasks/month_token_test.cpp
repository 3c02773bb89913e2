// The month token: the level, bar, track and preview by level and scroll,
// the locked token track and its hint, the award boxes' sums and heights,
// the count texts, a claim against the bundled web server, what each kind
// of claim reply shows, and a hidden popup that ignores a change.
#include <algorithm>
#include <string>
#include <vector>

#include "core/web_api.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIMonthTokenItem.h"
#include "features/welfare/UITokenHint.h"
#include "kit/http_test_server.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "welfare_fixture.h"

namespace welfaretest {
namespace {

// Records that use this id also set only_status, and their count is a time in seconds: 86400 shows
// as 1天 and 604800 as 7天.
constexpr int kStatusId = 100001;

// The states as the tests below use them: 1 claimed, 2 ready to claim, 3 not reached, and on the
// locked token track 4 for reached and 5 for not reached. An id of 0 is a level without an award.
struct_token_data level_of(int level, int id, int count, int state, bool status = false) {
    struct_token_data t;
    t.level = level;
    t.id = id;
    t.cnt = count;
    t.state = state;
    t.only_status = status;
    return t;
}

// A track of 30 levels without awards, claimed up to `claimed`, reached up
// to `reached`.
std::vector<struct_token_data> empty_track(int reached) {
    std::vector<struct_token_data> out;
    // Level j lands at index j - 1, which is why the tests write level 10 to index 9. With reached
    // = 10, levels 1 to 10 get state 1 and levels 11 to 30 get state 3.
    for (int j = 1; j <= 30; ++j) out.push_back(level_of(j, 0, 0, j <= reached ? 1 : 3));
    return out;
}

class MonthTokenTest : public WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        struct_prop_describe ticket;
        ticket.id = 1002;
        ticket.name = "奖券";
        g()->prop_describes[1002] = ticket;
        struct_status_describe vip;
        vip.id = kStatusId;
        vip.name = "VIP";
        g()->status_describes = {vip};
        // Tests start with the token track locked, since the amount 0 is below the limit 30. A
        // test that needs another state calls set_state again before it opens the popup.
        set_state(0, 0, 30);
    }
    // The records sit in the shared data behind g() and w(), so they would otherwise still be
    // there for the next test.
    void TearDown() override {
        g()->prop_describes.clear();
        g()->status_describes.clear();
        w()->token_normal_list.clear();
        w()->token_high_list.clear();
        WelfareSceneTest::TearDown();
    }
    // The service's state: level, recharge amount and limit, empty tracks.
    static void set_state(int level, int amount, int limit) {
        // This changes data only. An open popup shows it after reload_data() or a posted
        // MSG_WEB_TOKEN_DATA_UPDATA. Both lists are replaced as a whole, so a test must write its
        // award records after this call, or they are lost.
        class_global_web_data* web = w();
        web->token_level = level;
        web->token_exp_now = 5;
        web->token_exp_total = 10;
        web->token_day_win_exp = 90;
        web->token_recharge_amount = amount;
        web->token_recharge_limit = limit;
        web->token_expired_days = 12;
        web->token_normal_list = empty_track(level);
        web->token_high_list = empty_track(level);
    }
    // Opening again after a hide shows the same popup object, so a test may keep the pointer from
    // its first call. The 0.3 s let frames pass before anything is read or tapped.
    UIMonthToken* open() {
        UIMonthToken::ShowMonthToken();
        engine::testing::advance(0.3);
        return UIMonthToken::Instance();
    }
    static std::vector<float> cell_ys(const std::vector<UITokenProp*>& cells) {
        std::vector<float> out;
        for (const UITokenProp* cell : cells) out.push_back(cell->getPosition().y);
        return out;
    }
    static std::vector<std::string> cell_texts(const std::vector<UITokenProp*>& cells) {
        std::vector<std::string> out;
        for (const UITokenProp* cell : cells) out.push_back(cell->get_count_label()->getString());
        return out;
    }
};

// The preview by level is not the preview by scroll position. Level 7 opens the track at -696 and
// previews 15, while milestone_of_scroll gives 10 both before and after that offset, at -10 and at
// -751.
TEST_F(MonthTokenTest, TheLevelChoosesBarTrackAndPreview) {
    struct row {
        int level, now, total;
        const char* bar;
        float percent, track_x;
        int preview;
    };
    // A column is 116 wide and the track opens with the current level first: level 6 gives -5 *
    // 116 = -580. Level 30 would give -3364 but stops at -3132, which leaves 348, or three
    // columns, of the 3480. A total of 0 gives 0 percent, and the last level shows a full bar
    // whatever its 9/10 says.
    const std::vector<row> rows = {
        {0, 3, 10, "3/10", 30, 0, 10},      {6, 5, 10, "5/10", 50, -580, 10},   {7, 1, 3, "1/3", 33, -696, 15},
        {22, 7, 0, "7/0", 0, -2436, 30},    {30, 9, 10, "已满级", 100, -3132, 30},
    };
    UIMonthToken* popup = nullptr;
    for (const row& r : rows) {
        SCOPED_TRACE(r.level);
        set_state(r.level, 0, 30);
        w()->token_exp_now = r.now;
        w()->token_exp_total = r.total;
        // The free list gets an award at the milestone while the token list keeps an empty record
        // there. Both previews must still show that level.
        w()->token_normal_list[static_cast<size_t>(r.preview - 1)] = level_of(r.preview, 1, 100, 3);
        // The first row opens the popup with its data already in place. Later rows keep it and
        // depend on reload_data() alone.
        popup = popup == nullptr ? open() : popup;
        popup->reload_data();
        EXPECT_EQ(popup->get_level_label()->getString(), std::to_string(r.level));
        EXPECT_EQ(popup->get_bar_label()->getString(), r.bar);
        EXPECT_EQ(popup->get_bar()->getPercent(), r.percent);
        EXPECT_EQ(popup->get_track()->getInnerContainerPosition().x, r.track_x);
        EXPECT_EQ(popup->get_free_preview()->get_data().level, r.preview);
        EXPECT_EQ(popup->get_token_preview()->get_data().level, r.preview);
    }
    EXPECT_EQ(popup->get_day_exp_label()->getString(), "90/450");
    EXPECT_EQ(popup->get_days_label()->getString(), "12天");
    EXPECT_EQ(popup->get_track()->getInnerContainerSize(), engine::Size(3480, 340));
    // Columns count from 1 and their x is 55 + 116 * (column - 1), so column 2 stands at 171. The
    // rows differ in y only, 247 for the free one and 78 for the token one.
    EXPECT_EQ(popup->get_item(UIMonthTokenItem::kFreeRow, 2)->getPosition(), engine::Vec2(171, 247));
    EXPECT_EQ(popup->get_item(UIMonthTokenItem::kTokenRow, 30)->getPosition(), engine::Vec2(55 + 116 * 29, 78));
}

// As drawn: what the track shows of its columns (cut at the track's edge)
// ends before the preview columns beside it begin, at every level the track
// can open on, but for the few points a column wide enough for its count
// must stand over the track's end (the previews' centres stand 41 right of
// it, and a column holds "10万金币", 87 wide).
TEST_F(MonthTokenTest, TheTracksColumnsEndBeforeThePreviewColumns) {
    // Half of an 87 wide column is 43.5. With its centre 41 right of the track's end it reaches
    // 2.5 back over the track, which 4 allows.
    constexpr float kPreviewOverTrack = 4;
    // Level 0 opens the track at its start, and 29 at its far end, where the offset can go no
    // further.
    for (int level : {0, 5, 17, 29}) {
        SCOPED_TRACE(level);
        set_state(level, 0, 30);
        UIMonthToken* popup = open();
        const engine::Rect track = world_box(popup->get_track());
        for (const UIMonthTokenItem* preview : {popup->get_free_preview(), popup->get_token_preview()}) {
            const engine::Rect shown = world_box(preview);
            for (int column = 1; column <= 30; ++column) {
                for (int module : {UIMonthTokenItem::kFreeRow, UIMonthTokenItem::kTokenRow}) {
                    const engine::Rect box = world_box(popup->get_item(module, column));
                    // Columns scrolled out of view are skipped, as nothing of them can meet the
                    // preview.
                    if (!box.intersectsRect(track)) continue;
                    // A column that crosses the track's right edge is cut there, so the edge
                    // counts and not the column's own end.
                    const float seen_right = std::min(box.getMaxX(), track.getMaxX());
                    EXPECT_LE(seen_right, shown.getMinX() + kPreviewOverTrack)
                        << "level " << column << " module " << module;
                }
            }
        }
        // The popup is closed so that the next open() loads the next level's data. A change made
        // while it is hidden does not reach it otherwise.
        popup->setVisible(false);
        engine::testing::advance(0.5);
    }
}

// A level not yet reached is shaded; its count stays readable under the
// shade (it changes at least three quarters of the pixels it changes
// without the shade).
TEST_F(MonthTokenTest, AShadedColumnsCountShowsThroughItsShade) {
    set_state(0, 0, 30);
    // Index 1 is level 2, which level 0 has not reached. State 3 on the free track and state 5 on
    // the token track must both bring up the shade.
    w()->token_normal_list[1] = level_of(2, 1002, 2, 3);
    w()->token_high_list[1] = level_of(2, 2, 5, 5);
    UIMonthToken* popup = open();
    for (int module : {UIMonthTokenItem::kFreeRow, UIMonthTokenItem::kTokenRow}) {
        SCOPED_TRACE(module);
        UIMonthTokenItem* column = popup->get_item(module, 2);
        // Without a visible shade the two measurements below would be the same and the comparison
        // would prove nothing, so the test ends here.
        ASSERT_TRUE(column->get_shade()->isVisible());
        const int shaded = pixels_seen(column->get_count_label());
        column->get_shade()->setVisible(false);
        const int bare = pixels_seen(column->get_count_label());
        column->get_shade()->setVisible(true);
        // Guards the ratio below: a label that draws nothing would give 0 and 0, and 0 >= 0 would
        // pass.
        EXPECT_GT(bare, 60);
        // Three quarters in whole numbers: with 80 bare pixels, 60 shaded ones pass (240 >= 240)
        // and 59 fail (236).
        EXPECT_GE(shaded * 4, bare * 3) << shaded << " of " << bare;
    }
}

TEST_F(MonthTokenTest, TheScrollPositionChoosesThePreview) {
    struct row {
        float x;
        int preview;
    };
    // The preview moves on by five levels for each 580 of scroll, five columns of 116. At -751 it
    // is still 10 and at -752 it is 15; -1332, -1912 and -2492 follow at the same distance.
    const std::vector<row> rows = {{-10, 10}, {-751, 10}, {-752, 15}, {-1331, 15}, {-1332, 20},
                                   {-1912, 25}, {-2491, 25}, {-2492, 30}, {-3000, 30}};
    UIMonthToken* popup = open();
    // No scroll has chosen a milestone yet, so this is 0, although the preview columns already
    // show the one that the level chose.
    EXPECT_EQ(popup->get_preview_level(), 0);
    for (const row& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(UIMonthToken::milestone_of_scroll(static_cast<int>(r.x)), r.preview);
        popup->get_track()->setInnerContainerPosition(engine::Vec2(r.x, 0));
        // The listener is called directly, so the rows test its choice for an exact offset without
        // depending on how a drag ends.
        popup->on_btn_drag_event(popup->get_track(), engine::ui::ScrollView::EventType::SCROLLING);
        EXPECT_EQ(popup->get_preview_level(), r.preview);
        EXPECT_EQ(popup->get_free_preview()->get_data().level, r.preview);
    }
    // A drag of the player reaches the same listener.
    popup->get_track()->setInnerContainerPosition(engine::Vec2(0, 0));
    // A drag to the left makes the offset negative. The bound of -100 is loose on purpose, so the
    // view need not follow all 300 points.
    const engine::Vec2 centre = engine::testing::widgetCenter(popup->get_track());
    engine::testing::drag(centre, centre + engine::Vec2(-300, 0));
    EXPECT_LT(popup->get_track()->getInnerContainerPosition().x, -100);
}

// The limit itself unlocks: 29 of 30 is locked, while 30 and 31 are not.
TEST_F(MonthTokenTest, TheTokenTrackIsLockedOnlyWhileTheAmountIsBelowTheLimit) {
    struct row {
        int amount, limit;
        bool locked;
    };
    UIMonthToken* popup = nullptr;
    for (const row& r : std::vector<row>{{6, 30, true}, {29, 30, true}, {30, 30, false}, {31, 30, false}}) {
        SCOPED_TRACE(r.amount);
        set_state(7, r.amount, r.limit);
        popup = popup == nullptr ? open() : popup;
        popup->reload_data();
        EXPECT_EQ(popup->get_token_shade()->isVisible(), r.locked);
        EXPECT_EQ(popup->get_big_lock()->isVisible(), r.locked);
        EXPECT_EQ(popup->get_unlock_picture()->isVisible(), r.locked);
        EXPECT_EQ(popup->get_pay_hint()->isVisible(), r.locked);
        EXPECT_EQ(popup->get_token_row_button()->isTouchEnabled(), r.locked);
        // The text is checked for locked rows only, as the rest would be 0 or less otherwise (30 -
        // 31 = -1).
        if (r.locked) {
            EXPECT_EQ(popup->get_pay_hint_label()->getString(),
                      "再充值" + std::to_string(r.limit - r.amount) + "元即可解锁");
        }
    }
}

// The box under the shade adds up state 4 alone, 500 + 300 = 800. The hint takes those sums and
// also the state 5 awards, with props and statuses kept in separate maps.
TEST_F(MonthTokenTest, ALockedTrackSumsItsReachedAwardsUnderTheShadeWhichOpensTheHint) {
    set_state(7, 6, 30);
    w()->token_high_list[0] = level_of(1, 1, 500, 4);
    w()->token_high_list[1] = level_of(2, 1, 300, 4);
    w()->token_high_list[9] = level_of(10, 1002, 3, 5);  // not reached: hint only
    w()->token_high_list[11] = level_of(12, kStatusId, 86400, 5, true);
    UIMonthToken* popup = open();
    EXPECT_EQ(cell_texts(popup->get_token_cells()), std::vector<std::string>{"x800"});
    EXPECT_EQ(popup->get_hint_props(), (std::map<int, int>{{1, 800}, {1002, 3}}));
    EXPECT_EQ(popup->get_hint_statuses(), (std::map<int, int>{{kStatusId, 86400}}));
    ASSERT_TRUE(popup->get_token_shade()->isVisible());
    // Drops whatever opening the popup recorded, because the list is compared as a whole after the
    // tap.
    shown_views::clear();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_token_shade()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UITokenHint shown"});
    EXPECT_FALSE(popup->get_pay_hint()->isVisible());
    UITokenHint* hint = UITokenHint::Instance();
    EXPECT_EQ(hint->get_recharge_label()->getString(), "再充值24元即可解锁");
    // Props come first in the order of their ids, 1 and then 1002, and the status follows them.
    ASSERT_EQ(hint->get_items().size(), 3u);
    EXPECT_EQ(hint->get_items()[0]->get_count_label()->getString(), "金币x800");
    EXPECT_EQ(hint->get_items()[1]->get_count_label()->getString(), "奖券x3");
    EXPECT_EQ(hint->get_items()[2]->get_count_label()->getString(), "VIPx1天");
}

TEST_F(MonthTokenTest, AwardBoxesSumByPropAndPlaceTheirCells) {
    set_state(10, 30, 30);
    w()->token_normal_list[0] = level_of(1, 1, 100, 2);
    w()->token_normal_list[1] = level_of(2, 1, 200, 2);
    w()->token_normal_list[2] = level_of(3, 1002, 2, 2);
    // Had this been summed by id alone, its 172800 would have joined the 2 tickets of level 3. It
    // gets a cell of its own with an empty count text instead.
    w()->token_normal_list[3] = level_of(4, 1002, 86400 * 2, 2, true);  // same id, a status item
    w()->token_normal_list[4] = level_of(5, 2, 9, 1);                   // claimed already
    w()->token_high_list[0] = level_of(1, 2, 7, 2);
    UIMonthToken* popup = open();
    EXPECT_EQ(cell_texts(popup->get_common_cells()), (std::vector<std::string>{"x300", "x2", ""}));
    // Three cells of 56 make 168. Their centres run down from 140 to 28, half a cell above the
    // bottom.
    EXPECT_EQ(popup->get_common_box()->getInnerContainerSize().height, 168);
    EXPECT_EQ(cell_ys(popup->get_common_cells()), (std::vector<float>{140, 84, 28}));
    // A single cell needs 56, but the box stays 120 high and the cell hangs from its top: 120 - 28
    // = 92. The free box does the same below with 130 and 102.
    EXPECT_EQ(popup->get_token_box()->getInnerContainerSize().height, 120);
    EXPECT_EQ(cell_ys(popup->get_token_cells()), std::vector<float>{92});
    EXPECT_FALSE(popup->get_common_empty()->isVisible());

    // One free cell: 130 high, the cell at 102; the pool makes nothing new.
    w()->token_normal_list = empty_track(10);
    w()->token_normal_list[0] = level_of(1, 1, 100, 2);
    popup->reload_data();
    EXPECT_EQ(popup->get_common_box()->getInnerContainerSize().height, 130);
    EXPECT_EQ(cell_ys(popup->get_common_cells()), std::vector<float>{102});
    // One cell is in use now, yet the container still holds the three made before, so the spare
    // ones stay its children.
    EXPECT_EQ(popup->get_common_box()->getInnerContainer()->getChildrenCount(), 3u);

    // Nothing to claim: the empty picture and a toast for the claim button.
    w()->token_normal_list = empty_track(10);
    popup->reload_data();
    EXPECT_TRUE(popup->get_common_cells().empty());
    EXPECT_TRUE(popup->get_common_empty()->isVisible());
    UIHinting::clear_shown();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_common_claim()));
    // The button answers by itself here, at once and without a number after the text. A refusal
    // from the server carries its code in brackets.
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"暂时没有奖励可以领取"});
}

// A hostile reply: two claimable levels of one prop whose counts add past
// the largest int. The box shows the largest count, not a wrapped one.
TEST_F(MonthTokenTest, AwardBoxSumsStopAtTheLargestCount) {
    set_state(10, 30, 30);
    // Two counts of 2147483647 add up to 4294967294, which would turn into -2 in 32 bits. The
    // token track below goes past the limit by just 1, the smallest case.
    w()->token_normal_list[0] = level_of(1, 1002, 2147483647, 2);
    w()->token_normal_list[1] = level_of(2, 1002, 2147483647, 2);
    w()->token_high_list[0] = level_of(1, 1002, 2147483647, 2);
    w()->token_high_list[1] = level_of(2, 1002, 1, 2);
    UIMonthToken* popup = open();
    EXPECT_EQ(cell_texts(popup->get_common_cells()), std::vector<std::string>{"x2147483647"});
    EXPECT_EQ(cell_texts(popup->get_token_cells()), std::vector<std::string>{"x2147483647"});
}

TEST_F(MonthTokenTest, CountTextsAndTheirSize) {
    struct row {
        struct_token_data record;
        const char* text;
    };
    // From 100000 on, counts are given in 万: 99999 stays whole and 250000 becomes 25万. For a
    // described prop the order changes too, from name x count to count before name. A status count
    // is divided by 86400, so 604800 gives 7.
    const std::vector<row> rows = {
        {level_of(1, 1, 99999, 2), "99999金币"},   {level_of(1, 1, 100000, 2), "10万金币"},
        {level_of(1, 2, 5, 2), "5元宝"},           {level_of(1, 2, 250000, 2), "25万元宝"},
        {level_of(1, 1002, 3, 2), "奖券x3"},       {level_of(1, 1002, 150000, 2), "15万奖券"},
        {level_of(1, kStatusId, 604800, 2, true), "7天VIP"},
    };
    UIMonthTokenItem* item = UIMonthTokenItem::create();
    ASSERT_NE(item, nullptr);
    item->set_module(UIMonthTokenItem::kFreeRow);
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(UIMonthTokenItem::count_text(r.record), r.text);
        item->set_item_data(r.record);
        EXPECT_EQ(item->get_count_label()->getString(), r.text);
        // Read before the next line overwrites it. The text is then measured at size 21, and a
        // width of 111 or more must have made the item choose 18.
        const float size = item->get_count_label()->getFontSize();
        item->get_count_label()->setFontSize(21);
        const bool wide = item->get_count_label()->getContentSize().width >= 111;
        EXPECT_EQ(size, wide ? 18 : 21);
    }
    // A level without an award shows its level label and the shade only.
    item->set_item_data(level_of(4, 0, 0, 3));
    EXPECT_EQ(item->get_level_label()->getString(), "4级");
    // The same item has just shown awards, so an empty record must hide the frame and the count
    // again, not merely leave them unset.
    EXPECT_FALSE(item->get_icon_frame()->isVisible());
    EXPECT_FALSE(item->get_count_label()->isVisible());
    EXPECT_TRUE(item->get_shade()->isVisible());
}

TEST_F(MonthTokenTest, AHiddenPopupIgnoresAChangeAndReloadsWhenOpened) {
    set_state(3, 0, 30);
    UIMonthToken* popup = open();
    EXPECT_EQ(popup->get_level_label()->getString(), "3");
    set_state(4, 0, 30);
    // The message carries no data; the popup reads the new level from w() when it hears it.
    get_share_game_observer()->post("MSG_WEB_TOKEN_DATA_UPDATA", nullptr);
    engine::testing::advance(0.1);
    EXPECT_EQ(popup->get_level_label()->getString(), "4");
    popup->setVisible(false);
    engine::testing::advance(0.5);
    set_state(5, 0, 30);
    get_share_game_observer()->post("MSG_WEB_TOKEN_DATA_UPDATA", nullptr);
    engine::testing::advance(0.1);
    // The data says 5 by now, but the hidden popup keeps its last text until it is opened.
    EXPECT_EQ(popup->get_level_label()->getString(), "4");
    open();
    EXPECT_EQ(popup->get_level_label()->getString(), "5");
}

// A claim against the bundled web server, for the unlocked sample user.
class MonthTokenClaimTest : public MonthTokenTest {
protected:
    void SetUp() override {
        MonthTokenTest::SetUp();
        std::string error;
        // A failed start ends SetUp here and GoogleTest then skips the test body, though TearDown
        // still runs.
        ASSERT_TRUE(web_.start(error)) << error;
        web_.log_in(10002);
        // The id must be the one logged in above, so that the client asks for the state of the
        // user the server knows.
        w()->check_user(10002);
    }
    // Requests under way are settled before the server stops. The addresses and the user go next,
    // because the base class's TearDown does not clear them.
    void TearDown() override {
        settle();
        web_.stop();
        g()->url_map.clear();
        g()->self_user_data = struct_global_user_data();
        w()->logout();
        MonthTokenTest::TearDown();
    }
};

TEST_F(MonthTokenClaimTest, AClaimTakesTheTrackAndTheReloadedStateEmptiesItsBox) {
    w()->request_monthtoken();
    ASSERT_TRUE(settle());
    // The level comes from the server's sample user and replaces the 0 that SetUp wrote.
    ASSERT_EQ(w()->token_level, 12);
    UIMonthToken* popup = open();
    ASSERT_FALSE(popup->get_token_shade()->isVisible());  // unlocked sample
    ASSERT_FALSE(popup->get_common_cells().empty());
    // Both boxes must hold something before the claim. Otherwise an empty free box afterwards, or
    // a filled token box, would say nothing about which track was claimed.
    ASSERT_FALSE(popup->get_token_cells().empty());
    shown_views::clear();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_common_claim()));
    // Waits for the claim and also for the state asked for after it, which is what empties the
    // box.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    EXPECT_TRUE(popup->get_common_cells().empty());
    EXPECT_TRUE(popup->get_common_empty()->isVisible());
    EXPECT_FALSE(popup->get_token_cells().empty());
    // A second claim of the same track has nothing left.
    UIHinting::clear_shown();
    // Called directly, since a tap on the button with an empty box would toast without asking the
    // server. The 0 stands for the free track.
    popup->request_award(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"暂时没有奖励可以领取(0)"});
}

// Claim replies of the test's own server: the overlay goes with every
// outcome; a refusal toasts its text and the state is asked for again, as
// after a success; a reply that brought no envelope shows nothing and asks
// for nothing.
TEST_F(MonthTokenTest, ClaimRepliesShowTheirOutcome) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    server.serve("/state", R"({"rescode":1,"resmsg":"","resdata":{}})");
    g()->url_map[web_api::kMonthToken] = server.url("/state");
    // The placeholder is filled with the argument of request_award, so request_award(1) must
    // arrive as typeid=1.
    g()->url_map[web_api::kMonthTokenClaim] = server.url("/claim") + "?typeid={TYPEID}";
    struct row {
        const char* what;
        const char* body;
        int status;
        std::vector<std::string> toasts;
        bool state_again;
    };
    // What counts is a reply with a rescode, not the HTTP status: two of the rows that show
    // nothing come with 200. A refusal's toast is its resmsg with the rescode in brackets.
    const row rows[] = {
        {"a refusal", R"({"rescode":3,"resmsg":"赛季已结束"})", 200, {"赛季已结束(3)"}, true},
        {"no JSON", "<html>", 200, {}, false},
        {"a JSON array", "[1]", 200, {}, false},
        {"a failed transfer", "", 500, {}, false},
    };
    UIMonthToken* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.status == 200) {
            server.serve("/claim", r.body);
        } else {
            server.serveStatus("/claim", r.status);
        }
        UIHinting::clear_shown();
        // Counted just before the claim, so that requests of the opening or of earlier rows do not
        // enter the comparison.
        const size_t asked = server.requests("/state").size();
        popup->request_award(1);
        // The overlay must be up as soon as the request is made, before any reply can be handled.
        EXPECT_TRUE(UILoading::Instance()->isVisible());
        ASSERT_TRUE(settle());
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        EXPECT_EQ(testkit::toast_texts(), r.toasts);
        EXPECT_EQ(server.requests("/state").size(), asked + (r.state_again ? 1u : 0u));
        const std::vector<testkit::ReceivedRequest> claims = server.requests("/claim");
        ASSERT_FALSE(claims.empty());
        // The server keeps the claims of earlier rows as well, so the last one is this row's.
        EXPECT_EQ(claims.back().query, "typeid=1");
    }
    // These addresses point at the server local to this test, and the fixture's TearDown leaves
    // url_map as it is.
    g()->url_map.clear();
}

}  // namespace
}  // namespace welfaretest
