// The catalogue page: categories in the order of their show types, the
// button row, panel heights, cell costs and order, the highlight choice, the
// following of a scroll and the lazy filling of panels.
#include <gtest/gtest.h>

#include "centre_fixture.h"
#include "engine/audio_engine.h"
#include "features/exchange/UIExchangeProp.h"
#include "features/exchange/UIPropExchange.h"

namespace exchange_centre_test {
namespace {

class CatalogueTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        page_ = UIExchangeProp::create();
        ASSERT_NE(page_, nullptr);
        root_->addChild(page_);
    }
    // count prizes of each listed show type, in that order.
    void catalogue(const std::vector<std::pair<int, int>>& types) {
        web()->exchange_list.clear();
        int id = 1;
        for (const auto& t : types) {
            for (int i = 0; i < t.second; ++i) web()->exchange_list.push_back(prize(id++, t.first));
        }
    }
    std::vector<int> button_types() const {
        std::vector<int> out;
        for (UIExchangePropBtn* b : page_->get_btns()) out.push_back(b->get_btn_type());
        return out;
    }
    UIExchangeProp* page_ = nullptr;
};

TEST_F(CatalogueTest, CategoriesButtonsAndPanelHeights) {
    struct row {
        std::vector<std::pair<int, int>> types;
        std::vector<int> order;
        float first_x;
        float step;
        std::vector<float> heights;
        float view;
    };
    const std::vector<row> rows = {
        {{}, {}, 0, 0, {}, 394},
        {{{2, 6}}, {2}, 90, 0, {530}, 439},
        {{{3, 4}, {1, 7}}, {3, 1}, -179, 358, {530, 830}, 394},
        {{{1, 1}, {2, 6}, {3, 1}, {4, 7}}, {1, 2, 3, 4}, -270, 179, {270, 570, 310, 830}, 394},
        {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, {1, 2, 3, 4, 5}, 90, 178, {270, 310, 310, 310, 310}, 394},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.order.size());
        catalogue(r.types);
        page_->reload_data();
        EXPECT_EQ(button_types(), r.order);
        EXPECT_EQ(page_->get_type_back()->isVisible(), r.order.size() != 1);
        EXPECT_EQ(page_->get_view()->getSize().height, r.view);
        float total = 0;
        for (size_t i = 0; i < r.order.size(); ++i) {
            UIExchangePropPanel* panel = page_->get_panels()[i];
            EXPECT_EQ(panel->getSize().height, r.heights[i]);
            EXPECT_EQ(panel->get_line()->isVisible(), i != 0);
            // From the type background's centre, where it places its buttons.
            EXPECT_EQ(page_->get_btns()[i]->getPosition(),
                      engine::Vec2(r.first_x + r.step * static_cast<float>(i), -4));
            total += r.heights[i];
        }
        const float inner = page_->get_view()->getInnerContainerSize().height;
        EXPECT_EQ(inner, total < r.view ? r.view : total);
    }
    // Pools: five buttons and panels made once, kept hidden.
    catalogue({{2, 1}});
    page_->reload_data();
    EXPECT_EQ(page_->get_btns().size() + page_->get_spare_btns().size(), 5u);
    EXPECT_EQ(page_->get_panels().size() + page_->get_spare_panels().size(), 5u);
    EXPECT_EQ(page_->get_panels()[0]->get_title()->getString(), "手机话费");
}

TEST_F(CatalogueTest, CellsShowTheirCostAndAffordableOnesComeFirst) {
    own(2, 50);
    own(1002, 100);
    own(5000, 2);
    web()->exchange_list = {prize(1, 1, {{1002, 10}}), prize(2, 1, {{2, 50}, {1002, 10}}),
                            prize(3, 1, {{1002, 10}, {5000, 3}})};
    page_->reload_data();
    UIExchangePropPanel* panel = page_->get_panels()[0];
    ASSERT_EQ(panel->get_items().size(), 3u);
    const auto item_of = [&](int id) -> UIExchangePropItem* {
        for (UIExchangePropItem* item : panel->get_items()) {
            if (item->getData().id == id) return item;
        }
        return nullptr;
    };
    UIExchangePropItem* tickets = item_of(1);
    UIExchangePropItem* gold = item_of(2);
    UIExchangePropItem* other = item_of(3);
    ASSERT_TRUE(tickets && gold && other);
    EXPECT_FALSE(tickets->is_award());
    EXPECT_EQ(tickets->get_cost()->getString(), "10");
    EXPECT_EQ(tickets->get_cost_icon()->getScale(), 0.8f);
    EXPECT_NE(tickets->get_cost()->getFntFile().find("font2.fnt"), std::string::npos);
    EXPECT_TRUE(gold->is_award());
    EXPECT_EQ(gold->get_cost()->getString(), "50");
    EXPECT_EQ(gold->get_icon_file(), g()->get_prop_filename_by_id(2));
    EXPECT_NE(gold->get_strip_file().find("btn_award.png"), std::string::npos);
    EXPECT_FALSE(other->is_award());
    EXPECT_EQ(other->get_cost()->getString(), "3");
    EXPECT_EQ(other->get_icon_file(), g()->get_prop_filename_by_id(5000));
    EXPECT_EQ(other->get_cost_icon()->getScale(), 0.35f);
    // The affordable prize takes the first place of the grid (a single panel: no title margin).
    EXPECT_EQ(gold->getPosition(), engine::Vec2(359 - 236, 270 - 130));
    EXPECT_EQ(tickets->getPosition(), engine::Vec2(359, 140));
    EXPECT_EQ(other->getPosition(), engine::Vec2(359 + 236, 140));
    EXPECT_TRUE(page_->get_btns()[0]->get_tips_shown());
    // A tap opens the redemption popup with the cell's own record: nothing
    // is fetched by id.
    ASSERT_TRUE(engine::testing::tapWidget(gold));
    engine::testing::advance(0.3);
    UIPropExchange* popup = UIPropExchange::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->get_prize().id, 2);
    EXPECT_EQ(popup->get_requested_id(), 0);
}

TEST_F(CatalogueTest, TheHighlightChoiceAndTheSilentReload) {
    own(2, 100);
    web()->exchange_list = {prize(1, 1, {{5000, 1}}), prize(2, 3, {{2, 1}}), prize(3, 2, {{5000, 1}})};
    struct row {
        int argument;
        int chosen;
    };
    for (const row& r : {row{2, 2}, row{0, 3}, row{7, 3}}) {
        SCOPED_TRACE(r.argument);
        page_->on_item_enter(r.argument);
        ASSERT_NE(page_->get_current(), nullptr);
        EXPECT_EQ(page_->get_current()->get_btn_type(), r.chosen);
        EXPECT_EQ(page_->get_selected_type(), r.chosen);
        page_->on_item_leave();
    }
    own(2, 0);  // no red dot: the first category
    page_->on_item_enter(0);
    EXPECT_EQ(page_->get_current()->get_btn_type(), 1);
    // A reload keeps the category, without the click sound.
    page_->on_btn_option(page_->get_btns()[2], engine::ui::Widget::TouchEventType::ENDED);
    engine::AudioEngine::getInstance()->clearCalls();
    page_->reload_data();
    EXPECT_EQ(page_->get_current()->get_btn_type(), 2);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->calls().empty());
    EXPECT_GE(web()->exchange_requests(), 1);
}

TEST_F(CatalogueTest, AHandScrollMovesTheHighlightAndFillsOnePanel) {
    catalogue({{1, 7}, {2, 7}, {3, 7}, {4, 7}});
    page_->reload_data();
    const auto& btns = page_->get_btns();
    ASSERT_EQ(btns.size(), 4u);
    EXPECT_EQ(btns[0]->get_min(), 0);
    EXPECT_EQ(btns[1]->get_min(), 790);
    EXPECT_TRUE(btns[0]->get_bind_panel()->is_filled());
    EXPECT_FALSE(btns[1]->get_bind_panel()->is_filled());
    engine::ui::ScrollView* view = page_->get_view();
    const float inner = view->getInnerContainerSize().height;
    const float h = view->getSize().height;
    // Content top at T: the inner position is T - (inner - h).
    const auto scroll_to = [&](float top) {
        view->setInnerContainerPosition(engine::Vec2(0, top - (inner - h)));
        page_->on_btn_drag_event(view, engine::ui::ScrollView::EventType::SCROLLING);
    };
    scroll_to(600);  // M = 750 still in the first
    EXPECT_EQ(page_->get_current(), btns[0]);
    EXPECT_TRUE(btns[1]->get_bind_panel()->is_filled());  // B + h reaches the second
    EXPECT_FALSE(btns[2]->get_bind_panel()->is_filled());
    scroll_to(700);  // M = 850: the second
    EXPECT_EQ(page_->get_current(), btns[1]);
    EXPECT_EQ(page_->get_selected_type(), 2);
    scroll_to(2400);  // the fourth; only one panel per event
    EXPECT_EQ(page_->get_current(), btns[3]);
    const int filled = btns[2]->get_bind_panel()->is_filled() + btns[3]->get_bind_panel()->is_filled();
    EXPECT_EQ(filled, 1);
    // A tap on a button jumps to its panel's top without clamping.
    page_->on_btn_option(btns[3], engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(view->getInnerContainerPosition().y, static_cast<float>(btns[3]->get_min()) - (inner - h));
    EXPECT_TRUE(btns[3]->get_bind_panel()->is_filled());
}

}  // namespace
}  // namespace exchange_centre_test
