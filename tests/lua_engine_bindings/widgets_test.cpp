// The widgets a game package builds from Lua, driven by taps, drags,
// typing and virtual time.
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/table_view.h"
#include "engine/ui/text.h"
#include "engine/texture_cache.h"
#include "lua_fixture.h"

namespace lua_engine_bindings {
namespace {

using engine::Vec2;
using engine::ui::CheckBox;
using engine::ui::EditBox;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::TableView;

// Needs no set-up of its own: the tests let a script build widgets below the host, act on them
// with simulated input and compare what the script heard.
class LuaWidgetsTest : public LuaTest {
protected:
    // Uses the host's own getChildByName, which finds widgets only and so suffices here. As the
    // failure is only recorded, callers must assert the pointer before using it.
    template <typename T>
    T* child(const char* name) {
        auto* found = dynamic_cast<T*>(host_->getChildByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(LuaWidgetsTest, CheckBoxBarListAndPagesAnswerTheirScript) {
    startScript("widgets_demo.lua");

    auto* box = child<CheckBox>("check");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(engine::testing::tapWidget(box));
    EXPECT_TRUE(box->isSelected());
    // The second tap must switch the box back, so both events of the script's handler are seen.
    ASSERT_TRUE(engine::testing::tapWidget(box));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(eval("#heard"), 2);
    EXPECT_EQ(evalString("heard[1] .. ',' .. heard[2]"), "selected,unselected");
    run("host_check = Director:getInstance():getRunningScene()");
    // Publishes the host under the type name Layout, so that the Lua lines below can reach the
    // children by name.
    setGlobal("layout", host_, "Layout");
    // The lookup returns the child under its real class, not as a plain widget, so the script can
    // call the check box's methods.
    EXPECT_EQ(evalString("tolua.type(layout:getChildByName('check'))"), "CheckBox");

    // The bar clamps its percentage.
    EXPECT_EQ(eval("layout:getChildByName('bar'):getPercent()"), 30);
    run("layout:getChildByName('bar'):setPercent(150)");
    EXPECT_EQ(child<engine::ui::LoadingBar>("bar")->getPercent(), 100);
    EXPECT_EQ(eval("layout:getChildByName('bar'):getDirection() == LoadingBar.Direction.RIGHT"), 1);

    // Five items of 30 with margins of 5 stacked from the top of a 170
    // high container.
    auto* list = child<ListView>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainerSize().height, 5 * 30 + 4 * 5);
    // Indexes count from 0 on the Lua side too, while the items' tags start at 1, as the next line
    // shows.
    EXPECT_EQ(eval("layout:getChildByName('list'):getIndex(layout:getChildByName('list'):getItem(3))"), 3);
    EXPECT_EQ(eval("layout:getChildByName('list'):getItem(0):getTag()"), 1);
    run("layout:getChildByName('list'):removeItem(0)");
    EXPECT_EQ(list->getItems().size(), 4u);
    // The remaining items move up: the one with tag 2 was at index 1 and is now at 0.
    EXPECT_EQ(list->getItem(0)->getTag(), 2);

    // A drag of more than a quarter page to the left turns to page 1.
    auto* pages = child<PageView>("pages");
    ASSERT_NE(pages, nullptr);
    engine::testing::drag(Vec2(780, 50), Vec2(680, 50));
    // The page goes on moving after the finger is lifted, so the index and the event are checked
    // only once it has had time to settle.
    engine::testing::advance(1.0);
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    EXPECT_EQ(eval("was_heard('page 1')"), 1);
    // Turning by call must report the page to the script just as a drag does.
    run("layout:getChildByName('pages'):scrollToPage(2)");
    engine::testing::advance(1.0);
    EXPECT_EQ(eval("layout:getChildByName('pages'):getCurPageIndex()"), 2);
    EXPECT_EQ(eval("was_heard('page 2')"), 1);
}

TEST_F(LuaWidgetsTest, TableViewAsksItsLuaDataSourceAndReportsTouchesAndScrolls) {
    startScript("widgets_demo.lua");
    auto* table = child<TableView>("table");
    ASSERT_NE(table, nullptr);
    // 200 points of view show five cells of 40, the top first.
    EXPECT_EQ(table->getUsedCells().size(), 5u);
    // The container has the height of all 20 rows, 800 points, although only the visible cells
    // exist.
    EXPECT_EQ(table->getInnerContainerSize().height, 20 * 40);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    auto* label = dynamic_cast<engine::ui::Text*>(table->cellAtIndex(0)->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "row 0");

    // A tap on the second cell from the top (y 200 + 200 - 60).
    engine::testing::tapAt(Vec2(350, 340));
    EXPECT_EQ(eval("was_heard('touched 1')"), 1);

    // Dragging up by three cells shows rows 3.., reusing the cells that
    // went out of sight.
    EXPECT_EQ(eval("scrolled or 0"), 0);
    // 370 - 250 = 120 points, three rows of 40.
    engine::testing::drag(Vec2(350, 250), Vec2(350, 370), 12);
    engine::testing::advance(1.0);
    EXPECT_GT(eval("scrolled"), 0);
    // A row out of sight has no cell, so nullptr is the right answer here and not an error.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // Row 4 begins 40 points below the new top edge, so it stays in view even if the scroll ends
    // slightly off.
    ASSERT_NE(table->cellAtIndex(4), nullptr);
    auto* moved = dynamic_cast<engine::ui::Text*>(table->cellAtIndex(4)->getChildByName("label"));
    ASSERT_NE(moved, nullptr);
    // A reused cell must have been given its new row's text; otherwise an old label would show
    // here.
    EXPECT_EQ(moved->getString(), "row 4");

    // The data source changes its mind: fewer rows after a reload.
    setGlobal("layout", host_, "Layout");
    // The script's data source reads kCellCount, but the table asks again only when it is
    // reloaded. Three rows need just 120 points, less than the view's 200.
    run("kCellCount = 3 layout:getChildByName('table'):reloadData()");
    EXPECT_EQ(table->getInnerContainerSize().height, 200);  // at least the view
    EXPECT_LE(table->getUsedCells().size(), 3u);

    // Handlers that return nonsense give no cells, not a crash.
    run("local t = layout:getChildByName('table') "
        "t:registerScriptHandler(function() return 'many' end, TableView.NUMBER_OF_CELLS_IN_TABLEVIEW) "
        "t:reloadData()");
    // The text 'many' is no count, so the table ends up empty.
    EXPECT_EQ(table->getUsedCells().size(), 0u);
    EXPECT_NE(runFailing("layout:getChildByName('table'):registerScriptHandler(function() end, 99)")
                  .find("no table view handler kind"),
              std::string::npos);
}

// The heard list is compared whole, which fixes the order of the events as well as their texts.
TEST_F(LuaWidgetsTest, EditBoxTellsItsLuaDelegateWhatIsTyped) {
    startScript("widgets_demo.lua");
    auto* edit = child<EditBox>("edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(engine::testing::tapWidget(edit));
    EXPECT_TRUE(edit->isEditing());
    // Each call of typeText gives one "changed" event with the whole text so far, not one per
    // letter.
    ASSERT_TRUE(engine::testing::typeText("ab"));
    ASSERT_TRUE(engine::testing::typeText("cdefg"));  // the maximum length keeps "abcde"
    // Return also ends the editing, so "ended" follows "return" without a further call.
    EXPECT_TRUE(edit->sendReturn());
    EXPECT_EQ(evalString("table.concat(heard, ',')"), "began,changed ab,changed abcde,return,ended");
    setGlobal("layout", host_, "Layout");
    EXPECT_EQ(evalString("layout:getChildByName('edit'):getText()"), "abcde");
    run("layout:getChildByName('edit'):setInputFlag(EditBox.InputFlag.PASSWORD)");
    // Only the display is masked, one dot for each of the five characters.
    EXPECT_EQ(edit->getDisplayedText(), "●●●●●");

    // Unregistered: typing is heard no more.
    run("layout:getChildByName('edit'):unregisterScriptEditBoxHandler()");
    // The earlier return closed the box, so it needs a new tap before it takes text.
    ASSERT_TRUE(engine::testing::tapWidget(edit));
    ASSERT_TRUE(engine::testing::typeText("x"));
    // Still the five entries from before: neither the new tap nor the letter was reported.
    EXPECT_EQ(eval("#heard"), 5);
}

// Builds its view in Lua directly, without the demo script, and counts the events by type.
TEST_F(LuaWidgetsTest, ScrollViewReportsItsEventsToLua) {
    setGlobal("host", host_, "Layout");
    // The content is 300 high in a view of 100, so 200 points are hidden below the top.
    run("events = {} view = ScrollView:create() view:setSize(Size(200, 100)) "
        "view:setInnerContainerSize(Size(200, 300)) host:addChild(view) "
        "view:addEventListener(function(sender, eventType) "
        "  events[eventType] = (events[eventType] or 0) + 1 "
        "  sender_type = tolua.type(sender) "
        "end)");
    // Dragging up by far more than the content shows the bottom.
    engine::testing::drag(Vec2(100, 20), Vec2(100, 90));
    // The drags add up to 70 + 85 + 85 = 240 points, more than the 200 there are, but only the
    // third gets past the end.
    engine::testing::drag(Vec2(100, 10), Vec2(100, 95));
    engine::testing::drag(Vec2(100, 10), Vec2(100, 95));
    engine::testing::advance(0.5);
    EXPECT_GT(eval("events[ScrollView.EventType.SCROLLING] or 0"), 0);
    EXPECT_GE(eval("events[ScrollView.EventType.SCROLL_TO_BOTTOM] or 0"), 1);
    // The view starts at the top and is only moved away from it, so this event must not come.
    EXPECT_EQ(eval("events[ScrollView.EventType.SCROLL_TO_TOP] or 0"), 0);
    EXPECT_EQ(evalString("sender_type"), "ScrollView");
    // Without a listener nothing more is heard.
    run("view:addEventListener(nil) before = events[ScrollView.EventType.SCROLLING]");
    // Moves the content back by up to 70 points, which would raise the count if the listener were
    // still called.
    engine::testing::drag(Vec2(100, 90), Vec2(100, 20));
    EXPECT_EQ(eval("events[ScrollView.EventType.SCROLLING] == before"), 1);
}

// A listener receives the rest of a touch only if its began handler claims it by returning true.
TEST_F(LuaWidgetsTest, LuaTouchListenerSeesTheTouchPointsAndClaimsOnlyWhatItWants) {
    startScript("widgets_demo.lua");
    engine::testing::tapAt(Vec2(900, 600));
    EXPECT_EQ(evalString("table.concat(heard, ',')"), "began 900 600,ended from 900 600");
    engine::testing::tapAt(Vec2(100, 300));  // not claimed: no ended
    EXPECT_EQ(eval("#heard"), 2);
    // Touch and event reach Lua under their own types.
    run("kinds = {} local l = EventListenerTouchOneByOne:create() "
        "l:registerScriptHandler(function(t, e) kinds[1] = tolua.type(t) kinds[2] = tolua.type(e) "
        "kinds[3] = e:getEventCode() == EventTouch.EventCode.BEGAN return false end, Handler.EVENT_TOUCH_BEGAN) "
        "Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(l, -1)");
    // This handler returns false: it looks at the touch without claiming it.
    engine::testing::tapAt(Vec2(10, 10));
    EXPECT_EQ(evalString("kinds[1] .. ' ' .. kinds[2]"), "Touch EventTouch");
    EXPECT_EQ(eval("kinds[3]"), 1);
}

// Compares handler and object counts from before the script with those after the screen is
// cleared.
TEST_F(LuaWidgetsTest, EverythingTheScriptMadeGoesWithTheScreen) {
    int64_t objects = engine::Ref::liveObjectCount();
    int refs = functionRefCount();
    startScript("widgets_demo.lua");
    // Makes sure the script really registered many handlers; otherwise the equality below would
    // prove nothing.
    EXPECT_GT(functionRefCount(), refs + 8);
    // This listener is never given to the dispatcher, so its handler has to be released when the
    // listener itself goes.
    run("l = EventListenerTouchOneByOne:create() l:registerScriptHandler(function() end, Handler.EVENT_TOUCH_MOVED) l = nil");
    clearHost();
    engine::TextureCache::getInstance()->removeAllTextures();  // the pictures it loaded
    EXPECT_EQ(functionRefCount(), refs);
    EXPECT_EQ(engine::Ref::liveObjectCount(), objects);

    // A widget destroyed under the script reads as null there.
    run("b = CheckBox:create() host_box = b");
    engine::testing::advanceFrames(1);
    EXPECT_NE(runFailing("b:setSelected(true)").find("invalid 'self' in function 'setSelected'"), std::string::npos);
    EXPECT_NE(runFailing("b:addEventListener(nil)").find("invalid 'self' in function 'addEventListener'"),
              std::string::npos);
    // Wrong arguments raise the generator's texts.
    EXPECT_NE(runFailing("LoadingBar:create():setPercent('x')").find("error in function 'setPercent'"),
              std::string::npos);
    EXPECT_NE(runFailing("TableView:create(5)").find("error in function 'create'"), std::string::npos);
}

TEST_F(LuaWidgetsTest, AFreshEngineHasEveryWidgetBindingAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"CheckBox", "LoadingBar", "ListView", "PageView", "TableView", "TableViewCell",
                                 "EditBox", "Scale9Sprite", "Touch", "Event", "EventTouch",
                                 "EventListenerTouchOneByOne", "EventDispatcher", "EditBoxDelegate"}) {
            EXPECT_EQ(evalString(std::string("type(") + name + ")"), "table") << name;
        }
        // The constants hang in nested tables that are filled separately, so one from each of four
        // classes is checked as well.
        EXPECT_EQ(eval("TableView.TABLECELL_TOUCHED ~= nil and Handler.EVENT_TOUCH_BEGAN ~= nil and "
                       "ScrollView.EventType.SCROLLING ~= nil and EditBox.InputMode.NUMERIC ~= nil"),
                  1);
        freshLuaEngine();
    }
}

}  // namespace
}  // namespace lua_engine_bindings
