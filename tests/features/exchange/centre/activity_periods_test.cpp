// The activity page's row of special-ticket periods: the request (all
// periods of ticket 1061), one row in status order 230 apart, three periods
// filling the view and four widening it to 920, the widgets of each status,
// the poll of about 11 s only while the tab is current, "MSG_UPDATE_DUOBAO"
// at once without the overlay on a page never entered, pooled cells, and the
// taps that open the period popup.
#include <gtest/gtest.h>

#include "centre_fixture.h"
#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/ui/scroll_view.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UITreasure.h"
#include "ui/kit/UILabelEx.h"

namespace exchange_centre_test {
namespace {

using exchange_treasure_test::kNow;
using exchange_treasure_test::period_spec;
using exchange_treasure_test::reply_of;

period_spec period(int id, int status) {
    period_spec p;
    p.id = id;
    p.status = status;
    p.ticket_id = 1061;
    p.per_ticket = 1;
    p.name = "特惠" + std::to_string(id);
    return p;
}

class ActivityPeriods : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        set_url(web_api::kRule, "/rule?prop={PROPID}&type={TYPE}&p3={PARAM3}&p4={PARAM4}&target={TARGET}");
        page_ = UIExchangeActive::create();
        ASSERT_NE(page_, nullptr);
        root_->addChild(page_);
    }
    void enter(const std::vector<period_spec>& periods) {
        http_.serve("/loot", reply_of(periods));
        page_->on_item_enter(0);
        ASSERT_TRUE(testkit::settle());
    }
    UIExchangeActiveItem* cell_of(int id) const {
        for (UIExchangeActiveItem* cell : page_->get_items()) {
            if (cell->get_record().id == id) return cell;
        }
        return nullptr;
    }
    size_t loot_requests() { return http_.hits("/loot"); }

    UIExchangeActive* page_ = nullptr;
};

TEST_F(ActivityPeriods, OneRowInStatusOrderAndItsWidth) {
    struct row_case {
        std::vector<period_spec> periods;
        std::vector<int> order;  // ids from the left
        float width;
    };
    const row_case cases[] = {
        {{}, {}, 700},
        {{period(1, 1), period(2, -2), period(3, -1)}, {3, 1, 2}, 700},
        {{period(1, -2), period(2, 0), period(3, 1), period(4, -1)}, {4, 3, 2, 1}, 920},
        {{period(1, 1), period(2, 2), period(3, 0)}, {1, 3}, 700},  // status 2 has no place
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.periods.size());
        enter(c.periods);
        EXPECT_EQ(http_.requests("/loot").back().query, "id=0&ticket=1061");
        EXPECT_FLOAT_EQ(page_->get_view()->getInnerContainerSize().width, c.width);
        EXPECT_FLOAT_EQ(page_->get_view()->getInnerContainerSize().height, 290);
        size_t visible = 0;
        for (UIExchangeActiveItem* cell : page_->get_items()) visible += cell->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            UIExchangeActiveItem* cell = cell_of(c.order[i]);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(cell->getPosition(), engine::Vec2(115 + 230 * static_cast<float>(i), 140));
        }
    }
    // Cells are pooled, never destroyed: as many as the longest list.
    EXPECT_EQ(page_->get_items().size() + page_->get_pool().size(), 4u);
}

TEST_F(ActivityPeriods, TheWidgetsOfEachStatus) {
    period_spec running = period(1, 1);
    running.my_puts = 2;
    running.end_time = kNow + 2 * 3600 + 61;
    period_spec drawn = period(4, -2);
    drawn.win_userid = 10002;
    enter({running, period(2, 0), period(3, -1), drawn});
    struct status_case {
        int id;
        bool countdown, start, stakes, my_stakes, stake_button, drawing, unstart, shade;
    };
    const status_case cases[] = {
        {1, true, false, true, true, true, false, false, false},
        {2, false, true, false, false, false, false, true, false},
        {3, false, false, false, false, false, true, false, false},
        {4, false, false, false, false, false, false, false, true},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.id);
        UIExchangeActiveItem* cell = cell_of(c.id);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->get_countdown()->isVisible(), c.countdown);
        EXPECT_EQ(cell->get_start_text()->isVisible(), c.start);
        EXPECT_EQ(cell->get_stakes()->isVisible(), c.stakes);
        EXPECT_EQ(cell->get_my_stakes()->isVisible(), c.my_stakes);
        EXPECT_EQ(cell->get_stake_button()->isVisible(), c.stake_button);
        EXPECT_EQ(cell->get_drawing()->isVisible(), c.drawing);
        EXPECT_EQ(cell->get_unstart()->isVisible(), c.unstart);
        EXPECT_EQ(cell->get_drawn_shade()->isVisible(), c.shade);
    }
    UIExchangeActiveItem* cell = cell_of(1);
    EXPECT_EQ(cell->get_stakes_label()->getString(), "已抢40次");
    EXPECT_EQ(cell->get_my_label()->getString(), "我已抢2次");
    EXPECT_EQ(cell->get_stake_cost()->getString(), "1");
    EXPECT_EQ(cell->get_hours()->getString(), "2");
    EXPECT_EQ(cell->get_minutes()->getString(), "1");
    EXPECT_EQ(cell->get_seconds()->getString(), "1");
    // The own stakes lift the stakes picture; the drawn title and prize move.
    EXPECT_EQ(cell->get_stakes()->getPosition().y, -8);
    EXPECT_EQ(cell->get_title()->getColor(), engine::Color3B(255, 255, 255));
    UIExchangeActiveItem* won = cell_of(4);
    EXPECT_EQ(won->get_title()->getColor(), engine::Color3B(117, 63, 41));
    EXPECT_EQ(won->get_prize()->getPosition().y, 40);
    EXPECT_EQ(won->get_winner_name()->getString(), "赢家");
    // A running period whose end passes turns to the drawing picture within a tick.
    g()->set_server_time(static_cast<int32_t>(kNow + 3 * 3600));
    advance(1.1);
    EXPECT_EQ(cell->get_shown_status(), -1);
    EXPECT_TRUE(cell->get_drawing()->isVisible());
    EXPECT_FALSE(cell->get_countdown()->isVisible());
}

TEST_F(ActivityPeriods, PollsOnlyWhileTheTabIsCurrent) {
    // Never entered: no poll, and a stake's message asks at once, without the overlay.
    advance(12.5);
    EXPECT_EQ(loot_requests(), 0u);
    EXPECT_FALSE(page_->is_active());
    get_share_game_observer()->post("MSG_UPDATE_DUOBAO", nullptr);
    advance(0.05);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(loot_requests(), 1u);
    EXPECT_FALSE(page_->get_overlay_flag());
    advance(12.5);
    EXPECT_EQ(loot_requests(), 1u);

    enter({period(1, 1)});
    EXPECT_EQ(loot_requests(), 2u);
    EXPECT_TRUE(page_->is_active());
    // About 11 s after the previous request, the next one.
    advance(10.5);
    EXPECT_EQ(loot_requests(), 2u);
    advance(1.0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(loot_requests(), 3u);
    page_->on_item_leave();
    advance(25);
    EXPECT_EQ(loot_requests(), 3u);
}

TEST_F(ActivityPeriods, TapsOpenThePeriodPopupOnRunningAndDrawnCells) {
    http_.serve("/draws", R"({"rescode":1,"resmsg":"","resdata":{"lists":[]}})");
    enter({period(1, 1), period(2, 0), period(3, -1), period(4, -2)});
    struct tap_case {
        int id;
        bool opens;
    };
    for (const tap_case& c : {tap_case{2, false}, tap_case{3, false}, tap_case{1, true}}) {
        SCOPED_TRACE(c.id);
        UIExchangeActiveItem* cell = cell_of(c.id);
        ASSERT_NE(cell, nullptr);
        cell->on_btn_treasure(cell, engine::ui::Widget::TouchEventType::ENDED);
        advance(0.3);
        UITreasure* popup = UITreasure::Instance();
        const bool open = popup != nullptr && popup->isVisible() && popup->get_period().id == c.id;
        EXPECT_EQ(open, c.opens);
    }
}

}  // namespace
}  // namespace exchange_centre_test
