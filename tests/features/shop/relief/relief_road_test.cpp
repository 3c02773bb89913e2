// The relief road end to end: demo1 logs in through the login scene (its
// own login, web and room servers on free ports sharing one account state,
// the isolated sample configuration), loses a round of the sample game 106
// (the room server deals the losing cards), leaves for the lobby, where the
// offer the game's script left comes after the queued popups; its top-up
// hint hands a package to the lobby's interpreter; buying the offer takes
// its ingots at the web server and raises the gold there and in the lobby's
// gold box.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/class_tools.h"
#include "engine/http_client.h"
#include "features/shop/UIFightFail.h"
#include "features/shop/UIFightFailHint.h"
#include "features/shop/UISimpleShop.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "kit/popup_fixture.h"
#include "logon_scene/logon_fixture.h"
#include "net/class_game_room.h"
#include "room_server.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UILabelEx.h"
#include "web_server.h"
#include "web_server_state.h"

namespace relief_test {
namespace {

constexpr int kGame = devserver::RoomServer::kCardDuelGame;
constexpr int kRoom = 101;
constexpr uint32_t kDemo1 = 10001;
// The sample offer: its price in ingots and its gold.
constexpr int64_t kOfferCost = 20;
constexpr int64_t kOfferGold = 50000;
constexpr int kWaitMs = 30000;

class ReliefRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        // The package configuration's section of this build, with its ingot
        // packages ("gamehall", "1_1").
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        const std::string data = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        // The lobby's web addresses lead to the web server through the
        // configuration the login hands out, not the URL map of the test.
        testkit::sample_web_setup web;
        web.point_urls = false;
        std::string error;
        ASSERT_TRUE(web_.start(web, error)) << error;
        devserver::LoginServerOptions options = options_;
        ASSERT_TRUE(testkit::write_isolated_sample_config(options.config_folder,
                                                          "127.0.0.1:" + std::to_string(web_->api_port()), error))
            << error;
        restart_server(options);
        devserver::connect_login_accounts(*web_, *server_);

        devserver::RoomServerOptions room;
        ASSERT_TRUE(devserver::RoomServer::bundled_options(data, room, error)) << error;
        devserver::RoomListener duel;
        duel.game_id = kGame;
        duel.chair_count = 2;
        duel.card_duel = true;
        room.listeners = {duel};
        room.keepalive_interval_ms = 0;
        room.account_state = server_->account_state();
        room.duel_cards = {{2, 9}};  // the own user loses
        devserver::LoginServer* issuer = server_.get();
        room.token_check = [issuer](uint32_t user, const std::string& token) {
            return issuer->check_token(user, token);
        };
        room_ = std::make_unique<devserver::RoomServer>(std::move(room));
        ASSERT_TRUE(room_->start()) << room_->error();
        class_game_room::set_push_action_sink([](unsigned, int, int, int, int) {});

        namespace fs = std::filesystem;
        const fs::path to = g()->get_game_install_path(kGame);
        fs::create_directories(to);
        fs::copy(fs::path(HALL_SOURCE_DIR) / "assets/packages/106", to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        get_share_game_room()->stop_server();
        get_share_game_lobby()->stop();
        testkit::frames_until(testkit::web_idle, 5000);
        if (room_) room_->stop();
        web_.stop();
        class_game_room::set_push_action_sink(nullptr);
        LogonTest::TearDown();
    }

    static layer_game* game_layer() {
        auto* scene = dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
        return scene != nullptr ? scene->get_game_layer() : nullptr;
    }
    static engine::ui::Widget* find(engine::Node* node, const std::string& name) {
        if (node == nullptr) return nullptr;
        for (engine::Node* child : node->getChildren()) {
            if (child->getName() == name) {
                if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) return widget;
            }
            if (engine::ui::Widget* found = find(child, name)) return found;
        }
        return nullptr;
    }
    // Waits for a button of the game's screen to show, then taps it.
    static void tap_game(const std::string& name) {
        ASSERT_TRUE(pump([&] { return shown(find(game_layer(), name)); }, kWaitMs)) << name;
        ASSERT_TRUE(engine::testing::tapWidget(find(game_layer(), name))) << name;
    }
    // The lobby's gold box text.
    static std::string bar_gold(layer_room* lobby) {
        for (engine::Node* child : lobby->widget("gold_box")->getChildren()) {
            if (auto* text = dynamic_cast<UILabelEx*>(child)) return text->getString();
        }
        return std::string();
    }
    // Demo1's value of a prop as URL 146 serves it.
    int64_t served_prop(int id) const {
        const Json::Value props = web_->state().document(kDemo1, "userprops");
        for (const Json::Value& p : props["resdata"]["lists"]) {
            if (p["propid"].asInt() == id) return p["value"].asInt64();
        }
        return 0;
    }

    testkit::sample_web web_;
    std::unique_ptr<devserver::RoomServer> room_;
};

TEST_F(ReliefRoad, ALostRoundLeavesAnOfferThatIsBoughtInTheLobby) {
    // The after-login popups are set aside.
    ASSERT_NE(log_in_to_lobby("demo1", "hall-demo-1"), nullptr);
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (view->isVisible() && UIBaseView::is_under_main(view)) view->setVisible(false);
    }
    engine::testing::advance(1.0);
    EXPECT_EQ(g()->get_config_value(UIFightFail::kOfferSetting, std::string()), "");

    // The sample game's room at this test's room server; a round lost.
    bool placed = false;
    for (struct_room_data& room : g()->room_list) {
        if (room.gameid != kGame || room.roomid != kRoom) continue;
        room.address = "127.0.0.1";
        room.port = room_->port();
        placed = true;
    }
    ASSERT_TRUE(placed);
    get_share_game_room()->start_server(kGame, kRoom, "");
    ASSERT_NO_FATAL_FAILURE(tap_game("ready"));
    ASSERT_NO_FATAL_FAILURE(tap_game("open"));
    ASSERT_TRUE(pump([] { return game_layer() != nullptr && !game_layer()->is_game_running(); }, kWaitMs));
    EXPECT_NE(g()->get_config_value(UIFightFail::kOfferSetting, std::string()), "");
    ASSERT_NO_FATAL_FAILURE(tap_game("leave"));
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }, kWaitMs));
    auto* room = dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(room, nullptr);

    // The offer comes when the popups queued before it have gone: each view
    // seen ahead of it in the queue was shown (and set aside here) first.
    // Popups queued behind it, by replies landing after it was queued, may
    // still wait when it shows.
    std::vector<std::string> before;
    std::set<std::string> ahead;
    ASSERT_TRUE(pump(
        [&] {
            UIFightFail* offer = UIFightFail::Instance();
            const std::vector<UIBaseView*>& waiting = UIBaseView::wait_visible();
            const auto at = std::find(waiting.begin(), waiting.end(), offer);
            if (at != waiting.end()) {
                for (auto view = waiting.begin(); view != at; ++view) ahead.insert((*view)->getDescription());
            }
            if (offer != nullptr && offer->isVisible()) return true;
            for (UIBaseView* view : UIBaseView::live_views()) {
                if (view->isVisible() && UIBaseView::is_under_main(view) && view != offer) {
                    before.push_back(view->getDescription());
                    view->setVisible(false);
                }
            }
            return false;
        },
        kWaitMs));
    UIFightFail* offer = UIFightFail::Instance();
    for (const std::string& view : ahead) {
        EXPECT_NE(std::find(before.begin(), before.end(), view), before.end())
            << view << " was queued ahead of the offer and never shown";
    }
    for (UIBaseView* view : UIBaseView::wait_visible()) EXPECT_EQ(ahead.count(view->getDescription()), 0u);
    // It takes the offer once it has appeared.
    engine::testing::advance(1.0);
    EXPECT_EQ(g()->get_config_value(UIFightFail::kOfferSetting, std::string()), "");
    EXPECT_EQ(offer->get_award_key(), "duel106_relief");
    EXPECT_EQ(offer->get_cost(), kOfferCost);

    // Short of ingots, the hint's package goes to the lobby's interpreter,
    // which offers it for payment at once; the offer stays.
    const int64_t ingots = g()->get_self_ingot();
    UIFightFailHint::ShowFightFailHint(static_cast<int>(ingots) + 5);
    engine::testing::advance(0.5);
    UIFightFailHint* hint = UIFightFailHint::Instance();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    ASSERT_FALSE(hint->get_product_id().empty());
    ASSERT_TRUE(engine::testing::tapWidget(hint->get_buy_button()));
    engine::testing::advance(0.5);
    ASSERT_NE(UISimpleShop::Instance(), nullptr);
    EXPECT_EQ(UISimpleShop::Instance()->get_product().id, hint->get_product_id());
    EXPECT_TRUE(offer->isVisible());
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (view != offer && view->isVisible() && UIBaseView::is_under_main(view)) view->setVisible(false);
    }
    engine::testing::advance(1.0);

    const int64_t gold = g()->get_self_gold();
    ASSERT_GE(ingots, kOfferCost);
    EXPECT_EQ(served_prop(1), gold);
    ASSERT_TRUE(engine::testing::tapWidget(offer->get_buy_button()));
    ASSERT_TRUE(pump([&] { return g()->get_self_gold() == gold + kOfferGold; }, kWaitMs)) << g()->get_self_gold();
    EXPECT_EQ(web_->hits("/mobile/fightfail.php"), 1u);
    EXPECT_EQ(served_prop(1), gold + kOfferGold);
    EXPECT_EQ(served_prop(2), ingots - kOfferCost);
    EXPECT_EQ(g()->get_self_ingot(), ingots - kOfferCost);
    ASSERT_NE(UIAward::Instance(), nullptr);
    EXPECT_TRUE(UIAward::Instance()->isVisible());
    engine::testing::advance(0.5);
    EXPECT_FALSE(offer->isVisible());
    EXPECT_EQ(bar_gold(room->get_room_layer()), class_tools::format_gold_string(gold + kOfferGold));
}

}  // namespace
}  // namespace relief_test
