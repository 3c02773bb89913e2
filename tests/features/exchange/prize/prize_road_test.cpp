// The redemption road end to end: the sample account demo2 (no delivery
// address on file) logs in through the login scene (its own login and web
// servers on free ports, the isolated sample configuration), opens a goods
// prize by the task command "open:17|ID", is asked for an address, enters
// one in the address popup, saves it and redeems the prize; the web server
// keeps the address, takes the cost, records the order, and the exchange
// centre is put on its order history. Pictures of the three popups and of
// an open drop-down go to the build folder (tests/prize-road/).
#include <filesystem>
#include <string>

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "engine/renderer.h"
#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIDropDownListBox.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UIPropExchange.h"
#include "kit/log_capture.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "logon_scene/logon_fixture.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "web_server.h"
#include "web_server_state.h"

namespace prize_test {
namespace {

constexpr uint32_t kDemo2 = 10002;
constexpr int kGoodsPrize = 715;  // show type 4, five ingots

class PrizeRoad : public logon_test::LogonTest {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        testkit::install_sample_packages(folder_, {"5000"});
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        web_ = start_sample_web();
        ASSERT_NE(web_, nullptr);
        shots_ = std::string(HALL_BINARY_DIR) + "/tests/prize-road";
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        get_share_game_lobby()->stop();
        pump(testkit::web_idle, 5000);
        if (web_) web_->stop();
        LogonTest::TearDown();
    }
    static void tap(engine::ui::Widget* widget) {
        ASSERT_TRUE(engine::testing::tapWidget(widget));
        engine::testing::advance(0.3);
    }
    static void type_into(UIEditBox* box, const std::string& text) {
        ASSERT_TRUE(engine::testing::tapWidget(box->get_input_box()));
        ASSERT_TRUE(engine::testing::typeText(text));
        engine::testing::advance(0.1);
    }
    static void choose(UIDropDownListBox* list, const std::string& text) {
        tap(list->get_display_button());
        ASSERT_TRUE(list->get_drag_panel_display());
        for (UIDropDownListBoxItem* entry : list->get_entries()) {
            if (entry->get_text() != text) continue;
            // An entry low in the list is chosen by its text, as a tap would.
            if (!engine::testing::tapWidget(entry)) {
                ASSERT_TRUE(list->set_item_with_string(text));
            }
            engine::testing::advance(0.3);
            ASSERT_EQ(list->get_cur_label(), text);
            return;
        }
        FAIL() << "no entry " << text;
    }
    void shot(const std::string& name) {
        engine::testing::advance(0.5);
        EXPECT_TRUE(engine::Renderer::captureScene(shots_ + "/" + name + ".png")) << name;
    }

    std::unique_ptr<devserver::WebServer> web_;
    std::string shots_;
};

TEST_F(PrizeRoad, Demo2EntersAnAddressAndRedeemsAGoodsPrize) {
    testkit::log_capture log;
    web_->state().edit_user(kDemo2, [](devserver::WebUserEdit& edit) {
        edit.set_prop(2, 10);
        return Json::Value();
    });
    scene_room* room = log_in_to_lobby("demo2", "hall-demo-2");
    ASSERT_NE(room, nullptr);
    engine::testing::advance(1.0);
    ASSERT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(2) == 10; }));

    room->get_room_layer()->do_task("open:17|" + std::to_string(kGoodsPrize));
    ASSERT_TRUE(pump([] {
        UIPropExchange* popup = UIPropExchange::Instance();
        return popup != nullptr && popup->isVisible() && testkit::web_idle();
    }));
    engine::testing::advance(0.5);
    UIPropExchange* popup = UIPropExchange::Instance();
    EXPECT_EQ(popup->get_prize().name, "双肩背包");
    EXPECT_TRUE(popup->get_address_hint()->isVisible());  // no address on file
    shot("propexchange");

    tap(popup->get_ok_button());
    UIMessageBox* question = last_box();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->get_message_label()->getString(), "我们还不知道您的收货地址，是否填写？");
    tap(question->get_ok());
    engine::testing::advance(0.3);
    ASSERT_TRUE(pump([] {
        UIChangeAddress* address = UIChangeAddress::Instance();
        return address != nullptr && address->isVisible() && testkit::web_idle();
    }));
    engine::testing::advance(0.5);
    UIChangeAddress* address = UIChangeAddress::Instance();
    ASSERT_NO_FATAL_FAILURE(choose(address->get_province_list(), "广东"));
    ASSERT_NO_FATAL_FAILURE(choose(address->get_city_list(), "广州市"));
    tap(address->get_district_list()->get_display_button());
    shot("changeaddress_dropdown");
    tap(address->get_district_list()->get_display_button());
    ASSERT_NO_FATAL_FAILURE(choose(address->get_district_list(), "天河区"));
    ASSERT_NO_FATAL_FAILURE(type_into(address->get_name_box(), "李四"));
    ASSERT_NO_FATAL_FAILURE(type_into(address->get_phone_box(), "13900139000"));
    ASSERT_NO_FATAL_FAILURE(type_into(address->get_detail_box(), "体育西路-1号"));
    shot("changeaddress");
    tap(address->get_ok_button());
    ASSERT_TRUE(pump([&] { return !address->isVisible() && testkit::web_idle(); }));
    EXPECT_EQ(last_toast(), "地址修改成功...");
    const Json::Value stored = web_->state().document(kDemo2, "address")["resdata"];
    EXPECT_EQ(class_tools::url_decode(stored["address"].asString()), "广东-广州市-天河区-体育西路-1号");
    // The redemption popup read the new contact.
    ASSERT_TRUE(pump([&] { return popup->get_contact_address() == "广东-广州市-天河区-体育西路-1号"; }));
    EXPECT_TRUE(popup->get_receiver_label()->isVisible());

    shown_views::clear();
    tap(popup->get_ok_button());
    ASSERT_TRUE(pump([&] { return !popup->isVisible() && testkit::web_idle(); }));
    EXPECT_EQ(last_toast(), "兑换成功，双肩背包将尽快为您送出");
    // The centre turned to its order history (built hidden: it was never opened).
    UIExchange* centre = UIExchange::Instance();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->GetCurrItem(), UIExchange::kRecordTab);
    EXPECT_TRUE(pump([] { return get_share_global_data()->get_prop_count_by_id(2) == 5; }));
    const Json::Value orders = web_->state().document(kDemo2, "exchangeorders")["resdata"];
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["id"].asInt(), kGoodsPrize);

    UIAddressPhone::ShowAddressPhone();
    shot("addressphone");
    for (const char* secret : {"李四", "13900139000", "体育西路"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

}  // namespace
}  // namespace prize_test
