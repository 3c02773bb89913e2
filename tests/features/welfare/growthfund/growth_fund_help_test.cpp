// The growth-fund purchase view: the high offer's price by level, the
// sliding panels, the award previews, the buy replies (refusals, the
// shortfall's payment or shop, success), and the props reload after an
// ingot purchase.
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/ui/ui_testing.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/welfare/UIGrowthFundHelp.h"
#include "growth_fund_fixture.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIButtonEx.h"
#include "web_server.h"
#include "web_server_state.h"

namespace growthfundtest {
namespace {

struct_product_data ingots(const char* id, int amount) {
    struct_product_data p;
    p.id = id;
    p.name = std::to_string(amount) + "元宝";
    p.price = amount / 10;
    p.type = 2;
    p.amount = amount;
    return p;
}

class GrowthFundHelpTest : public GrowthFundTest {
protected:
    UIGrowthFundHelp* open() {
        UIGrowthFundHelp::ShowGrowthFundHelp();
        engine::testing::advance(0.5);
        return UIGrowthFundHelp::Instance();
    }
};

// The price is 600 less 30 for each level, so level 2 gives 540 and level 9 gives 330, except that
// level 1 still pays the full 600 and from level 10 on it stays at 300.
TEST_F(GrowthFundHelpTest, ThePriceFallsWithTheLevel) {
    fund(0, 0, 0, false);
    UIGrowthFundHelp* view = open();
    ASSERT_NE(view, nullptr);
    for (auto [level, text] : std::vector<std::pair<int, const char*>>{
             {0, "600元宝"}, {1, "600元宝"}, {2, "540元宝"}, {9, "330元宝"}, {10, "300元宝"}, {30, "300元宝"}}) {
        SCOPED_TRACE(level);
        // A level takes 1000 experience, and 999 more is the last point before the next: 2999 is
        // still level 2. Rounding up would show here as the price of level 3.
        prop(5092, level * 1000 + 999);
        UIGrowthFundHelp::ShowGrowthFundHelp();
        EXPECT_EQ(view->get_price_label()->getString(), text);
    }
    EXPECT_EQ(UIGrowthFundHelp::Instance(), view);
}

TEST_F(GrowthFundHelpTest, PanelsSlideInAndOutAndTheViewStays) {
    fund(0, 0, 0, false);
    UIGrowthFundHelp::ShowGrowthFundHelp();
    UIGrowthFundHelp* view = UIGrowthFundHelp::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->get_close_button()->isVisible());
    // Checked before any time has passed: the low panel waits off to the right, the high one to
    // the left, and the close button stays hidden until both have arrived.
    EXPECT_EQ(view->get_low_panel()->getPosition(), engine::Vec2(1060, 110));
    EXPECT_EQ(view->get_high_panel()->getPosition(), engine::Vec2(-1060, -110));
    engine::testing::advance(0.6);
    EXPECT_EQ(view->get_low_panel()->getPosition(), engine::Vec2(0, 110));
    EXPECT_EQ(view->get_high_panel()->getPosition(), engine::Vec2(0, -110));
    EXPECT_TRUE(view->get_close_button()->isVisible());
    // Not a popup of the kit: neither queued nor offered the back key.
    EXPECT_EQ(dynamic_cast<UIBaseView*>(static_cast<engine::Node*>(view)), nullptr);
    EXPECT_TRUE(view->get_mask()->isTouchEnabled());
    EXPECT_EQ(view->get_mask()->getSize(), engine::Director::getInstance()->getVisibleSize());

    ASSERT_TRUE(engine::testing::tapWidget(view->get_close_button()));
    // The button goes at once, so it cannot be tapped a second time during the slide, while the
    // view stays visible until the panels have left.
    EXPECT_FALSE(view->get_close_button()->isVisible());
    EXPECT_TRUE(view->isVisible());
    engine::testing::advance(0.6);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->get_low_panel()->getPosition(), engine::Vec2(1060, 110));
    EXPECT_EQ(UIGrowthFundHelp::Instance(), view);
}

TEST_F(GrowthFundHelpTest, TheMaskSwallowsTouchesMeantForTheFund) {
    fund(0, 0, 0, false);
    UIGrowthFund::ShowGrowthFund();
    engine::testing::advance(0.3);
    UIGrowthFund* fund_popup = UIGrowthFund::Instance();
    ASSERT_TRUE(fund_popup->get_lock_button()->isVisible());
    UIGrowthFundHelp* view = open();
    engine::testing::advance(0.2);
    ASSERT_EQ(view->get_low_panel()->getPosition(), engine::Vec2(0, 110));
    // Between the two panels, over the fund's lock button: only the mask.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::testing::tapAt(engine::Vec2(visible.width / 2 + 240, visible.height / 2));
    // The wait is short because once a new slide had finished the panels would be at rest again,
    // and a reopened view could not be told from an untouched one.
    engine::testing::advance(0.1);
    // The lock would have opened the view again, sliding its panels in anew.
    EXPECT_EQ(view->get_low_panel()->getPosition(), engine::Vec2(0, 110));
    EXPECT_TRUE(view->get_close_button()->isVisible());
    EXPECT_TRUE(fund_popup->isVisible());
}

TEST_F(GrowthFundHelpTest, PreviewsNameTheVoucherFirst) {
    g()->prop_describes[1006].name = "话费券";
    g()->prop_describes[1002].name = "奖券";
    UIGrowthFundHelpItem* item = UIGrowthFundHelpItem::create();
    ASSERT_NE(item, nullptr);
    // The arguments are prop id, count and style. Style 2 gives the brown text and style 1 the
    // violet one; prop 1006 is written name*count, while the other two put the count first.
    item->set_item(1006, 8, 2);
    EXPECT_EQ(item->get_label()->getString(), "话费券*8");
    EXPECT_EQ(item->get_label()->getColor(), engine::Color3B(166, 89, 48));
    item->set_item(1002, 1200, 1);
    EXPECT_EQ(item->get_label()->getString(), "1200奖券");
    EXPECT_EQ(item->get_label()->getColor(), engine::Color3B(87, 84, 175));
    item->set_item(2, 60, 7);  // another style keeps the look
    EXPECT_EQ(item->get_label()->getString(), "60元宝");
    EXPECT_EQ(item->get_label()->getColor(), engine::Color3B(87, 84, 175));
}

TEST_F(GrowthFundHelpTest, BuyRepliesOfEveryShape) {
    struct row {
        const char* body;
        bool with_package;
        std::vector<std::string> toasts;
        std::string pay_product;  // the payment popup's product; "" for none
        bool shop;
        bool closes;
    };
    // With rescode 1 the inner code decides: 1, 2, 4 and 6 are refusals, and a changes list is a
    // success that closes the view. Another rescode shows resmsg with the code behind it. A body
    // that is no valid JSON gives no toast and leaves the view open.
    const std::vector<row> rows = {
        {R"({"rescode":1,"resdata":{"code":1}})", true, {"规则错误，购买失败"}, "", false, false},
        {R"({"rescode":1,"resdata":{"code":2}})", true, {"条件不足，购买失败"}, "", false, false},
        {R"({"rescode":1,"resdata":{"code":6}})", true, {"条件不足，购买失败"}, "", false, false},
        {R"({"rescode":1,"resdata":{"code":4}})", true, {"元宝不足，购买失败"}, "2050", false, false},
        {R"({"rescode":1,"resdata":{"code":4}})", false, {"元宝不足，购买失败"}, "", true, false},
        {R"({"rescode":3,"resmsg":"维护"})", true, {"维护(3)"}, "", false, false},
        {"{", true, {}, "", false, false},
        {R"({"rescode":1,"resdata":{"changes":[]}})", true, {}, "", false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.body << " " << r.with_package);
        fund(2000, 0, 0, false);
        // 2000 experience is level 2 and a price of 540, so with 100 ingots held 440 are missing.
        prop(2, 100);
        // 300 ingots do not cover the missing 440, so with this product alone the shop opens
        // instead of a payment.
        g()->products = {ingots("2030", 300)};
        // The products are not sorted by amount: 980 comes before 500 and would cover the 440 too,
        // but the expected 2050 is the smallest that does.
        if (r.with_package) g()->products = {ingots("2030", 300), ingots("2098", 980), ingots("2050", 500)};
        UIGrowthFundHelp* view = open();
        ASSERT_NE(view, nullptr);
        UIHinting::clear_shown();
        shown_views::clear();
        rule_reply(r.body);
        ASSERT_TRUE(engine::testing::tapWidget(view->get_buy_two()));
        ASSERT_TRUE(settle());
        engine::testing::advance(0.5);
        EXPECT_EQ(testkit::toast_texts(), r.toasts);
        UIPay* pay = UIPay::Instance();
        EXPECT_EQ(pay->isVisible(), !r.pay_product.empty());
        if (!r.pay_product.empty()) {
            EXPECT_EQ(pay->get_product().id, r.pay_product);
            // The callback is what buys again once the payment is through; without it the user
            // would pay and still not have the high tier.
            EXPECT_TRUE(pay->has_callback());
        }
        EXPECT_EQ(shop_screen::shop_page(), r.shop ? "UIShop page 1" : "");
        EXPECT_EQ(view->isVisible(), !r.closes);
        EXPECT_FALSE(shown_views::was_shown("UIAward"));
        // The last request has the placeholders of the fixture's rule address filled in: the
        // purchase is prop 220091 with type 2 and p3 1.
        EXPECT_EQ(server_->requests("/rule.php").back().query, "propid=220091&type=2&p3=1&p4=0&target=0");
        // Back to a closed screen for the next row.
        pay->setVisible(false);
        if (UIShop::Instance() != nullptr) UIShop::Instance()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

TEST_F(GrowthFundHelpTest, ThePaymentsCallbackBuysAgainAndTheSuccessUnlocks) {
    fund(2000, 0, 0, false);
    UIGrowthFund* fund_popup = UIGrowthFund::Instance();
    ASSERT_NE(fund_popup, nullptr);
    UIGrowthFundHelp* view = open();
    rule_reply(R"({"rescode":1,"resdata":{"changes":[{"propid":220095,"type":1,"startvalue":0,"endvalue":1},
        {"propid":1,"type":1,"startvalue":0,"endvalue":416000}]}})");
    shown_views::clear();
    // Takes the place of the payment's own call: 0 and an empty text make the view send the
    // purchase again, without a tap.
    view->on_call_back_buy(0, "");
    ASSERT_TRUE(settle());
    engine::testing::advance(0.5);
    EXPECT_EQ(server_->requests("/rule.php").size(), 1u);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(g()->get_group_prop_value_by_id(220095), 1);
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    // The fund heard the reload and hides its lock.
    EXPECT_FALSE(fund_popup->get_lock_button()->isVisible());
}

TEST_F(GrowthFundHelpTest, AnIngotPurchaseClosesTheViewAndReloadsTheProps) {
    fund(2000, 0, 0, false);
    UIGrowthFund* fund_popup = UIGrowthFund::Instance();
    UIGrowthFundHelp* view = open();
    ASSERT_TRUE(view->isVisible());
    // Four shapes of entry: a good one, a text value, one without a propid and a value above 32
    // bits. The last is applied too, so the entry without a propid does not end the reading of the
    // list.
    server_->serve("/props.php", R"({"rescode":1,"resdata":{"lists":[
        {"propid":220095,"value":1,"starttime":0,"endtime":0},
        {"propid":5092,"value":"x","starttime":0,"endtime":0},
        {"value":3},
        {"propid":220096,"value":4000000000,"starttime":10,"endtime":20}]}})");
    get_share_game_observer()->post("MSG_INGOT_PAY_SUCCESS", nullptr);
    // The bus delivers the message and the request goes out in this time; calling settle() earlier
    // could find nothing to wait for.
    engine::testing::advance(0.1);
    ASSERT_TRUE(settle());
    engine::testing::advance(0.6);
    EXPECT_FALSE(view->isVisible());
    ASSERT_EQ(server_->requests("/props.php").size(), 1u);
    EXPECT_EQ(server_->requests("/props.php")[0].query, "min=0&max=1000000");
    EXPECT_EQ(g()->get_group_prop_value_by_id(220095), 1);
    EXPECT_EQ(g()->get_group_prop_value_by_id(220096), 4000000000LL);
    EXPECT_EQ(g()->get_group_prop_endtime_by_id(220096), 20);
    EXPECT_EQ(g()->get_group_prop_value_by_id(5092), 0);  // a text value reads as 0
    EXPECT_FALSE(fund_popup->get_lock_button()->isVisible());
    // A refused reload changes nothing.
    server_->serve("/props.php", R"({"rescode":0,"resdata":{"lists":[{"propid":220095,"value":0}]}})");
    UIHinting::clear_shown();
    get_share_game_observer()->post("MSG_INGOT_PAY_SUCCESS", nullptr);
    engine::testing::advance(0.1);
    ASSERT_TRUE(settle());
    // The reply did list 220095 with 0, but its rescode is 0, so the list is not applied, and no
    // toast tells of it.
    EXPECT_EQ(g()->get_group_prop_value_by_id(220095), 1);
    EXPECT_TRUE(testkit::toast_texts().empty());
}

}  // namespace
}  // namespace growthfundtest

namespace growthfundtest {
namespace {

// The purchase against the bundled web server, for sample user demo1.
class GrowthFundBundledTest : public GrowthFundHelpTest {
protected:
    void SetUp() override {
        // The base comes first because it fills the URL map with the scripted server's addresses,
        // which those of the bundled server then replace; the other order would send the requests
        // to the scripted one.
        GrowthFundHelpTest::SetUp();
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        web_.log_in(kUser);
    }
    void TearDown() override {
        settle();
        // The URL map goes back to the test's own server's, which the
        // base fixture clears.
        web_.stop();
        GrowthFundHelpTest::TearDown();
    }
};

TEST_F(GrowthFundBundledTest, ThePaidTopUpBuysTheHighTierAtItsPrice) {
    // 12500 experience is level 12, past level 10, so the lowest price of 300 applies.
    fund(12500, 10, 0, false);
    prop(2, 60);
    UIGrowthFundHelp* view = open();
    ASSERT_EQ(view->get_price_label()->getString(), "300元宝");
    // demo1's 60 ingots fall short.
    ASSERT_TRUE(engine::testing::tapWidget(view->get_buy_two()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"元宝不足，购买失败"});
    // The top-up is paid: the server holds the ingots, the callback buys again.
    server().state().edit_user(kUser, [](devserver::WebUserEdit& user) {
        // Changed on the server alone: the client still holds 60, and the purchase succeeds
        // because the server goes by its own count.
        user.set_prop(2, 1000);
        return Json::Value();
    });
    UIHinting::clear_shown();
    view->on_call_back_buy(0, "");
    ASSERT_TRUE(settle());
    engine::testing::advance(0.5);
    EXPECT_TRUE(testkit::toast_texts().empty());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(g()->get_group_prop_value_by_id(220095), 1);
    // 1000 - 300 = 700: the client has taken over the server's new amount and not subtracted from
    // its own 60.
    EXPECT_EQ(g()->get_group_prop_value_by_id(2), 700);
    // Bought once.
    view->buy_gift_bag();
    // 700 ingots would pay for another 300, so the refusal comes from the tier being unlocked
    // already, not from a shortfall.
    ASSERT_TRUE(settle());
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"条件不足，购买失败"});
}

TEST_F(GrowthFundBundledTest, AnIngotPurchaseReloadsTheSampleProps) {
    fund(0, 0, 0, false);
    UIGrowthFund* fund_popup = UIGrowthFund::Instance();
    UIGrowthFundHelp* view = open();
    get_share_game_observer()->post("MSG_INGOT_PAY_SUCCESS", nullptr);
    engine::testing::advance(0.1);
    ASSERT_TRUE(settle());
    engine::testing::advance(0.5);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(g()->get_group_prop_value_by_id(5092), 12500);
    EXPECT_EQ(g()->get_group_prop_value_by_id(220098), 1);
    EXPECT_EQ(fund_popup->get_level(), 12);
    // fund() sets an end one day ahead, so more than 86400 seconds shows that the server's end
    // time is in use.
    EXPECT_GT(fund_popup->get_seconds_left(), 86400);
}

}  // namespace
}  // namespace growthfundtest
