// Scroll views, list views, page views and table views driven by touches
// and virtual time.

#include <map>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/table_view.h"
#include "widgets_fixture.h"

namespace widgets_test {
namespace {

using engine::ui::Layout;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::ScrollView;
using ScrollEvent = engine::ui::ScrollView::EventType;

// Builds a scroll view of known size and counts its events by type. Asking the map for a type that
// never came yields 0, so tests can also check that an event is absent.
class ScrollTest : public WidgetsTest {
protected:
    // A vertical 200 x 300 view at (100, 100) over 200 x 1000 of content.
    ScrollView* makeView(bool bounce) {
        ScrollView* view = ScrollView::create();
        view->setSize(Size(200, 300));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(200, 1000));
        view->setBounceEnabled(bounce);
        view->addEventListener([this](engine::Ref*, ScrollEvent e) { ++events[e]; });
        group_->addWidget(view);
        return view;
    }
    // With 1000 of content in a view of 300 this runs from 300 - 1000 = -700, where the top shows,
    // to 0, where the bottom shows.
    float innerY(ScrollView* view) { return view->getInnerContainer()->getPositionY(); }
    std::map<ScrollEvent, int> events;
};

TEST_F(ScrollTest, DragMovesTheInnerContainerWithinItsEnds) {
    ScrollView* view = makeView(false);
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);  // the top shows first

    engine::testing::drag(Vec2(200, 150), Vec2(200, 350), 4);  // finger up: content up
    EXPECT_FLOAT_EQ(innerY(view), -500.0f);
    // Each of the four drag steps moves the content by 50 and reports once.
    EXPECT_EQ(events[ScrollEvent::SCROLLING], 4);
    EXPECT_EQ(events[ScrollEvent::SCROLL_TO_BOTTOM], 0);

    // Each drag is worth 280: from -500 to -220, and then to 60, which is cut back to 0.
    engine::testing::drag(Vec2(200, 110), Vec2(200, 390), 2);
    engine::testing::drag(Vec2(200, 110), Vec2(200, 390), 2);
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);  // stopped at the bottom end
    EXPECT_GT(events[ScrollEvent::SCROLL_TO_BOTTOM], 0);

    // Three drags are needed for the way back: -280, -560, and then -840, which is cut back to
    // -700.
    engine::testing::drag(Vec2(200, 390), Vec2(200, 110), 1);
    engine::testing::drag(Vec2(200, 390), Vec2(200, 110), 1);
    engine::testing::drag(Vec2(200, 390), Vec2(200, 110), 1);
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);
    EXPECT_GT(events[ScrollEvent::SCROLL_TO_TOP], 0);
    EXPECT_EQ(events[ScrollEvent::BOUNCE_TOP], 0);

    // A drag outside the view does nothing.
    engine::testing::drag(Vec2(500, 150), Vec2(500, 350), 4);
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);
}

TEST_F(ScrollTest, BounceLetsThePullPassTheEndAndSpringsBack) {
    ScrollView* view = makeView(true);
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(200, 300);
    touches->touchMoved(200, 200);  // pulls the top down past its end
    // The move starts within the range, so it counts in full: -700 - 100 = -800.
    EXPECT_FLOAT_EQ(innerY(view), -800.0f);
    touches->touchMoved(200, 100);  // damped past the end
    // Now the content is already past its end and the finger's 100 counts half: -800 - 50 = -850.
    EXPECT_FLOAT_EQ(innerY(view), -850.0f);
    touches->touchEnded(200, 100);
    EXPECT_EQ(events[ScrollEvent::BOUNCE_TOP], 1);
    // The small extra time lets the spring-back finish whatever the frame it ends on.
    engine::testing::advance(ScrollView::kBounceBackTime + 0.05);
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollTest, JumpsAndTimedScrolls) {
    ScrollView* view = makeView(false);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(innerY(view), -350.0f);
    view->jumpToTop();
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);

    // Drops what the jumps reported, so that the counts below belong to the timed scroll alone.
    events.clear();
    view->scrollToBottom(1.0f, false);
    engine::testing::advance(0.5);
    // Half the time covers half of the 700 at even speed. The tolerance of 15 is about 0.02
    // seconds of movement.
    EXPECT_NEAR(innerY(view), -350.0f, 15.0f);
    EXPECT_EQ(events[ScrollEvent::SCROLL_TO_BOTTOM], 0);
    engine::testing::advance(0.6);
    EXPECT_FLOAT_EQ(innerY(view), 0.0f);
    EXPECT_EQ(events[ScrollEvent::SCROLL_TO_BOTTOM], 1);
    EXPECT_GE(events[ScrollEvent::SCROLLING], 55);  // one per frame

    // A larger content keeps the distance of its top from the view's top.
    view->jumpToTop();
    view->setInnerContainerSize(Size(200, 1200));
    // The view is still 300 high, so the top now shows at 300 - 1200 = -900.
    EXPECT_FLOAT_EQ(innerY(view), -900.0f);
    view->setInnerContainerSize(Size(100, 100));  // never smaller than the view
    // Each side is raised separately to the view's own, 100 to 200 across and 100 to 300 in
    // height.
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
}

TEST_F(ScrollTest, DragThatStartsOnAButtonScrollsAndCancelsThePress) {
    ScrollView* view = makeView(false);
    engine::ui::Button* button = engine::ui::Button::create(solidPng("b.png", 100, 50, 0, 0, 200));
    button->setPosition(Vec2(100, 900));  // near the top of the content
    view->addChild(button);
    // Children added to the view land in its inner container, so their positions are in content
    // coordinates and they move along when it scrolls.
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    Recorder heard;
    heard.listen(button);
    // Taken before anything scrolls, because the button's place on the screen changes with the
    // content.
    Vec2 at = engine::testing::widgetCenter(button);

    engine::testing::tapWidget(button);
    EXPECT_TRUE(heard.clicked());
    EXPECT_FLOAT_EQ(innerY(view), -700.0f);

    heard.events.clear();
    engine::testing::drag(at, at + Vec2(0, 60), 6);
    // The cancel has to be the last event: a release reported after it would still count as a
    // click.
    EXPECT_EQ(heard.events.back(), Type::CANCELED);
    EXPECT_FLOAT_EQ(innerY(view), -640.0f);
}

TEST_F(ScrollTest, ListViewStacksItemsWithMarginAndGravity) {
    ListView* list = ListView::create();
    list->setSize(Size(300, 200));
    group_->addWidget(list);
    list->setItemsMargin(10);
    std::vector<Layout*> items;
    for (float h : {50.0f, 80.0f, 30.0f}) {
        Layout* item = Layout::create();
        item->setSize(Size(100, h));
        list->pushBackCustomItem(item);
        items.push_back(item);
    }
    // 50 + 10 + 80 + 10 + 30 = 180: shorter than the view, so the inner
    // container is the view's height and items start at its top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 200));
    // Across, (300 - 100) / 2 = 100. Upwards, 200 - 50 = 150, then 150 - 10 - 80 = 60, then 60 -
    // 10 - 30 = 20.
    EXPECT_EQ(items[0]->getPosition(), Vec2(100, 150));  // centred, anchor (0, 0)
    EXPECT_EQ(items[1]->getPosition(), Vec2(100, 60));
    EXPECT_EQ(items[2]->getPosition(), Vec2(100, 20));

    list->setGravity(ListView::Gravity::RIGHT);
    // Changing the gravity lays the items out at once: 300 - 100 = 200.
    EXPECT_FLOAT_EQ(items[0]->getPositionX(), 200.0f);

    Layout* tall = Layout::create();
    tall->setSize(Size(100, 100));
    list->insertCustomItem(tall, 1);
    EXPECT_EQ(list->getIndex(tall), 1);
    EXPECT_EQ(list->getItem(2), items[1]);
    // One more item and margin make 180 + 10 + 100 = 290, now taller than the view, so positions
    // count down from 290: 290 - 50 = 240, then 240 - 10 - 100 = 130.
    EXPECT_EQ(list->getInnerContainerSize().height, 290.0f);
    EXPECT_FLOAT_EQ(items[0]->getPositionY(), 240.0f);
    EXPECT_FLOAT_EQ(tall->getPositionY(), 130.0f);

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getIndex(items[0]), -1);
    list->removeItem(10);  // out of range: nothing
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    // The items must leave the inner container too, not just the list's own record of them.
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0);
}

TEST_F(ScrollTest, PageViewTurnsOnAFarDragAndReportsTheTurn) {
    PageView* pages = PageView::create();
    pages->setSize(Size(400, 300));
    pages->setPosition(Vec2(100, 100));
    group_->addWidget(pages);
    for (int i = 0; i < 3; ++i) {
        pages->addPage(Layout::create());
    }
    int turns = 0;
    pages->addEventListener([&](engine::Ref*, PageView::EventType) { ++turns; });
    // Pages were added without a size; the view gives them its own and sets them side by side,
    // page 1 starting at 400.
    EXPECT_EQ(pages->getPage(1)->getSize(), Size(400, 300));
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 400.0f);

    engine::testing::drag(Vec2(400, 200), Vec2(350, 200));  // an eighth: springs back
    engine::testing::advance(0.5);
    EXPECT_EQ(pages->getCurPageIndex(), 0);
    EXPECT_FLOAT_EQ(pages->getPage(0)->getPositionX(), 0.0f);

    // Starts the count afresh, so that the spring-back above has no influence on it.
    turns = 0;
    engine::testing::drag(Vec2(400, 200), Vec2(200, 200));  // half the width to the left
    EXPECT_EQ(turns, 0);  // the turn ends later
    engine::testing::advance(PageView::kTurnTime + 0.05);
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    // The pages themselves are shifted, so the current one sits at x 0.
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 0.0f);

    pages->scrollToPage(9);  // clamped to the last page
    engine::testing::advance(PageView::kTurnTime + 0.05);
    EXPECT_EQ(pages->getCurPageIndex(), 2);
    EXPECT_EQ(turns, 2);
}

// Serves a table as both data source and delegate, and counts what the table asks for so that the
// reuse of cells can be measured.
class Rows : public engine::ui::TableViewDataSource, public engine::ui::TableViewDelegate {
public:
    explicit Rows(ssize_t n) : count(n) {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView*, ssize_t) override { return Size(740, 60); }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) override {
        ++asked;
        // A cell no longer shown is taken first; a new one is made only when none is waiting,
        // which keeps created far below asked.
        engine::ui::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = engine::ui::TableViewCell::create();
            ++created;
        }
        // Marks the cell with the index it was filled for. A reused cell that was not filled again
        // would keep its old tag and be found out.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    ssize_t numberOfCellsInTableView(engine::ui::TableView*) override { return count; }
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    void scrollViewDidScroll(engine::ui::ScrollView*) override { ++scrolled; }

    ssize_t count;
    int asked = 0;
    int created = 0;
    int scrolled = 0;
    std::vector<ssize_t> touched;
};

TEST_F(ScrollTest, TableViewShowsOnlyVisibleCellsAndReusesThem) {
    Rows rows(100);
    auto* table = engine::ui::TableView::create(&rows, Size(740, 240));
    table->setDelegate(&rows);
    table->setPosition(Vec2(100, 100));
    group_->addWidget(table);
    table->reloadData();

    // Bottom-up: cell 0 at the bottom, the top (cells 96..99) shows first.
    EXPECT_EQ(table->getUsedCells().size(), 4u);
    ASSERT_NE(table->cellAtIndex(99), nullptr);
    // Cells are 60 high and count from the bottom, so cell 99 starts at 5940 of the 6000. The view
    // shows the last 240, which is exactly four cells.
    EXPECT_EQ(table->cellAtIndex(99)->getPositionY(), 99 * 60.0f);
    EXPECT_EQ(table->cellAtIndex(95), nullptr);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -(6000.0f - 240.0f));

    // Scrolling the content down a long way: cells are reused, not made.
    int createdBefore = rows.created;
    // Twenty drags of 220 ask for up to 4400 of movement, some 73 rows, so far more cells are
    // asked for than may be created.
    for (int i = 0; i < 20; ++i) {
        engine::testing::drag(Vec2(200, 110), Vec2(200, 330), 11);
    }
    EXPECT_LE(rows.created, createdBefore + 2);
    EXPECT_GT(rows.asked, 40);
    EXPECT_GT(rows.scrolled, 0);
    // When the offset falls inside a row, 240 of height touches five cells, with the first and
    // last cut.
    EXPECT_LE(table->getUsedCells().size(), 5u);
    for (auto* cell : table->getUsedCells()) {
        EXPECT_EQ(cell->getTag(), cell->getIdx());  // each shows its own index
    }

    // A tap (no drag) on a cell tells the delegate which one.
    table->setContentOffset(Vec2(0, 0));  // the bottom: cells 0..3
    // The tap lies 90 above the table's lower edge, and 90 / 60 falls in cell 1.
    engine::testing::tapAt(Vec2(300, 100 + 60 + 30));
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{1}));

    // Reloading with fewer rows keeps the offset within the new range.
    rows.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getUsedCells().size(), 2u);
    // Two rows need only 120, but the container never gets lower than the view.
    EXPECT_EQ(table->getInnerContainerSize().height, 240.0f);

    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TOP_DOWN);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // The new order takes effect without another reload: cell 0 now hangs from the top, at 240 -
    // 60 = 180.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 180.0f);
}

}  // namespace
}  // namespace widgets_test
