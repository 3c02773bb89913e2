// The periodic driver's fixed order, the beta marker, scene bookkeeping and
// the lobby's operation stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_root/AppDelegate.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/periodic_driver.h"
#include "engine/director.h"
#include "platform/class_payment.h"

namespace {

using step = class_global_data::driver_step;

// Owns one reference to a new object for the length of a test. The unnamed namespace keeps it
// apart from the types of the same name in the neighbouring test files.
struct state_object {
    class_global_data* g = new class_global_data();
    ~state_object() { g->release(); }
    class_global_data* operator->() const { return g; }
};

// Points at the running fixture's journal, so that the payment callback and the bus listener,
// which do not know the fixture, write into the same list as the driver hooks. It is null outside
// a Driver test and is used without a check, so they may be called only between SetUp and
// TearDown.
std::vector<std::string>* g_order = nullptr;

// Notes the kind of verdict together with the order id, so the journal shows which of the three
// callbacks was chosen and for which order.
class recording_payment : public class_payment_callback {
public:
    void payment_success(std::string order) override { g_order->push_back("payment success " + order); }
    void payment_fail(std::string order) override { g_order->push_back("payment fail " + order); }
    void payment_repair(std::string order) override { g_order->push_back("payment repair " + order); }
};

class bus_listener : public engine::Ref {
public:
    void on_message(engine::Ref*) { g_order->push_back("bus"); }
};

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        g_order = &order_;
        class_payment::init();
        const std::pair<step, const char*> names[] = {
            {step::push, "push"}, {step::room, "room"},    {step::lobby, "lobby"},
            {step::auxi, "auxi"}, {step::web_data, "web"}, {step::action, "action"},
        };
        for (const auto& n : names) {
            std::string name = n.second;
            class_global_data::set_driver_hook(n.first, [this, name](float) { order_.push_back(name); });
        }
        periodic_driver::set_ticker(periodic_driver::ticker::views, [this](float) { order_.push_back("views"); });
        periodic_driver::set_ticker(periodic_driver::ticker::downloads, [this](float dt) {
            order_.push_back("downloads");
            last_download_dt_ = dt;
        });
    }
    void TearDown() override {
        for (int i = 0; i < static_cast<int>(step::count); ++i) {
            class_global_data::set_driver_hook(static_cast<step>(i), nullptr);
        }
        // The tickers back as the library's load installed them.
        for (const floor_wiring& wiring : AppDelegate::floor_wirings()) wiring.install();
        class_payment::reset();
        g_order = nullptr;
    }
    std::vector<std::string> order_;
    float last_download_dt_ = 0.0f;
};

TEST_F(Driver, EveryTickServesTheServicesInOneOrder) {
    state_object s;
    recording_payment pay;
    class_payment::set_callback(&pay);
    class_payment::queue_result("A1", class_payment::kSuccess);
    class_payment::queue_result("A2", class_payment::kRepair);
    bus_listener* listener = new bus_listener();
    get_share_game_observer()->insert_listener(listener, &bus_listener::on_message, "MSG_DRIVER_TEST");
    get_share_game_observer()->post("MSG_DRIVER_TEST", nullptr);

    s->update(0.02f);
    const std::vector<std::string> first = {"payment success A1", "views", "push", "room", "lobby", "auxi",
                                            "downloads", "bus", "web", "action"};
    EXPECT_EQ(order_, first);
    EXPECT_FLOAT_EQ(last_download_dt_, 0.02f);

    order_.clear();
    s->update(0.02f);
    // One payment verdict per tick; the bus has nothing left.
    const std::vector<std::string> second = {"payment repair A2", "views", "push", "room", "lobby", "auxi",
                                             "downloads", "web", "action"};
    EXPECT_EQ(order_, second);
    get_share_game_observer()->delete_listener(listener, "MSG_DRIVER_TEST");
    engine::AutoreleasePool::instance().clear();
    listener->release();
}

// The first tick finds a verdict but no receiver. The receiver set afterwards must hear nothing on
// the second tick, so the verdict was consumed and not kept waiting.
TEST_F(Driver, PaymentVerdictWithoutAReceiverIsDropped) {
    state_object s;
    class_payment::queue_result("lost", class_payment::kFailure);
    s->update(0.02f);
    recording_payment pay;
    class_payment::set_callback(&pay);
    s->update(0.02f);
    for (const std::string& e : order_) EXPECT_EQ(e.find("payment"), std::string::npos) << e;
}

// A tester port other than 0 or a non-empty tester account is enough to set the marker. It is
// worked out anew on a tick and goes off again once both are cleared.
TEST_F(Driver, BetaMarkerFollowsTheTesterOverridesEveryTick) {
    state_object s;
    engine::Director* director = engine::Director::getInstance();
    s->update(0.02f);
    EXPECT_FALSE(director->isBetaVersion());
    s->beta_port = 9100;
    s->update(0.02f);
    EXPECT_TRUE(director->isBetaVersion());
    s->beta_port = 0;
    s->beta_account = "t";
    s->update(0.02f);
    EXPECT_TRUE(director->isBetaVersion());
    s->beta_account.clear();
    s->update(0.02f);
    EXPECT_FALSE(director->isBetaVersion());
}

TEST(SceneBookkeeping, IdsParametersAndFlags) {
    state_object s;
    EXPECT_EQ(s->get_curr_scene(), 0);
    EXPECT_TRUE(s->get_resource_status());
    // Two changes, so the last scene has to be 3, the one just left, and not the initial 0.
    s->set_curr_scene(3);
    s->set_curr_scene(4);
    EXPECT_EQ(s->get_curr_scene(), 4);
    EXPECT_EQ(s->get_last_scene(), 3);
    s->set_curr_scene_param(107, 10701);
    int a = 0, b = 0;
    s->get_curr_scene_param(a, b);
    EXPECT_EQ(a, 107);
    EXPECT_EQ(b, 10701);
}

TEST(OperationStack, PushPopSelect) {
    state_object s;
    // Starting at -1 shows that a pop or select on an empty stack leaves the caller's variables
    // untouched.
    int l = -1, p1 = -1, p2 = -1;
    EXPECT_FALSE(s->pop_operation(l, p1, p2));
    EXPECT_FALSE(s->select_operation(l, p1, p2));
    EXPECT_EQ(l, -1);
    EXPECT_EQ(p1, -1);
    EXPECT_EQ(s->count_operation(), 0);

    s->push_operation(2, 5, 0);
    s->push_operation(2, 5, 0);
    EXPECT_EQ(s->count_operation(), 1) << "the same view is not stacked twice in a row";
    s->push_operation(3, 7, 0);
    // Equal to the first entry but not to the top one, which is 3, 7. Only the top is compared, so
    // this one is stacked and the count becomes 3.
    s->push_operation(2, 5, 0);
    EXPECT_EQ(s->count_operation(), 3);

    // Selecting reads the top entry and leaves it in place, so the pop that follows returns the
    // same 2, 5.
    EXPECT_TRUE(s->select_operation(l, p1, p2));
    EXPECT_EQ(s->count_operation(), 3);
    EXPECT_TRUE(s->pop_operation(l, p1, p2));
    EXPECT_EQ(l, 2);
    EXPECT_EQ(p1, 5);
    EXPECT_TRUE(s->pop_operation(l, p1, p2));
    EXPECT_EQ(l, 3);
    EXPECT_EQ(p1, 7);
    // The form without arguments drops an entry unread. This is the last of the three, so the next
    // call returns false.
    EXPECT_TRUE(s->pop_operation());
    EXPECT_FALSE(s->pop_operation());
    s->push_operation(1, 0, 0);
    s->clear_operation();
    EXPECT_EQ(s->count_operation(), 0);
}

TEST(LaterServicesRecords, NewestGameVersionAndStatusTime) {
    state_object s;
    EXPECT_EQ(s->get_newest_game_version(12), 0);
    struct_version_data v;
    v.id = 12;
    v.version = 34;
    s->game_versions[12] = v;
    EXPECT_EQ(s->get_newest_game_version(12), 34);

    EXPECT_FALSE(s->set_status_time_by_id(1005, 99)) << "no entry, none created";
    EXPECT_TRUE(s->prop_map.empty());
    s->prop_map[101005] = struct_prop_info{101005, 3, 10, 20};
    // The short id 1005 finds the entry stored under 101005, which is 100000 + 1005; further down
    // the full id is accepted as well. Only the end time changes.
    EXPECT_TRUE(s->set_status_time_by_id(1005, 99));
    EXPECT_EQ(s->prop_map[101005].end_time, 99);
    EXPECT_EQ(s->prop_map[101005].value, 3);
    EXPECT_EQ(s->prop_map[101005].start_time, 10);
    EXPECT_TRUE(s->set_status_time_by_id(101005, 7));
    EXPECT_EQ(s->prop_map[101005].end_time, 7);

    EXPECT_EQ(s->discount_config_lottery_id, 0);
    EXPECT_TRUE(s->discount_config_week[3].empty()) << "a weekday without entry reads as an empty list";
}

}  // namespace
