// The shop opened and closed again and again over the sample player's lobby
// (logged in through the login scene, the bundled web server answering, the
// user-action records going to a bundled action server) keeps nothing per
// cycle: after a warm-up the engine's own counters (live objects, textures,
// event listeners, notification observers) and the user-action queue stay
// where they were, cycle after cycle.
#include <string>

#include "action_server.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "engine/texture_cache.h"
#include "features/shop/UIShop.h"
#include "kit/lobby_popups.h"
#include "kit/served_packages.h"
#include "logon_scene/logon_fixture.h"
#include "net/class_game_action.h"

namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 200;
constexpr int kQuietMs = 30000;

struct counters {
    int64_t objects;
    size_t textures;
    size_t listeners;
    int observers;
    size_t waiting_actions;
    bool operator==(const counters& o) const {
        return objects == o.objects && textures == o.textures && listeners == o.listeners &&
               observers == o.observers && waiting_actions == o.waiting_actions;
    }
};

void PrintTo(const counters& c, std::ostream* out) {
    *out << "objects " << c.objects << ", textures " << c.textures << ", listeners " << c.listeners
         << ", observers " << c.observers << ", waiting actions " << c.waiting_actions;
}

counters count_now() {
    return {engine::Ref::liveObjectCount(), engine::TextureCache::getInstance()->getTextureCount(),
            engine::Director::getInstance()->getEventDispatcher()->getListenerCount(),
            engine::NotificationCenter::getInstance()->observerCount(), get_share_game_action()->waiting()};
}

class ShopCycle : public logon_test::LogonTest {
protected:
    void TearDown() override {
        get_share_game_action()->stop_server();
        get_share_game_action()->clear_queue();
        get_share_game_lobby()->stop();
        if (web_) web_->stop();
        if (action_) action_->stop();
        LogonTest::TearDown();
    }

    static bool replies_landed() {
        return testkit::queued_work_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, kQuietMs);
    }
    // The records sent so far have left the client.
    static bool actions_sent() {
        return pump([] { return get_share_game_action()->waiting() == 0; }, kQuietMs);
    }

    std::unique_ptr<devserver::WebServer> web_;
    std::unique_ptr<devserver::ActionServer> action_;
};

TEST_F(ShopCycle, OpeningAndClosingTheShopKeepsNothingPerCycle) {
    testkit::install_served_packages(folder_);
    web_ = start_sample_web(true);
    ASSERT_NE(web_, nullptr);

    layer_logon* layer = start_to_buttons();
    log_in_through_the_popup(layer, "demo1", "hall-demo-1");
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
    engine::testing::advance(2.0);
    ASSERT_TRUE(testkit::set_lobby_popups_aside(kQuietMs));
    // The lobby's driver pumps the user-action client.
    devserver::ActionServerOptions options;
    options.keepalive_interval_ms = 0;
    action_ = std::make_unique<devserver::ActionServer>(options);
    ASSERT_TRUE(action_->start()) << action_->error();
    g()->set_action_address("127.0.0.1", action_->port());
    get_share_game_action()->clear_queue();
    get_share_game_action()->start_server();
    ASSERT_TRUE(pump([] { return get_share_game_action()->is_connected(); }));

    counters warm{};
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        UIShop* shop = UIShop::ShowShop();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(replies_landed());
        engine::testing::advance(0.3);
        ASSERT_TRUE(shop->isVisible());
        shop->setVisible(false);
        engine::testing::advance(0.5);
        ASSERT_FALSE(shop->isVisible());
        ASSERT_TRUE(replies_landed());
        ASSERT_TRUE(actions_sent());
        if (cycle == kWarmUpCycles) warm = count_now();
        if (cycle > kWarmUpCycles) {
            ASSERT_EQ(count_now(), warm);
        }
    }
}

}  // namespace
