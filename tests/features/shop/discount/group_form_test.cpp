// The group-prop form of the discount page: its differences as one table of
// cases (today's gift packs on a Sunday and with one id, gift masks and taps
// by the purchase counts, the newcomer pack, six sale ids and one without a
// product, each product's own window, the card tap rules with the ingot
// payment, prices in ingots), the requests it makes, the luck claim, and a
// sale that has ended asked about once.
#include <filesystem>
#include <string>
#include <vector>

#include "core/web_api.h"
#include "discount_fixture.h"
#include "engine/clock.h"
#include "engine/texture_cache.h"
#include "engine/ui/scale9_sprite.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIPayByIngot.h"
#include "ui/kit/UIAward.h"

namespace shop_test {
namespace {

// 2027-01-03 12:00 in Shanghai, a Sunday.
constexpr int32_t kSundayNoon = 1798948800;

// The file name of a button's normal picture, "" for none.
std::string picture_name(const engine::ui::Button* button) {
    // Compares pictures by file name alone, so the expected values do not depend on the folder the
    // textures are loaded from.
    const engine::Texture2D* texture = button->getNormalRenderer()->getTexture();
    return texture != nullptr ? std::filesystem::path(texture->getPath()).filename().string() : "";
}

// One sale item of the info reply, with its window given relative to the server time. A
// purchase_times of 0 means no limit, so purchased_times then blocks nothing.
struct info {
    int id;
    int64_t start;  // seconds from now
    int64_t end;
    int purchase_times;
    int purchased_times;
    int stock;
};

// Runs the page with ingot payment on and the server time set to a known Sunday noon, so that the
// weekday's packs and the printed sale hours are fixed. The helpers build the info reply, enter a
// page with it and read back what the cards show.
class GroupFormTest : public DiscountTest {
protected:
    void SetUp() override {
        DiscountTest::SetUp();
        g()->set_server_words(kAll, kAll, kAll, kAll);
        g()->set_server_time(kSundayNoon);
        // Sunday is key 7 here. Key 1 holds other ids, so picking the wrong day would show in the
        // gift pictures.
        g()->discount_config_week = {{1, {3033, 3034}}, {7, {3031, 3032}}};
        // The lottery id has to come back as id=55 in the draw and luck bag requests.
        g()->discount_config_lottery_id = 55;
        struct_product_config config;
        config.id = 3031;
        config.price = 6;
        config.props = {{1, 500}};
        // The record is stored twice and the second copy is renumbered, so 3031 and 3032 differ in
        // id alone.
        g()->product_configs = {config, config};
        g()->product_configs[1].id = 3032;
    }
    void TearDown() override {
        g()->product_configs.clear();
        g()->prop_map.clear();
        // The server time is put back to the engine's clock, because g() is shared and a later
        // test would otherwise still run on the Sunday. DiscountTest clears the discount
        // configuration itself.
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
        DiscountTest::TearDown();
    }
    // Turns the offsets into absolute times at the moment of the call, so the server time must be
    // set before it. The items keep the order given, which matters because the page takes its own
    // sale window from the list and not from the card tapped.
    std::string info_reply(const std::vector<info>& infos) {
        const int64_t now = g()->get_server_time();
        std::string items;
        for (const info& i : infos) {
            if (!items.empty()) items += ",";
            items += R"({"id":)" + std::to_string(i.id) + R"(,"starttime":)" + std::to_string(now + i.start) +
                     R"(,"endtime":)" + std::to_string(now + i.end) + R"(,"expiretime":0,"purchase_times":)" +
                     std::to_string(i.purchase_times) + R"(,"purchased_times":)" + std::to_string(i.purchased_times) +
                     R"(,"stock":)" + std::to_string(i.stock) + R"(,"stock_max":100})";
        }
        return ok(R"({"items":[)" + items + "]}");
    }
    // A page entered once with these infos.
    UIShopDiscountEx* entered_page(const std::vector<info>& infos) {
        // The replies must be in place before the page is entered, since entering it sends the
        // info request. settle() then returns once the answer has been handled.
        serve(kInfoPath, info_reply(infos));
        serve(kDrawPath, ok(R"({"is_limit":false})"));
        UIShopDiscountEx* page = make_page<UIShopDiscountEx>();
        page->on_item_enter(0);
        settle();
        return page;
    }
    // Reads the cards as text: the product id, with " masked" added under a visible mask, or "-"
    // for a hidden card. Hidden cards are not asked for their data.
    static std::vector<std::string> card_ids(const UIShopDiscountEx* page) {
        std::vector<std::string> out;
        for (const UIDiscountProp* card : page->get_widgets().cards) {
            out.push_back(card->isVisible() ? card->getData().id + (card->get_mask()->isVisible() ? " masked" : "")
                                            : "-");
        }
        return out;
    }
    // Gives the product of the ingot payment, or "" when no such popup exists. It does not look at
    // visibility, so a popup left from an earlier row would still answer, which is why the rows
    // remove it.
    std::string paid_product() const {
        UIPayByIngot* pay = UIPayByIngot::Instance();
        return pay == nullptr ? "" : pay->get_product().id;
    }
};

// The window of the page's sale: from an hour ago to an hour ahead.
constexpr int64_t kBefore = -3600;
// Around the fixed noon this window reads 11:00-13:00, the hours expected in the toasts and the
// sale label.
constexpr int64_t kAfter = 3600;

// Each row enters a fresh page, checks which ids got cards and which are masked, then taps one
// card and expects either a toast or the ingot payment for that card's product.
TEST_F(GroupFormTest, CardsMasksAndTaps) {
    struct Case {
        const char* name;
        std::vector<int32_t> limited;
        // The amount held of group prop 220001. At 1 the pack 3035 is dropped and 3036 moves up to
        // the first card. At 0 the prop is not set and both are shown.
        int64_t newcomer_prop;
        std::vector<info> infos;
        std::vector<std::string> cards;
        size_t tapped;         // the card tapped
        const char* toast;     // "" for the ingot payment, nullptr for no tap
    };
    // In the long row 3099 has an info entry but no shop product, and 3050 has neither. Both are
    // skipped without leaving a gap, and 3036 finds the four cards already taken. In the two
    // window rows 3037 runs 10:00-11:59 or 12:01-14:00, yet the toast names 11:00-13:00, which
    // comes from the 3036 entry. Being bought up masks a card (2 of 2), being out of stock does
    // not.
    const Case cases[] = {
        {"newcomer pack left out", {3035, 3036}, 1, {{3035, kBefore, kAfter, 1, 0, 5}, {3036, kBefore, kAfter, 1, 0, 5}},
         {"3036", "-", "-", "-"}, 0, ""},
        {"newcomer pack shown", {3035, 3036}, 0, {{3035, kBefore, kAfter, 1, 0, 5}, {3036, kBefore, kAfter, 1, 0, 5}},
         {"3035", "3036", "-", "-"}, 0, ""},
        {"six ids, one unknown, one without product", {3099, 3037, 3050, 3038, 3039, 3040, 3036}, 0,
         {{3099, kBefore, kAfter, 1, 0, 5}, {3037, kBefore, kAfter, 1, 0, 5}, {3038, kBefore, kAfter, 1, 0, 5},
          {3039, kBefore, kAfter, 1, 0, 5}, {3040, kBefore, kAfter, 1, 0, 5}, {3036, kBefore, kAfter, 1, 0, 5}},
         {"3037", "3038", "3039", "3040"}, 3, ""},
        {"own window over", {3037}, 0, {{3037, -7200, -60, 1, 0, 5}, {3036, kBefore, kAfter, 1, 0, 5}},
         {"3037 masked", "-", "-", "-"}, 0, "当前未在抢购活动时间内，抢购时间：11:00-13:00"},
        {"own window ahead", {3037}, 0, {{3037, 60, 7200, 1, 0, 5}, {3036, kBefore, kAfter, 1, 0, 5}},
         {"3037 masked", "-", "-", "-"}, 0, "当前未在抢购活动时间内，抢购时间：11:00-13:00"},
        {"no stock, purchases left", {3038}, 0, {{3038, kBefore, kAfter, 2, 1, 0}}, {"3038", "-", "-", "-"}, 0,
         "礼包库存不足，请选择其他抢购礼包或参与下期抢购活动。"},
        {"bought up", {3039}, 0, {{3039, kBefore, kAfter, 2, 2, 5}}, {"3039 masked", "-", "-", "-"}, 0,
         "你已购买抢购礼包，请选择其他抢购礼包或参与下期抢购活动。"},
        {"no limit: stock then payment", {3040}, 0, {{3040, kBefore, kAfter, 0, 3, 5}}, {"3040", "-", "-", "-"}, 0, ""},
        {"no limit and no stock", {3040}, 0, {{3040, kBefore, kAfter, 0, 3, 0}}, {"3040", "-", "-", "-"}, 0,
         "礼包库存不足，请选择其他抢购礼包或参与下期抢购活动。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->discount_config_limited = c.limited;
        // The group props outlive a page, so the 220001 of the first row would hide the newcomer
        // pack in the second if it stayed.
        g()->prop_map.clear();
        if (c.newcomer_prop != 0) g()->set_group_prop_data(220001, c.newcomer_prop, 0, 0);
        UIShopDiscountEx* page = entered_page(c.infos);
        EXPECT_EQ(card_ids(page), c.cards);
        EXPECT_EQ(page->get_widgets().cards[0]->get_price_label()->getString(), "60元宝");
        // Earlier toasts are dropped so that the exact comparison below sees those of this tap
        // alone.
        UIHinting::clear_shown();
        const std::string id = page->get_widgets().cards[c.tapped]->getData().id;
        ASSERT_TRUE(tap(page->get_widgets().cards[c.tapped]));
        advance(0.3);
        // An empty toast stands for a tap that goes through to the payment. Otherwise the toast
        // must be the single one shown and the tapped product must not have reached the payment.
        if (*c.toast != '\0') {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_NE(paid_product(), id);
        } else {
            EXPECT_EQ(paid_product(), id);
        }
        advance(3.0);
        // Closes whatever popups the tap opened, so that they do not lie over the next row's page.
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (auto* popup = dynamic_cast<UIPopups*>(view)) {
                if (popup->isVisible()) popup->setVisible(false);
            }
        }
        advance(0.5);
        page->removeFromParent();
        // The next row's payment popup is a new one.
        if (UIPayByIngot* pay = UIPayByIngot::Instance()) pay->removeFromParent();
        w()->logout();
    }
}

// The gift buttons take their packs from today's entry of the week table and their state from the
// info reply. Stock plays no part: each listed pack has a stock of 0 and still opens its details.
TEST_F(GroupFormTest, GiftPacksAreTodaysAndFollowThePurchaseCounts) {
    struct Case {
        const char* name;
        std::map<int32_t, std::vector<int32_t>> week;
        std::vector<info> infos;
        const char* picture;  // of both buttons' first
        bool masked;
        bool details;  // a tap opens the details
        bool can_buy;
    };
    // A bought-up pack is masked but still opens, with the bought mark in place of the buy button.
    // A pack missing from the reply keeps its picture and ignores the tap. A day with a single id
    // falls back to prop_0.png and opens nothing, even though 3031 is listed and Monday's entry
    // has two ids.
    const Case cases[] = {
        {"no limit", {{7, {3031, 3032}}}, {{3031, kBefore, kAfter, 0, 0, 0}}, "prop_3031.png", false, true, true},
        {"bought up", {{7, {3031, 3032}}}, {{3031, kBefore, kAfter, 2, 2, 0}}, "prop_3031.png", true, true, false},
        {"not listed", {{7, {3031, 3032}}}, {}, "prop_3031.png", false, false, false},
        {"one id today", {{7, {3031}}, {1, {3033, 3034}}}, {{3031, kBefore, kAfter, 0, 0, 0}}, "prop_0.png", false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->discount_config_week = c.week;
        UIShopDiscountEx* page = entered_page(c.infos);
        UIDiscountWeek* gift = page->get_widgets().gifts[0];
        EXPECT_TRUE(gift->isVisible());
        EXPECT_TRUE(page->get_widgets().gifts[1]->isVisible());
        EXPECT_EQ(picture_name(gift), c.picture);
        EXPECT_EQ(gift->get_mask()->isVisible(), c.masked);
        // The price is checked just for the rows whose pack is listed and configured for today.
        if (c.details) {
            EXPECT_EQ(gift->get_price_label()->getString(), "60元宝");
        }
        ASSERT_TRUE(tap(gift));
        advance(0.3);
        UIDiscountDetails* details = UIDiscountDetails::Instance();
        // The popup may not exist yet, or may be left hidden from an earlier row, so both are
        // tested before it is read.
        const bool shown = details != nullptr && details->isVisible();
        EXPECT_EQ(shown, c.details);
        if (shown) {
            EXPECT_EQ(details->get_shown_id(), 3031);
            EXPECT_EQ(details->get_buy_button()->isVisible(), c.can_buy);
            details->setVisible(false);
            advance(0.3);
        }
        page->removeFromParent();
        w()->logout();
    }
}

// Follows the page's requests from entry through the minute's refresh to a claim, whose id must be
// the configured 55 and whose user must be the one logged in.
TEST_F(GroupFormTest, RequestsTheWindowsAndClaimsWithTheConfiguredBag) {
    g()->url_map[web_api::kLuckBag] =
        server_->api_base() + std::string(kLuckPath) + "?id={ID}&userid={USERID}&session={SESSION}";
    serve(kLuckPath, R"({"rescode":1,"resmsg":"","resdata":{"reward":{"prop_award":[{"id":1,"cnt":888}]}}})");
    // The flag is set by hand because this form never requests the discount catalogue, as the
    // count of 0 for kDiscountPath below confirms.
    w()->can_draw = true;
    UIShopDiscountEx* page = entered_page({{3031, kBefore, kAfter, 0, 0, 0}});
    EXPECT_EQ(hits(kInfoPath), 1u);
    EXPECT_EQ(hits(kDiscountPath), 0u);
    EXPECT_EQ(page->get_widgets().sale_time_label->getString(), "抢购时间 11:00-13:00");
    // Passes the one-minute mark, after which the page asks for the sale windows a second time.
    advance(61);
    settle();
    EXPECT_EQ(hits(kInfoPath), 2u);
    ASSERT_TRUE(tap(page->get_widgets().claim_button));
    settle();
    advance(0.3);
    // The draw state is the last thing asked, after the claim. Together with the single hit
    // counted below this shows that entering the page does not ask for it.
    EXPECT_EQ(seen_targets().back().rfind(std::string(kDrawPath) + "?id=55&", 0), 0u) << seen_targets().back();
    bool claimed = false;
    for (const std::string& target : seen_targets()) {
        if (target.rfind(std::string(kLuckPath) + "?id=55&userid=10001&", 0) == 0) claimed = true;
    }
    EXPECT_TRUE(claimed);
    EXPECT_EQ(hits(kDrawPath), 1u);
    EXPECT_EQ(shown_views::exists("UIAward"), true);
}

// The served reply never changes, so asking again at the end of the sale brings back the same
// ended window. The page must then stop counting and wait, not ask again on each tick.
TEST_F(GroupFormTest, AnEndedSaleIsAskedAboutOnceThenByTheMinutesRefresh) {
    UIShopDiscountEx* page = entered_page({{3035, kBefore, 2, 1, 0, 5}});
    EXPECT_EQ(hits(kInfoPath), 1u);
    EXPECT_EQ(page->get_seconds_left(), 2);
    // 3.5 seconds run past the 2 left, which triggers the one request made at the end of the
    // countdown.
    advance(3.5);
    settle();
    EXPECT_EQ(hits(kInfoPath), 2u);  // the end of the countdown
    EXPECT_EQ(w()->limited_time_expires, 0);
    // About 23.5 seconds after entry nothing further may have been asked. The next 40 bring the
    // total to about 63.5, past the minute, and the regular refresh makes the third request.
    advance(20);
    settle();
    EXPECT_EQ(hits(kInfoPath), 2u);
    EXPECT_FALSE(page->is_counting());
    advance(40);
    settle();
    EXPECT_EQ(hits(kInfoPath), 3u);  // the minute's refresh
}

}  // namespace
}  // namespace shop_test
