// The message bus: delivery at once, queued delivery of at most five per
// update in posting order, object lifetime, and listeners that change the
// registrations while a message is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "engine/notification_center.h"
#include "engine/ref.h"

namespace {

// A payload that records its own destruction.
class payload : public engine::Ref {
public:
    payload(std::string text, bool* destroyed) : text_(std::move(text)), destroyed_(destroyed) {}
    ~payload() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }
    std::string text_;
    bool* destroyed_;
};

std::vector<std::string>* g_journal = nullptr;

class listener : public engine::Ref {
public:
    explicit listener(std::string name) : name_(std::move(name)) {}
    void on_message(engine::Ref* object) {
        std::string text = object != nullptr ? static_cast<payload*>(object)->text_ : "-";
        if (object != nullptr && destroyed_check_ != nullptr) {
            alive_at_delivery_ = !*destroyed_check_;
        }
        g_journal->push_back(name_ + ":" + text);
        if (action_) action_();
    }
    std::string name_;
    std::function<void()> action_;
    bool* destroyed_check_ = nullptr;
    bool alive_at_delivery_ = false;
};

class MessageBus : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal_; }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->clear();
        // The centre keeps each called target alive until the frame's pool
        // is drained.
        engine::AutoreleasePool::instance().clear();
        for (listener* l : owned_) l->release();
        g_journal = nullptr;
    }
    // Listeners are engine objects on the heap, as in the hall.
    listener& make(const std::string& name) {
        owned_.push_back(new listener(name));
        return *owned_.back();
    }
    std::vector<listener*> owned_;
    std::vector<std::string> journal_;
    class_game_observer bus_;  // a pending list of its own per test
};

payload* text(const std::string& t) { return new payload(t, nullptr); }

TEST_F(MessageBus, SendDeliversAtOnceInRegistrationOrder) {
    listener& a = make("a");
    listener& b = make("b");
    listener& c = make("c");
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");
    bus_.insert_listener(&b, &listener::on_message, "MSG_X");
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");  // second registration ignored
    bus_.insert_listener(&c, &listener::on_message, "MSG_OTHER");
    a.action_ = [&] {
        // send from inside a listener runs its listeners before it returns
        if (journal_.size() == 1) bus_.send("MSG_OTHER", nullptr);
    };
    EXPECT_EQ(bus_.send("MSG_X", nullptr), 1);
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:-", "c:-", "b:-"}));
}

TEST_F(MessageBus, PostedMessagesGoFivePerUpdateInOrder) {
    listener& a = make("a");
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");
    for (int i = 1; i <= 7; ++i) {
        payload* p = text(std::to_string(i));
        ASSERT_TRUE(bus_.post("MSG_X", p));
        p->release();  // the bus keeps its own reference
    }
    EXPECT_TRUE(journal_.empty()) << "posting delivers nothing";
    bus_.update();
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:1", "a:2", "a:3", "a:4", "a:5"}));
    bus_.update();
    EXPECT_EQ(journal_.size(), 7u);
    EXPECT_EQ(journal_[5], "a:6");
    EXPECT_EQ(journal_[6], "a:7");
    bus_.update();
    EXPECT_EQ(journal_.size(), 7u);
}

TEST_F(MessageBus, PostedObjectLivesUntilItsDeliveryEnds) {
    bool destroyed = false;
    listener& a = make("a");
    a.destroyed_check_ = &destroyed;
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");
    payload* p = new payload("kept", &destroyed);
    bus_.post("MSG_X", p);
    p->release();
    EXPECT_FALSE(destroyed);
    bus_.update();
    EXPECT_TRUE(a.alive_at_delivery_);
    EXPECT_TRUE(destroyed) << "the bus drops its reference after delivery";
}

TEST_F(MessageBus, PostWithoutANameQueuesNothing) {
    bool destroyed = false;
    payload* p = new payload("x", &destroyed);
    EXPECT_FALSE(bus_.post(nullptr, p));
    EXPECT_EQ(bus_.pending_count(), 0u);
    EXPECT_EQ(p->getReferenceCount(), 1u) << "nothing retained";
    p->release();
    EXPECT_TRUE(bus_.post("MSG_EMPTY", nullptr)) << "a message without object is fine";
}

TEST_F(MessageBus, MessagePostedDuringDeliveryWaitsForTheNextUpdate) {
    listener& a = make("a");
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");
    a.action_ = [&] {
        if (journal_.size() == 1) bus_.post("MSG_X", nullptr);
    };
    payload* first = text("first");
    bus_.post("MSG_X", first);
    first->release();  // the bus holds its own reference
    bus_.update();
    EXPECT_EQ(journal_, std::vector<std::string>{"a:first"});
    bus_.update();
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:first", "a:-"}));
}

TEST_F(MessageBus, RegistrationChangesDuringDelivery) {
    // a removes b and destroys it; c registers d; a removes itself.
    listener* b = new listener("b");
    listener& a = make("a");
    listener& c = make("c");
    listener& d = make("d");
    bus_.insert_listener(&a, &listener::on_message, "MSG_X");
    bus_.insert_listener(b, &listener::on_message, "MSG_X");
    bus_.insert_listener(&c, &listener::on_message, "MSG_X");
    a.action_ = [&] {
        bus_.delete_listener(b, "MSG_X");
        b->release();  // gone: the delivery must not call it
        b = nullptr;
        bus_.delete_listener(&a, "MSG_X");
    };
    c.action_ = [&] { bus_.insert_listener(&d, &listener::on_message, "MSG_X"); };
    bus_.send("MSG_X", nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"a:-", "c:-"})) << "removed skipped, added not called";
    journal_.clear();
    bus_.send("MSG_X", nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"c:-", "d:-"}));
}

TEST_F(MessageBus, MessagesThroughTheNotificationCentreReachBusListeners) {
    listener& a = make("a");
    bus_.insert_listener(&a, &listener::on_message, "MSG_PAY_CANCEL");
    engine::NotificationCenter::getInstance()->postNotification("MSG_PAY_CANCEL", nullptr);
    EXPECT_EQ(journal_, std::vector<std::string>{"a:-"});
    EXPECT_EQ(get_share_game_observer(), get_share_game_observer());
}

}  // namespace
