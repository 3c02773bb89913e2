// The discount details: one table of packs (texts and cell places for one to
// five cells, whole days, a prop without a description, three cells after
// five, the bought mark, the price in ingots), a pack without a record, and
// the buy button with and without a shop product.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "features/shop/UIDiscountDetails.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPayByIngot.h"
#include "features/shop/popup/shop_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace shop_test {
namespace {

// Builds a product record for the tables. props maps a prop id to a count and status maps a status
// id to seconds. Both are std::map, so a pack's entries come in ascending id order whatever order
// they are written in.
struct_product_config pack(int id, int price, std::map<int32_t, int32_t> props, std::map<int32_t, int32_t> status) {
    struct_product_config c;
    c.id = id;
    c.price = price;
    c.props = std::move(props);
    c.status = std::move(status);
    return c;
}

// Supplies the names and pack records the popup reads through g(). A pack's record
// (product_configs) and its shop product (products) are set up separately, because the popup can
// show a pack that cannot be paid for.
class DetailsTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Props 1999 and 2 and status 100009 get no description in this fixture. 1999 and 100009
        // must vanish from pack 3036, while prop 2 still has to show as 元宝.
        for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{{1012, "小喇叭"}, {1020, "记牌器"}, {1031, "改名卡"}}) {
            struct_prop_describe d;
            d.id = id;
            d.name = name;
            g()->prop_describes[id] = d;
        }
        struct_status_describe vip;
        vip.id = 100001;
        vip.name = "会员";
        struct_status_describe double_gold;
        double_gold.id = 100002;
        double_gold.name = "双倍金币";
        g()->status_describes = {vip, double_gold};
        // Status times are in seconds and are shown as whole days, rounded down: 7 * 86400 gives
        // 7天, and 100000 s, about 1.16 days, gives 1天.
        g()->product_configs = {
            pack(3031, 6, {{1, 100000}}, {{100001, 7 * 86400}}),
            pack(3032, 12, {{1012, 3}}, {}),
            pack(3033, 30, {{1, 5}, {1012, 1}, {1020, 2}}, {}),
            pack(3034, 60, {{1, 5}, {1012, 1}, {1020, 2}, {1031, 1}}, {{100001, 100000}}),
            pack(3035, 98, {{1, 5}, {1012, 1}, {1020, 2}, {1031, 1}}, {{100001, 86400}, {100002, 3 * 86400}}),
            pack(3036, 6, {{1, 5}, {1999, 4}, {1020, 2}}, {{100009, 86400}}),
            pack(3037, 6, {{2, 100}}, {}),
        };
        // 3031 is the one pack here that also gets a shop product, so the buying test uses it for
        // the rows that reach a payment and 3032 for the row that does not.
        g()->products.push_back(product("3031", 9, 6, 0, "金币礼包", ""));
    }
    void TearDown() override {
        g()->product_configs.clear();
        g()->status_describes.clear();
        ShopTest::TearDown();
    }
    // Counts the click sounds among the recorded audio calls. The record is cumulative, so a test
    // calls clearCalls() first to count a single tap.
    int clicks() const {
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            if (call.op == "playEffect" && call.path == package_file("sound/click.mp3")) ++n;
        }
        return n;
    }
    // Positions are cut to whole pixels so that they compare exactly as ints. The order is that of
    // the shown cells, left to right in the expected lists.
    static std::vector<int> cell_xs(const UIDiscountDetails* details) {
        std::vector<int> out;
        for (const UIDiscountDetailsItem* item : details->get_shown_items()) {
            out.push_back(static_cast<int>(item->getPosition().x));
        }
        return out;
    }
    static std::vector<std::string> cell_names(const UIDiscountDetails* details) {
        std::vector<std::string> out;
        for (const UIDiscountDetailsItem* item : details->get_shown_items()) out.push_back(item->get_name()->getString());
        return out;
    }
};

TEST_F(DetailsTest, PacksShowTheirContentsPlacesAndPrice) {
    // text, xs and names describe the same cells in the same order: props by id, then statuses.
    // can_buy is passed to the popup and ingots selects the server word that switches the price
    // unit.
    struct Case {
        const char* name;
        int id;
        bool can_buy;
        bool ingots;
        const char* text;
        std::vector<int> xs;
        std::vector<std::string> names;
        float inner_width;
        const char* price;
    };
    // The order of the rows matters, since they share one popup. The five-cell pack fills the
    // pool, the later rows must take their cells from it, and the checks after the loop rely on
    // the last row being 3031. Up to three cells fit the width of 562. Five stand 178 apart, 94 to
    // 806, and widen the inner container to 5 * 178 = 890.
    const Case cases[] = {
        {"one cell", 3032, true, false, "购买后立得小喇叭x3", {281}, {"小喇叭"}, 562, "12元"},
        {"gold and seven days", 3031, true, false, "购买后立得金币x100000,会员x7天", {159, 402}, {"金币", "会员"}, 562,
         "6元"},
        {"three cells", 3033, true, false, "购买后立得金币x5,小喇叭x1,记牌器x2", {98, 280, 462},
         {"金币", "小喇叭", "记牌器"}, 562, "30元"},
        {"five cells, 100000 s is one day", 3034, true, false,
         "购买后立得金币x5,小喇叭x1,记牌器x2,改名卡x1,会员x1天", {94, 272, 450, 628, 806},
         {"金币", "小喇叭", "记牌器", "改名卡", "会员"}, 890, "60元"},
        {"three after five", 3033, true, false, "购买后立得金币x5,小喇叭x1,记牌器x2", {98, 280, 462},
         {"金币", "小喇叭", "记牌器"}, 562, "30元"},
        {"unnamed entries left out", 3036, true, false, "购买后立得金币x5,记牌器x2", {159, 402}, {"金币", "记牌器"},
         562, "6元"},
        {"ingots in a reused cell", 3037, true, false, "购买后立得元宝x100", {281}, {"元宝"}, 562, "6元"},
        {"bought", 3032, false, false, "购买后立得小喇叭x3", {281}, {"小喇叭"}, 562, "12元"},
        {"in ingots", 3031, true, true, "购买后立得金币x100000,会员x7天", {159, 402}, {"金币", "会员"}, 562, "60元宝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing kPayByIngot in the third word gives prices in yuan. With it set, the price is
        // ten times the number in ingots: pack 3031 costs 6元 or 60元宝.
        g()->set_server_words(kAll, kAll, c.ingots ? kAll : kAll & ~kPayByIngot, kAll);
        UIDiscountDetails::ShowDiscountDetails(c.id, c.can_buy);
        advance(0.2);
        UIDiscountDetails* details = UIDiscountDetails::Instance();
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(details->get_shown_id(), c.id);
        EXPECT_EQ(details->get_desc_label()->getString(), c.text);
        EXPECT_EQ(cell_xs(details), c.xs);
        EXPECT_EQ(cell_names(details), c.names);
        for (const UIDiscountDetailsItem* item : details->get_shown_items()) {
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(item->getPosition().y, 89);
        }
        // Cells returned to the pool must be hidden, or the cells of a larger pack would still be
        // seen behind a smaller one.
        for (const UIDiscountDetailsItem* item : details->get_free_items()) EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(details->get_scroll_view()->getInnerContainerSize().width, c.inner_width);
        EXPECT_EQ(details->get_price_label()->getString(), c.price);
        // The buy and bought buttons exclude each other. The bought one is a mark that takes no
        // touches in either state.
        EXPECT_EQ(details->get_buy_button()->isVisible(), c.can_buy);
        EXPECT_EQ(details->get_bought_button()->isVisible(), !c.can_buy);
        EXPECT_FALSE(details->get_bought_button()->isTouchEnabled());
        // Cells are reused: never more than the largest pack made.
        EXPECT_LE(details->get_shown_items().size() + details->get_free_items().size(), 5u);
    }
    // The last row shows two cells, so three of the five made for pack 3034 are left in the pool.
    UIDiscountDetails* details = UIDiscountDetails::Instance();
    EXPECT_EQ(details->get_shown_items().size(), 2u);
    EXPECT_EQ(details->get_free_items().size(), 3u);
    // The status cell keeps its seconds, the prop cell its count.
    EXPECT_EQ(details->get_shown_items()[0]->get_value(), 100000);
    // The label says 7天, but the value stays at 604800 seconds. The rounding to days is done for
    // the text alone.
    EXPECT_EQ(details->get_shown_items()[1]->get_value(), 7 * 86400);
}

// Covers an unknown id twice: on a popup that has shown nothing yet, and on one that was filled
// and closed. The second half shows that the lookup fails before any content is replaced.
TEST_F(DetailsTest, APackWithoutARecordShowsNothing) {
    UIDiscountDetails::ShowDiscountDetails(4000, true);
    advance(0.2);
    ASSERT_NE(UIDiscountDetails::Instance(), nullptr);
    EXPECT_FALSE(UIDiscountDetails::Instance()->isVisible());
    UIDiscountDetails::ShowDiscountDetails(3032, true);
    advance(0.2);
    // The popup is closed first, so that a visible popup after the next call could only come from
    // the call with the unknown id.
    UIDiscountDetails::Instance()->setVisible(false);
    advance(0.3);
    // The popup keeps what it showed.
    UIDiscountDetails::ShowDiscountDetails(4000, true);
    advance(0.2);
    EXPECT_FALSE(UIDiscountDetails::Instance()->isVisible());
    EXPECT_EQ(UIDiscountDetails::Instance()->get_shown_id(), 3032);
    EXPECT_EQ(UIDiscountDetails::Instance()->get_desc_label()->getString(), "购买后立得小喇叭x3");
}

// Follows a tap on the buy button to the payment popup. A pack with a record but no shop product
// leaves the details open and silent, while a pack with a product closes them with one click
// sound.
TEST_F(DetailsTest, BuyingHandsTheProductToThePayment) {
    struct Case {
        const char* name;
        int id;
        bool ingots;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"no shop product: nothing", 3032, false, {}},
        {"yuan: the payment popup", 3031, false, {"UIPay shown"}},
        {"ingots: the ingot payment, topping up the missing ingots", 3031, true, {"UIPay shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->set_server_words(kAll, kAll, c.ingots ? kAll : kAll & ~kPayByIngot, kAll);
        UIDiscountDetails::ShowDiscountDetails(c.id, true);
        advance(0.3);
        // The logs are cleared after the details have opened, so that they hold what the tap
        // causes and not the opening itself.
        shown_views::clear();
        engine::AudioEngine::getInstance()->clearCalls();
        UIDiscountDetails* details = UIDiscountDetails::Instance();
        ASSERT_TRUE(tap(details->get_buy_button()));
        advance(0.3);
        const bool bought = c.id == 3031;
        EXPECT_EQ(clicks(), bought ? 1 : 0);
        EXPECT_EQ(details->isVisible(), !bought);
        // The ingot row also expects UIPay, which is shown to top up the missing ingots. The ingot
        // payment is told apart below by its own instance and product.
        EXPECT_EQ(shown_views::shown(), c.shown);
        if (bought && !c.ingots) {
            ASSERT_NE(UIPay::Instance(), nullptr);
            EXPECT_EQ(UIPay::Instance()->get_product().id, "3031");
            // The payment popup is closed here so that the next row has to show it again to pass.
            UIPay::Instance()->setVisible(false);
            advance(0.3);
        }
        if (bought && c.ingots) {
            ASSERT_NE(UIPayByIngot::Instance(), nullptr);
            EXPECT_EQ(UIPayByIngot::Instance()->get_product().id, "3031");
        }
        // After the row without a product the details are still open, so they are closed by hand
        // before the next row opens them.
        if (details->isVisible()) details->setVisible(false);
        advance(0.3);
    }
}

}  // namespace
}  // namespace shop_test
