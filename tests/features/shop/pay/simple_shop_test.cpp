// The single-product offer: its ways in (record, id, alias), its picture
// and the size it takes from it, pay-now, the alias request and its
// failures, and the buy button.
#include "core/web_api.h"
#include "features/shop/UIPayByIngot.h"
#include "features/shop/UISimpleShop.h"
#include "pay_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace pay_test {
namespace {

// Checks one shared popup whose product changes from call to call. The cases set the server words,
// open the offer through one of its static calls, run frames and then read the popup, the toasts
// or the payment popup it leads to. An alias missing from the local products is asked of the web
// server, so those checks wait until the request has ended.
class SimpleShop : public PayTest {
protected:
    static UISimpleShop* offer() { return UISimpleShop::Instance(); }
};

TEST_F(SimpleShop, PictureSizeTitleAndButtonFollowTheProduct) {
    struct picture_case {
        const char* what;
        const char* id;
        engine::Size size;
    };
    const picture_case cases[] = {
        {"its own big picture", "3006", engine::Size(640, 330)},
        {"the offer's own frame", "1006", engine::Size(560, 330)},
    };
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.what);
        UISimpleShop::ShowSimpleShopWithID(c.id, "首充礼包", false);
        advance(0.2);
        ASSERT_TRUE(offer()->isVisible());
        EXPECT_EQ(offer()->getSize(), c.size);
        EXPECT_EQ(offer()->get_title()->getString(), "首充礼包");
        // With a height of 330 the title sits at 165 + 10 = 175 and the button at -165 + 40 =
        // -125, both measured from the popup's middle.
        EXPECT_EQ(offer()->get_title()->getPosition(), Vec2(0, c.size.height / 2 + 10));
        EXPECT_EQ(offer()->get_buy_button()->getPosition(), Vec2(0, -c.size.height / 2 + 40));
        EXPECT_EQ(offer()->get_product().id, c.id);
        if (std::string(c.id) == "3006") save_shot("simpleshop");
        // Hidden before the next row, so that its visibility check cannot pass on the previous
        // showing.
        offer()->setVisible(false);
        advance(0.3);
    }
    UIHinting::clear_shown();
    UISimpleShop::ShowSimpleShopWithID("9999", "x", false);
    EXPECT_EQ(toasts(), std::vector<std::string>{"该商品不存在，无法购买"});
    EXPECT_FALSE(offer()->isVisible());
}

TEST_F(SimpleShop, PayNowGoesStraightToTheIngotPurchase) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // The index relies on the order of the fixture's product list; the id check below catches a
    // shift.
    UISimpleShop::ShowSimpleShop(g()->products[4], "首充", true);  // 3006: paid with money
    advance(0.2);
    EXPECT_FALSE(offer()->isVisible());
    EXPECT_TRUE(offer()->get_pay_now());
    ASSERT_TRUE(UIPay::Instance()->isVisible());
    EXPECT_EQ(UIPay::Instance()->get_product().id, "3006");
}

TEST_F(SimpleShop, BuyButtonHandsTheProductOnAndHides) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    UISimpleShop::ShowSimpleShop(g()->products[4], "首充", false);
    advance(0.2);
    ASSERT_TRUE(offer()->isVisible());
    ASSERT_TRUE(tap(offer()->get_buy_button()));
    advance(0.3);
    EXPECT_FALSE(offer()->isVisible());
    EXPECT_TRUE(UIPay::Instance()->isVisible());
    EXPECT_EQ(UIPay::Instance()->get_product().id, "3006");
}

TEST_F(SimpleShop, AliasesLocalAndAskedFor) {
    set_words(kAllBits, kAllBits, kAlipay | kWechat);
    // A local alias shows at once.
    UISimpleShop::ShowSimpleShopWithAlias("first_6", "首充", false);
    EXPECT_TRUE(offer()->isVisible());
    EXPECT_EQ(offer()->get_product().id, "3006");
    offer()->setVisible(false);
    advance(0.3);
    // The bundled server knows "gift_12": the reply builds the product.
    UISimpleShop::ShowSimpleShopWithAlias("gift_12", "限时", false);
    // The overlay is up before a frame has run: the alias was not found locally and a request is
    // under way.
    EXPECT_TRUE(UILoading::Instance()->isVisible());
    UISimpleShop::ShowSimpleShopWithAlias("gift_12", "限时特惠", false);  // a later call's text wins
    settle();
    ASSERT_TRUE(offer()->isVisible());
    EXPECT_EQ(offer()->get_product().id, "1012");
    EXPECT_EQ(offer()->get_product().alias, "gift_12");
    EXPECT_EQ(offer()->get_product().name, "十二万金币");
    EXPECT_EQ(offer()->get_product().price, 12);
    EXPECT_EQ(offer()->get_product().type, 1);
    EXPECT_EQ(offer()->get_text(), "限时特惠");
    EXPECT_FALSE(UILoading::Instance()->isVisible());
}

TEST_F(SimpleShop, AliasFailures) {
    struct failure_case {
        const char* what;
        std::function<void()> script;
        const char* toast;
    };
    // The body is captured by value because the handler runs later, when a request comes in. The
    // path is a regular expression, hence the escaped dot.
    auto serve = [this](const std::string& body) {
        web_->add_api_route("GET", "/mobile/productalias\\.php",
                               [body](const httplib::Request&, httplib::Response& o) { o.set_content(body, "text/plain"); });
    };
    // The transfer row overwrites this address in the global map; the loop puts it back at the
    // start of each row.
    const std::string alias_url = g()->url_map[web_api::kProductAlias];
    // The order of the rows matters: the first needs the bundled route, and nothing in the loop
    // removes an answer that a later row has added.
    const failure_case cases[] = {
        {"unknown alias: the server's text", [] {}, "商品不存在"},
        {"transfer failed", [this] { g()->url_map[web_api::kProductAlias] = closed_address(); }, "获取商品信息失败(2)"},
        {"not JSON", [serve] { serve("{"); }, "获取商品信息失败(3)"},
        {"no envelope", [serve] { serve("[]"); }, "获取商品信息失败(3)"},
        {"refused, message of another type: read as empty", [serve] { serve(R"({"rescode":4,"resmsg":7})"); }, nullptr},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->url_map[web_api::kProductAlias] = alias_url;
        c.script();
        UIHinting::clear_shown();
        UISimpleShop::ShowSimpleShopWithAlias("nothing", "t", false);
        settle(2.7);
        EXPECT_FALSE(offer()->isVisible());
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        // A null toast stands for one toast with empty text, not for no toast at all.
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast != nullptr ? c.toast : ""});
    }
    UIHinting::clear_shown();
    // A default reply goes straight to the handler and gives text (1), which none of the rows
    // above reaches.
    offer()->on_http_product_data(hall_reply::web_reply{});
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取商品信息失败(1)"});
}

}  // namespace
}  // namespace pay_test
