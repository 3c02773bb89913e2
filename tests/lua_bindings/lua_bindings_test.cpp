// The Lua bindings of the engine's classes, driven the way a game package
// drives them: a script found through the search paths builds its screen on
// the host's layout, its handlers run on taps, actions and schedules; engine
// objects destroyed in C++ turn null in Lua; handler references go with
// their widgets.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/lua_engine.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/script_engine.h"
#include "engine/testing.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "kit/log_capture.h"
#include "kit/lua_scene_test.h"

namespace {

using engine::ScriptEngineManager;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Layout;

using LogCapture = testkit::log_capture;

// The kit's Lua scene with a picture and a button picture; the demo screen
// script comes from the fixture scripts.
class LuaBindingsTest : public testkit::lua_scene_test {
protected:
    // The two sizes differ, so a widget's size tells which picture it loaded: 80 by 60 can only be
    // picture.png.
    void add_pictures() override {
        writePng("picture.png", 80, 60);
        writePng("button.png", 120, 40);
    }

    // Starts the demo screen as a game host does: the script file, then its
    // init with the host layout and a text.
    void startDemoScreen() {
        // The message of the last Lua error is attached, because the return value says only that
        // the script failed and not why.
        ASSERT_EQ(engine_->executeScriptFile("screen_demo.lua"), 0) << stack_->lastError();
        // The arguments reach init in the order they are pushed, first the layout and then the
        // text, and the 2 below has to match their number.
        stack_->pushObject(host_, "Layout");
        stack_->pushString("OK");
        // The return value is no use as a check, since a failing call gives 0 like an ordinary
        // one. The empty lastError() below is what shows that init ran through.
        stack_->executeGlobalFunction("init", 2);
        ASSERT_EQ(lua_gettop(L_), 0);
        ASSERT_EQ(stack_->lastError(), "");
    }

};

// ---- a screen built by script ------------------------------------------------

TEST_F(LuaBindingsTest, ScriptBuildsItsScreenAndItsButtonHandlerRunsOnATap) {
    startDemoScreen();

    // The cast checks two things at once: that the script added a child under this name, and that
    // it is really of this C++ class.
    auto* panel = dynamic_cast<Layout*>(host_->getChildByName("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getSize().width, 400);
    auto* picture = dynamic_cast<ImageView*>(panel->getChildByName("picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSize().width, 80);  // the PNG found through the search paths
    EXPECT_EQ(picture->getSize().height, 60);
    auto* button = dynamic_cast<Button*>(panel->getChildByName("ok"));
    ASSERT_NE(button, nullptr);
    // The title is the text that startDemoScreen() pushed, so the argument made its way from C++
    // through init to the widget.
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getLocalZOrder(), 1);

    // One tap sends the handler two events, BEGAN and then ENDED, but counts as a single click.
    ASSERT_TRUE(engine::testing::tapWidget(button));
    EXPECT_EQ(eval("clicks"), 1);
    EXPECT_EQ(eval("#events"), 2);
    // The comparison is made in Lua, so the constant itself is tested as well. eval gives 1 for
    // true.
    EXPECT_EQ(eval("events[1] == Widget.TouchEventType.BEGAN"), 1);
    EXPECT_EQ(eval("events[2] == Widget.TouchEventType.ENDED"), 1);

    // The handler's action slides the picture over the next half second.
    EXPECT_FLOAT_EQ(picture->getPositionX(), 100);
    // Halfway through the half second the picture is halfway from 100 to 150, at 125. The
    // tolerance allows for time advancing in whole frames.
    engine::testing::advance(0.25);
    EXPECT_NEAR(picture->getPositionX(), 125, 1.0);
    // 0.55 seconds in total is past the end, so the position is exactly the target and needs no
    // tolerance.
    engine::testing::advance(0.3);
    EXPECT_FLOAT_EQ(picture->getPositionX(), 150);

    // A tap beside the button is no click.
    engine::testing::tapAt(engine::Vec2(900, 600));
    EXPECT_EQ(eval("clicks"), 1);
    ASSERT_TRUE(engine::testing::tapWidget(button));
    EXPECT_EQ(eval("clicks"), 2);
}

TEST_F(LuaBindingsTest, ObjectsReachLuaUnderTheirOwnScriptType) {
    startDemoScreen();
    // tolua.type must name the concrete class of the object, so the button's parent reports
    // "Layout" and not just "Node".
    struct Case {
        const char* expression;
        const char* type;
    };
    const Case cases[] = {
        {"Director:getInstance():getRunningScene()", "Scene"},
        {"Director:getInstance():getRunningScene():getChildByName('panel')", "Layout"},
        {"Director:getInstance():getRunningScene():getChildByName('panel'):getChildByName('ok')", "Button"},
        {"Director:getInstance():getRunningScene():getChildByName('panel'):getChildByName('ok'):getParent()", "Layout"},
        {"Node:create()", "Node"},
        {"Layer:create()", "Layer"},
        {"Sprite:create()", "Sprite"},
        {"Text:create('x', 'Arial', 20)", "Text"},
        {"Label:create('x', 'Arial', 20)", "Label"},
        {"TextBMFont:create()", "TextBMFont"},
        {"MoveTo:create(1, Point(1, 2))", "MoveTo"},
        {"EaseSineOut:create(MoveTo:create(1, Point(1, 2)))", "EaseSineOut"},
        {"Sequence:create(DelayTime:create(1), Show:create())", "Sequence"},
        {"CallFunc:create(function() end)", "CallFunc"},
    };
    // The panel hangs on the host layout, not on the scene: look it up there.
    setGlobal("host", host_, "Layout");
    for (const Case& c : cases) {
        std::string expression = c.expression;
        const std::string scene = "Director:getInstance():getRunningScene():getChildByName('panel')";
        size_t at = expression.find(scene);
        // Only the part up to the panel is replaced, so a lookup of 'ok' becomes
        // host:getChildByName('panel'):getChildByName('ok'). Expressions without that part, such
        // as the running scene alone, are evaluated as written.
        if (at != std::string::npos) expression.replace(at, scene.size(), "host:getChildByName('panel')");
        EXPECT_EQ(evalString("tolua.type(" + expression + ")"), c.type) << c.expression;
    }

    // The director's view as C++ sees it.
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(eval("Director:getInstance():getVisibleSize().width"), director->getVisibleSize().width);
    EXPECT_EQ(eval("Director:getInstance():getVisibleSize().height"), director->getVisibleSize().height);
    EXPECT_EQ(eval("Director:getInstance():getVisibleOrigin().x"), director->getVisibleOrigin().x);
    EXPECT_EQ(eval("Director:getInstance():getWinSize().width"), 960);
}

TEST_F(LuaBindingsTest, AScrollViewBuiltInLuaHoldsItsContentInTheInnerContainer) {
    setGlobal("host", host_, "Layout");
    // `view` and `row` are globals on purpose, so that the later chunks can still reach them.
    run("view = ScrollView:create() view:setName('list') "
        "view:setDirection(ScrollView.Direction.VERTICAL) "
        "view:setSize(Size(200, 100)) view:setInnerContainerSize(Size(200, 400)) "
        "row = Text:create('row', 'Arial', 20) row:setPosition(Point(100, 380)) view:addChild(row) "
        "host:addChild(view)");
    auto* view = dynamic_cast<engine::ui::ScrollView*>(host_->getChildByName("list"));
    ASSERT_NE(view, nullptr);
    // The row was added to the view itself, but its parent is the inner container, which is what
    // moves when the view scrolls.
    EXPECT_EQ(eval("row:getParent() == view:getInnerContainer()"), 1);
    // The container is 400 high in a view of 100, so its y runs from 100 - 400 = -300 with the top
    // shown to 0 with the bottom shown.
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);  // the top shown
    run("view:jumpToBottom()");
    EXPECT_EQ(eval("view:getInnerContainerPosition().y"), 0);
    run("view:scrollToTop(0.5, false)");
    // Half of the half second covers half of the way from 0 to -300, so the container is near
    // -150.
    engine::testing::advance(0.25);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -150, 10);
    // 0.75 seconds in total is past the end of the scroll, so the position is exact and the view
    // no longer counts as scrolling.
    engine::testing::advance(0.5);
    EXPECT_EQ(eval("view:getInnerContainerPosition().y"), -300);
    EXPECT_EQ(eval("view:isScrolling()"), 0);
}

// ---- actions -------------------------------------------------------------------

TEST_F(LuaBindingsTest, ActionsRunFromLuaChangeTheNodeOverVirtualTime) {
    // Each case gets a node of its own, runs one action on it for the given time and then compares
    // one value.
    struct Case {
        const char* action;  // run on the node `n` (a child of the host)
        double seconds;
        const char* check;  // a Lua expression
        double expected;
    };
    // Expected values follow from the elapsed share of the duration. EaseIn with rate 2 squares
    // it, so at half time 0.5 * 0.5 * 100 gives 25. Three repeats of 10 end at 30 after 0.75
    // seconds and stay there. RepeatForever turns 90 degrees every half second and reaches 180 in
    // one. Sequence takes its actions as separate arguments or as one table.
    const Case cases[] = {
        {"MoveTo:create(1, Point(100, 40))", 0.5, "n:getPositionX()", 50},
        {"MoveTo:create(1, Point(100, 40))", 1.0, "n:getPositionY()", 40},
        {"MoveBy:create(0.5, Point(-20, 0))", 1.0, "n:getPositionX()", -20},
        {"ScaleTo:create(0.5, 3)", 0.5, "n:getScale()", 3},
        {"ScaleBy:create(0.5, 2, 4)", 0.5, "n:getScaleY()", 4},
        {"RotateBy:create(1, 90)", 0.5, "n:getRotation()", 45},
        {"RotateTo:create(0.5, 30)", 0.5, "n:getRotation()", 30},
        {"FadeOut:create(0.5)", 0.5, "n:getOpacity()", 0},
        {"FadeTo:create(0.5, 128)", 0.5, "n:getOpacity()", 128},
        {"Sequence:create(FadeOut:create(0.1), FadeIn:create(0.1))", 0.25, "n:getOpacity()", 255},
        {"Hide:create()", 0.1, "n:isVisible()", 0},
        {"Sequence:create({Hide:create(), DelayTime:create(0.5), Show:create()})", 0.25, "n:isVisible()", 0},
        {"Sequence:create({Hide:create(), DelayTime:create(0.5), Show:create()})", 0.6, "n:isVisible()", 1},
        {"Sequence:create(DelayTime:create(0.5), MoveBy:create(0.5, Point(10, 0)))", 0.5, "n:getPositionX()", 0},
        {"Spawn:create(MoveBy:create(0.5, Point(10, 0)), ScaleTo:create(1, 2))", 0.5, "n:getPositionX()", 10},
        {"Repeat:create(MoveBy:create(0.25, Point(10, 0)), 3)", 1.0, "n:getPositionX()", 30},
        {"RepeatForever:create(RotateBy:create(0.5, 90))", 1.0, "n:getRotation()", 180},
        {"EaseIn:create(MoveTo:create(1, Point(100, 0)), 2)", 0.5, "n:getPositionX()", 25},
        {"EaseOut:create(MoveTo:create(1, Point(100, 0)), 2)", 1.0, "n:getPositionX()", 100},
        {"CallFunc:create(function() called = 7 end)", 0.1, "called", 7},
        {"CallFuncN:create(function(node) called = node:getTag() end)", 0.1, "called", 42},
        {"Sequence:create(DelayTime:create(0.2), RemoveSelf:create())", 0.3, "n:getParent() == nil", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto* node = engine::Node::create();
        // The tag lets the CallFuncN case prove that its function was given this very node, by
        // reading back 42.
        node->setTag(42);
        host_->addChild(node);
        setGlobal("n", node, "Node");
        // `called` is set back to 0 in every case, so the 7 left by one callback can't pass for
        // the result of the next.
        run(std::string("called = 0; n:runAction(") + c.action + ")");
        // The first step runs at the next update, never inside runAction.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        EXPECT_EQ(node->getPositionX(), 0);
        node->retain();  // RemoveSelf must not free it before the check
        engine::testing::advance(c.seconds);
        // The tolerance of 0.5 absorbs the frame steps and still separates false from true, which
        // arrive as 0 and 1.
        EXPECT_NEAR(eval(c.check), c.expected, 0.5);
        // After the RemoveSelf case the node has no parent any more, so this call has to do
        // nothing then.
        node->removeFromParent();
        // Balances the retain above. It comes last because the node may be destroyed here.
        node->release();
    }
}

TEST_F(LuaBindingsTest, NodesStopTheirActionsFromLua) {
    auto* node = engine::Node::create();
    host_->addChild(node);
    setGlobal("n", node, "Node");
    // The two actions run side by side, and only the scaling carries a tag, so each can be stopped
    // without the other.
    run("n:runAction(MoveBy:create(1, Point(100, 0))) "
        "local a = ScaleTo:create(1, 3) a:setTag(5) n:runAction(a)");
    engine::testing::advance(0.5);
    // After half a second the scale is halfway from 1 to 3, at 2, and must stay there, while the
    // movement goes on from 50 to 75.
    run("n:stopActionByTag(5)");
    engine::testing::advance(0.25);
    EXPECT_NEAR(node->getPositionX(), 75, 1);
    EXPECT_NEAR(node->getScale(), 2, 0.05);
    // The movement had a quarter of a second left. If it were still running, x would reach 100
    // during the next advance.
    run("n:stopAllActions()");
    engine::testing::advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 75, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(LuaBindingsTest, CombinationsRefuseWhatIsNotAnAction) {
    LogCapture log;
    // The cases are a number among the actions, a node inside a table, a call with a dot so that
    // an action stands in the place of the class, and a CallFunc given something that is no
    // function.
    for (const char* code : {"Sequence:create(MoveBy:create(1, Point(1, 1)), 5)",
                             "Spawn:create({Node:create()})", "Sequence.create(DelayTime:create(1))",
                             "CallFunc:create(5)"}) {
        EXPECT_EQ(stack_->executeString(code), -1) << code;
        EXPECT_EQ(lua_gettop(L_), 0);
    }
    // Each of the four refused calls writes one error line. The empty list below is no error, so
    // it is left out of the count.
    EXPECT_EQ(log.count("[LUA ERROR]"), 4);
    EXPECT_EQ(evalString("tostring(Sequence:create())"), "nil");  // an empty list makes nothing
}

// ---- schedules ------------------------------------------------------------------

TEST_F(LuaBindingsTest, SchedulesCallLuaEveryIntervalUntilUnscheduled) {
    auto* node = engine::Node::create();
    host_->addChild(node);
    setGlobal("n", node, "Node");
    // The ids are kept in globals because later chunks need them to unschedule. The scheduler is
    // reached in two ways, through the node and through the director.
    run("ticks, once, global = 0, 0, 0 "
        "tickId = n:schedule(function(dt) ticks = ticks + 1 last_dt = dt end, 0.1) "
        "onceId = n:scheduleOnce(function() once = once + 1 end, 0.25) "
        "local scheduler = Director:getInstance():getScheduler() "
        "globalId = scheduler:scheduleScriptFunc(function() global = global + 1 end, 0.2, false)");
    // Distinct ids matter because unscheduling goes by id: stopping tickId must not hit the
    // one-shot schedule.
    EXPECT_NE(eval("tickId"), eval("onceId"));
    engine::testing::advance(1.0);
    // One second holds ten intervals of 0.1 and five of 0.2. A call may fall just before or after
    // the end because of the frame steps, hence the tolerance of one.
    EXPECT_NEAR(eval("ticks"), 10, 1);
    // The function is given the time of its own interval, not that of a single frame.
    EXPECT_NEAR(eval("last_dt"), 0.1, 1e-4);
    EXPECT_EQ(eval("once"), 1);
    EXPECT_NEAR(eval("global"), 5, 1);

    run("n:unschedule(tickId) Director:getInstance():getScheduler():unscheduleScriptEntry(globalId)");
    // The counts are read after the unscheduling and before more time passes, so they can be
    // compared exactly: not one further call is allowed.
    double ticks = eval("ticks");
    double global = eval("global");
    engine::testing::advance(1.0);
    EXPECT_EQ(eval("ticks"), ticks);
    EXPECT_EQ(eval("global"), global);
    EXPECT_EQ(eval("once"), 1);
}

// ---- failures in handlers ----------------------------------------------------------

TEST_F(LuaBindingsTest, AnErrorInAHandlerIsLoggedAndTheNextCallWorks) {
    auto* button = Button::create((dir_ / "button.png").string());
    button->setPosition(engine::Vec2(480, 320));
    host_->addChild(button);
    auto* node = engine::Node::create();
    host_->addChild(node);
    setGlobal("b", button, "Button");
    setGlobal("n", node, "Node");
    // Each handler fails on its first call and counts the later ones.
    run("calls = {touch = 0, action = 0, schedule = 0} "
        "local function handler(kind) "
        "  local failed = false "
        "  return function() "
        "    if not failed then failed = true error('handler failed: ' .. kind) end "
        "    calls[kind] = calls[kind] + 1 "
        "  end "
        "end "
        "local touch = handler('touch') "
        "b:addTouchEventListener(function(sender, t) if t == Widget.TouchEventType.ENDED then touch() end end) "
        "n:runAction(RepeatForever:create(Sequence:create(DelayTime:create(0.1), CallFunc:create(handler('action'))))) "
        "n:schedule(handler('schedule'), 0.1)");

    // The trigger is a plain function pointer, so the lambdas below can't capture and get the
    // button as an argument.
    struct Case {
        const char* kind;
        void (*trigger)(Button*);
    };
    const Case cases[] = {
        {"touch", [](Button* b) { engine::testing::tapWidget(b); }},
        {"action", [](Button*) { engine::testing::advance(0.1); }},
        {"schedule", [](Button*) { engine::testing::advance(0.1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LogCapture log;
        // The counter goes up only on calls that did not fail, so 0 means that no handler of this
        // kind has succeeded yet.
        double before = eval(std::string("calls.") + c.kind);
        c.trigger(button);
        // Time advanced for the action also drives the schedule, as both are due every 0.1
        // seconds. A kind that comes later in the table may have had its failure already, so the
        // log line is expected only while its counter is 0.
        if (before == 0) {
            EXPECT_EQ(log.count(std::string("handler failed: ") + c.kind), 1);
            EXPECT_NE(stack_->lastError().find("stack traceback"), std::string::npos);
        }
        EXPECT_EQ(lua_gettop(L_), 0);
        // The same handler is triggered again without being installed anew, so a failure must
        // leave the listener, the repeating action and the schedule in place.
        c.trigger(button);
        // At least one more call is asked for and not exactly one, since a kind that has already
        // failed may count on both triggers.
        EXPECT_GE(eval(std::string("calls.") + c.kind), before + 1);
        EXPECT_EQ(lua_gettop(L_), 0);
    }
}

// ---- lifetime ----------------------------------------------------------------------

TEST_F(LuaBindingsTest, AnObjectDestroyedInCppIsNullInLua) {
    LogCapture log;
    auto* kept = engine::ui::Text::create("hello", "Arial", 20);
    // This widget is given no parent, so the test holds a reference of its own until the release
    // below.
    kept->retain();
    setGlobal("kept", kept, "Text");
    // One held through a value the generated binding pushed.
    host_->addChild(ImageView::create(), 0, "image");
    setGlobal("host", host_, "Layout");
    // `image` reaches Lua through a lookup and `made` is created there, so with `kept` there are
    // three ways to get hold of an object. `made` is never added to a parent.
    run("image = host:getChildByName('image') "
        "made = Node:create() made:setTag(9)");
    // All three values work at this point, so the failures further down come from the deaths of
    // the objects and not from how they were obtained.
    EXPECT_EQ(evalString("kept:getString()"), "hello");
    EXPECT_EQ(evalString("tolua.type(image)"), "ImageView");
    EXPECT_EQ(eval("made:getTag()"), 9);

    kept->release();                        // the last reference: destroyed now
    host_->removeChildByName("image");      // released by its parent: destroyed now
    engine::testing::advanceFrames(1);      // the pool drops the unused Lua-made node

    // Objects created after the deaths may take the same addresses; they are
    // new values in Lua.
    auto* fresh = engine::Node::create();
    host_->addChild(fresh);
    setGlobal("fresh", fresh, "Node");
    // -1 is the tag of a node that was never given one. The 9 set on `made` must not show through,
    // even if the new node lies at the same address.
    EXPECT_EQ(eval("fresh:getTag()"), -1);

    // The calls cover reading, setting, loading, running an action and scheduling, because each
    // method has to check its own self.
    for (const char* call : {"kept:getString()", "kept:setPosition(1, 2)", "image:loadTexture('x.png')",
                             "made:getTag()", "made:runAction(Show:create())", "made:schedule(function() end, 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(stack_->executeString(call), -1);
        EXPECT_NE(stack_->lastError().find("invalid 'self'"), std::string::npos) << stack_->lastError();
        EXPECT_EQ(lua_gettop(L_), 0);
    }
    // A dead object passed as an argument arrives as null, which the
    // engine refuses like nil; an action list refuses it outright.
    EXPECT_EQ(stack_->executeString("Sequence:create(made)"), -1);
    EXPECT_EQ(stack_->executeString("host:addChild(made)"), 0);
    // The one child is `fresh`: the image was removed above, and the dead node was not added
    // although the script ran without an error.
    EXPECT_EQ(host_->getChildrenCount(), 1);
}

TEST_F(LuaBindingsTest, HandlersAreReleasedWhenTheirOwnersGo) {
    // The engine may already hold references of its own, so the counts below are all taken
    // relative to this one.
    int baseline = functionRefCount();
    setGlobal("host", host_, "Layout");
    run("local b = Button:create() b:setName('b') host:addChild(b) "
        "b:addTouchEventListener(function() end) "
        "n = Node:create() host:addChild(n) "
        "n:schedule(function() end, 0.5) "
        "n:runAction(Sequence:create(DelayTime:create(10), CallFunc:create(function() end))) "
        "unused = CallFuncN:create(function() end)");
    // The four are the touch listener, the schedule, the CallFunc inside the waiting sequence and
    // the CallFuncN that was never run.
    EXPECT_EQ(functionRefCount(), baseline + 4);

    // A replaced listener lets its function go; nil removes the listener.
    run("local b = host:getChildByName('b') b:addTouchEventListener(function() end)");
    // The new function adds one reference and the replaced one gives its own back, so the number
    // stays the same.
    EXPECT_EQ(functionRefCount(), baseline + 4);
    run("host:getChildByName('b'):addTouchEventListener(nil)");
    EXPECT_EQ(functionRefCount(), baseline + 3);

    // A finished one-shot schedule lets its function go.
    run("n:scheduleOnce(function() end, 0.1)");
    // Three were left after the listener was removed, and the one-shot schedule holds the fourth
    // until it has fired.
    EXPECT_EQ(functionRefCount(), baseline + 4);
    engine::testing::advance(0.2);  // also drops the never-run CallFuncN
    // Two went at once: the one-shot schedule has fired and the unused CallFuncN was dropped. The
    // repeating schedule and the CallFunc in the ten-second sequence remain.
    EXPECT_EQ(functionRefCount(), baseline + 2);

    run("host:getChildByName('b'):addTouchEventListener(function() end)");
    EXPECT_EQ(functionRefCount(), baseline + 3);
    // Removing the children ends the listener, the schedule and the sequence together. The
    // script's global `n` still names the node but does not keep it alive, or the count would not
    // return to the baseline.
    host_->removeAllChildren();
    engine::testing::advanceFrames(1);
    EXPECT_EQ(functionRefCount(), baseline);

    // A widget outliving its Lua state calls nothing and releases nothing.
    auto* button = Button::create((dir_ / "button.png").string());
    button->setPosition(engine::Vec2(480, 320));
    host_->addChild(button);
    setGlobal("b", button, "Button");
    run("b:addTouchEventListener(function() tapped = true end)");
    // The button still holds a handle from this state. The tap must then not call through it, and
    // the button's own destruction must not try to release it. Nothing is compared here: the check
    // is that these steps run through.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    engine::testing::tapWidget(button);
    button->removeFromParent();
    engine::testing::advanceFrames(1);
}

}  // namespace
