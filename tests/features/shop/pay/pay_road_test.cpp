// The purchase road end to end: the sample account demo2 logs in through
// the login scene (its own login and web servers on free ports, the
// isolated sample configuration), is short of ingots in the lobby, and
// buys a gold product from the offer a "buy:" command opens: the offer's
// button tops up through the payment popup, the host's sandbox pays, the
// web server confirms the order, the purchase with ingots follows and the
// own values are read back.
#include "core/class_game_observer.h"
#include "engine/http_client.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "features/shop/UIShopGold.h"
#include "ui/kit/UILabelEx.h"
#include "features/shop/UISimpleShop.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "kit/lobby_popups.h"
#include "kit/popup_fixture.h"
#include "logon_scene/logon_fixture.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "web_server.h"

namespace pay_test {
namespace {

// The second word's bit of the new shop: the shop's gold is then bought
// with ingots.
constexpr uint32_t kNewShopBit = 0x200000;

class PayRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        // The package configuration's section of this build ("gamehall", "1_1").
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        // The lobby's web addresses lead to this web server through the
        // configuration the login hands out, not the URL map of the test.
        testkit::sample_web_setup web;
        web.point_urls = false;
        std::string error;
        ASSERT_TRUE(web_.start(web, error)) << error;
        // demo2 buys with the new shop and pays with Alipay alone.
        devserver::LoginServerOptions options = options_;
        ASSERT_TRUE(testkit::write_isolated_sample_config(options.config_folder,
                                                          "127.0.0.1:" + std::to_string(web_->api_port()), error))
            << error;
        devserver::LoginAccountWords words;
        words.has_module2 = true;
        words.module2_word = 0xFFFFFFFBu;
        words.has_payment = true;
        words.payment_word = 0x2;
        options.account_words["demo2"] = words;
        // demo1 pays the shop's gold with money (no new-shop bit), with
        // Alipay alone.
        devserver::LoginAccountWords money = words;
        money.module2_word = 0xFFFFFFFBu & ~kNewShopBit;
        options.account_words["demo1"] = money;
        restart_server(options);
        devserver::connect_login_accounts(*web_, *server_);
    }
    void TearDown() override {
        if (testkit::java_host_running()) bridge_test::sandbox_reset();
        // The lobby's requests end while their server still answers.
        get_share_game_lobby()->stop();
        testkit::frames_until(testkit::web_idle, 5000);
        web_.stop();
        LogonTest::TearDown();
    }
    testkit::sample_web web_;
};

class message_log : public engine::Ref {
public:
    explicit message_log(const char* name) : name_(name) {
        get_share_game_observer()->insert_listener(this, &message_log::on_message, name);
    }
    ~message_log() override { get_share_game_observer()->delete_listener(this, name_); }
    void on_message(engine::Ref*) { ++count; }
    int count = 0;

private:
    const char* name_;
};

TEST_F(PayRoad, ShortOfIngotsTheOfferTopsUpAndBuys) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    bridge_test::sandbox_reset();
    // Whatever the after-login hints bring is set aside.
    scene_room* room = log_in_to_lobby("demo2", "hall-demo-2");
    ASSERT_NE(room, nullptr);
    engine::testing::advance(1.0);
    const int64_t gold = g()->get_self_gold();
    EXPECT_GT(gold, 0);
    EXPECT_EQ(g()->get_self_ingot(), 0);

    message_log bought("MSG_INGOT_PAY_SUCCESS");
    message_log paid("MSG_PAY_SUCCESS");
    room->get_room_layer()->do_task("buy:1006|金币不足");
    engine::testing::advance(0.3);
    UISimpleShop* offer = UISimpleShop::Instance();
    std::string ids;
    for (const auto& p : g()->products) ids += p.id + " ";
    ASSERT_TRUE(offer->isVisible()) << ids << "|" << last_toast() << "|" << offer->get_show_count();
    EXPECT_EQ(offer->get_product().alias, "gold_6");
    ASSERT_TRUE(engine::testing::tapWidget(offer->get_buy_button()));
    engine::testing::advance(0.3);
    EXPECT_FALSE(offer->isVisible());
    // One method: the shortfall toast, then the order of the 60 ingots.
    EXPECT_EQ(last_toast(), "元宝不足，即将充值60元宝（￥6）并自动兑换【六万金币】，兑换后剩0元宝");
    ASSERT_TRUE(pump([&] { return bought.count == 1; }, 30000));
    EXPECT_EQ(paid.count, 1);
    const auto calls = bridge_test::sandbox_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back()[0], "pay_alipay");
    EXPECT_EQ(calls.back()[2], "ingot_6");
    EXPECT_EQ(web_->hits("/mobile/ingotbuy.php"), 1u);
    // The own values read back: 60 ingots paid and spent, 60000 gold bought.
    EXPECT_TRUE(pump([gold] { return get_share_global_data()->get_self_gold() == gold + 60000; }));
    EXPECT_EQ(g()->get_self_ingot(), 0);
}

// The shop's own road: demo1 taps the lobby's shop button, buys the 6-yuan
// gold on the gold page, the host's sandbox pays, the web server confirms
// the order, and the lobby's gold box shows the new gold.
TEST_F(PayRoad, TheShopsSixYuanGoldIsPaidAndTheBarShowsIt) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    bridge_test::sandbox_reset();
    scene_room* room = log_in_to_lobby("demo1", "hall-demo-1");
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(testkit::set_lobby_popups_aside(kPumpMs));
    const int64_t gold = g()->get_self_gold();

    message_log paid("MSG_PAY_SUCCESS");
    layer_room* lobby = room->get_room_layer();
    ASSERT_TRUE(engine::testing::tapWidget(lobby->widget("shop")));
    engine::testing::advance(0.5);
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->isVisible());
    shop->SwitchItem(UIShop::kTagGold);
    engine::testing::advance(0.5);
    UIShopGoldItem* six = nullptr;
    for (UIPopupItem* page : shop->get_pages()) {
        auto* gold_page = dynamic_cast<UIShopGold*>(page);
        if (gold_page == nullptr) continue;
        for (UIButtonEx* item : gold_page->get_items()) {
            auto* product = dynamic_cast<UIShopGoldItem*>(item);
            if (product != nullptr && product->getData().price == 6) six = product;
        }
    }
    ASSERT_NE(six, nullptr) << "no 6-yuan gold on the gold page";
    ASSERT_TRUE(engine::testing::tapWidget(six));
    engine::testing::advance(0.3);
    ASSERT_NE(UIPay::Instance(), nullptr);
    EXPECT_EQ(UIPay::Instance()->get_product().id, six->getData().id);
    ASSERT_TRUE(pump([] { return !UIPay::Instance()->get_order_no().empty(); }, 30000));
    ASSERT_TRUE(bridge_test::sandbox_drain());
    ASSERT_TRUE(pump([&] { return paid.count == 1; }, 30000));
    const auto calls = bridge_test::sandbox_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back()[0], "pay_alipay");
    EXPECT_EQ(calls.back()[2], "gold_6");
    // The order's gold reaches the own values and the lobby's gold box.
    EXPECT_TRUE(pump([gold] { return get_share_global_data()->get_self_gold() == gold + 60000; }));
    engine::testing::advance(0.5);
    const UILabelEx* label = nullptr;
    for (engine::Node* child : lobby->widget("gold_box")->getChildren()) {
        if (auto* text = dynamic_cast<UILabelEx*>(child)) label = text;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), class_tools::format_gold_string(gold + 60000));
}

}  // namespace
}  // namespace pay_test
