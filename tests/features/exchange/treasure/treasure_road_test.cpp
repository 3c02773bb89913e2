// The treasure hunt end to end: demo1 logs in through the login scene (its
// own login and web servers on free ports, the isolated sample
// configuration), opens the period list in a tabbed popup over the lobby,
// taps a running period, stakes 2 with the count buttons, and sees the list
// reload with the own stakes; the period then ends, is drawn with the
// server's sample winner and is followed by the next one. Pictures of the
// list, the stake tab and the standing-order help are saved.
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/render_texture.h"
#include "engine/ui/ui_testing.h"
#include "features/exchange/UIExchangeLoot.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureOrderHelp.h"
#include "features/exchange/UITreasureProp.h"
#include "kit/lobby_popups.h"
#include "kit/popup_fixture.h"
#include "logon_scene/logon_fixture.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"
#include "web_server.h"
#include "web_server_state.h"

namespace exchange_treasure_test {
namespace {

constexpr uint32_t kDemo1 = 10001;
constexpr int kListTab = 3;
constexpr int64_t kFirstLanePeriod = 100001;

class TreasureRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        web_ = start_sample_web();
        ASSERT_NE(web_, nullptr);
    }
    void TearDown() override {
        get_share_game_lobby()->stop();
        pump(testkit::web_idle, 5000);
        if (web_) web_->stop();
        LogonTest::TearDown();
    }
    // The lanes of the server's periods started `ago` seconds before now.
    void lanes_started(int64_t ago) {
        Json::Value doc = web_->state().document(kDemo1, "treasure");
        doc["first_start"] = Json::Int64(static_cast<int64_t>(std::time(nullptr)) - ago);
        web_->state().set_document(kDemo1, "treasure", doc);
    }
    static UIExchangeLootItem* cell_of(UIExchangeLoot* page, int64_t id) {
        for (UIExchangeLootItem* cell : page->get_items()) {
            if (cell->get_record().id == id && cell->isVisible()) return cell;
        }
        return nullptr;
    }
    static bool tap(engine::ui::Widget* widget) {
        const bool hit = engine::testing::tapWidget(widget);
        engine::testing::advance(0.05);
        return hit;
    }
    void save_shot(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(HALL_BINARY_DIR) / "tests/features/exchange/treasure/shots";
        std::filesystem::create_directories(dir);
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        engine::RenderTexture* rt =
            engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 1);
        rt->visit(engine::Director::getInstance()->getRunningScene());
        rt->end();
        EXPECT_TRUE(rt->saveToFile((dir / (name + ".png")).string()));
    }
    std::unique_ptr<devserver::WebServer> web_;
};

TEST_F(TreasureRoad, Demo1StakesTwoAndSeesTheDraw) {
    lanes_started(5);
    layer_logon* layer = start_to_buttons();
    ASSERT_NO_FATAL_FAILURE(log_in_through_the_popup(layer, "demo1", "hall-demo-1"));
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
    // Whatever the after-login hints bring is set aside.
    engine::testing::advance(2.0);
    ASSERT_TRUE(testkit::set_lobby_popups_aside(kPumpMs));
    ASSERT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(1002) == 60; }));
    // The login server of this test tells the virtual clock's time; the web
    // server's periods run on the real one, as both do in a real run.
    g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));

    // The list as the exchange centre's tab page.
    auto* host = engine::createAutoreleased<UIControl>();
    ASSERT_NE(host, nullptr);
    UIExchangeLoot* list = UIExchangeLoot::create();
    ASSERT_NE(list, nullptr);
    host->InsertItem(kListTab, popup_kit::common_file("common/exchange/btn_lucklottery_1.png"),
                     popup_kit::common_file("common/exchange/btn_lucklottery_2.png"), list);
    UIBaseView::main_root()->addChild(host);
    host->setVisible(true);
    host->SwitchItem(kListTab, 0);
    ASSERT_TRUE(pump([&] { return list->get_request_state() == UIExchangeLoot::kListShown; }));
    engine::testing::advance(0.5);
    UIExchangeLootItem* running = cell_of(list, kFirstLanePeriod);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->get_shown_status(), 1);
    EXPECT_FALSE(running->get_my_stakes()->isVisible());
    UIExchangeLootItem* drawn = cell_of(list, 9003);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->get_drawn_shade()->isVisible());
    EXPECT_EQ(drawn->get_winner_name()->getString(), "演示玩家三");
    save_shot("treasure_road_list");

    // The running period's stake button opens its popup; plus, then stake.
    ASSERT_TRUE(tap(running->get_stake_button()));
    UITreasure* popup = UITreasure::Instance();
    ASSERT_NE(popup, nullptr);
    UITreasureProp* page = popup->get_stake_page();
    // The page fetches its period again behind the busy overlay, which
    // takes the taps until the reply lands.
    ASSERT_TRUE(pump([&] {
        return page->get_period().id == kFirstLanePeriod && page->get_stake_panel()->isVisible() &&
               testkit::web_idle() &&
               (UILoading::Instance() == nullptr || !UILoading::Instance()->isVisible());
    }));
    engine::testing::advance(0.5);
    EXPECT_EQ(page->get_held_label()->getString(), "60");
    ASSERT_TRUE(tap(page->get_plus()));
    EXPECT_EQ(page->get_count_label()->getString(), "2");
    EXPECT_EQ(page->get_bet_cost()->getString(), "4");
    save_shot("treasure_road_stake_tab");
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_bet()));
    ASSERT_TRUE(pump([] { return !UIHinting::shown().empty(); }));
    EXPECT_EQ(last_toast(), "投注成功");
    // The page fetches its period again, the own props follow, the list reloads.
    ASSERT_TRUE(pump([&] { return page->get_period().my_puts == 2; }));
    ASSERT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(1002) == 56; }));
    ASSERT_TRUE(pump([&] { return page->get_held_label()->getString() == "56"; }));
    EXPECT_EQ(page->get_my_label()->getString(), "我已抢2次");
    ASSERT_TRUE(pump([&] {
        UIExchangeLootItem* cell = cell_of(list, kFirstLanePeriod);
        return cell != nullptr && cell->get_record().my_puts == 2;
    }));
    EXPECT_TRUE(cell_of(list, kFirstLanePeriod)->get_my_stakes()->isVisible());
    EXPECT_EQ(cell_of(list, kFirstLanePeriod)->get_my_label()->getString(), "我已抢2次");
    EXPECT_EQ(web_->hits("/mobile/duobaobet.php"), 1u);

    // The help popup from the stake page.
    ASSERT_TRUE(tap(page->get_help()));
    engine::testing::advance(0.5);
    ASSERT_NE(UITreasureOrderHelp::Instance(), nullptr);
    EXPECT_TRUE(UITreasureOrderHelp::Instance()->isVisible());
    save_shot("treasure_road_help");
    UITreasureOrderHelp::Instance()->setVisible(false);
    popup->setVisible(false);
    engine::testing::advance(0.5);

    // The period ends (the list shows it drawing), then it is drawn and the
    // lane's next period runs.
    lanes_started(185);
    list->request_exchange_loot();
    ASSERT_TRUE(pump([&] {
        UIExchangeLootItem* cell = cell_of(list, kFirstLanePeriod);
        return cell != nullptr && cell->get_shown_status() == -1;
    }));
    EXPECT_TRUE(cell_of(list, kFirstLanePeriod)->get_drawing()->isVisible());
    lanes_started(195);
    list->request_exchange_loot();
    ASSERT_TRUE(pump([&] {
        UIExchangeLootItem* cell = cell_of(list, kFirstLanePeriod);
        return cell != nullptr && cell->get_shown_status() == -2;
    }));
    UIExchangeLootItem* winner = cell_of(list, kFirstLanePeriod);
    EXPECT_EQ(winner->get_winner_name()->getString(), "演示玩家二");
    UIExchangeLootItem* next = cell_of(list, kFirstLanePeriod + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_shown_status(), 1);
    EXPECT_EQ(next->get_record().idx, 2);
}

}  // namespace
}  // namespace exchange_treasure_test
