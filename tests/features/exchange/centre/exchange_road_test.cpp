// The exchange centre end to end: demo1 logs in through the login scene (its
// own login and web servers on free loopback ports, the isolated sample
// configuration), taps the lobby's exchange button, finds the centre with
// its four tabs on the catalogue, redeems the game-prop prize "记牌器三天"
// for five ingots, and the centre turns to its order history, which lists
// the new order first. Pictures of each tab, of the loot records and of the
// period popup's draw-record tab go to the build folder
// (tests/features/exchange/centre/shots/).
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/http_client.h"
#include "engine/render_texture.h"
#include "engine/ui/scroll_view.h"
#include "exchange_screen.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UIExchangeLoot.h"
#include "features/exchange/UIExchangeProp.h"
#include "features/exchange/UIExchangeRecord.h"
#include "features/exchange/UILootRecord.h"
#include "features/exchange/UIPropExchange.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureRecord.h"
#include "kit/popup_fixture.h"
#include "logon_scene/logon_fixture.h"
#include "scenes/lobby/layer_room.h"
#include "ui/kit/UILabelEx.h"
#include "scenes/lobby/scene_room.h"
#include "web_server.h"
#include "web_server_state.h"

namespace exchange_centre_test {
namespace {

constexpr uint32_t kDemo1 = 10001;
constexpr int kGamePropPrize = 711;  // "记牌器三天", show type 1, five ingots
constexpr int64_t kDemo1Ingots = 60;
constexpr int64_t kPrizeIngots = 5;
// A drawn sample period and its prize, for the period popup's draw records.
constexpr int kDrawnPeriod = 9003;

class ExchangeRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        testkit::install_sample_packages(folder_, {"5000"});
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        web_ = start_sample_web();
        ASSERT_NE(web_, nullptr);
    }
    void TearDown() override {
        get_share_game_lobby()->stop();
        pump(testkit::web_idle, 5000);
        if (web_) web_->stop();
        LogonTest::TearDown();
    }


    // demo1 in the lobby with the after-login hints' popups set aside.
    layer_room* log_in() {
        scene_room* scene = log_in_to_lobby("demo1", "hall-demo-1");
        if (scene == nullptr) return nullptr;
        set_popups_aside();
        EXPECT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(2) == kDemo1Ingots; }));
        set_popups_aside();
        return scene->get_room_layer();
    }
    static void set_popups_aside() {
        set_boxes_aside();
        const std::vector<UIBaseView*> views = UIBaseView::live_views();
        for (UIBaseView* view : views) {
            if (UIBaseView::is_under_main(view) && view->isVisible()) view->setVisible(false);
        }
        engine::testing::advance(0.5);
    }
    static UIExchangePropItem* prize_cell(UIExchangeProp* page, int id) {
        for (UIExchangePropPanel* panel : page->get_panels()) {
            for (UIExchangePropItem* item : panel->get_items()) {
                if (item->getData().id == id && item->isVisible()) return item;
            }
        }
        return nullptr;
    }
    void save_shot(const std::string& name) {
        engine::testing::advance(0.5);
        const std::filesystem::path dir = std::filesystem::path(HALL_BINARY_DIR) / "tests/features/exchange/centre/shots";
        std::filesystem::create_directories(dir);
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        engine::RenderTexture* rt =
            engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 1);
        rt->visit(engine::Director::getInstance()->getRunningScene());
        rt->end();
        EXPECT_TRUE(rt->saveToFile((dir / (name + ".png")).string())) << name;
    }

    std::unique_ptr<devserver::WebServer> web_;
};

TEST_F(ExchangeRoad, Demo1RedeemsAPrizeAndSeesTheOrderInTheHistory) {
    layer_room* lobby = log_in();
    ASSERT_NE(lobby, nullptr);
    // The web server's treasure periods run on the real clock, as in a real run.
    g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));

    UIButtonEx* button = lobby->button("exchange");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(shown(button));
    ASSERT_TRUE(engine::testing::tapWidget(button));
    // It opens on its first tab: the activity page, bound first with demo1's module bits.
    ASSERT_TRUE(pump([] {
        UIExchange* centre = exchange_screen::visible_centre();
        return centre != nullptr && centre->GetCurrItem() == UIExchange::kActiveTab && testkit::web_idle();
    }));
    UIExchange* centre = exchange_screen::visible_centre();
    // demo1's module bits bind all four tabs.
    for (int tab : {UIExchange::kPropTab, UIExchange::kRecordTab, UIExchange::kLootTab, UIExchange::kActiveTab}) {
        EXPECT_NE(centre->get_page(tab), nullptr) << tab;
    }
    auto* activity = dynamic_cast<UIExchangeActive*>(centre->get_page(UIExchange::kActiveTab));
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(pump([&] { return activity->get_request_state() == UIExchangeActive::kListShown && testkit::web_idle(); }));
    EXPECT_TRUE(activity->is_active());
    save_shot("exchange_road_active_tab");

    // The catalogue's tab button.
    ASSERT_TRUE(engine::testing::tapWidget(centre->get_prop_button()));
    ASSERT_TRUE(pump([&] { return centre->GetCurrItem() == UIExchange::kPropTab && testkit::web_idle(); }));
    EXPECT_FALSE(activity->is_active());
    auto* catalogue = dynamic_cast<UIExchangeProp*>(centre->get_page(UIExchange::kPropTab));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(pump([&] { return prize_cell(catalogue, kGamePropPrize) != nullptr && testkit::web_idle(); }));
    save_shot("exchange_road_prop_tab");

    // The prize's cell opens the redemption; its OK redeems.
    ASSERT_TRUE(engine::testing::tapWidget(prize_cell(catalogue, kGamePropPrize)));
    ASSERT_TRUE(pump([] {
        UIPropExchange* popup = UIPropExchange::Instance();
        return popup != nullptr && popup->isVisible() && testkit::web_idle();
    }));
    engine::testing::advance(0.5);
    UIPropExchange* popup = UIPropExchange::Instance();
    EXPECT_EQ(popup->get_prize().id, kGamePropPrize);
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_ok_button()));
    ASSERT_TRUE(pump([&] { return !popup->isVisible() && testkit::web_idle(); }));

    // The centre turned to its order history: the new order first.
    EXPECT_EQ(centre->GetCurrItem(), UIExchange::kRecordTab);
    auto* history = dynamic_cast<UIExchangeRecord*>(centre->get_page(UIExchange::kRecordTab));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(pump([&] {
        return testkit::web_idle() && !history->get_rows().empty() &&
               history->get_rows()[0]->get_name()->getString() == "记牌器三天";
    }));
    EXPECT_EQ(history->get_rows()[0]->get_status()->getString(), "已经发放");
    EXPECT_EQ(history->get_rows().size(), 7u);  // with the six sample orders
    EXPECT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(2) == kDemo1Ingots - kPrizeIngots; }));
    const Json::Value orders = web_->state().document(kDemo1, "exchangeorders")["resdata"];
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["id"].asInt(), kGamePropPrize);
    set_popups_aside();
    centre->setVisible(true);
    save_shot("exchange_road_record_tab");

    // The treasure tabs, the loot records and the draw records of a prize.
    centre->SwitchItem(UIExchange::kLootTab, 0);
    auto* periods = dynamic_cast<UIExchangeLoot*>(centre->get_page(UIExchange::kLootTab));
    ASSERT_NE(periods, nullptr);
    ASSERT_TRUE(pump([&] { return periods->get_request_state() == UIExchangeLoot::kListShown && testkit::web_idle(); }));
    save_shot("exchange_road_loot_tab");

    ASSERT_TRUE(engine::testing::tapWidget(centre->get_record_button()));
    ASSERT_TRUE(pump([] {
        UILootRecord* records = UILootRecord::Instance();
        return records != nullptr && records->isVisible() && !records->get_rows().empty() && testkit::web_idle();
    }));
    EXPECT_EQ(UILootRecord::Instance()->get_rows().size(), 3u);  // the sample history's drawn periods
    save_shot("exchange_road_lootrecord");
    UILootRecord::Instance()->setVisible(false);

    const UIExchangeLootItem* drawn = nullptr;
    for (const UIExchangeLootItem* cell : periods->get_items()) {
        if (cell->get_record().id == kDrawnPeriod) drawn = cell;
    }
    ASSERT_NE(drawn, nullptr);
    UITreasure::ShowTreasure(drawn->get_record());
    ASSERT_TRUE(pump([] { return UITreasure::Instance() != nullptr && UITreasure::Instance()->isVisible() && testkit::web_idle(); }));
    UITreasure* treasure = UITreasure::Instance();
    treasure->SwitchItem(UITreasure::kRecordTab, 0);
    ASSERT_TRUE(pump([&] { return !treasure->get_record_page()->get_rows().empty() && testkit::web_idle(); }));
    EXPECT_EQ(treasure->get_record_page()->get_rows()[0]->get_nickname()->getString(), "演示玩家三");
    save_shot("exchange_road_draw_records");
}

}  // namespace
}  // namespace exchange_centre_test
