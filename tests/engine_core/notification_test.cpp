/*
 * Checks how the notification centre registers, calls and drops observers, and how the value types
 * convert. Listeners append their name and the posted text to the fixture's log, so a test reads
 * back who was called, in which order and with what object. An optional action runs inside a
 * handler to change registrations, or to free the listener, in the middle of a post. The centre is
 * one shared instance, so registrations are removed before the stack objects behind them go out of
 * scope.
 */
#include "engine/notification_center.h"
#include "engine/value.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;

namespace {

// Borrows the log, which must outlive the listener. Several listeners write to the same log, which
// is what makes their relative order testable.
class Listener : public Ref {
public:
    Listener(const std::string& name, Log* log) : name_(name), log_(log) {}
    void onMessage(Ref* object) {
        // The cast gives null both for a post without an object and for an object that is not a
        // String; either is logged as a dash.
        auto* text = dynamic_cast<String*>(object);
        // Logged before the action runs, so whatever the action pushes comes after the handler's
        // own entry.
        log_->push_back(name_ + ":" + (text ? text->getString() : std::string("-")));
        if (action) {
            action();
        }
    }
    std::function<void()> action;

private:
    std::string name_;
    Log* log_;
};

}  // namespace

TEST_F(EngineTest, ObserverRegistersOncePerTargetAndName) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    Listener a("a", &log);
    EXPECT_TRUE(nc->addObserver(&a, &Listener::onMessage, "MSG_ENTER_BACKGROUND"));
    EXPECT_FALSE(nc->addObserver(&a, &Listener::onMessage, "MSG_ENTER_BACKGROUND"));
    EXPECT_TRUE(nc->addObserver(&a, &Listener::onMessage, "MSG_ENTER_FOREGROUND"));
    nc->postNotification("MSG_ENTER_BACKGROUND", String::create("x"));
    nc->postNotification("MSG_ENTER_FOREGROUND");
    nc->postNotification("MSG_NOBODY");
    EXPECT_EQ(log, (Log{"a:x", "a:-"}));

    nc->removeObserver(&a, "MSG_ENTER_BACKGROUND");
    nc->postNotification("MSG_ENTER_BACKGROUND");
    EXPECT_EQ(log.size(), 2u);
    // Only the foreground registration is left by now, hence a count of 1.
    EXPECT_EQ(nc->removeAllObservers(&a), 1);
    nc->postNotification("MSG_ENTER_FOREGROUND");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EngineTest, PostRunsOverASnapshotInRegistrationOrder) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    Listener a("a", &log), b("b", &log), c("c", &log), late("late", &log);
    nc->addObserver(&a, &Listener::onMessage, "MSG");
    nc->addObserver(&b, &Listener::onMessage, "MSG");
    nc->addObserver(&c, &Listener::onMessage, "MSG");
    // a adds a new observer (it hears the next post only) and removes c
    // (whose target may be going away: it is not called any more).
    a.action = [&] {
        nc->addObserver(&late, &Listener::onMessage, "MSG");
        nc->removeObserver(&c, "MSG");
    };
    nc->postNotification("MSG", String::create("1"));
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    // Without this the second post would run the registration changes again.
    a.action = nullptr;
    log.clear();
    nc->postNotification("MSG", String::create("2"));
    EXPECT_EQ(log, (Log{"a:2", "b:2", "late:2"}));
    nc->clear();
}

TEST_F(EngineTest, ObserverThatDeletesItselfDuringPostIsSafe) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    auto* self = new Listener("self", &log);
    Listener after("after", &log);
    nc->addObserver(self, &Listener::onMessage, "MSG");
    nc->addObserver(&after, &Listener::onMessage, "MSG");
    // The closure is stored in the very listener it releases, so the push after release() relies
    // on the centre keeping that listener alive until the handler is done.
    self->action = [&, self] {
        nc->removeAllObservers(self);
        self->release();  // the last reference; freed once this handler returns
        log.push_back("returned");
    };
    nc->postNotification("MSG");
    EXPECT_EQ(log, (Log{"self:-", "returned", "after:-"}));
    engine::testing::advanceFrames(1);
    nc->clear();
}

TEST_F(EngineTest, FunctionObserversAndSenderFilter) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    String* mine = String::create("mine");
    int any = 0, filtered = 0;
    int keyA = 0, keyB = 0;
    nc->addObserver(&keyA, "MSG", [&](Ref*) { ++any; });
    // The last argument limits keyB to posts carrying mine: of the two posts below, any counts
    // both and filtered just the second.
    nc->addObserver(&keyB, "MSG", [&](Ref*) { ++filtered; }, mine);
    nc->postNotification("MSG", String::create("other"));
    nc->postNotification("MSG", mine);
    EXPECT_EQ(any, 2);
    EXPECT_EQ(filtered, 1);
    nc->clear();
    nc->postNotification("MSG", mine);
    EXPECT_EQ(any, 2);
}

TEST_F(EngineTest, ValuesConvertBetweenKinds) {
    EXPECT_EQ(Value("42").asInt(), 42);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_TRUE(Value(1).asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_TRUE(Value().isNull());
    ValueMap map{{"k", Value(ValueVector{Value(1), Value("two")})}};
    Value copy(map);
    // Moving out of copy, not map, leaves map whole for the comparison with moved below.
    Value moved(std::move(copy));
    EXPECT_EQ(moved.asValueMap().at("k").asValueVector().at(1).asString(), "two");
    EXPECT_EQ(Value(map), moved);
    EXPECT_EQ(String::createWithFormat("%d-%s", 5, "x")->getString(), "5-x");
    EXPECT_EQ(String::create("12abc")->intValue(), 12);
}
