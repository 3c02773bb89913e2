// The payment popup: the methods it offers and selects, its texts, the
// real-name and minor rules, the pay-type codes, order creation and its
// failures, the order queries after each verdict of the bridge, the paid
// steps with and without a completion callback, closing, and verdicts that
// arrive from another thread.
#include <thread>

#include "core/web_api.h"
#include "features/shop/UIPayItem.h"
#include "kit/java_host.h"
#include "jni/bridge_test_support.h"
#include "pay_fixture.h"
#include "platform/java_results.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"

namespace pay_test {
namespace {

// Common ground for the tests: two sample products and the two steps most of them repeat, sending
// an order and delivering a verdict. The three arguments of set_words are, in order, the module
// word, the second module word and the payment word that says which methods are offered.
class PayPopup : public PayTest {
protected:
    // Type 1 is gold: price 6, amount 60000. Type and price return in the order request as
    // fundtype 1 and money 6.
    static struct_product_data gold() { return product("1006", "gold_6", "六万金币", 6, 1, 60000, "超值首选"); }
    // The tests that pay with this product expect their queries to run out without a paid answer,
    // so it serves the failure paths. Paths that must succeed use other products.
    static struct_product_data unpaid() { return product("5012", "pack_12", "超值礼包", 12, 3, 0); }

    // Pays with the one method offered (Alipay): the order goes out at once.
    UIPay* order_with_alipay(const struct_product_data& p) {
        // With a single method there is nothing to choose, so ShowPay creates the order itself.
        // With two or more the popup would wait for the buy button and the checks below would find
        // no order number.
        set_words(kAllBits, kAllBits, kAlipay);
        EXPECT_TRUE(UIPay::ShowPay(p, ""));
        settle();
        UIPay* pay = UIPay::Instance();
        EXPECT_FALSE(pay->get_order_no().empty());
        EXPECT_TRUE(pay->is_order_pending());
        return pay;
    }
    // The bridge's verdict, as the host's thread hands it over, delivered.
    static void verdict(const char* result) {
        // The native call merely hands the verdict over; the popup takes it up in a later frame.
        // Without the short advance a check right after this call would still see the order
        // pending.
        java_natives::nativealipaycallback(result);
        advance(0.05);
    }
};

TEST_F(PayPopup, MethodsOfferedAndSelected) {
    struct method_case {
        const char* what;
        uint32_t payment;
        long long stored;
        bool shown;
        int selected;
        // The pairs follow the fixed display order 2, 1, 4, not numeric order. One item sits at x
        // 0, two at -130 and 130, three at -200, 0 and 200.
        std::vector<std::pair<int, float>> visible;  // method, x
        bool more;
        int channel = 1;
    };
    // A stored method counts only while it is offered: 4 stored with Alipay and WeChat on offer
    // falls back to 2, the first listed. Stored Alipay is special, as it hides the other method
    // behind the more button, while stored WeChat leaves both in view. No case offers exactly one
    // method, because that sends an order instead of showing the popup.
    const method_case cases[] = {
        {"none offered", 0, 0, false, 0, {}, false},
        {"two, nothing stored: the first listed", kAlipay | kWechat, 0, true, 2, {{2, -130}, {1, 130}}, false},
        {"two, Alipay stored: Alipay alone", kAlipay | kWechat, 2, true, 2, {{2, 0}}, true},
        {"two, WeChat stored", kAlipay | kWechat, 1, true, 1, {{2, -130}, {1, 130}}, false},
        {"two, a method not offered stored", kAlipay | kWechat, 4, true, 2, {{2, -130}, {1, 130}}, false},
        {"three, channel stored", kAlipay | kWechat | kChannel, 4, true, 4, {{2, -200}, {1, 0}, {4, 200}}, false, 3},
    };
    for (const method_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_channel(c.channel);
        set_words(kAllBits, kAllBits, c.payment);
        g()->set_config_value("qncurrpayment", c.stored);
        // Toasts add up across cases, so they are cleared before ShowPay; otherwise the exact
        // comparison below would also see those of earlier cases.
        UIHinting::clear_shown();
        const bool result = UIPay::ShowPay(gold(), "");
        advance(0.2);
        UIPay* pay = UIPay::Instance();
        EXPECT_EQ(result, c.shown);
        EXPECT_EQ(pay->isVisible(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(toasts(), std::vector<std::string>{"充值暂未开通"});
        } else {
            EXPECT_EQ(pay->get_selected_method(), c.selected);
        }
        std::vector<std::pair<int, float>> visible;
        // Scanning in display order makes the result comparable with the table. The y check also
        // covers hidden items, since the layout moves items along x alone.
        for (int m : {2, 1, 4}) {
            UIPayItem* item = pay->get_item(m);
            if (item->isVisible()) visible.emplace_back(m, item->getPosition().x);
            EXPECT_EQ(item->getPosition().y, 0);
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(pay->get_more_button()->isVisible(), c.more);
        // Payment bits and method numbers are different codings, so the mask is rebuilt from
        // method numbers: Alipay 2, WeChat 1, channel 4. Alipay with WeChat gives 3 even when
        // Alipay alone is visible, because the mask tells what is offered and not what is
        // unfolded.
        const uint32_t mask = ((c.payment & kAlipay) ? 2u : 0u) | ((c.payment & kWechat) ? 1u : 0u) |
                              ((c.payment & kChannel) ? 4u : 0u);
        EXPECT_EQ(pay->get_shown_methods(), mask);
        EXPECT_EQ(orders_made(), 0u);
        // The popup is one shared instance, so it is hidden and given time to close before the
        // next case opens it again.
        pay->setVisible(false);
        advance(0.3);
    }
}

TEST_F(PayPopup, PictureOfThreeMethods) {
    // The name of method 4 depends on the channel, so the channel has to be set before ShowPay for
    // the label checked below.
    set_channel(3);
    set_words(kAllBits, kAllBits, kAlipay | kWechat | kChannel);
    ASSERT_TRUE(UIPay::ShowPay(product("2006", "ingot_6", "六十元宝", 6, 2, 60), "元宝不足，即将充值60元宝"));
    advance(0.5);
    UIPay* pay = UIPay::Instance();
    EXPECT_TRUE(pay->get_item(2)->get_badge()->isVisible());  // product 2006 has its hint picture
    EXPECT_EQ(pay->get_item(4)->get_name_label()->getString(), "小米支付");
    save_shot("pay");
}

TEST_F(PayPopup, MoreButtonListsEveryMethodAndKeepsTheSelection) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // Stored Alipay gives the folded layout, the one in which the more button is visible and can
    // be tapped.
    g()->set_config_value("qncurrpayment", 2LL);
    ASSERT_TRUE(UIPay::ShowPay(gold(), ""));
    advance(0.2);
    UIPay* pay = UIPay::Instance();
    ASSERT_TRUE(tap(pay->get_more_button()));
    EXPECT_FALSE(pay->get_more_button()->isVisible());
    EXPECT_TRUE(pay->get_item(2)->isVisible());
    EXPECT_TRUE(pay->get_item(1)->isVisible());
    EXPECT_EQ(pay->get_item(2)->getPosition(), Vec2(-130, 0));
    EXPECT_EQ(pay->get_item(1)->getPosition(), Vec2(130, 0));
    // Unfolding moves item 2 from x 0 to -130 but must not touch the selection; that changes when
    // the player taps another item.
    EXPECT_EQ(pay->get_selected_method(), 2);
    ASSERT_TRUE(tap(pay->get_item(1)));
    EXPECT_EQ(pay->get_selected_method(), 1);
    // The offered methods are kept in the configuration as a mask of method numbers: 2 | 1 = 3.
    EXPECT_EQ(g()->get_config_value("qnpayments", 0LL), 3);
}

TEST_F(PayPopup, OneMethodGoesStraightToTheOrderWithoutConsent) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kWechat);
    UIPay* pay = UIPay::Instance();
    // Consent starts out given, so one press takes it away. The handler is called directly because
    // the popup is not open yet and there is no button on screen to tap.
    pay->on_btn_check(pay->get_check_button(), engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_FALSE(pay->get_consent());
    // With one method the consent check is never reached, as it belongs to the buy button. The
    // order must go out although consent was just withdrawn.
    EXPECT_TRUE(UIPay::ShowPay(gold(), ""));
    // This has to be read before settle: the loading text stands while the order request is under
    // way.
    EXPECT_EQ(UILoading::Instance()->get_text()->getString(), "正在创建订单");
    settle();
    EXPECT_FALSE(pay->isVisible());
    EXPECT_EQ(orders_made(), 1u);
    EXPECT_EQ(pay->get_selected_method(), 1);
    EXPECT_TRUE(pay->is_order_pending());
    EXPECT_EQ(pay->get_order_no(), "P10002-1");
}

TEST_F(PayPopup, TextsByProductType) {
    struct text_case {
        const char* what;
        struct_product_data product;
        const char* hint;
        // The second module word decides the currency of the price: with its bits set the label
        // says 6 yuan, with 0 it says 60 ingots.
        uint32_t module2;
        const char* title;
        const char* desc;  // nullptr: hidden
        const char* price;
    };
    // One yuan buys ten ingots, so a price of 6 reads as 60. Gold is given in whole units of ten
    // thousand, rounded down: 25000 becomes 2, not 2.5. The extra word joins the title for gold
    // but not for ingots or packs. The hint replaces the description for ingots, where an empty
    // hint hides the label, and a pack ignores it, as the "x" shows.
    const text_case cases[] = {
        {"gold", product("1006", "g", "六万金币", 6, 1, 60000, "超值"), "", kAllBits, "购买:六万金币(超值)",
         "支付6元购买60元宝，并自动兑换成6万金币", "价格:6元"},
        {"gold, part of ten thousand", product("1006", "g", "金币", 6, 1, 25000), "", 0, "购买:金币",
         "支付6元购买60元宝，并自动兑换成2万金币", "价格:60元宝"},
        {"ingots without a hint", product("2006", "i", "六十元宝", 6, 2, 60, "送"), "", kAllBits, "购买:六十元宝",
         nullptr, "价格:6元"},
        {"ingots with a hint", product("2006", "i", "六十元宝", 6, 2, 60), "元宝不足", kAllBits, "购买:六十元宝",
         "元宝不足", "价格:6元"},
        {"a pack", product("3006", "f", "首充礼包", 6, 3, 0, "送"), "x", kAllBits, "购买:首充礼包",
         "支付6元购买60元宝，并自动兑换成首充礼包", "价格:6元"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two methods keep the popup open so that its labels can be read; a single one would go
        // straight to the order.
        set_words(kAllBits, c.module2, kAlipay | kWechat);
        ASSERT_TRUE(UIPay::ShowPay(c.product, c.hint));
        UIPay* pay = UIPay::Instance();
        EXPECT_EQ(pay->get_title_label()->getString(), c.title);
        EXPECT_EQ(pay->get_desc_label()->isVisible(), c.desc != nullptr);
        if (c.desc != nullptr) {
            EXPECT_EQ(pay->get_desc_label()->getString(), c.desc);
        }
        EXPECT_EQ(pay->get_price_label()->getString(), c.price);
        pay->setVisible(false);
        advance(0.3);
    }
}

TEST_F(PayPopup, RealNameAndMinorRules) {
    PAY_TEST_NEEDS_HOST();
    // The two texts differ just in their last words, which shows whether ShowPay or the buy button
    // raised the box.
    const char* show_text =
        "根据国家新闻出版署《关于防止未成年人沉迷网络游戏的通知》的相关要求，没有完成实名认证的用户无法充值";
    const char* buy_text =
        "根据国家新闻出版署《关于防止未成年人沉迷网络游戏的通知》的相关要求，没有完成实名认证的用户无法进行充值";
    struct rule_case {
        const char* what;
        uint32_t module;
        uint32_t payment;  // besides Alipay's method bit
        uint32_t rights;
        const char* box;   // nullptr: the order goes out
    };
    // Bit 0x20000 switches the real-name rule on for Alipay and 0x200000 adds the minor rule. Both
    // depend on the module bit, as the last case shows. The second and fourth cases have the same
    // verified minor and differ in 0x200000 alone: with it the box comes up, without it the order
    // goes out. 0x10000 belongs to another method and leaves Alipay alone.
    const rule_case cases[] = {
        {"not verified", kAllBits, 0x20000, 0, show_text},
        {"minor", kAllBits, 0x20000 | 0x200000, kVerified, "未成年人无法进行充值"},
        {"adult", kAllBits, 0x20000 | 0x200000, kVerified | kAdult, nullptr},
        {"minor without the minor bit", kAllBits, 0x20000, kVerified, nullptr},
        {"not verified, rule bit of another method", kAllBits, 0x10000, 0, nullptr},
        {"not verified, rules off", kAllBits & ~kRealNameModule, 0x20000, 0, nullptr},
    };
    // The server's order count runs on over the cases, so the expected count does too. It rises in
    // the four cases without a box and must stand still in the others.
    size_t orders = 0;
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_words(c.module, kAllBits, kAlipay | c.payment);
        g()->self_user_data.user_right = c.rights;
        // Alipay is the one method offered, so the rules run inside ShowPay and its result tells
        // whether they let the order through.
        EXPECT_EQ(UIPay::ShowPay(gold(), ""), c.box == nullptr);
        settle();
        if (c.box == nullptr) ++orders;
        EXPECT_EQ(orders_made(), orders);
        EXPECT_EQ(box_texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // An open box would still be listed by box_texts in the next case, so it is closed here.
        for (UIMessageBox* box : testkit::main_root_boxes()) testkit::press_ok(box);
    }
    // From the buy button the text says "进行充值"; its OK asks for the form.
    set_words(kAllBits, kAllBits, kAlipay | kWechat | 0x20000);
    g()->self_user_data.user_right = 0;
    // With nothing stored the first listed method, Alipay, is selected, and that is the one the
    // 0x20000 rule covers. A stored WeChat would let the purchase pass.
    g()->set_config_value("qncurrpayment", 0LL);
    // With two methods ShowPay succeeds even for an unverified player, because the rule is applied
    // when the buy button is tapped.
    ASSERT_TRUE(UIPay::ShowPay(gold(), ""));
    advance(0.2);
    ASSERT_TRUE(tap(UIPay::Instance()->get_buy_button()));
    ASSERT_EQ(box_texts(), std::vector<std::string>{buy_text});
    // The boxes closed in the loop sent messages of their own, so the list is emptied to leave
    // what this OK sends.
    messages.clear();
    testkit::press_ok(testkit::main_root_boxes()[0]);
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_DO_TASK|open:9"});
    EXPECT_EQ(orders_made(), orders);
}

TEST_F(PayPopup, BuyButtonAsksForConsent) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    ASSERT_TRUE(UIPay::ShowPay(gold(), ""));
    advance(0.2);
    UIPay* pay = UIPay::Instance();
    // Consent is given by default, so the first tap removes it and the second one, further down,
    // restores it.
    ASSERT_TRUE(tap(pay->get_check_button()));
    EXPECT_FALSE(pay->get_consent());
    ASSERT_TRUE(tap(pay->get_buy_button()));
    EXPECT_EQ(toasts(), std::vector<std::string>{"请勾选充值的提示和约定"});
    // The refusal must come before any request is made. The same button then sends exactly one
    // order once consent is back, which shows that the refused tap left nothing waiting.
    EXPECT_EQ(orders_made(), 0u);
    ASSERT_TRUE(tap(pay->get_check_button()));
    ASSERT_TRUE(tap(pay->get_buy_button()));
    settle();
    EXPECT_EQ(orders_made(), 1u);
}

TEST_F(PayPopup, TermsPageOpensThroughTheHost) {
    PAY_TEST_NEEDS_HOST();
    // The placeholder has to be replaced by the player's id, here 10002, before the address is
    // handed to the host.
    g()->recharge_address = "http://127.0.0.1/terms?u={USERID}";
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    ASSERT_TRUE(UIPay::ShowPay(gold(), ""));
    advance(0.2);
    bridge_test::sandbox_clear_log();
    ASSERT_TRUE(tap(UIPay::Instance()->get_hint_button()));
    std::vector<std::vector<std::string>> opened;
    // The log may hold other host calls as well, so the test picks out show_url and requires
    // exactly one.
    for (const auto& call : bridge_test::sandbox_calls()) {
        if (call[0] == "show_url") opened.push_back(call);
    }
    EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"show_url", "http://127.0.0.1/terms?u=10002"}}));
    g()->recharge_address.clear();
}

TEST_F(PayPopup, PayTypeCodesByMethodAndChannel) {
    struct code_case {
        const char* what;
        uint32_t payment;
        int channel;
        const char* code;
    };
    // WeChat and Alipay have a code of their own, while method 4 takes its code from the channel:
    // the same payment word gives 3005 on channel 3 and 3016 on channel 10.
    const code_case cases[] = {
        {"WeChat", kWechat, 1, "3011"},
        {"Alipay", kAlipay, 1, "3002"},
        {"channel 3", kChannel, 3, "3005"},
        {"channel 10", kChannel, 10, "3016"},
        {"channel 24", kChannel, 24, "3020"},
        {"channel 27", kChannel, 27, "3019"},
    };
    std::vector<std::string> codes;
    // The reply refuses the order with rescode 0, so a case ends at the message box and no payment
    // starts. What counts is the request: for WeChat it reads "3011|1|6|gold_6|0|0", that is pay
    // type, product type, price, product code, location and pay channel.
    web_->add_api_route("GET", "/mobile/payorder\\.php", [&codes](const httplib::Request& r, httplib::Response& out) {
        codes.push_back(r.get_param_value("paytype") + "|" + r.get_param_value("fundtype") + "|" +
                        r.get_param_value("money") + "|" + r.get_param_value("product") + "|" +
                        r.get_param_value("location") + "|" + r.get_param_value("paychannel"));
        out.set_content(R"({"rescode":0,"resmsg":"稍后"})", "application/json");
    });
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        UIHinting::clear_shown();
        set_channel(c.channel);
        set_words(kAllBits, kAllBits, c.payment);
        UIPay::ShowPay(gold(), "");
        settle();
        EXPECT_EQ(codes, std::vector<std::string>{std::string(c.code) + "|1|6|gold_6|0|0"});
        EXPECT_EQ(box_texts(), std::vector<std::string>{"稍后"});
        for (UIMessageBox* box : testkit::main_root_boxes()) testkit::press_ok(box);
    }
}

TEST_F(PayPopup, Channel8WithoutRealNameAsksToLogInAgain) {
    PAY_TEST_NEEDS_HOST();
    set_channel(8);
    // On channel 8 the stored state "0" stops the order before any request is sent. The same state
    // is copied to last_hwrealname when the box appears.
    g()->set_config_value("hwrealname", "0");
    set_words(kAllBits, kAllBits, kWechat);
    UIPay::ShowPay(gold(), "");
    settle();
    EXPECT_EQ(orders_made(), 0u);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"重新登录游戏完成实名认证后，才允许使用支付功能"});
    EXPECT_EQ(g()->get_config_value("last_hwrealname", ""), "0");
    // With the state "1" the order goes out.
    for (UIMessageBox* box : testkit::main_root_boxes()) box->on_btn_cancel(box->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
    // The box was dismissed with cancel because its OK starts a new login and changes the scene,
    // which would end this run before the second half.
    advance(0.3);
    g()->set_config_value("hwrealname", "1");
    UIPay::ShowPay(gold(), "");
    settle();
    EXPECT_EQ(orders_made(), 1u);
}

TEST_F(PayPopup, Channel8BoxLogsInAgainWithoutTheAutomaticLogin) {
    set_channel(8);
    g()->set_config_value("hwrealname", "0");
    // The value starts at 1 and is later read with a default of 1, so a 0 can only come from the
    // box having written it.
    g()->set_temp_value("auth_auto", 1);
    set_words(kAllBits, kAllBits, kWechat);
    UIPay::ShowPay(gold(), "");
    advance(0.2);
    ASSERT_EQ(testkit::main_root_boxes().size(), 1u);
    // Opening the box already stored "0" here. Overwriting it with "1" proves that the "0" found
    // after OK was written by the OK handler itself.
    g()->set_config_value("last_hwrealname", "1");
    testkit::press_ok(testkit::main_root_boxes()[0]);
    advance(0.1);
    EXPECT_EQ(g()->get_temp_value("auth_auto", 1), 0);
    EXPECT_EQ(g()->get_config_value("last_hwrealname", ""), "0");
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getDescription(), "scene_update");
    EXPECT_EQ(orders_made(), 0u);
}

// The number in the toast names the stage that failed: 1 no response, 2 nothing transferred, 3 not
// JSON, 4 no usable order number. A refusal shows the server's own message in a box instead. In
// all cases the loading overlay must go and no order may stay pending.
TEST_F(PayPopup, CreateOrderFailures) {
    struct create_case {
        const char* what;
        std::function<void(UIPay*)> reply;
        const char* toast;
        const char* box;
    };
    // The body is captured by value because the route keeps the handler after serve has returned
    // and its argument is gone.
    auto serve = [this](const std::string& body) {
        web_->add_api_route("GET", "/mobile/payorder\\.php", [body](const httplib::Request&, httplib::Response& out) {
            out.set_content(body, "application/json");
        });
    };
    // The reply step mostly prepares the server or the address, and ShowPay then runs into it. In
    // the last case "1" as a text does not count as the number 1, so the reply is treated as a
    // refusal although it carries an order number.
    const create_case cases[] = {
        {"no response", [](UIPay* p) { p->on_http_create_order(hall_reply::web_reply{}); }, "订单创建失败(1)，请稍后再试...",
         nullptr},
        {"transfer failed", [this](UIPay*) { g()->url_map[web_api::kPayOrder] = closed_address(); },
         "订单创建失败(2)，请稍后再试...", nullptr},
        // Nothing can be sent without an address: the player is told as for
        // a failed transfer, not left with a tap that did nothing.
        {"no order address", [this](UIPay*) { g()->url_map.erase(web_api::kPayOrder); },
         "订单创建失败(2)，请稍后再试...", nullptr},
        {"not JSON", [serve](UIPay*) { serve("<html>"); }, "订单创建失败(3)，请稍后再试...", nullptr},
        {"refused", [serve](UIPay*) { serve(R"({"rescode":3,"resmsg":"维护中"})"); }, nullptr, "维护中"},
        {"empty order", [serve](UIPay*) { serve(R"({"rescode":1,"resdata":""})"); }, "订单创建失败(4)，请稍后再试...",
         nullptr},
        {"null order", [serve](UIPay*) { serve(R"({"rescode":1,"resdata":null})"); }, "订单创建失败(4)，请稍后再试...",
         nullptr},
        {"object order", [serve](UIPay*) { serve(R"({"rescode":1,"resdata":{"no":"x"}})"); },
         "订单创建失败(4)，请稍后再试...", nullptr},
        {"rescode a text", [serve](UIPay*) { serve(R"({"rescode":"1","resdata":"P1","resmsg":"坏"})"); }, nullptr,
         "坏"},
    };
    set_words(kAllBits, kAllBits, kAlipay);
    // This must be a copy: some cases overwrite or erase the map entry, and it is put back from
    // here before each case.
    const std::string create_url = g()->url_map[web_api::kPayOrder];
    for (const create_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        g()->url_map[web_api::kPayOrder] = create_url;
        UIPay* pay = UIPay::Instance();
        c.reply(pay);
        // The first case has already fed an empty reply to the handler, so sending a real order
        // would add a second outcome to its toasts.
        if (std::string(c.what) != "no response") {
            UIPay::ShowPay(gold(), "");
            settle();
        }
        EXPECT_FALSE(UILoading::Instance() != nullptr && UILoading::Instance()->isVisible());
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(box_texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_FALSE(pay->is_order_pending());
        for (UIMessageBox* box : testkit::main_root_boxes()) testkit::press_ok(box);
        advance(2.5);
    }
}

TEST_F(PayPopup, QueriesAfterEachVerdictAreBounded) {
    PAY_TEST_NEEDS_HOST();
    struct query_case {
        const char* what;
        const char* result;  // nullptr: a repair
        size_t queries;
        const char* toast;
    };
    // The expected totals include the first query: success allows ten more, 1 + 10 = 11, while
    // failure and repair allow three more, 1 + 3 = 4. All three end in the same toast, because the
    // server's answer decides and not the verdict.
    const query_case cases[] = {
        {"success: ten more", "success", 11, "订单支付失败"},
        {"failure: three more", "fail", 4, "订单支付失败"},
        {"repair: three more", nullptr, 4, "订单支付失败"},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(c.what);
        web_->reset_state();
        const size_t before = queries_made();
        UIPay* pay = order_with_alipay(unpaid());
        const std::string order = pay->get_order_no();
        messages.clear();
        UIHinting::clear_shown();
        if (c.result != nullptr) {
            verdict(c.result);
        } else {
            // A repair brings its order number along, unlike the plain verdict, which refers to
            // the order the popup holds.
            java_natives::nativechannelpayrepaircallback("repair", order);
            advance(0.05);
        }
        // The verdict itself ends the pending state, before any query is answered. That keeps a
        // later return to the foreground from starting a second round.
        EXPECT_FALSE(pay->is_order_pending());
        // Time runs for three queries more than expected, so one query too many would show up in
        // the count.
        run_out_queries(c.queries + 3);
        EXPECT_EQ(queries_made() - before, c.queries);
        EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_FAIL"});
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(pay->get_order_no(), order);  // kept for a later verdict
        for (UIMessageBox* box : testkit::main_root_boxes()) testkit::press_ok(box);
    }
}

TEST_F(PayPopup, UnreadableQueryEndsAtOnce) {
    PAY_TEST_NEEDS_HOST();
    UIPay* pay = order_with_alipay(unpaid());
    web_->add_api_route("GET", "/mobile/payquery\\.php", [](const httplib::Request&, httplib::Response& out) {
        out.set_content("not json", "text/plain");
    });
    const size_t before = queries_made();
    // A success verdict would allow eleven queries, so the single one counted below shows that the
    // unreadable answer ended the round and not the limit.
    verdict("success");
    run_out_queries(4);
    EXPECT_EQ(queries_made() - before, 1u);
    EXPECT_EQ(pay->get_poll_count(), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_FAIL"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单查询失败(3)，请稍后再试..."});
}

TEST_F(PayPopup, GivingUpSaysWhy) {
    PAY_TEST_NEEDS_HOST();
    struct give_up_case {
        const char* what;
        std::function<void()> script;
        const char* toast;
        bool service_box;
    };
    // A failed transfer or a missing address gives code 2, and a refusal gives the server's
    // message with its rescode, as in "(5)". A status sent as text is not taken as paid, so the
    // round ends like an unpaid order, the one outcome here that also offers customer service.
    const give_up_case cases[] = {
        {"transfer failed", [this] { g()->url_map[web_api::kPayQuery] = closed_address(); },
         "订单查询失败(2)，请稍后再试...", false},
        {"no query address", [this] { g()->url_map.erase(web_api::kPayQuery); }, "订单查询失败(2)，请稍后再试...",
         false},
        {"refused", [this] {
             web_->add_api_route("GET", "/mobile/payquery\\.php", [](const httplib::Request&, httplib::Response& o) {
                 o.set_content(R"({"rescode":5,"resmsg":"无此订单"})", "application/json");
             });
         }, "无此订单(5)", false},
        {"status a text", [this] {
             web_->add_api_route("GET", "/mobile/payquery\\.php", [](const httplib::Request&, httplib::Response& o) {
                 o.set_content(R"({"rescode":1,"resdata":{"status":"1"}})", "application/json");
             });
         }, "订单支付失败", true},
    };
    const std::string query_url = g()->url_map[web_api::kPayQuery];
    for (const give_up_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->url_map[web_api::kPayQuery] = query_url;
        // The order is made before the script runs, so what the script breaks affects the queries
        // alone.
        UIPay* pay = order_with_alipay(unpaid());
        c.script();
        messages.clear();
        UIHinting::clear_shown();
        verdict("fail");
        run_out_queries(6);
        EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_FAIL"});
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(box_texts().size(), c.service_box ? 1u : 0u);
        if (c.service_box) {
            EXPECT_EQ(box_texts()[0], "您是否遇到支付问题？请联系客服进行反馈");
        }
        // Giving up does not drop the order number, so a later verdict can still be checked
        // against the server.
        EXPECT_FALSE(pay->get_order_no().empty());
        for (UIMessageBox* box : testkit::main_root_boxes()) testkit::press_ok(box);
    }
}

TEST_F(PayPopup, ForegroundQueriesOnlyAHandedOverOrder) {
    PAY_TEST_NEEDS_HOST();
    UIPay* pay = order_with_alipay(unpaid());
    const size_t before = queries_made();
    get_share_game_observer()->send("MSG_ENTER_FOREGROUND", nullptr);
    // The query waits about one second after the return: none is seen at 0.9 seconds, and the
    // first is there after 0.2 more.
    advance(0.9);
    EXPECT_EQ(queries_made(), before);
    advance(0.2);
    settle(0.05);
    EXPECT_EQ(queries_made(), before + 1);
    EXPECT_FALSE(pay->is_order_pending());
    run_out_queries(14);
    // A return to the foreground gets the same limit as a success verdict: the first query and ten
    // more.
    EXPECT_EQ(queries_made(), before + 11);
    // Once querying has started, coming back asks nothing.
    get_share_game_observer()->send("MSG_ENTER_FOREGROUND", nullptr);
    run_out_queries(2);
    EXPECT_EQ(queries_made(), before + 11);
}

TEST_F(PayPopup, PaidShowsTheRewardAndStoresTheMethod) {
    PAY_TEST_NEEDS_HOST();
    // Starting from 0 shows that the 2 read below was stored by the successful payment.
    g()->set_config_value("qncurrpayment", 0LL);
    UIPay* pay = order_with_alipay(product("2006", "ingot_6", "六十元宝", 6, 2, 60));
    messages.clear();
    verdict("success");
    settle();
    // The first answer already says paid, so none of the ten allowed repeats may follow.
    EXPECT_EQ(queries_made(), 1u);
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_SUCCESS"});
    EXPECT_EQ(g()->get_config_value("qncurrpayment", 0LL), 2);
    EXPECT_EQ(g()->get_config_value("last_pay_time_10002", ""), class_tools::get_current_date());
    EXPECT_TRUE(pay->get_order_no().empty());
    EXPECT_EQ(pay->get_poll_count(), 0);
    // The reward popup shows the 60 ingots; the own values are asked again.
    ASSERT_NE(UIAward::Instance(), nullptr);
    EXPECT_TRUE(UIAward::Instance()->isVisible());
    // The balance arrives with a separate reply after the reward, so the test waits for it instead
    // of reading it at once.
    testkit::frames_until([] { return get_share_global_data()->get_self_ingot() == 60; });
    EXPECT_EQ(g()->get_self_ingot(), 60);
    EXPECT_TRUE(toasts().empty());
    // A verdict without an order only hides the overlay.
    const size_t queries = queries_made();
    verdict("success");
    settle();
    EXPECT_EQ(queries_made(), queries);
}

TEST_F(PayPopup, CallbackIsCalledOnceInsteadOfTheReward) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay);
    pay_caller* caller = pay_caller::make();
    root_->addChild(caller);
    // This form finds the product by its id and takes a target, a selector and two values that are
    // passed back unchanged: 1 and "1006" return as "1|1006".
    ASSERT_TRUE(UIPay::ShowPay("2006", "", caller, pay_selector(&pay_caller::on_paid), 1, "1006"));
    settle();
    UIPay* pay = UIPay::Instance();
    EXPECT_TRUE(pay->has_callback());
    verdict("success");
    settle();
    EXPECT_EQ(caller->calls, std::vector<std::string>{"1|1006"});
    // The popup drops the callback once it has been used. Otherwise the next order, made without
    // one, would call it a second time.
    EXPECT_FALSE(pay->has_callback());
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付成功"});
    EXPECT_FALSE(UIAward::Instance() != nullptr && UIAward::Instance()->isVisible());
    // The next order, without a callback, does not call it again.
    ASSERT_TRUE(UIPay::ShowPay(g()->products[1], ""));
    settle();
    verdict("success");
    settle();
    EXPECT_EQ(caller->calls.size(), 1u);
    // An unknown id changes nothing.
    EXPECT_FALSE(UIPay::ShowPay("9999", "", caller, pay_selector(&pay_caller::on_paid), 1, "x"));
}

TEST_F(PayPopup, CallerGoneIsNotCalled) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay);
    pay_caller* caller = pay_caller::make();
    caller->retain();  // the test's look at it after it has left
    root_->addChild(caller);
    ASSERT_TRUE(UIPay::ShowPay("2006", "", caller, pay_selector(&pay_caller::on_paid), 1, "1006"));
    settle();
    // The caller leaves while its order is still pending. The popup must then confirm the payment
    // without calling it, and must also give up its own reference, which leaves the test's as the
    // last one.
    caller->removeFromParent();
    verdict("success");
    settle();
    EXPECT_TRUE(caller->calls.empty());
    EXPECT_EQ(caller->getReferenceCount(), 1u);  // the popup let go of it
    caller->release();
}

TEST_F(PayPopup, ClosingCancelsAtOnceAndALaterVerdictIsStillConfirmed) {
    PAY_TEST_NEEDS_HOST();
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // With nothing stored both methods stay in view, and the order waits for the buy button. The
    // popup is therefore still open, with an order pending, when it is closed below.
    g()->set_config_value("qncurrpayment", 0LL);
    pay_caller* caller = pay_caller::make();
    root_->addChild(caller);
    ASSERT_TRUE(UIPay::ShowPay("2006", "", caller, pay_selector(&pay_caller::on_paid), 7, "t"));
    advance(0.2);
    UIPay* pay = UIPay::Instance();
    ASSERT_TRUE(tap(pay->get_buy_button()));
    settle();
    ASSERT_TRUE(pay->is_order_pending());
    messages.clear();
    pay->on_btn_popups_close(pay->get_close(), engine::ui::Widget::TouchEventType::ENDED);
    // Checked without advancing a frame, because the cancel message has to go out within the close
    // handler itself.
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_CANCEL"});
    advance(0.3);
    EXPECT_FALSE(pay->isVisible());
    // Closing cancels for the listeners but keeps the order and the callback. The player may
    // already have paid, and the later verdict must still reach the caller with its values 7 and
    // "t".
    EXPECT_TRUE(pay->is_order_pending());
    EXPECT_TRUE(pay->has_callback());
    verdict("success");
    settle();
    EXPECT_EQ(messages, (std::vector<std::string>{"MSG_PAY_CANCEL", "MSG_PAY_SUCCESS"}));
    EXPECT_EQ(caller->calls, std::vector<std::string>{"7|t"});
    // The back key hides the popup and cancels nothing.
    ASSERT_TRUE(UIPay::ShowPay(gold(), ""));
    advance(0.2);
    messages.clear();
    EXPECT_FALSE(pay->on_key_back_clicked());
    advance(0.3);
    EXPECT_FALSE(pay->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PayPopup, HostSandboxPaysTheOrder) {
    // The sandbox host answers the payment here, not a verdict made by the test, so without a Java
    // VM there is nothing to run.
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    bridge_test::sandbox_reset();
    set_words(kAllBits, kAllBits, kAlipay);
    ASSERT_TRUE(UIPay::ShowPay(product("2006", "ingot_6", "六十元宝", 6, 2, 60), ""));
    UIPay* pay = UIPay::Instance();
    // The order number must have arrived before the host is drained, since the host is called to
    // pay only after the order exists.
    ASSERT_TRUE(
        testkit::frames_until([this] { return orders_made() == 1 && !UIPay::Instance()->get_order_no().empty(); }));
    ASSERT_TRUE(bridge_test::sandbox_drain());
    EXPECT_TRUE(testkit::frames_until([this] { return !messages.empty(); }));
    settle();
    const auto calls = bridge_test::sandbox_calls();
    ASSERT_FALSE(calls.empty());
    // The last host call carries the order number, product code, name, price and player id, so the
    // values given to ShowPay must come through unchanged.
    EXPECT_EQ(calls.back(),
              (std::vector<std::string>{"pay_alipay", "P10002-1", "ingot_6", "六十元宝", "6", "10002", "0"}));
    EXPECT_EQ(messages, std::vector<std::string>{"MSG_PAY_SUCCESS"});
    EXPECT_TRUE(pay->get_order_no().empty());
    EXPECT_EQ(queries_made(), 1u);
}

TEST_F(PayPopup, VerdictsFromAnotherThreadArriveOnePerTick) {
    // The popup is created on the main thread before the other thread hands anything over.
    UIPay::Instance();
    constexpr int kVerdicts = 5;
    std::thread host([] {
        for (int i = 1; i <= kVerdicts; ++i) java_natives::nativechannelpayrepaircallback("repair", "R" + std::to_string(i));
    });
    // All five verdicts are handed over before the first frame runs. If one frame took them all,
    // just R5 would be seen.
    host.join();
    std::vector<std::string> seen;
    for (int frame = 0; frame < 40; ++frame) {
        engine::testing::advanceFrames(1);
        const std::string now = UIPay::Instance()->get_order_no();
        // A number stays the same over several frames, so it is recorded only when it changes. The
        // list then shows both the order and that none was skipped.
        if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    class_payment::reset();
}

}  // namespace
}  // namespace pay_test
