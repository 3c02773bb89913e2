// The lottery-ticket page: the entries the feature words offer and where
// they stand, the banner by mode, the ticket count, and the exchange
// instead of the page when there is no way of earning tickets.
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/class_tools.h"
#include "features/activity/UILottery.h"
#include "ui/kit/UIButtonEx.h"

namespace rewards_test {
namespace {

// Opens the lottery-ticket page under chosen server words and compares its widgets, sounds and
// posted commands with tables of expected rows. Apart from the scene check, the tests go through
// open(), which drops the current page, sets the words and clears the records of shown views and
// posted commands, so that these can be compared with exact lists. The words have to be set before
// ShowLottery, because the page takes its entries from them when it is made. SCOPED_TRACE names
// the row that failed.
class LotteryTest : public RewardsTest {
protected:
    // The page made anew under these feature words (the entries are built
    // once per page).
    UILottery* open(uint32_t module, uint32_t module2, int mode = 0) {
        // ShowLottery reuses a page that still exists, as the end of the banner test shows;
        // without the removal a row would see the entries built for the row before it.
        if (UILottery* old = UILottery::current()) old->removeFromParent();
        g()->set_server_words(0, module, module2, 0);
        shown_views::clear();
        posted().clear();
        UILottery::ShowLottery(mode);
        // The frames run before the bus is drained, so that a command queued by the opening
        // itself, such as open:14, is already in posted() when the caller looks.
        engine::testing::advance(0.5);
        drain_bus();
        return UILottery::current();
    }
};

TEST_F(LotteryTest, EntriesFollowTheFeatureWords) {
    struct row {
        const char* what;
        uint32_t module, module2;
        std::vector<int> ids;
        float inner_height;
        std::vector<float> y;
    };
    // Bit 0x1000 of the first word brings entry 3; 0x10000 of the first with 0x100 of the second
    // brings entries 1 and 2. An entry takes 110 and stands 55 below the top of its slot: three
    // need 3 * 110 = 330, the first at 330 - 55 = 275, the next at 165 and 55. One or two entries
    // get a height of 290, so the first stands at 235.
    const row rows[] = {
        {"the luck wheel alone", 0x1000, 0, {3}, 290, {235}},
        {"all three", 0x10000 | 0x1000, 0x100, {1, 2, 3}, 330, {275, 165, 55}},
        {"tasks and the month token", 0x10000, 0x100, {1, 2}, 290, {235, 125}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UILottery* page = open(r.module, r.module2);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UILottery shown"});
        EXPECT_TRUE(posted().empty());
        // Fatal, because the loop below indexes the page's items by the expected count.
        ASSERT_EQ(page->get_items().size(), r.ids.size());
        EXPECT_FLOAT_EQ(page->get_list()->getInnerContainerSize().height, r.inner_height);
        EXPECT_FLOAT_EQ(page->get_list()->getInnerContainerSize().width, UILottery::kListWidth);
        for (size_t k = 0; k < r.ids.size(); ++k) {
            SCOPED_TRACE(k);
            UILotteryItem* item = page->get_items()[k];
            EXPECT_EQ(item->get_data().id, r.ids[k]);
            EXPECT_FLOAT_EQ(item->getPositionY(), r.y[k]);
            EXPECT_FLOAT_EQ(item->getPositionX(), 410);
            // Only a part of the path is looked for, so the folder in front of it does not matter.
            EXPECT_NE(item->get_icon()->getTextureFile().find("common/lottery/img_icon_" + std::to_string(r.ids[k]) +
                                                              ".png"),
                      std::string::npos);
        }
    }
}

// The words are those that give all three entries, which the fixed loop over three items relies
// on.
TEST_F(LotteryTest, EntryTextsAndCommands) {
    UILottery* page = open(0x10000 | 0x1000, 0x100);
    ASSERT_NE(page, nullptr);
    struct row {
        const char* title;
        const char* text;
        const char* action;
    };
    const row rows[] = {
        {"做任务得奖券", "完成指定任务可领取超多奖券", "open:5"},
        {"每月限时送奖券", "完成每月任务领超值金币和奖券", "open:20"},
        {"每日签到送奖券", "日签到抽奖赢奖券、金币、月卡等豪华大奖", "open:22"},
    };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].action);
        UILotteryItem* item = page->get_items()[k];
        EXPECT_EQ(item->get_title()->getText(), rows[k].title);
        EXPECT_EQ(item->get_text()->getText(), rows[k].text);
        // Both records are emptied for each entry, so that the one-element lists below prove one
        // command and one click sound per press.
        posted().clear();
        engine::AudioEngine::getInstance()->reset();
        item->on_btn_ok(item->get_ok(), engine::ui::Widget::TouchEventType::ENDED);
        EXPECT_TRUE(posted().empty());  // queued
        drain_bus();
        EXPECT_EQ(posted(), std::vector<std::string>{rows[k].action});
        EXPECT_EQ(testkit::played_effects(), std::vector<std::string>{"click.mp3"});
    }
}

TEST_F(LotteryTest, WithoutAWayOfEarningTheExchangeOpensInstead) {
    struct row {
        const char* what;
        uint32_t module;
        std::vector<std::string> posted;
    };
    // In the first word 0x100 stands for the exchange, while in the second word the same bit helps
    // to bring entries.
    const row rows[] = {
        {"only the exchange", 0x100, {"open:14"}},
        {"nothing", 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UILottery* page = open(r.module, 0);
        // The page object is made even here; it just stays invisible and is not recorded as shown.
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isVisible());
        EXPECT_TRUE(shown_views::shown().empty());
        EXPECT_EQ(posted(), r.posted);
    }
}

TEST_F(LotteryTest, TheBannerLeadsToTheExchangeInModeZeroOnly) {
    struct row {
        int mode;
        const char* hint;
        std::vector<std::string> posted;
    };
    const row rows[] = {
        {0, "common/lottery/img_hint1.png", {"open:14"}},
        {1, "common/lottery/img_hint2.png", {}},
        {2, "common/lottery/img_hint2.png", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        // The words lack the exchange bit 0x100, yet in mode 0 the tap still posts open:14.
        UILottery* page = open(0x1000, 0, r.mode);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_mode(), r.mode);
        EXPECT_NE(page->get_hint()->getTextureFile().find(r.hint), std::string::npos);
        engine::AudioEngine::getInstance()->reset();
        ASSERT_TRUE(engine::testing::tapWidget(page->get_banner()));
        drain_bus();
        EXPECT_EQ(posted(), r.posted);
        // The click sound is expected exactly when a command is posted: a tap in modes 1 and 2 is
        // silent.
        EXPECT_EQ(testkit::played_effects().empty(), r.posted.empty());
    }
    // The same page takes the mode of each opening.
    UILottery* page = UILottery::current();
    // The page left by the last row is in mode 2; a second opening without removal has to keep the
    // object and turn its mode to 0.
    UILottery::ShowLottery(0);
    EXPECT_EQ(UILottery::current(), page);
    EXPECT_EQ(page->get_mode(), 0);
}

TEST_F(LotteryTest, TheTicketCountFollowsTheOwnData) {
    hold(UILottery::kTicketPropId, 99999, 0, 0);
    UILottery* page = open(0x1000, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_count()->getText(), "99999");
    hold(UILottery::kTicketPropId, 100000, 0, 0);
    // send delivers within the call, so the label can be read on the next line without draining
    // the bus.
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    EXPECT_EQ(page->get_count()->getText(), class_tools::format_gold_string(100000));
    // Guards the check above: if the formatter returned plain digits, that check would not show
    // that 100000 is shortened while 99999 is not.
    EXPECT_NE(page->get_count()->getText(), "100000");
    // Hidden, the page still follows.
    page->setVisible(false);
    engine::testing::advance(0.5);
    hold(UILottery::kTicketPropId, 7, 0, 0);
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    EXPECT_EQ(page->get_count()->getText(), "7");
}

// Outside the lobby no page object comes into being at all, unlike the exchange case, where one
// exists but stays hidden.
TEST_F(LotteryTest, OnlyTheLobbyShowsThePage) {
    g()->set_curr_scene(4);
    UILottery::ShowLottery(0);
    engine::testing::advance(0.5);
    EXPECT_EQ(UILottery::current(), nullptr);
    EXPECT_TRUE(shown_views::shown().empty());
}

}  // namespace
}  // namespace rewards_test
