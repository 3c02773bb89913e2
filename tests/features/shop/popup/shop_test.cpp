// The shop popup over page doubles of set heights: which pages are entered
// while the shop is built, the pages' ranges and places, the tab places;
// switching by tag, scrolling by hand and the page reports; the tab dots;
// the customer-service button; what survives a closing.
#include "core/class_tools.h"
#include "engine/armature.h"
#include "web/class_global_web_data.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

using T = UIShop;

TEST_F(ShopTest, PagesEnteredAtBuildTheirRangesAndTheTabPlaces) {
    struct build_case {
        const char* what;
        std::map<int, int> heights;  // tag -> height; negative: hides itself
        std::vector<int> tags;       // tabs in order
        std::vector<int> mins;
        std::vector<int> maxs;
        std::map<int, int> entered;  // entries while built
        float content;
    };
    const build_case cases[] = {
        {"all five, a month page 440 high",
         {{T::kTagMonth, 440}, {T::kTagDiscount, 300}, {T::kTagGold, 480}, {T::kTagIngot, 260}, {T::kTagProp, 480}},
         {3, 4, 0, 1, 2},
         {0, 440, 740, 1220, 1480},
         {440, 740, 1220, 1480, 1960},
         {{3, 1}, {4, 1}},
         1960},
        {"month hidden: the discount page first, the gold page within 440 entered",
         {{T::kTagMonth, -1}, {T::kTagDiscount, 300}, {T::kTagGold, 480}, {T::kTagIngot, 260}, {T::kTagProp, 480}},
         {4, 0, 1, 2},
         {0, 300, 780, 1040},
         {300, 780, 1040, 1520},
         {{4, 1}, {0, 1}},
         1520},
        {"only short pages",
         {{T::kTagGold, 100}, {T::kTagIngot, 120}, {T::kTagProp, 100}},
         {0, 1, 2},
         {0, 100, 220},
         {100, 220, 320},
         {{0, 1}, {1, 1}, {2, 1}},
         440},
    };
    for (const build_case& c : cases) {
        SCOPED_TRACE(c.what);
        build_scene();
        enters_.clear();
        use_doubles(c.heights);
        UIShop* shop = UIShop::Instance();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(enters_, c.entered);
        std::vector<int> tags, mins, maxs;
        for (UITabItem* tab : shop->get_tabs()) {
            tags.push_back(tab->getTag());
            mins.push_back(tab->get_min());
            maxs.push_back(tab->get_max());
        }
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(mins, c.mins);
        EXPECT_EQ(maxs, c.maxs);
        EXPECT_EQ(shop->get_page_view()->getInnerContainerSize().height, c.content);
        const int total = c.maxs.back();
        const float column = std::max(440.0f, 80.0f * static_cast<float>(c.tags.size()));
        for (size_t i = 0; i < shop->get_tabs().size(); ++i) {
            UITabItem* tab = shop->get_tabs()[i];
            EXPECT_EQ(tab->getPosition(), Vec2(89, column - 40 - 80 * static_cast<float>(i)));
            // Each page's top lies at its min below the strip's top B.
            EXPECT_EQ(tab->get_bind_popup()->getPosition(), Vec2(0, static_cast<float>(total - c.maxs[i])));
        }
        EXPECT_EQ(shop->current_page(), c.tags.front());
        EXPECT_FALSE(shop->get_tabs().front()->isBright());
        EXPECT_FALSE(shop->get_tabs().front()->isTouchEnabled());
    }
}

TEST_F(ShopTest, ShortPagesSitAtTheBottomAndDoNotScroll) {
    use_doubles({{T::kTagGold, 100}, {T::kTagIngot, 120}});
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    engine::ui::ScrollView* view = shop->get_page_view();
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
    const Vec2 centre = engine::testing::widgetCenter(view);
    engine::testing::drag(centre, centre + Vec2(0, 150));
    advance(0.5);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

TEST_F(ShopTest, SwitchToTheIngotPageFreshAndAgain) {
    start_action_server();
    use_doubles({{T::kTagMonth, 440}, {T::kTagDiscount, 300}, {T::kTagGold, 480}, {T::kTagIngot, 260},
                 {T::kTagProp, 480}});
    UIShop* shop = UIShop::ShowShop();
    ASSERT_NE(shop, nullptr);
    reports.clear();
    enters_.clear();
    shop->SwitchItem(T::kTagIngot);
    advance(0.3);
    EXPECT_EQ(shop->current_page(), T::kTagIngot);
    EXPECT_FALSE(shop->get_tab(T::kTagIngot)->isBright());
    EXPECT_TRUE(shop->get_tab(T::kTagMonth)->isBright());
    EXPECT_TRUE(shop->get_tab(T::kTagMonth)->isTouchEnabled());
    // The ingot page's min (1220) plus 40 from the top of 1960 - 440.
    EXPECT_EQ(shop->get_page_view()->getInnerContainerPosition().y, 1260 - 1520);
    EXPECT_EQ(shop->view_top(), 1260);
    EXPECT_EQ(enters_, (std::map<int, int>{{T::kTagIngot, 1}}));
    ASSERT_FALSE(shop_reports().empty());
    EXPECT_EQ(shop_reports().front(), T::kTagIngot);
    EXPECT_EQ(shop_pages(), (std::vector<std::string>{"PageShopIngot"}));

    const size_t reported = reports.size();
    shop->SwitchItem(T::kTagIngot);
    advance(0.3);
    EXPECT_EQ(enters_, (std::map<int, int>{{T::kTagIngot, 2}}));
    EXPECT_EQ(reports.size(), reported);
    EXPECT_EQ(shop_pages(), (std::vector<std::string>{"PageShopIngot"}));
}

TEST_F(ShopTest, SwitchToAnAbsentPageKeepsTheTabAndScrollsBackToIt) {
    use_doubles({{T::kTagMonth, -1}, {T::kTagDiscount, 300}, {T::kTagGold, 480}, {T::kTagIngot, 260}});
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    shop->SwitchItem(T::kTagGold);
    advance(0.1);
    shop->get_page_view()->setInnerContainerPosition(Vec2(0, -700));
    shop->SwitchItem(T::kTagMonth);
    advance(0.1);
    EXPECT_EQ(shop->current_page(), T::kTagGold);
    EXPECT_EQ(shop->view_top(), 340);
    // With no tabs at all nothing happens.
    build_scene();
    use_doubles({});
    UIShop* empty = open_shop();
    ASSERT_NE(empty, nullptr);
    empty->SwitchItem(T::kTagGold);
    EXPECT_EQ(empty->current_page(), -1);
    EXPECT_TRUE(empty->get_tabs().empty());
}

TEST_F(ShopTest, ScrollingSelectsThePageUnderTheProbeAndReportsEachPageOncePerShowing) {
    start_action_server();
    use_doubles({{T::kTagMonth, 440}, {T::kTagDiscount, 300}, {T::kTagGold, 480}});
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop_pages(), (std::vector<std::string>{"PageShopMonth"}));
    engine::ui::ScrollView* view = shop->get_page_view();
    const Vec2 centre = engine::testing::widgetCenter(view);
    struct step {
        float drag;        // finger upward: the strip scrolls down
        int page;          // the selection afterwards
    };
    // The probe 150 below the view's top passes the month page's bottom
    // (440) once the top passes 290.
    const step steps[] = {{200, T::kTagMonth}, {120, T::kTagDiscount}, {-200, T::kTagMonth}, {250, T::kTagDiscount}};
    for (const step& s : steps) {
        SCOPED_TRACE(s.drag);
        engine::testing::drag(centre, centre + Vec2(0, s.drag), 20);
        advance(0.2);
        EXPECT_EQ(shop->current_page(), s.page);
    }
    EXPECT_EQ(shop_pages(), (std::vector<std::string>{"PageShopMonth", "PageShopDiscount"}));

    // A new showing reports the selected page again, with a new id.
    close_shop(shop);
    EXPECT_EQ(UIShop::ShowShop(), shop);
    advance(0.3);
    const auto events = shop_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].first, "PageShopDiscount");
    EXPECT_NE(events[2].second, events[1].second);
    EXPECT_EQ(events[2].second, shop->get_guid());
}

TEST_F(ShopTest, AtMostOnePageIsEnteredPerScrollEvent) {
    use_doubles({{T::kTagMonth, 440}, {T::kTagDiscount, 100}, {T::kTagGold, 100}, {T::kTagIngot, 480},
                 {T::kTagProp, 480}});
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->current_page(), T::kTagMonth);
    enters_.clear();
    // The view's top at 450: inside the discount page [440, 540); the view's
    // bottom plus its height (1330) inside the prop page [1120, 1600). Only
    // the first of them in tab order is entered; the probe (600) selects
    // the gold page without entering it.
    engine::ui::ScrollView* view = shop->get_page_view();
    view->setInnerContainerPosition(Vec2(0, 450 - (1600 - 440)));
    ASSERT_EQ(shop->view_top(), 450);
    shop->on_btn_drag_event(view, engine::ui::ScrollView::EventType::SCROLLING);
    EXPECT_EQ(enters_, (std::map<int, int>{{T::kTagDiscount, 1}}));
    EXPECT_EQ(shop->current_page(), T::kTagGold);
}

TEST_F(ShopTest, ClosingLeavesEveryPageAndKeepsTheSelectedTab) {
    use_doubles({{T::kTagMonth, -1}, {T::kTagDiscount, 300}, {T::kTagGold, 480}, {T::kTagIngot, 260}});
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    shop->SwitchItem(T::kTagIngot);
    close_shop(shop);
    EXPECT_FALSE(shop->isVisible());
    // Every page that exists, the hidden month page too.
    EXPECT_EQ(leaves_, (std::map<int, int>{{3, 1}, {4, 1}, {0, 1}, {1, 1}}));
    EXPECT_EQ(open_shop(), shop);
    EXPECT_EQ(shop->current_page(), T::kTagIngot);
    int id = 0;
    std::string text = "x";
    ASSERT_TRUE(shop->page_context(id, text));
    EXPECT_EQ(id, T::kTagIngot);
    EXPECT_EQ(text, "");
}

TEST_F(ShopTest, MonthTabDotPerCardAndDiscountDotByTheDrawFlag) {
    use_doubles({{T::kTagMonth, 440}, {T::kTagDiscount, 300}});
    struct dot_case {
        const char* what;
        std::vector<uint32_t> active;  // group props in state 1
        bool can_draw;
        bool month_dot, discount_dot;
    };
    const dot_case cases[] = {
        {"nothing", {}, false, false, false},
        {"card 1 runs, award open", {101007}, false, true, false},
        {"card 1 runs, award taken", {101007, 111007}, false, false, false},
        {"card 4 runs, award open", {101010}, false, true, false},
        {"card 2 taken, card 3 open", {101008, 111008, 101009}, false, true, false},
        {"an award without a card", {111007}, false, false, false},
        {"draw flag", {}, true, false, true},
    };
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    for (const dot_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->prop_map.clear();
        for (uint32_t id : c.active) g()->set_group_prop_data(id, 1, 0, 0);
        get_share_global_web_data()->can_draw = c.can_draw;
        shop->on_update_user_data(nullptr);
        EXPECT_EQ(shop->get_tab(T::kTagMonth)->get_tips(), c.month_dot);
        EXPECT_EQ(shop->get_tab(T::kTagDiscount)->get_tips(), c.discount_dot);
    }
    get_share_global_web_data()->can_draw = false;
}

TEST_F(ShopTest, ValueBarShowsTheOwnGoldAndIngots) {
    g()->prop_map[1] = {1, 123456, 0, 0};
    g()->prop_map[2] = {2, 78, 0, 0};
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->get_gold_label()->getString(), class_tools::format_gold_string(123456));
    EXPECT_EQ(shop->get_ingot_label()->getString(), "78");
    g()->set_self_ingot(99);
    g()->update_user_data();
    for (int i = 0; i < 5; ++i) advance(0.05);
    EXPECT_EQ(shop->get_ingot_label()->getString(), "99");
}

TEST_F(ShopTest, CustomerButtonNeedsItsModuleBitAndOpensTheAddress) {
    g()->set_server_words(kAll, kAll & ~T::kCustomerModule, 0, kAll);
    UIShop* hidden = open_shop();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->get_customer_button()->isVisible());

    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    struct address_case {
        const char* address;
        std::vector<std::vector<std::string>> calls;
    };
    const address_case cases[] = {
        {"http://127.0.0.1:9/feedback", {{"show_url", "http://127.0.0.1:9/feedback"}}},
        {"", {}},
    };
    for (const address_case& c : cases) {
        SCOPED_TRACE(c.address);
        build_scene();
        g()->set_server_words(kAll, kAll, 0, kAll);
        g()->set_feedback_address(c.address);
        UIShop* shop = open_shop();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->get_customer_button()->isVisible());
        bridge_test::sandbox_clear_log();
        const size_t sounds = testkit::played_effects().size();
        EXPECT_TRUE(tap(shop->get_customer_button()));
        std::vector<std::vector<std::string>> calls;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (!call.empty() && call[0] != "get_plugin_version") calls.push_back(call);
        }
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(testkit::played_effects().size(), sounds + 1);
        EXPECT_EQ(testkit::played_effects().back(), "click.mp3");
    }
    g()->set_feedback_address("");
}

TEST_F(ShopTest, TheCustomerHintWobblesOncePerShop) {
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    engine::ui::ImageView* hint = shop->get_customer_hint();
    ASSERT_NE(hint, nullptr);
    struct moment {
        double at;  // seconds since the shop was built
        float rotation;
        int opacity;
    };
    // Wait 2 s, to 15 degrees in 0.1 s, to -15 in 0.2 s, to 15 in 0.2 s, to
    // 0 in 0.1 s, wait 8 s, fade out in 0.1 s.
    const moment moments[] = {{1.9, 0, 255}, {2.1, 15, 255}, {2.3, -15, 255}, {2.5, 15, 255}, {2.62, 0, 255},
                              {10.5, 0, 255}, {10.75, 0, 0}};
    double now = 0.3;  // open_shop advanced this far
    for (const moment& m : moments) {
        SCOPED_TRACE(m.at);
        advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(hint->getRotation(), m.rotation, 1.0f);
        EXPECT_EQ(hint->getOpacity(), m.opacity);
    }
    close_shop(shop);
    EXPECT_EQ(open_shop(), shop);
    advance(3);
    EXPECT_EQ(hint->getOpacity(), 0);
    EXPECT_NEAR(hint->getRotation(), 0, 0.01f);
}

TEST_F(ShopTest, TheTabArmatureIsReleasedWithTheShop) {
    const std::string file = get_share_global_data()->get_common_file(
        get_share_global_data()->get_resource_id(), "ani/ani_button_top/xinbandt_xuanzhonganniu.json");
    engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
    const int before = armatures->getFileUseCount(file);
    use_doubles({{T::kTagGold, 100}, {T::kTagIngot, 120}});
    ASSERT_NE(UIShop::Instance(), nullptr);
    EXPECT_GT(armatures->getFileUseCount(file), before);
    build_scene();  // the old scene and its shop go
    advance(0.1);
    EXPECT_EQ(armatures->getFileUseCount(file), before);
    EXPECT_EQ(before, 0);
}

TEST_F(ShopTest, NoShopWithoutAMainLayer) {
    g()->set_main_layer(nullptr);
    EXPECT_EQ(UIShop::Instance(), nullptr);
    EXPECT_EQ(UIShop::ShowShop(), nullptr);
}

}  // namespace
}  // namespace shop_test
