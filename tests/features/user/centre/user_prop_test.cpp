// The props page: which held props it lists and in which order and places,
// the selection over rebuilds, the detail panel's button, each action of the
// button, the hint button with and without the shop, the red dot it
// clears, the group props through a started console and without one, and
// the replies of the prop use.
#include <cstdio>

#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/texture.h"
#include "engine/ui/scale9_sprite.h"
#include "features/exchange/UIPropExchange.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserProp.h"
#include "features/tester/UIServer.h"
#include "kit/shown_views.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UILoading.h"
#include "web/class_global_web_data.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

constexpr uint32_t kUser = 10002;
// Prop 1020 and the console depend on the scene: 1020 is refused in the lobby, while group props
// reach a console in the lobby and none in a game.
constexpr int kLobbyScene = 3;
constexpr int kGameScene = 4;

// Fixture for the props page. Props are held with hold() before the page opens; a later change
// needs update_user_data() and pump_bus() before the list shows it.
class UserProp : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        g()->set_server_time(1000000);
        g()->set_local_module();
        // Bit 256 lists the prize exchange props and the lottery tickets, and bit 1024 leads the
        // hint button to the shop. Tests that need one of them off set the words again.
        g()->set_server_words(0, 256 | 1024, 0, 0);
        g()->self_user_data.user_id = kUser;
        g()->prop_map.clear();
        g()->prop_describes.clear();
        // Several tests change the global scene, so the one found here is kept and put back in
        // TearDown().
        scene_before_ = g()->get_curr_scene();
    }
    void TearDown() override {
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->set_curr_scene(scene_before_);
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }
    static void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // A described prop held with count, active unless told.
    static void hold(int id, int count, bool use = false, bool active = true, bool described = true) {
        // Without a description the prop is held but has no record, one of the reasons for leaving
        // it out of the list. An older record of the same id would stay.
        if (described) {
            struct_prop_describe describe;
            describe.id = id;
            describe.name = "道具" + std::to_string(id);
            describe.desc = "说明" + std::to_string(id);
            describe.use = use;
            g()->prop_describes[id] = describe;
        }
        const int64_t now = g()->get_server_time();
        // An active prop began 100 seconds ago and ends in 1000; one that is not active begins in
        // 100. With the server time at 1000000 that is 999900 or 1000100 to 1001000.
        g()->set_group_prop_data(static_cast<uint32_t>(id), count, active ? now - 100 : now + 100, now + 1000);
    }
    UIUserProp* open_page() {
        build_scene();
        advance(0.1);
        UIUserCenter::ShowUserCenter();
        UIUserCenter* centre = UIUserCenter::Instance();
        if (centre == nullptr) return nullptr;
        centre->SwitchItem(UIUserCenter::kPropsTab, 0);
        advance(0.3);
        return dynamic_cast<UIUserProp*>(centre->get_page(UIUserCenter::kPropsTab));
    }
    // A cell carries its prop's id as its tag, so this gives the listed ids in the order of the
    // grid.
    static std::vector<int> tags(UIUserProp* page) {
        std::vector<int> out;
        for (UIUserPropItem* cell : page->get_cells()) out.push_back(cell->getTag());
        return out;
    }
    static std::string normal_file(engine::ui::Button* button) {
        engine::Texture2D* texture = button->getNormalRenderer()->getTexture();
        // A button without a texture gives an empty string, so the check on the picture's name
        // fails instead of crashing.
        return texture != nullptr ? texture->getPath() : std::string();
    }
    int scene_before_ = 0;
};

// Holds at least one prop of each kind, listed or left out, and then follows the selection over
// two rebuilds.
TEST_F(UserProp, ListsHeldPropsInTheirOrder) {
    // Exchange props first, then the usable ones, then the rest.
    hold(1001, 1);                      // below the listed ids
    hold(1002, 2);                      // lottery tickets (with 256)
    hold(1007, 1, true);                // usable
    hold(1020, 1, true);                // never usable here
    hold(1031, 1);                      // the rename card is usable
    hold(1201, 3);                      // exchange
    hold(1300, 1, true);                // exchange
    hold(1500, 1);                      // in the exchange group
    hold(1600, 0);                      // none held
    hold(1601, 1, false, false);        // not active
    hold(1602, 1, false, true, false);  // no description
    hold(2000, 1);                      // between the ranges
    hold(200001, 1, true);              // a group prop
    hold(210001, 1);                    // above the ranges
    UIUserProp* page = open_page();
    ASSERT_NE(page, nullptr);
    // Three groups, each in rising order: 1201, 1300 and 1500 for the exchange, then 1007, 1031
    // and 200001 as usable, then 1002 and 1020. The use flag alone does not decide: 1020 has it
    // and is last, 1031 lacks it and is usable.
    const std::vector<int> all = {1201, 1300, 1500, 1007, 1031, 200001, 1002, 1020};
    EXPECT_EQ(UIUserProp::listed_ids(), all);
    EXPECT_EQ(tags(page), all);
    EXPECT_EQ(page->get_selected(), 1201);
    EXPECT_TRUE(page->get_cells()[0]->get_name()->getString() == "道具1201");
    EXPECT_EQ(page->get_cells()[0]->get_count()->getString(), "x3");

    // Without the prize exchange 1002 and 1200-1500 go; the selected
    // exchange prop gives way to the first cell.
    g()->set_server_words(0, 1024, 0, 0);
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(tags(page), (std::vector<int>{1007, 1031, 200001, 1020}));
    EXPECT_EQ(page->get_selected(), 1007);
    // A selection still listed stays over a rebuild.
    page->switch_item(1020);
    hold(1008, 1, true);
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(tags(page), (std::vector<int>{1007, 1008, 1031, 200001, 1020}));
    EXPECT_EQ(page->get_selected(), 1020);
    // The selected cell takes no touch and has its name in another colour, while the others can be
    // tapped.
    EXPECT_FALSE(page->get_cells()[4]->isTouchEnabled());
    EXPECT_TRUE(page->get_cells()[0]->isTouchEnabled());
    EXPECT_EQ(page->get_cells()[4]->get_name()->getColor(), engine::Color3B(207, 102, 32));
}

TEST_F(UserProp, GridGeometry) {
    struct geometry_case {
        int count;
        float height;
    };
    const geometry_case cases[] = {{4, 460}, {10, 635}};
    for (const geometry_case& c : cases) {
        SCOPED_TRACE(c.count);
        g()->prop_map.clear();
        // The ids run on and none is usable, so the cells fall into one group and index i is prop
        // 1003 + i.
        for (int i = 0; i < c.count; ++i) hold(1003 + i, 1);
        UIUserProp* page = open_page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_grid()->getInnerContainerSize().height, c.height);
        ASSERT_EQ(page->get_cells().size(), static_cast<size_t>(c.count));
        const float first_row[] = {83, 241, 399};
        // Later rows stand three units further left than the first one, so the two need their own
        // tables.
        const float rows[] = {80, 238, 396};
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const float x = i < 3 ? first_row[i] : rows[i % 3];
            // Cell 4 of ten is in the second row and second column: x is 238 and y is 635 - 75 -
            // 160 = 400.
            const float y = c.height - 75 - 160 * static_cast<float>(i / 3);
            EXPECT_EQ(page->get_cells()[static_cast<size_t>(i)]->getPosition(), engine::Vec2(x, y));
        }
        if (c.count == 10) save_shot("UIUserProp");
    }
}

TEST_F(UserProp, DetailButtonPictures) {
    hold(1007, 1, true);
    hold(1201, 1);
    hold(1300, 1, true);
    hold(1400, 1);
    UIUserProp* page = open_page();
    ASSERT_NE(page, nullptr);
    struct detail_case {
        int id;
        const char* picture;  // "" : hidden
    };
    // The use flag comes before the exchange: 1300 has it and shows the use picture, although its
    // id lies among the exchange props like 1201 and 1400.
    const detail_case cases[] = {
        {1007, "btn_use.png"}, {1201, "btn_exchange.png"}, {1300, "btn_use.png"}, {1400, "btn_exchange.png"}};
    for (const detail_case& c : cases) {
        SCOPED_TRACE(c.id);
        page->switch_item(c.id);
        EXPECT_EQ(page->get_title()->getString(), "道具" + std::to_string(c.id));
        EXPECT_EQ(page->get_desc()->getString(), "说明" + std::to_string(c.id));
        EXPECT_TRUE(page->get_use()->isVisible());
        EXPECT_NE(normal_file(page->get_use()).find(c.picture), std::string::npos) << normal_file(page->get_use());
    }
    // 1600 is neither usable nor for the exchange, so it has no action. The rebuild must come
    // before the switch, as the prop has no cell until then.
    hold(1600, 1);
    g()->update_user_data();
    pump_bus();
    page->switch_item(1600);
    EXPECT_FALSE(page->get_use()->isVisible());
}

TEST_F(UserProp, NothingListedShowsTheHint) {
    struct hint_case {
        uint32_t module;
        const char* picture;
        std::vector<std::string> screen;
    };
    // With the shop's bit the hint opens the shop on its page 2. Without it another picture shows
    // and a tap opens nothing.
    const hint_case cases[] = {
        {1024, "btn_hint2.png", {"UIShop shown", "UIShop page 2"}},
        {0, "btn_hint1.png", {}},
    };
    // Stands outside the loop so that it lasts through both cases.
    shop_screen::stocked_shop stock;
    for (const hint_case& c : cases) {
        SCOPED_TRACE(c.module);
        g()->set_server_words(0, c.module, 0, 0);
        UIUserProp* page = open_page();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->get_hint()->isVisible());
        EXPECT_FALSE(page->get_grid()->isVisible());
        EXPECT_FALSE(page->get_detail()->isVisible());
        EXPECT_FALSE(page->get_back()->isVisible());
        EXPECT_NE(normal_file(page->get_hint()).find(c.picture), std::string::npos);
        shown_views::clear();
        ASSERT_TRUE(tap(page->get_hint()));
        advance(0.1);
        EXPECT_EQ(shop_screen::screen(), c.screen);
        // Closes the shop so that the next case starts without it.
        shop_screen::close_shop();
    }
}

TEST_F(UserProp, EnteringClearsTheRedDot) {
    char key[64];
    std::snprintf(key, sizeof key, "qndata_show_prop_%d", static_cast<int>(kUser));
    g()->set_config_value(key, 1);
    UIUserProp* page = open_page();
    ASSERT_NE(page, nullptr);
    // The default is 1, so a missing key would fail here just as one that was not cleared.
    EXPECT_EQ(g()->get_config_value(key, 1), 0);
    pump_bus();
    EXPECT_FALSE(UIUserCenter::Instance()->get_props_button()->get_tips());
}

TEST_F(UserProp, EachActionOfTheButton) {
    set_url(web_api::kUseProp, "/use?prop={PROPID}&param={PARAM}");
    http_.serve("/use", R"({"rescode":1})", "application/json");
    set_url(web_api::kExchangePrize, "/prize?exchangeid={EXCHANGEID}");
    http_.serve("/prize", R"({"rescode":1,"resdata":{"id":77,"show_type":1,"name":"话费","left_num":3}})",
                "application/json");
    hold(1201, 1);
    hold(1202, 1);
    hold(1020, 1);
    hold(1031, 1);
    hold(1007, 1, true);
    struct_exchange_data item;
    item.id = 77;
    // This entry costs one piece of 1201, which ties the prop to prize 77. No entry costs 1202, so
    // its button ends in the toast that the goods do not exist.
    item.cost_config[1201] = 1;
    get_share_global_web_data()->exchange_list = {item};
    struct action_case {
        int id;
        int scene;
        std::vector<std::string> screen;
        std::vector<std::string> toasts;
        // How many requests to the use address the tap causes; just the plain usable prop 1007
        // sends one.
        size_t requests;
    };
    const action_case cases[] = {
        {1201, kLobbyScene, {"UIPropExchange shown"}, {}, 0},
        {1202, kLobbyScene, {}, {"商品不存在，请稍后再试"}, 0},
        {1020, kLobbyScene, {}, {"只有在房间中才可以使用该道具"}, 0},
        {1020, kGameScene, {}, {}, 0},
        {1031, kLobbyScene, {"UIChangeName shown"}, {}, 0},
        {1007, kLobbyScene, {}, {"道具已使用成功"}, 1},
    };
    for (const action_case& c : cases) {
        SCOPED_TRACE(c.id);
        g()->set_curr_scene(c.scene);
        UIUserProp* page = open_page();
        ASSERT_NE(page, nullptr);
        page->switch_item(c.id);
        // Shows the button by force, so that the action behind it can be tapped even where the
        // detail panel would hide it.
        page->get_use()->setVisible(true);
        shown_views::clear();
        UIHinting::clear_shown();
        const size_t before = http_.hits("/use");
        ASSERT_TRUE(tap(page->get_use()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(shown_views::screen(), c.screen);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(http_.hits("/use") - before, c.requests);
        if (c.requests != 0) {
            EXPECT_EQ(http_.requests("/use").back().query, "prop=1007&param=");
        }
        EXPECT_TRUE(UIUserCenter::Instance()->isVisible());
        if (c.id == 1201) {
            // The prize of the prop's catalogue entry, fetched by its id.
            UIPropExchange* prize = UIPropExchange::Instance();
            ASSERT_NE(prize, nullptr);
            EXPECT_EQ(prize->get_requested_id(), 77);
            EXPECT_EQ(http_.requests("/prize").back().query, "exchangeid=77");
            // Hides the prize popup again, since it would lie over the page in the cases that
            // follow.
            prize->setVisible(false);
            advance(0.3);
        }
    }
    // The catalogue is global and TearDown() does not clear it.
    get_share_global_web_data()->exchange_list.clear();
}

TEST_F(UserProp, UseReplies) {
    set_url(web_api::kUseProp, "/use?prop={PROPID}&param={PARAM}");
    set_url(web_api::kUserProps, "/props");
    http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
    hold(1007, 1, true);
    UIUserProp* page = open_page();
    ASSERT_NE(page, nullptr);
    struct reply_case {
        const char* body;
        std::vector<std::string> toasts;
        size_t refreshes;
    };
    // Success toasts and reloads the props once. A refusal shows message and code, values of the
    // wrong type are read as empty and 0, and a body that is not a JSON object brings no toast at
    // all.
    const reply_case cases[] = {
        {R"({"rescode":1})", {"道具已使用成功"}, 1},
        {R"({"rescode":5,"resmsg":"不能使用"})", {"不能使用(5)"}, 0},
        {R"({"rescode":"1","resmsg":7})", {"(0)"}, 0},
        {"not json", {}, 0},
        {"[1]", {}, 0},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.body);
        http_.serve("/use", c.body, "application/json");
        UIHinting::clear_shown();
        const size_t refreshes = http_.hits("/props");
        page->request_use_prop(1007);
        // The loading view is up as soon as the request is made and must be gone after any of the
        // replies, or the page would stay blocked.
        EXPECT_TRUE(UILoading::Instance() != nullptr && UILoading::Instance()->isVisible());
        ASSERT_TRUE(testkit::settle());
        EXPECT_FALSE(UILoading::Instance() != nullptr && UILoading::Instance()->isVisible());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(http_.hits("/props") - refreshes, c.refreshes);
    }
}

// Goes through three states of the console, none, made but not started, and started, with the same
// group prop. The use address is served just to prove that it gets no request.
TEST_F(UserProp, GroupPropsReachOnlyAStartedConsole) {
    testkit::install_sample_packages(folder_, {"3002"});  // the console's script notes each rule
    // The script adds its notes to this value, so it is emptied first.
    g()->set_config_value("console_rules", "");
    set_url(web_api::kUseProp, "/use?prop={PROPID}&param={PARAM}");
    http_.serve("/use", R"({"rescode":1})", "application/json");
    hold(200001, 1, true);
    // Outside the lobby there is no console: nothing is sent or shown.
    g()->set_curr_scene(kGameScene);
    UIUserProp* page = open_page();
    ASSERT_NE(page, nullptr);
    shown_views::clear();
    ASSERT_TRUE(tap(page->get_use()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(g()->get_config_value("console_rules", std::string()), "");
    EXPECT_EQ(http_.hits("/use"), 0u);

    // In the lobby a console made but never started gets nothing either.
    hold(1003, 0);  // described, so that the reward shows it
    g()->set_curr_scene(kLobbyScene);
    page = open_page();
    ASSERT_NE(page, nullptr);
    // Instance() gives a console that merely exists, whereas Running() below gives one that was
    // started. The difference decides whether the rule is sent.
    ASSERT_NE(UIServer::Instance(), nullptr);
    ASSERT_TRUE(tap(page->get_use()));
    EXPECT_EQ(g()->get_config_value("console_rules", std::string()), "");

    // A started console's script gets the rule (id, 1, 1, 0), and the
    // answer is applied and shown.
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(tap(page->get_use()));
    EXPECT_EQ(g()->get_config_value("console_rules", std::string()), "200001,1,1,0;");
    EXPECT_FALSE(UILoading::Instance() != nullptr && UILoading::Instance()->isVisible());
    // Plays the script's answer by hand: prop 1003 goes from 0 to 4, and the checks below expect
    // the new count and the reward popup.
    console->call_back(0, R"({"rescode":1,"resdata":{"changes":[{"propid":1003,"type":1,"startvalue":0,"endvalue":4}]}})");
    advance(0.3);
    pump_bus();
    EXPECT_EQ(g()->get_group_prop_value_by_id(1003), 4);
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    // The answer goes to the caller once; a refusal toasts; junk does nothing.
    struct answer_case {
        const char* text;
        std::vector<std::string> toasts;
    };
    const answer_case answers[] = {
        {R"({"rescode":3,"resmsg":"拒绝"})", {"拒绝(3)"}},
        {"junk", {}},
        {R"({"rescode":1,"resdata":{"changes":"x"}})", {}},
        {R"({"rescode":1,"resdata":[]})", {}},
    };
    for (const answer_case& a : answers) {
        SCOPED_TRACE(a.text);
        UIHinting::clear_shown();
        page->request_use_prop(200001);  // the reward popup covers the button now
        console->call_back(0, a.text);
        // The second, equal answer finds no caller waiting. The refusal must therefore toast once,
        // and a second toast would make the lists differ.
        console->call_back(0, a.text);
        EXPECT_EQ(toasts(), a.toasts);
    }
    EXPECT_EQ(http_.hits("/use"), 0u);
    // Stops the script engine that this test started, so that it does not run on into the next
    // one.
    g()->stop_script_engine(0);
}

}  // namespace
}  // namespace user_centre_test
