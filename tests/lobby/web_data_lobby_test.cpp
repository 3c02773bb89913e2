// The lobby and the shared web data: the lobby asks for it on start (against
// the bundled web server), the shop opens its discount page once the
// discount data is loaded, the top-bar refresh sets the shop, exchange and
// activity dots, the game list's month-token, growth-fund and piggy-bank
// dots and automatic popups; and a lobby scene whose root layer or lobby
// layer cannot be built fails its init.

#include <algorithm>
#include <memory>

#include "core/class_tools.h"
#include "engine/http_client.h"
#include "features/welfare/UIMonthToken.h"
#include "kit/popup_fixture.h"
#include "lobby_fixture.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIRootLayer.h"
#include "web/class_global_web_data.h"

namespace lobby_test {
namespace {

// The one shared web data object. The tests write server results straight into it and then send
// the message that announces them, and what they write stays there after a test unless it is
// cleared.
class_global_web_data* web() { return get_share_global_web_data(); }

// Gives the day of the month only, with no month or year. The month-token and piggy-bank settings
// are expected to hold this number once their popup has been queued.
int today() {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    return day;
}

// Looks only at views still waiting their turn, by description. A popup that the queue has already
// opened is no longer found here, so tests ask shown_views about that instead.
bool queued(const char* name) {
    for (UIBaseView* view : UIBaseView::wait_visible()) {
        if (view->getDescription() == name) return true;
    }
    return false;
}

// Starts each test as user 10001 with no props and with scene 2 as the current scene. The id is
// also written out in setting keys such as "growth_fund_task_10001_8", so changing it here means
// changing those too.
class LobbyWebTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        web()->logout();
        get_share_global_data()->self_user_data.user_id = 10001;
        web()->check_user(10001);
        get_share_global_data()->prop_map.clear();
        get_share_global_data()->set_curr_scene(2);
    }
    // The web data, props and addresses are shared objects that outlive the lobby, so they are
    // emptied here before the base fixture takes down the rest.
    void TearDown() override {
        web()->logout();
        get_share_global_data()->prop_map.clear();
        get_share_global_data()->url_map.clear();
        LobbyTest::TearDown();
    }
    // The pattern must hold exactly one %d, which takes the user id: "month_token_%d" becomes
    // "month_token_10001". A key longer than 63 characters would be cut.
    static std::string day_key(const char* pattern) {
        char key[64];
        std::snprintf(key, sizeof key, pattern, static_cast<int>(get_share_global_data()->self_user_data.user_id));
        return key;
    }
};

// ---- the scene's init ----

UIRootLayer* no_root() { return nullptr; }
layer_room* no_layer() { return nullptr; }
// A layer that exists but refuses its init, as opposed to no_layer, which yields no object at all.
class failing_layer : public layer_room {
public:
    bool init() override { return false; }
};
// Hands the layer over before any init has run, so the refusal happens during the scene's own
// init.
layer_room* failing() { return new failing_layer(); }

TEST_F(LobbyTest, SceneInitFailsWithoutItsRootOrLobbyLayer) {
    struct row {
        const char* name;
        scene_room::root_builder root;
        scene_room::layer_builder layer;
    };
    // A null builder leaves the normal one in use, so each row breaks exactly one step of the
    // scene's init.
    const std::vector<row> rows = {
        {"no root layer", no_root, nullptr}, {"no lobby layer", nullptr, no_layer}, {"lobby init fails", nullptr, failing}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The builders must be set before init runs, because they are given to the class and not
        // to one scene.
        scene_room::set_builders(r.root, r.layer);
        auto* scene = new scene_room();
        EXPECT_FALSE(scene->init());
        EXPECT_EQ(scene->get_room_layer(), nullptr);
        // No popup may hang on the root of a discarded scene.
        EXPECT_EQ(get_share_global_data()->get_main_layer(), nullptr);
        // The scene was made with new and is never run, so the test gives up its own reference.
        scene->release();
    }
    // The builders outlast the scenes above. Without this reset open_lobby would still get the
    // failing layer; with it, the rest shows that failed inits do not keep a normal lobby from
    // opening.
    scene_room::set_builders(nullptr, nullptr);
    set_items({{101, {101}}, {102, {102, 103}}});
    get_share_global_data()->set_server_words(0, 32, 0, 0);
    open_lobby(2);
    ASSERT_NE(layer_, nullptr);
    EXPECT_EQ(get_share_global_data()->get_main_layer(), scene_->get_root_layer());
}

// ---- the top bar's three dots ----

TEST_F(LobbyWebTest, TopBarRefreshSetsShopExchangeAndActivityDots) {
    class_global_data* global = get_share_global_data();
    global->set_server_words(0, 32 | 1024 | 256 | 8192, 0, 0);
    set_items({{101, {101}}, {102, {102, 103}}});
    open_lobby(2);
    UIButtonEx* shop = layer_->button("shop");
    UIButtonEx* exchange = layer_->button("exchange");
    UIButtonEx* activity = layer_->button("activity");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(exchange, nullptr);
    ASSERT_NE(activity, nullptr);
    // With no data behind them all three dots are off, so the lit dots further down can only come
    // from what is set in between.
    EXPECT_FALSE(shop->get_tips());
    EXPECT_FALSE(exchange->get_tips());
    EXPECT_FALSE(activity->get_tips());

    // A luck bag to draw, an affordable exchange item (cost 5 of prop 1012,
    // 6 held) and a newer activity package 3000 than the installed one.
    web()->can_draw = true;
    struct_exchange_data item;
    item.id = 1;
    item.cost_config[1012] = 5;
    web()->exchange_list = {item};
    global->set_prop_value_by_id(1012, 6);
    struct_version_data version;
    version.id = 3000;
    version.version = 2;
    global->game_versions[3000] = version;
    // Unlike post, send delivers before it returns, which is why the dots are read right after it
    // without advancing a frame.
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    EXPECT_TRUE(shop->get_tips());
    EXPECT_TRUE(exchange->get_tips());
    EXPECT_TRUE(activity->get_tips());

    // Each goes again with its cause.
    web()->can_draw = false;
    // Now 4 are held against a cost of 5, so the item stays in the list but can no longer be
    // afforded.
    global->set_prop_value_by_id(1012, 4);
    global->game_versions.erase(3000);
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    EXPECT_FALSE(shop->get_tips());
    EXPECT_FALSE(exchange->get_tips());
    EXPECT_FALSE(activity->get_tips());
    web()->exchange_list.clear();
}

// ---- the game list's dots and automatic popups ----

TEST_F(LobbyWebTest, MonthTokenOpensByItselfOnlyAfterAGameOnceADayAndTheDotFollowsTheTips) {
    class_global_data* global = get_share_global_data();
    struct row {
        const char* name;
        int last_scene;
        bool award;     // a level to claim (award and tips)
        bool shown_today;
        bool queued;
        bool dot;
    };
    // The popup needs three things: last scene 4, a level to claim and no showing today. Each row
    // after the first takes one of them away. The dot needs only the level to claim.
    const std::vector<row> rows = {
        {"after a game", 4, true, false, true, true},
        {"after a game, already shown today", 4, true, true, false, true},
        {"after a login: no popup, the dot still follows the tips", 2, true, false, false, true},
        {"nothing to claim", 4, false, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The wait queue is shared by the rows, and a popup left over from the row before would be
        // taken for a new one.
        UIBaseView::clearWaitVisible();
        global->set_server_words(0, 32, 0x100, 0);
        set_items({{101, {101}}, {102, {102, 103}}});
        // 0 is no day of the month, so it can never match today and stands for "not shown yet".
        global->set_config_value(day_key("month_token_%d"), r.shown_today ? today() : 0);
        open_lobby(r.last_scene);
        // Fetched again for each row because the automatic opening is remembered per panel; the
        // new lobby brings a panel whose flag is still unset.
        UIGamePanel* panel = layer_->game_panel();
        struct_token_data level;
        level.level = 1;
        // State 2 is a level that can be claimed, state 1 one that cannot. The list is filled
        // after the lobby has opened, so the message below is what makes the panel look at it.
        level.state = r.award ? 2 : 1;
        web()->token_normal_list = {level};
        get_share_game_observer()->send("MSG_WEB_TOKEN_DATA_UPDATA", nullptr);
        EXPECT_EQ(queued("UIMonthToken"), r.queued);
        EXPECT_EQ(panel->is_monthtoken_auto_opened(), r.queued);
        EXPECT_EQ(panel->feature_button(UIGamePanel::kMonthTask)->get_tips(), r.dot);
        if (r.queued) {
            // The day is already stored when the popup is queued, before any frame has shown it.
            EXPECT_EQ(global->get_config_value(day_key("month_token_%d"), 0), today());
            // The queue opens the popup; the player closes it.
            shown_views::clear();
            engine::testing::advanceFrames(3);
            EXPECT_FALSE(queued("UIMonthToken"));
            EXPECT_TRUE(shown_views::was_shown("UIMonthToken"));
            ASSERT_TRUE(UIMonthToken::Instance()->isVisible());
            UIMonthToken::Instance()->setVisible(false);
            engine::testing::advance(0.5);
            EXPECT_FALSE(UIMonthToken::Instance()->isVisible());
            // Once per panel: a second reload queues nothing more.
            UIBaseView::clearWaitVisible();
            // Takes back today's mark, so that only the panel's own flag can hold the popup back.
            // With the mark left in place the check would pass even without that flag.
            global->set_config_value(day_key("month_token_%d"), 0);
            get_share_game_observer()->send("MSG_WEB_TOKEN_DATA_UPDATA", nullptr);
            EXPECT_FALSE(queued("UIMonthToken"));
        }
    }
    web()->token_normal_list.clear();
}

TEST_F(LobbyWebTest, FullPiggyBankLightsTheDotAfterALoginAndOpensAfterAGame) {
    class_global_data* global = get_share_global_data();
    struct row {
        const char* name;
        int last_scene;
        bool group_form;
        int64_t gold;
        bool full;
        bool dot;
        const char* queued;  // null: nothing queued
    };
    // The dot belongs to the return from a login, the popup to the return from a game. The popup
    // also needs less than 20000 gold: 19999 queues it, 20000 does not.
    const std::vector<row> rows = {
        {"login, full", 2, false, 1000, true, true, nullptr},
        {"login, not full", 2, false, 1000, false, false, nullptr},
        {"game, full, little gold", 4, false, 19999, true, false, "UIMoneyBox"},
        {"game, full, group form", 4, true, 100, true, false, "UIMoneyBoxNew"},
        {"game, full, rich", 4, false, 20000, true, false, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        UIBaseView::clearWaitVisible();
        // Bit 0x200000 of the third word selects the group form, and with it UIMoneyBoxNew in
        // place of UIMoneyBox.
        global->set_server_words(0, 32 | 0x400, 0x8000 | (r.group_form ? 0x200000 : 0), 0);
        global->set_prop_value_by_id(1, r.gold);
        set_items({{101, {101}}, {102, {102, 103}}});
        open_lobby(r.last_scene);
        // Both forms are filled in every row, 500 of 500 here and 700 of 700 in the group props
        // below, so the form bit alone decides which pair counts.
        web()->money_box_now = r.full ? 500 : 100;
        web()->money_box_max = 500;
        global->set_group_prop_data(220023, r.full ? 700 : 100, 0, 0);
        global->set_group_prop_data(220024, 700, 0, 0);
        char key[64];
        // The key carries the bank's limit as well as the user: "moneybox_auto_10001_500" for the
        // plain form, "moneybox_auto_10001_700" for the group form. It must be cleared before the
        // message, or an earlier showing today would keep the popup back.
        std::snprintf(key, sizeof key, "moneybox_auto_%d_%d", 10001, r.group_form ? 700 : 500);
        global->set_config_value(key, 0);
        get_share_game_observer()->send("MSG_WEB_MONEY_BOX", nullptr);
        UIGamePanel* panel = layer_->game_panel();
        EXPECT_EQ(panel->feature_button(UIGamePanel::kMoneyBox)->get_tips(), r.dot);
        // The null test comes first because a std::string must not be built from a null pointer.
        // Both names are checked in every row, so a popup of the wrong form fails too.
        EXPECT_EQ(queued("UIMoneyBox"), r.queued != nullptr && std::string(r.queued) == "UIMoneyBox");
        EXPECT_EQ(queued("UIMoneyBoxNew"), r.queued != nullptr && std::string(r.queued) == "UIMoneyBoxNew");
        if (r.queued != nullptr) {
            EXPECT_EQ(global->get_config_value(key, 0), today());
            EXPECT_TRUE(panel->is_moneybox_auto_opened());
        }
    }
}

TEST_F(LobbyWebTest, ClaimableGrowthFundTaskLightsTheDotAndOpensUnlessShownToday) {
    class_global_data* global = get_share_global_data();
    global->set_server_words(0, 32, 0x800000, 0);
    set_items({{101, {101}}, {102, {102, 103}}});
    open_lobby(2);
    UIButtonEx* dot = layer_->game_panel()->feature_button(UIGamePanel::kGrowthFund);
    struct_task_data other;
    other.task_id = 7;
    other.label = 4;
    other.status = 2;
    // Copies the claimable status 2 and changes only the id and the label. The first message, with
    // the label 4 task alone, thus shows that a claimable task without label 4096 does not count.
    struct_task_data fund = other;
    fund.task_id = 8;
    fund.label = 4096;
    web()->task_list = {other};
    UIBaseView::clearWaitVisible();
    get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    EXPECT_FALSE(dot->get_tips());
    EXPECT_FALSE(queued("UIGrowthFund"));

    web()->task_list = {other, fund};
    get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    EXPECT_TRUE(dot->get_tips());
    EXPECT_TRUE(queued("UIGrowthFund"));

    // Shown today already (the popup writes that setting): the dot only.
    UIBaseView::clearWaitVisible();
    // The setting is kept per user and task, here user 10001 and task 8, the id given to the fund
    // task above.
    global->set_config_value("growth_fund_task_10001_8", today());
    get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    EXPECT_TRUE(dot->get_tips());
    EXPECT_FALSE(queued("UIGrowthFund"));
    global->set_config_value("growth_fund_task_10001_8", 0);

    // A level of the fund above the one claimed lights the dot too.
    web()->task_list.clear();
    // With the task list empty, only the props can light the dot. Holding 3000 of prop 5092
    // reaches level 3: the dot is lit while the claimed level in 220096 is 2 and goes out once it
    // is 3.
    global->set_prop_value_by_id(5092, 3000);
    global->set_group_prop_data(220096, 2, 0, 0);
    get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    EXPECT_TRUE(dot->get_tips());
    global->set_group_prop_data(220096, 3, 0, 0);
    get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    EXPECT_FALSE(dot->get_tips());
    global->prop_map.erase(5092);
}

// ---- the web data of a lobby on the bundled web server ----

TEST_F(LobbyWebTest, LobbyAsksForTheWebDataAndTheShopOpensTheDiscountPageOnceLoaded) {
    // The sample configuration's templates lead to this server.
    testkit::sample_web sample;
    std::string error;
    ASSERT_TRUE(sample.start(error)) << error;
    class_global_data* global = get_share_global_data();
    sample.log_in(global->self_user_data.user_id, "s");
    global->set_server_words(0, 32 | 1024, 0, 0);
    set_items({{101, {101}}, {102, {102, 103}}});
    EXPECT_EQ(web()->discount_state, 0);
    open_lobby(2, 0.1);
    // Asked: the reply comes over the loopback on its own thread and may
    // already be in after the lobby's first frames.
    EXPECT_GE(web()->discount_state, 1);
    // Real transfers on the loopback: pump frames until every reply is in.
    engine::network::HttpClient* http = engine::network::HttpClient::getInstance();
    testkit::frames_until([&] { return http->pendingCount() == 0 && web()->discount_state != 1; });
    EXPECT_EQ(web()->discount_state, 2);
    EXPECT_TRUE(web()->task_loaded);
    // The own values and props of URL 146: the sample user's gold.
    EXPECT_EQ(global->get_self_gold(), 250000);

    shop_screen::stocked_shop stock;
    shown_views::clear();
    press(layer_->button("shop"));
    EXPECT_EQ(shop_screen::screen(), (std::vector<std::string>{"UIShop shown", "UIShop page 4"}));
}

}  // namespace
}  // namespace lobby_test
