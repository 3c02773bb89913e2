// The ingot purchase: which products go to the payment popup, the
// confirmation with enough ingots, the top-up package for a shortfall, the
// delayed order with one payment method, cancelling, and the purchase
// reply, whatever it holds.
#include "features/shop/UIPayByIngot.h"
#include "kit/shown_views.h"
#include "pay_fixture.h"
#include "platform/java_results.h"
#include "ui/kit/UIAward.h"

namespace pay_test {
namespace {

class PayByIngot : public PayTest {
protected:
    void set_ingots(int64_t ingots) { g()->set_prop_value_by_id(2, ingots); }
    static UIPay* pay() { return UIPay::Instance(); }
    static bool pay_shown() { return UIPay::Instance()->isVisible(); }
    // Scripts the purchase reply.
    void buy_reply(const std::string& body) {
        // The body is captured by value because the handler runs later, when the caller's string
        // may be gone. The path is a regular expression, hence the escaped dot.
        web_->add_api_route("GET", "/mobile/ingotbuy\\.php", [body](const httplib::Request&, httplib::Response& o) {
            o.set_content(body, "application/json");
        });
    }
};

TEST_F(PayByIngot, WhatGoesToThePaymentPopup) {
    struct route_case {
        const char* what;
        uint32_t module2;
        struct_product_data product;
        int64_t ingots;
        bool to_pay;  // else the confirmation box
    };
    // The indexes refer to the product list of the fixture: 0 is the gold product 1006, 4 the
    // first purchase 3006 and 1 the ingot package 2006. Only gold with the new shop switched on is
    // paid with ingots.
    const route_case cases[] = {
        {"without the new shop: money", kAllBits & ~kNewShop, g()->products[0], 1000, true},
        {"first purchase: money", kAllBits, g()->products[4], 1000, true},
        {"first purchase without the new shop", kAllBits & ~kNewShop, g()->products[4], 1000, true},
        {"an ingot package: money", kAllBits, g()->products[1], 1000, true},
        {"gold, enough ingots: confirmation", kAllBits, g()->products[0], 1000, false},
    };
    for (const route_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two payment methods are offered on purpose: with a single one, a top-up is ordered
        // without showing the popup.
        set_words(kAllBits, c.module2, kAlipay | kWechat);
        set_ingots(c.ingots);
        EXPECT_TRUE(UIPayByIngot::ShowPayByIngot(c.product));
        advance(0.2);
        EXPECT_EQ(pay_shown(), c.to_pay);
        if (c.to_pay) {
            EXPECT_EQ(pay()->get_product().id, c.product.id);
            // A plain purchase for money carries no callback. A top-up does, because the product
            // still has to be bought after the payment.
            EXPECT_FALSE(pay()->has_callback());
        }
        // Exactly one of the two opens, the payment popup or the confirmation box.
        EXPECT_EQ(box_texts().size(), c.to_pay ? 0u : 1u);
        EXPECT_FALSE(UIPayByIngot::Instance()->isVisible());
        pay()->setVisible(false);
        // Boxes left open would be counted in the next case.
        for (UIMessageBox* box : testkit::main_root_boxes()) {
            box->on_btn_cancel(box->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
        }
        advance(0.3);
    }
    // An id that the product list lacks returns false and opens nothing.
    EXPECT_FALSE(UIPayByIngot::ShowPayByIngot(std::string("9999")));
    EXPECT_FALSE(pay_shown());
}

TEST_F(PayByIngot, EqualIngotsConfirmAndBuy) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // Product 1006 costs 6 yuan, which is 60 ingots at ten to the yuan. Having exactly that many
    // counts as enough and leaves 0.
    set_ingots(60);
    const size_t props_before = web_->hits("/mobile/userprops.php");
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1006")));
    ASSERT_EQ(box_texts(), std::vector<std::string>{" 您将花费60元宝兑换【六万金币】，兑换后剩0元宝，请点击确认?"});
    EXPECT_EQ(testkit::main_root_boxes()[0]->get_kind(), 1);
    // The sample user 10002 has no ingots on the server: it refuses.
    testkit::press_ok(testkit::main_root_boxes()[0]);
    settle();
    // The local balance passes the popup's check, so the order does reach the server, and it is
    // the server that refuses. The refusal posts the failure and fetches the user's own data
    // again.
    EXPECT_EQ(ingot_buys(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"元宝不足(2)"});
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_INGOT_PAY_FAIL"});
    EXPECT_GT(web_->hits("/mobile/userprops.php"), props_before);
    // Cancelling posts the cancel.
    messages.clear();
    set_ingots(100);  // the refusal's own-data refresh brought the server's 0
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1006")));
    ASSERT_EQ(testkit::main_root_boxes().size(), 1u);
    UIMessageBox* box = testkit::main_root_boxes()[0];
    box->on_btn_cancel(box->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
    settle();
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_INGOT_PAY_CANCEL"});
    // Still the one purchase from before: cancelling sends no request.
    EXPECT_EQ(ingot_buys(), 1u);
}

TEST_F(PayByIngot, PackageChoice) {
    struct package_case {
        const char* what;
        std::vector<struct_product_data> list;
        int64_t shortfall;
        const char* chosen;  // nullptr: none
    };
    // The package with the smallest excess over the shortfall wins. For a shortfall of 50, the 300
    // package leaves 250 over and the 60 package 10, so 2006 is chosen although it comes second.
    // On a tie the earlier one stays. An excess of 1000000, from 1000001 against 1, is already too
    // much, and only ingot packages count.
    const package_case cases[] = {
        {"shortfall 1: the 60", {product("2006", "a", "a", 6, 2, 60), product("2030", "b", "b", 30, 2, 300)}, 1, "2006"},
        {"the smallest excess, not the first",
         {product("2030", "b", "b", 30, 2, 300), product("2006", "a", "a", 6, 2, 60)}, 50, "2006"},
        {"equal gains: the first", {product("2031", "b", "b", 30, 2, 300), product("2030", "c", "c", 30, 2, 300)},
         100, "2031"},
        {"exact", {product("2006", "a", "a", 6, 2, 60)}, 60, "2006"},
        {"too small", {product("2006", "a", "a", 6, 2, 60)}, 61, nullptr},
        {"only gold products", {product("1006", "a", "a", 6, 1, 600000)}, 1, nullptr},
        {"an excess of a million", {product("2999", "a", "a", 6, 2, 1000001)}, 1, nullptr},
    };
    for (const package_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->products = c.list;
        struct_product_data out;
        // The result says whether a package was found; out is read only in that case.
        EXPECT_EQ(UIPayByIngot::select_package(c.shortfall, out), c.chosen != nullptr);
        if (c.chosen != nullptr) {
            EXPECT_EQ(out.id, c.chosen);
        }
    }
}

TEST_F(PayByIngot, ShortfallTopsUpThroughThePaymentPopup) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // The product costs 60 ingots, so 50 are missing and the 60 package covers them: 10 + 60 - 60
    // leaves the 10 that the text names.
    set_ingots(10);
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1006")));
    advance(0.2);
    ASSERT_TRUE(pay_shown());
    EXPECT_EQ(pay()->get_product().id, "2006");
    EXPECT_TRUE(pay()->has_callback());
    EXPECT_EQ(pay()->get_desc_label()->getString(),
              "元宝不足，即将充值60元宝（￥6）并自动兑换【六万金币】，兑换后剩10元宝");
    // With two methods to choose from, nothing is ordered until the user picks one.
    EXPECT_EQ(orders_made(), 0u);
}

TEST_F(PayByIngot, NoPackageOpensTheShopsIngotPage) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    set_ingots(0);
    // 1000 yuan are 10000 ingots, more than the largest package of 980 can cover. The call still
    // returns true, as the purchase was handled by sending the user to the shop.
    g()->products.push_back(product("1100", "big", "大礼", 1000, 1, 1));
    shown_views::clear();
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1100")));
    advance(0.2);
    EXPECT_EQ(toasts(), std::vector<std::string>{"您的元宝不足，无法购买。"});
    EXPECT_TRUE(shown_views::was_shown("UIShop"));
    EXPECT_FALSE(pay_shown());
}

TEST_F(PayByIngot, OneMethodOrdersTwoSecondsAfterTheToast) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay);
    set_ingots(0);
    g()->products.push_back(product("0307", "zero", "零头", 30, 2, 300));
    // Erases the entries 1 to 3, the three ingot packages of the fixture. Of the 300 ingots
    // bought, 60 are spent, which leaves the 240 in the toast.
    g()->products.erase(g()->products.begin() + 1, g()->products.begin() + 4);  // leaves 0307 the only package
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1006")));
    ASSERT_EQ(UIHinting::shown().size(), 1u);
    EXPECT_EQ(UIHinting::shown()[0].text, "元宝不足，即将充值300元宝（￥30）并自动兑换【六万金币】，兑换后剩240元宝");
    EXPECT_TRUE(UIHinting::shown()[0].swallow);
    // "0307" reaches the payment popup as "307", which the list lacks.
    g()->products.push_back(product("307", "ingot_30", "三百元宝", 30, 2, 300));
    // The two steps enclose the delay: nothing is ordered at 1.9 seconds, and the order is out
    // after 2.1.
    advance(1.9);
    EXPECT_EQ(orders_made(), 0u);
    advance(0.2);
    settle();
    EXPECT_EQ(orders_made(), 1u);
    EXPECT_EQ(pay()->get_product().id, "307");
    EXPECT_TRUE(pay()->has_callback());
    // The payment popup holds the product and the callback for this order but is never brought up,
    // as there is no method to choose.
    EXPECT_FALSE(pay_shown());
}

TEST_F(PayByIngot, PaidTopUpBuysTheProduct) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay);
    set_ingots(0);
    ASSERT_TRUE(UIPayByIngot::ShowPayByIngot(std::string("1006")));
    advance(2.1);
    settle();
    ASSERT_EQ(orders_made(), 1u);
    // Plays the payment app's success answer. The top-up then has to lead to the ingot purchase
    // without another tap.
    java_natives::nativealipaycallback("success");
    ASSERT_TRUE(testkit::frames_until([this] { return ingot_buys() == 1; }));
    settle();
    // The order is part of the check: the payment is reported first, then the purchase made with
    // its ingots.
    EXPECT_EQ(messages, (std::vector<std::string>{"MSG_PAY_SUCCESS", "MSG_INGOT_PAY_SUCCESS"}));
    // The balance arrives with a later reply, so frames run until it is there. The expectation
    // below does the actual check.
    testkit::frames_until(
        [] { return get_share_global_data()->get_self_ingot() == 0 && get_share_global_data()->get_self_gold() > 60000; });
    EXPECT_EQ(g()->get_self_ingot(), 0);  // 60 paid, 60 spent
}

TEST_F(PayByIngot, PurchaseRepliesOfEveryShape) {
    struct reply_case {
        const char* what;
        const char* body;
        const char* message;  // nullptr: none
        const char* toast;    // nullptr: none; "" any reward popup
        bool award;
    };
    // Only a numeric 1 counts as bought; the text "1" and an object are read as 0 and refused with
    // "(0)". After a purchase, a missing or odd award falls back to the "支付成功" toast. JSON without
    // the envelope still posts a failure, while a body that isn't JSON posts nothing.
    const reply_case cases[] = {
        {"bought with an award", R"({"rescode":1,"resdata":{"geted_award":{"prop_award":[{"id":1,"cnt":60000}]}}})",
         "MSG_INGOT_PAY_SUCCESS", nullptr, true},
        {"bought, nothing to show", R"({"rescode":1,"resdata":{}})", "MSG_INGOT_PAY_SUCCESS", "支付成功", false},
        {"bought, award of another type", R"({"rescode":1,"resdata":{"geted_award":"much"}})",
         "MSG_INGOT_PAY_SUCCESS", "支付成功", false},
        {"bought, resdata a number", R"({"rescode":1,"resdata":5})", "MSG_INGOT_PAY_SUCCESS", "支付成功", false},
        {"refused", R"({"rescode":2,"resmsg":"元宝不足"})", "MSG_INGOT_PAY_FAIL", "元宝不足(2)", false},
        {"rescode a text", R"({"rescode":"1","resmsg":"坏"})", "MSG_INGOT_PAY_FAIL", "坏(0)", false},
        {"rescode an object", R"({"rescode":{"a":1}})", "MSG_INGOT_PAY_FAIL", "(0)", false},
        {"no envelope", R"([1,2])", "MSG_INGOT_PAY_FAIL", nullptr, false},
        {"not JSON", "<html>", nullptr, nullptr, false},
    };
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    UIPayByIngot* popup = UIPayByIngot::Instance();
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        buy_reply(c.body);
        messages.clear();
        UIHinting::clear_shown();
        const size_t props_before = web_->hits("/mobile/userprops.php");
        // Calls the confirmation's callback directly, so each case sends its purchase without a
        // box or a balance check.
        popup->on_call_back_buy(1, "1006");
        settle();
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(UIAward::Instance()->isVisible(), c.award);
        // The user's own data is fetched again in just those cases that post a message, refusals
        // included.
        EXPECT_EQ(web_->hits("/mobile/userprops.php") > props_before, c.message != nullptr);
        // The award popup is shared and its visibility is checked in each case, so it must be
        // hidden before the next one.
        UIAward::Instance()->setVisible(false);
        advance(2.6);
    }
}

}  // namespace
}  // namespace pay_test
