// The period list as a tab page of a test tabbed popup: the grid of three
// columns in status order, unknown statuses hidden, the reload rhythm (11
// ticks, never while a reply is held), a shorter list, a period ending while
// shown, "MSG_UPDATE_DUOBAO", no polling before the tab is entered, the
// armature file counted per cell, and which taps open the period popup.
#include "engine/armature.h"
#include "engine/http_client.h"
#include "engine/ui/scroll_view.h"
#include "features/exchange/UIExchangeLoot.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureProp.h"
#include "kit/polling.h"
#include "treasure_fixture.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace exchange_treasure_test {
namespace {

constexpr int kListTab = 3;
// A bound of real time for a reply on the loopback.
constexpr int kReplyWaitMs = 5000;
// Frames of the virtual clock in one tick of the page, and one more.
constexpr int kFramesPerTick = 61;

class PeriodList : public TreasureTest {
protected:
    void SetUp() override {
        TreasureTest::SetUp();
        host_ = engine::createAutoreleased<UIControl>();
        ASSERT_NE(host_, nullptr);
        page_ = UIExchangeLoot::create();
        ASSERT_NE(page_, nullptr);
        host_->InsertItem(kListTab, popup_kit::common_file("common/exchange/btn_lucklottery_1.png"),
                          popup_kit::common_file("common/exchange/btn_lucklottery_2.png"), page_);
        root_->addChild(host_);
        host_->setVisible(true);
        advance(0.3);
    }
    // Makes the list the current tab, with the server answering periods.
    void enter(const std::vector<period_spec>& periods) {
        http_.serve("/loot", reply_of(periods));
        host_->SwitchItem(kListTab, 0);
        ASSERT_TRUE(testkit::settle());
    }
    static period_spec period(int id, int status) {
        period_spec p;
        p.id = id;
        p.status = status;
        p.name = "奖品" + std::to_string(id);
        return p;
    }
    std::vector<UIExchangeLootItem*> shown() const {
        std::vector<UIExchangeLootItem*> out;
        for (UIExchangeLootItem* cell : page_->get_items()) {
            if (cell->isVisible()) out.push_back(cell);
        }
        return out;
    }
    int visible_children() const {
        int n = 0;
        for (engine::Node* child : page_->get_view()->getInnerContainer()->getChildren()) {
            if (child->isVisible()) ++n;
        }
        return n;
    }
    UIControl* host_ = nullptr;
    UIExchangeLoot* page_ = nullptr;
};

TEST_F(PeriodList, SevenPeriodsInThreeRowsByStatus) {
    // Reply order: drawn, running, not started, ended, running, unknown, ended, drawn.
    enter({period(1, -2), period(2, 1), period(3, 0), period(4, -1), period(5, 1), period(6, 2), period(7, -1),
           period(8, -2)});
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kListShown);
    EXPECT_FALSE(page_->get_overlay_flag());
    EXPECT_FLOAT_EQ(page_->get_view()->getInnerContainerSize().height, 1020);
    ASSERT_EQ(page_->get_items().size(), 8u);
    struct place {
        int id;
        float x, y;
    };
    const place places[] = {{4, 116, 850}, {7, 350, 850}, {2, 584, 850}, {5, 116, 510},
                            {3, 350, 510}, {1, 584, 510}, {8, 116, 170}};
    for (const place& p : places) {
        SCOPED_TRACE(p.id);
        UIExchangeLootItem* cell = nullptr;
        for (UIExchangeLootItem* c : page_->get_items()) {
            if (c->get_record().id == p.id) cell = c;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->isVisible());
        EXPECT_FLOAT_EQ(cell->getPosition().x, p.x);
        EXPECT_FLOAT_EQ(cell->getPosition().y, p.y);
        EXPECT_EQ(cell->get_title()->getString(), "奖品" + std::to_string(p.id));
    }
    EXPECT_EQ(shown().size(), 7u);  // status 2 has no place
    EXPECT_EQ(visible_children(), 7);
    save_shot("treasure_period_list");
}

TEST_F(PeriodList, WidgetsOfEachStatus) {
    period_spec running = period(1, 1);
    running.my_puts = 3;
    running.order_times = 1;
    running.end_time = kNow + 100 * 3600 + 61;
    period_spec coming = period(2, 0);
    coming.start_time = 1804348800 + 9 * 3600 + 5 * 60;  // 2027-03-07 09:05 in UTC+8
    period_spec drawn = period(3, -2);
    drawn.win_userid = 10002;
    enter({running, coming, period(4, -1), drawn});
    struct status_case {
        int id;
        bool countdown, start, order_mark, stakes, my_stakes, stake_button, drawing, unstart, shade;
    };
    const status_case cases[] = {
        {1, true, false, true, true, true, true, false, false, false},
        {2, false, true, false, false, false, false, false, true, false},
        {4, false, false, false, false, false, false, true, false, false},
        {3, false, false, false, false, false, false, false, false, true},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.id);
        UIExchangeLootItem* cell = nullptr;
        for (UIExchangeLootItem* x : page_->get_items()) {
            if (x->get_record().id == c.id) cell = x;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->get_countdown()->isVisible(), c.countdown);
        EXPECT_EQ(cell->get_start_text()->isVisible(), c.start);
        EXPECT_EQ(cell->get_order_mark()->isVisible(), c.order_mark);
        EXPECT_EQ(cell->get_stakes()->isVisible(), c.stakes);
        EXPECT_EQ(cell->get_my_stakes()->isVisible(), c.my_stakes);
        EXPECT_EQ(cell->get_stake_button()->isVisible(), c.stake_button);
        EXPECT_EQ(cell->get_drawing()->isVisible(), c.drawing);
        EXPECT_EQ(cell->get_unstart()->isVisible(), c.unstart);
        EXPECT_EQ(cell->get_unstart_corner()->isVisible(), c.unstart);
        EXPECT_EQ(cell->get_drawn_shade()->isVisible(), c.shade);
        EXPECT_EQ(cell->get_armature()->isVisible(), c.shade);
    }
    UIExchangeLootItem* first = page_->get_items()[0];
    // 100:01:01 left at the reply, less the time the fetch took on the
    // virtual clock: the countdown shows what is left now, at most its
    // one-second tick behind.
    const int64_t shown = std::stoll(first->get_hours()->getString()) * 3600 +
                          std::stoll(first->get_minutes()->getString()) * 60 +
                          std::stoll(first->get_seconds()->getString());
    const int64_t left = first->get_record().end_time - get_share_global_data()->get_server_time();
    EXPECT_GE(shown, left);
    EXPECT_LE(shown, left + 1);
    EXPECT_LE(shown, 100 * 3600 + 61);
    EXPECT_EQ(first->get_my_label()->getString(), "我已抢3次");
    EXPECT_EQ(first->get_stake_cost()->getString(), "2");
    EXPECT_EQ(first->get_stakes_text(),
              "<color value=0xff9d4c36>已抢<color value=0xfffd7201>40<color value=0xff9d4c36>次");
    EXPECT_EQ(page_->get_items()[1]->get_start_text()->getString(), "3月7日 09:05开启");
    EXPECT_EQ(page_->get_items()[3]->get_winner_name()->getString(), "赢家");
}

TEST_F(PeriodList, ReloadsAfterElevenTicksButNeverWhileWaiting) {
    // Replies are taken without running frames, so that the virtual clock,
    // and with it the tick, moves only by the steps below.
    const auto replies = [] {
        return testkit::queued_work_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, kReplyWaitMs);
    };
    http_.serve("/loot", reply_of({period(1, 1)}));
    host_->SwitchItem(kListTab, 0);
    ASSERT_TRUE(replies());
    ASSERT_EQ(http_.hits("/loot"), 1u);
    EXPECT_EQ(http_.requests("/loot").front().query, "id=0&ticket={TICKETID}");
    advance(10.0);
    ASSERT_TRUE(replies());
    EXPECT_EQ(http_.hits("/loot"), 1u);
    serve_held("/loot", reply_of({period(1, 1)}));
    advance(1.1);
    ASSERT_TRUE(http_.waitForHits("/loot", 2));
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kWaiting);
    advance(15.0);  // held: no further request
    EXPECT_EQ(http_.hits("/loot"), 2u);
    open_gate();
    ASSERT_TRUE(replies());
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kListShown);
    // The ticks of the wait counted: the first tick after the reply asks
    // again.
    for (int frame = 0; frame < kFramesPerTick && page_->get_request_state() != UIExchangeLoot::kWaiting; ++frame) {
        engine::testing::advanceFrames(1);
    }
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kWaiting);
    ASSERT_TRUE(http_.waitForHits("/loot", 3));
    ASSERT_TRUE(replies());
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kListShown);
    EXPECT_EQ(http_.hits("/loot"), 3u);
    // Then the next one 11 ticks after that request.
    advance(10.5);
    ASSERT_TRUE(replies());
    EXPECT_EQ(http_.hits("/loot"), 3u);
    advance(1.0);
    ASSERT_TRUE(http_.waitForHits("/loot", 4));
    ASSERT_TRUE(replies());
    EXPECT_EQ(http_.hits("/loot"), 4u);
}

TEST_F(PeriodList, AShorterListLeavesNoStaleCell) {
    enter({period(1, 1), period(2, 1), period(3, 0), period(4, -2)});
    EXPECT_EQ(visible_children(), 4);
    http_.serve("/loot", reply_of({period(9, -1)}));
    get_share_game_observer()->post("MSG_UPDATE_DUOBAO", nullptr);
    advance(0.1);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), 2u);  // the bus message asks at once
    ASSERT_EQ(page_->get_items().size(), 1u);
    EXPECT_EQ(page_->get_pool().size(), 3u);
    EXPECT_EQ(visible_children(), 1);
    EXPECT_EQ(page_->get_items()[0]->get_record().id, 9);
    EXPECT_FLOAT_EQ(page_->get_view()->getInnerContainerSize().height, 430);
    // An empty list hides every cell; cells are kept, never destroyed.
    http_.serve("/loot", reply_of({}));
    page_->request_exchange_loot();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(visible_children(), 0);
    EXPECT_EQ(page_->get_pool().size(), 4u);
    EXPECT_EQ(page_->get_view()->getInnerContainer()->getChildren().size(), 4u);
}

TEST_F(PeriodList, APeriodEndingWhileShownTurnsToDrawing) {
    period_spec soon = period(1, 1);
    soon.end_time = kNow + 2;
    enter({soon});
    UIExchangeLootItem* cell = page_->get_items().at(0);
    EXPECT_EQ(cell->get_shown_status(), 1);
    ASSERT_TRUE(testkit::frames_until([&] { return g()->get_server_time() > soon.end_time; }));
    advance(1.05);
    EXPECT_EQ(cell->get_shown_status(), -1);
    EXPECT_EQ(cell->get_record().status, 1);
    EXPECT_TRUE(cell->get_drawing()->isVisible());
    EXPECT_FALSE(cell->get_countdown()->isVisible());
    ASSERT_TRUE(tap(cell));  // a tap on an ended period opens nothing
    advance(0.3);
    UITreasure* popup = UITreasure::Instance();
    ASSERT_NE(popup, nullptr);  // Instance() builds it hidden
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PeriodList, TapsOpenThePopupOnRunningAndDrawnPeriods) {
    own(1002, 100);
    enter({period(1, 1), period(2, 0), period(3, -2)});
    struct tap_case {
        int id;
        bool opens;
    };
    const tap_case cases[] = {{2, false}, {1, true}, {3, true}};
    for (const tap_case& c : cases) {
        SCOPED_TRACE(c.id);
        UIExchangeLootItem* cell = nullptr;
        for (UIExchangeLootItem* x : page_->get_items()) {
            if (x->get_record().id == c.id) cell = x;
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(tap(cell));
        ASSERT_TRUE(testkit::settle());
        advance(0.3);
        UITreasure* popup = UITreasure::Instance();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(popup->get_period().id, c.id);
            popup->setVisible(false);
            advance(0.3);
        }
    }
    // The running cell's stake button opens it as well.
    UIExchangeLootItem* running = page_->get_items()[0];
    ASSERT_TRUE(tap(running->get_stake_button()));
    advance(0.3);
    EXPECT_TRUE(UITreasure::Instance()->isVisible());
}

TEST_F(PeriodList, NoPollingOrOverlayBeforeTheTabIsEntered) {
    http_.serve("/loot", reply_of({period(1, 1)}));
    EXPECT_FALSE(page_->is_active());
    advance(15.0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), 0u);
    EXPECT_EQ(page_->get_request_state(), UIExchangeLoot::kNothingAsked);
    // A stake elsewhere still reloads the list at once.
    get_share_game_observer()->post("MSG_UPDATE_DUOBAO", nullptr);
    advance(0.1);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), 1u);
    // Entered, then left: the polling stops again.
    host_->SwitchItem(kListTab, 0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(page_->is_active());
    page_->on_item_leave();
    advance(15.0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), 2u);
}

TEST_F(PeriodList, EachCellCountsTheWinnerArmatureFile) {
    const std::string file = popup_kit::common_file(UIExchangeLootItem::kArmatureFile);
    auto* store = engine::ArmatureDataManager::getInstance();
    const int before = store->getFileUseCount(file);
    enter({period(1, -2), period(2, -2), period(3, 1)});
    EXPECT_EQ(store->getFileUseCount(file) - before, 3 + (before == 0 ? 1 : 0));
    EXPECT_NE(store->getArmatureData(UIExchangeLootItem::kArmatureName), nullptr);
    EXPECT_NE(page_->get_items()[0]->get_armature()->get_armature(), nullptr);
}

}  // namespace
}  // namespace exchange_treasure_test
