// The standard discount page against the bundled web server: the countdown
// texts and its stop at zero, the packs it shows, the card tap rules, the
// requests on entering and every minute while entered, a sale that keeps
// ending, the luck-bag claim, the gift details and the help.
#include <string>
#include <vector>

#include "core/web_api.h"
#include "discount_fixture.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIDiscountHelp.h"
#include "features/shop/UIPay.h"
#include "kit/picture_under.h"
#include "ui/kit/UIAward.h"

namespace shop_test {
namespace {

// 2027-01-01 10:00 and 12:30 in Shanghai.
constexpr uint32_t kStart = 1798768800;
// 9000 seconds are two and a half hours, so a window that starts at 10:00 ends at 12:30. The sale
// label and the "not started" toast are both expected to print exactly this window.
constexpr uint32_t kEnd = kStart + 9000;

// Writes one pack as the server would send it. The stock goes in unchanged, negative values too,
// so that clamping is left to the code under test. The fixed price of 6 is what the cards are
// expected to show as "6元".
std::string pack_json(int id, bool can_buy, int stock) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"礼包","desc":"","info":"","price":6,"type":9,"can_buy":)" +
           (can_buy ? "true" : "false") + R"(,"stock":)" + std::to_string(stock) +
           R"(,"stock_total":100,"funds":[{"id":1,"cnt":60000}],"funds_status":[]})";
}

// The defaults describe a running sale with an hour left, a luck bag still to claim and no packs.
// A test sets just the fields it is about.
struct reply_data {
    std::vector<std::string> gifts;
    std::vector<std::string> sales;
    // Signed seconds: below zero the sale starts in that many seconds, above zero it ends in that
    // many, and zero means it is over.
    int expires = 3600;
    bool can_draw = true;
};

std::string discount_reply(const reply_data& d) {
    // Joins items that are JSON already, so they are neither quoted nor escaped here. An empty
    // vector gives "[]".
    auto list = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? "," : "") + items[i];
        return out + "]";
    };
    // The start and end stay the same whatever expires says, so a test changes the state of the
    // sale through expires alone. The lottery id 77 is the one the claim requests must carry.
    return ok(R"({"recommend":)" + list(d.gifts) + R"(,"limited_time":)" + list(d.sales) +
              R"(,"limited_time_start":)" + std::to_string(kStart) + R"(,"limited_time_end":)" + std::to_string(kEnd) +
              R"(,"limited_time_expires":)" + std::to_string(d.expires) + R"(,"can_draw":)" +
              (d.can_draw ? "true" : "false") + R"(,"lottery":{"id":77}})");
}

class PageTest : public DiscountTest {
protected:
    // A page entered once, its first reply handled.
    UIShopDiscount* entered_page(const reply_data& data) {
        // The reply must be in place before the page is entered, because entering sends the
        // request.
        serve(kDiscountPath, discount_reply(data));
        UIShopDiscount* page = make_page<UIShopDiscount>();
        page->on_item_enter(0);
        settle();
        return page;
    }
};

TEST_F(PageTest, CountdownShowsTheStartOrTheEndAndAsksOnceAtZero) {
    struct Case {
        int expires;
        const char* label;  // after the first tick
        size_t requests;    // after the first tick
    };
    // The labels are read one tick later, so 3725 seconds have become 3724, which is 1 hour, 2
    // minutes and 4 seconds. 360001 becomes 360000, which is 100 hours: the hours are neither cut
    // to two digits nor turned into days. Zero leaves the label empty and sends the one request.
    const Case cases[] = {
        {-3725, "距离活动开始还有:01小时02分04秒", 0},
        {3725, "距离活动结束还有:01小时02分04秒", 0},
        {360001, "距离活动结束还有:100小时00分00秒", 0},
        {0, "", 1},
    };
    // The request sent at zero is answered with zero again, so a page that asked anew on each such
    // reply would exceed the expected count of one.
    serve(kDiscountPath, discount_reply(reply_data{{}, {}, 0, true}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expires);
        const size_t before = hits(kDiscountPath);
        // The time is put straight into the web data and the page is reloaded without being
        // entered. No request comes from entering, so whatever is counted below comes from the
        // countdown.
        w()->limited_time_expires = c.expires;
        UIShopDiscount* page = make_page<UIShopDiscount>();
        page->reload_data();
        EXPECT_EQ(page->get_widgets().countdown_label->getString(), "");
        // The sign only chooses between the start and the end text; the page counts down the
        // absolute value, so -3725 gives 3725.
        EXPECT_EQ(page->get_seconds_left(), c.expires < 0 ? -c.expires : c.expires);
        advance(1.0);
        EXPECT_EQ(page->get_widgets().countdown_label->getString(), c.label);
        settle();
        EXPECT_EQ(hits(kDiscountPath) - before, c.requests);
        page->removeFromParent();
    }
}

TEST_F(PageTest, GiftPacksAndSaleCardsShowTheFirstOnesWithShopProducts) {
    reply_data data;
    // Three packs are sent and the first two are expected, in order. The gift mask follows can_buy
    // and not the stock: 3031 has stock 0 and stays unmasked, while 3032 is masked because it
    // can't be bought.
    data.gifts = {pack_json(3031, true, 0), pack_json(3032, false, 0), pack_json(3033, true, 0)};
    // Each pack tests another rule: a plain one, one unknown to the shop, one already bought, one
    // with a negative stock and one too many. The unknown pack keeps its place, so 3036 is
    // expected on the third card and does not move up to the second.
    data.sales = {pack_json(3035, true, 12), pack_json(3099, true, 5), pack_json(3036, false, 0),
                  pack_json(3037, true, -5), pack_json(3038, true, 1)};
    UIShopDiscount* page = entered_page(data);
    const discount_page::widgets& v = page->get_widgets();
    EXPECT_EQ(v.title_text->getString(), "特惠");
    EXPECT_TRUE(v.gifts[0]->isVisible());
    EXPECT_TRUE(v.gifts[1]->isVisible());
    EXPECT_EQ(v.gifts[0]->getTag(), 3031);
    EXPECT_EQ(v.gifts[1]->getTag(), 3032);
    EXPECT_FALSE(v.gifts[0]->get_mask()->isVisible());
    EXPECT_TRUE(v.gifts[1]->get_mask()->isVisible());
    EXPECT_EQ(v.gifts[0]->get_price_label()->getString(), "6元");
    struct Card {
        bool shown;
        const char* id;
        const char* left;
        bool masked;
    };
    // 3099 has no shop product: its card stays hidden; 3038 is the fifth.
    const Card cards[] = {{true, "3035", "剩余:12", false},
                          {false, "", "", false},
                          {true, "3036", "剩余:0", true},
                          {true, "3037", "剩余:0", false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UIDiscountProp* card = v.cards[i];
        EXPECT_EQ(card->isVisible(), cards[i].shown);
        if (!cards[i].shown) continue;
        EXPECT_EQ(card->getData().id, cards[i].id);
        EXPECT_EQ(card->get_left_label()->getString(), cards[i].left);
        // 3036 and 3037 both show "剩余:0", yet only 3036 is masked: during the sale the mask comes
        // from can_buy being false, not from an empty stock.
        EXPECT_EQ(card->get_mask()->isVisible(), cards[i].masked);
        EXPECT_EQ(card->get_price_label()->getString(), "6元");
    }
    EXPECT_EQ(v.sale_time_label->getString(), "抢购时间 10:00-12:30");
    EXPECT_EQ(v.luck_line->getString(), "每日限领1次");
    EXPECT_TRUE(v.claim_button->isTouchEnabled());
    // These coordinates pin the layout inside the 744 by 480 page, so moving a widget on purpose
    // means changing them as well.
    EXPECT_EQ(v.gifts[0]->getPosition(), Vec2(184, 360));
    EXPECT_EQ(v.cards[3]->getPosition(), Vec2(672, 122));
    EXPECT_EQ(page->getSize(), Size(744, 480));

    // Before the sale every filled card is masked.
    data.expires = -60;
    data.can_draw = false;
    serve(kDiscountPath, discount_reply(data));
    // The page is still entered, so entering it again would send nothing. Asking through the web
    // data also shows that the page follows a reply it did not request itself.
    w()->request_discount_info();
    settle();
    // Index 1 is left out because its card is hidden, having no shop product.
    for (size_t i : {0u, 2u, 3u}) EXPECT_TRUE(v.cards[i]->get_mask()->isVisible()) << i;
    EXPECT_EQ(v.luck_line->getString(), "今日已领取");
    EXPECT_FALSE(v.claim_button->isTouchEnabled());
    EXPECT_FALSE(v.claim_button->isBright());
}

// A sale card's "剩余" plate lies over the pack's picture: no word of the
// picture (the pack's name) may lie under it. The card's fill is read at
// its left edge, halfway up, where no word stands. The price stands wholly
// on one colour of the picture (its plate), clear of the name too.
TEST_F(PageTest, TheLeftPlateAndThePriceCoverNoWordOfThePack) {
    constexpr int kCardBorder = 6;
    reply_data data;
    // Four packs that can be bought and have stock fill all four cards, so each card passes the
    // visibility check and none is skipped.
    data.sales = {pack_json(3035, true, 12), pack_json(3036, true, 30), pack_json(3037, true, 50),
                  pack_json(3038, true, 1)};
    UIShopDiscount* page = entered_page(data);
    for (UIDiscountProp* card : page->get_widgets().cards) {
        SCOPED_TRACE(card->getData().id);
        ASSERT_TRUE(card->isVisible());
        const engine::ui::Scale9Sprite* picture = card->getNormalRenderer();
        const engine::Color4B fill =
            testkit::picture_pixel(picture, 10, static_cast<int>(UIDiscountProp::kHeight / 2));
        // The label's parent is the plate, so the whole plate is compared with the card's fill,
        // not just the area of its text.
        const engine::Node* plate = card->get_left_label()->getParent();
        EXPECT_EQ(testkit::pixels_under_unlike(picture, plate, fill, kCardBorder), 0);
        // The price has a plate of its own in the picture, so its surroundings are compared with
        // the colour found under the price and not with the card's fill.
        const engine::Color4B under_price = testkit::picture_pixel_under(picture, card->get_price_label());
        EXPECT_EQ(testkit::pixels_under_unlike(picture, card->get_price_label(), under_price, kCardBorder), 0);
    }
}

TEST_F(PageTest, CardTapsFollowTheSaleRules) {
    reply_data data;
    data.sales = {pack_json(3035, true, 12), pack_json(3036, false, 0), pack_json(3037, true, -5)};
    UIShopDiscount* page = entered_page(data);
    struct Case {
        const char* name;
        size_t card;
        const char* toast;  // "" for the payment
    };
    // The order of the checks matters: 3036 is both bought and out of stock, and the "bought
    // today" text must win. 3037 can be bought, so it gets as far as the stock check and fails
    // there. Only 3035 passes both and opens the payment.
    const Case cases[] = {
        {"bought today, even with no stock", 1, "您今日已参与过限时抢购，请明日继续！"},
        {"stock -5 held as 0", 2, "礼包库存不足，无法购买！"},
        {"the payment", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIHinting::clear_shown();
        shown_views::clear();
        ASSERT_TRUE(tap(page->get_widgets().cards[c.card]));
        advance(0.3);
        if (*c.toast != '\0') {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_EQ(shown_views::shown(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(toasts(), std::vector<std::string>{});
            EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIPay shown"});
            EXPECT_EQ(UIPay::Instance()->get_product().id, "3035");
            // The payment popup is a shared instance, so it is hidden again before the test goes
            // on tapping cards.
            UIPay::Instance()->setVisible(false);
        }
        advance(3.0);
    }
    data.expires = -60;
    serve(kDiscountPath, discount_reply(data));
    w()->request_discount_info();
    settle();
    UIHinting::clear_shown();
    // This is the card that opened the payment a moment ago. Before the start it must still take
    // the tap, although it is masked by then, and answer with the sale's hours.
    ASSERT_TRUE(tap(page->get_widgets().cards[0]));
    EXPECT_EQ(toasts(), std::vector<std::string>{"活动尚未开始，抢购时间：10:00-12:30"});
}

TEST_F(PageTest, EnteringAsksOnceAndTheMinuteRefreshOnlyWhileEntered) {
    serve(kDiscountPath, discount_reply(reply_data{}));
    UIShopDiscount* page = make_page<UIShopDiscount>();
    page->on_item_enter(0);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 1u);
    page->on_item_enter(0);  // entered already
    settle();
    EXPECT_EQ(hits(kDiscountPath), 1u);
    // Leaving ends the entered state, so the next enter asks again, unlike the repeated enter
    // above.
    page->on_item_leave();
    page->on_item_enter(0);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 2u);
    // 61 seconds hold one refresh. The sale has an hour left by default, so the countdown can't
    // reach zero here and add a request of its own.
    advance(61);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 3u);
    page->on_item_leave();
    // 125 seconds would hold two refreshes if leaving did not stop them.
    advance(125);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 3u);
}

TEST_F(PageTest, ASaleThatKeepsEndingIsAskedAtTheEndThenOnceAMinuteWhileEntered) {
    reply_data data;
    data.expires = 2;
    UIShopDiscount* page = entered_page(data);
    EXPECT_EQ(hits(kDiscountPath), 1u);
    // The server says from now on that the sale has ended.
    data.expires = 0;
    serve(kDiscountPath, discount_reply(data));
    // The two seconds left run out within this time, and the request sent at zero gets the reply
    // that says zero again.
    advance(3.5);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 2u);  // the end of the countdown
    advance(20);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 2u);  // no asking every second
    EXPECT_FALSE(page->is_counting());
    // With the 3.5 and 20 seconds before, this makes 63.5 seconds since the page was entered, just
    // past the minute. The third request therefore belongs to the regular refresh and not to the
    // countdown.
    advance(40);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 3u);  // the minute's refresh
    advance(60);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 4u);
    page->on_item_leave();
    advance(180);
    settle();
    EXPECT_EQ(hits(kDiscountPath), 4u);
    // Time left again: the countdown runs.
    data.expires = 100;
    serve(kDiscountPath, discount_reply(data));
    // The page was left above, so no refresh would fetch the new time; the test asks for it
    // itself. The countdown must start again from the reply alone.
    w()->request_discount_info();
    settle();
    EXPECT_TRUE(page->is_counting());
}

TEST_F(PageTest, LuckClaims) {
    struct Case {
        const char* name;
        const char* reply;
        bool award;
        std::vector<std::string> toasts;
        size_t discount_requests;
    };
    // Only a rescode of 1 makes the page ask for the discount data again. A refusal shows the
    // server's text with the code in brackets, as in "今日已领取(3)", and a reply that isn't JSON shows
    // nothing.
    const Case cases[] = {
        {"a reward", R"({"rescode":1,"resmsg":"","resdata":{"reward":{"prop_award":[{"id":1,"cnt":888}]}}})", true, {},
         1},
        {"nothing to show", R"({"rescode":1,"resmsg":"","resdata":{"reward":{"prop_award":[]}}})", false, {"领奖成功"}, 1},
        {"refused", R"({"rescode":3,"resmsg":"今日已领取"})", false, {"今日已领取(3)"}, 0},
        {"no JSON", "<html>", false, {}, 0},
    };
    g()->url_map[web_api::kLuckBag] =
        server_->api_base() + std::string(kLuckPath) + "?id={ID}&userid={USERID}&session={SESSION}";
    // The discount reply keeps can_draw true, so the refresh after a successful claim leaves the
    // button enabled for the next case.
    UIShopDiscount* page = entered_page(reply_data{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(kLuckPath, c.reply);
        UIHinting::clear_shown();
        shown_views::clear();
        const size_t before = hits(kDiscountPath);
        ASSERT_TRUE(tap(page->get_widgets().claim_button));
        settle();
        advance(0.3);
        EXPECT_EQ(shown_views::shown(), c.award ? std::vector<std::string>{"UIAward shown"} : std::vector<std::string>{});
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(hits(kDiscountPath) - before, c.discount_requests);
        size_t claims = 0;
        for (const std::string& target : seen_targets()) {
            if (target.rfind(std::string(kLuckPath) + "?id=77&userid=10001&", 0) == 0) ++claims;
        }
        // The seen targets add up over the cases, so the case's index plus one is expected: 1
        // after the first and 4 after the last. This also proves that no outcome, not even a
        // broken reply, blocks the next claim.
        EXPECT_EQ(claims, static_cast<size_t>(&c - cases) + 1);
        // An award left open would lie in the way of the next case's tap.
        if (c.award) UIAward::Instance()->setVisible(false);
        advance(3.0);
    }
}

TEST_F(PageTest, ASecondClaimTapWhileTheClaimIsOutSendsNothing) {
    g()->url_map[web_api::kLuckBag] =
        server_->api_base() + std::string(kLuckPath) + "?id={ID}&userid={USERID}&session={SESSION}";
    serve(kLuckPath, R"({"rescode":1,"resmsg":"","resdata":{"reward":{"prop_award":[{"id":1,"cnt":888}]}}})");
    UIShopDiscount* page = entered_page(reply_data{});
    UIHinting::clear_shown();
    shown_views::clear();
    // Both taps land before any reply can (no frame runs between them, and
    // replies are handled in frames): the first claim is still out.
    ASSERT_TRUE(engine::testing::tapWidget(page->get_widgets().claim_button));
    ASSERT_TRUE(engine::testing::tapWidget(page->get_widgets().claim_button));
    settle();
    advance(0.3);
    size_t claims = 0;
    for (const std::string& target : seen_targets()) {
        if (target.rfind(kLuckPath, 0) == 0) ++claims;
    }
    EXPECT_EQ(claims, 1u);
    // The claim's own reply is handled: its reward shows.
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIAward shown"});
    // The streamed text is evaluated only when the check fails, and then there is a first toast to
    // read.
    EXPECT_TRUE(toasts().empty()) << toasts().front();
}

TEST_F(PageTest, GiftTapsOpenTheDetailsAndTheTitleOpensTheHelp) {
    struct_product_config config;
    config.id = 3032;
    config.price = 6;
    config.props = {{1, 500}};
    g()->product_configs = {config};
    reply_data data;
    // 3032 is marked as bought, which is why its details must show the bought button.
    data.gifts = {pack_json(3031, true, 0), pack_json(3032, false, 0)};
    UIShopDiscount* page = entered_page(data);
    ASSERT_TRUE(tap(page->get_widgets().gifts[1]));
    advance(0.3);
    ASSERT_NE(UIDiscountDetails::Instance(), nullptr);
    EXPECT_TRUE(UIDiscountDetails::Instance()->isVisible());
    EXPECT_EQ(UIDiscountDetails::Instance()->get_shown_id(), 3032);
    EXPECT_TRUE(UIDiscountDetails::Instance()->get_bought_button()->isVisible());
    UIDiscountDetails::Instance()->setVisible(false);
    advance(0.3);

    // The help: by the title, closed by a tap beside it and by the back key.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(tap(page->get_widgets().sale_title));
        advance(0.3);
        UIDiscountHelp* help = UIDiscountHelp::Instance();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->get_close()->getPosition(), Vec2(225, 140));
        if (way == 0) {
            // The point lies near the corner of the screen, away from the help's panel.
            engine::testing::tapAt(Vec2(20, 20));
        } else {
            engine::testing::pressBack();
        }
        advance(0.5);
        EXPECT_FALSE(help->isVisible());
    }
    // The global data outlives this test, so the product entry is taken out again.
    g()->product_configs.clear();
}

}  // namespace
}  // namespace shop_test
