// The shop's gold, ingot and prop pages over small product lists: page
// heights and presence, item places, prices, badges, name sizes, the items
// built once, and what a tap opens.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/hall_json.h"
#include "engine/renderer.h"
#include "features/shop/UIPropBuy.h"
#include "features/shop/UIShopGold.h"
#include "features/shop/UIShopIngot.h"
#include "features/shop/UIShopProp.h"
#include "kit/drawn_layout.h"
#include "shop_fixture.h"

namespace shop_test {
namespace {

// Builds the shop from product and prop lists placed in the global data, then reads its tabs,
// pages and items back. The lists have to be in place before the shop's instance is first asked
// for, as its tabs and the first page's items come from them; the rows of a table therefore start
// with a fresh scene. Items of another page are there after switching to it. Taps are judged by
// the log of shown views, which is cleared just before the tap.
class PagesTest : public ShopTest {
protected:
    // The shop's own pages without the discount page, which has a test suite
    // of its own.
    void SetUp() override {
        ShopTest::SetUp();
        // A null page for the discount tag keeps it out of the tab lists compared below.
        UIShop::set_page_maker(
            [](int tag) { return tag == UIShop::kTagDiscount ? nullptr : UIShop::make_own_page(tag); });
    }
    // Null when the shop has no such tab or its popup is no grid page. The callers mostly use the
    // result unchecked, so they need a tag known to be present.
    shop_grid_page* page(UIShop* shop, int tag) {
        UITabItem* tab = shop->get_tab(tag);
        return tab != nullptr ? dynamic_cast<shop_grid_page*>(tab->get_bind_popup()) : nullptr;
    }
    static std::vector<Vec2> places(shop_grid_page* page) {
        std::vector<Vec2> out;
        for (UIButtonEx* item : page->get_items()) out.push_back(item->getPosition());
        return out;
    }
};

TEST_F(PagesTest, PageHeightsPresenceAndItemPlaces) {
    struct page_case {
        const char* what;
        std::vector<struct_product_data> products;
        size_t props;
        std::vector<int> tags;
        std::vector<int> heights;
    };
    // Ids follow from the price: gold(6) is product 1006 with 60000 gold, and ingot(6) is product
    // 2006 with 60 ingots.
    auto gold = [](int price) { return product(std::to_string(1000 + price), 1, price, price * 10000, "金币", ""); };
    auto ingot = [](int price) { return product(std::to_string(2000 + price), 2, price, price * 10, "元宝", ""); };
    // A row holds four items and adds 220 points to a fixed 40: five gold products need two rows,
    // 40 + 2 * 220 = 480, while one to four items give 260. A kind without entries has no tab,
    // which is why the tags of the second case skip 1.
    const page_case cases[] = {
        {"five gold products: two rows", {gold(6), gold(30), gold(98), gold(198), gold(648), ingot(6)}, 1,
         {0, 1, 2}, {480, 260, 260}},
        {"no ingot package: no ingot page", {gold(6)}, 4, {0, 2}, {260, 260}},
        {"no products, no props: an empty shop", {}, 0, {}, {}},
        {"eight props: two full rows", {ingot(6)}, 8, {1, 2}, {260, 480}},
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene makes Instance() build a shop from this row's lists and not hand out the
        // last row's.
        build_scene();
        g()->products = c.products;
        // Copies of one record are enough here, because the page counts entries and does not merge
        // equal ids.
        g()->prop_products.assign(c.props, prop_product(1, 1012, 20, "小喇叭", "20元宝"));
        UIShop* shop = UIShop::Instance();
        ASSERT_NE(shop, nullptr);
        std::vector<int> tags, heights;
        for (UITabItem* tab : shop->get_tabs()) {
            tags.push_back(tab->getTag());
            heights.push_back(static_cast<int>(tab->get_bind_popup()->getSize().height));
        }
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(heights, c.heights);
    }
    EXPECT_EQ(shop_grid_page::page_height(0), 40);

    // The five gold products: four in the first row, one at the start of the
    // second; the prop page's columns are six points narrower.
    build_scene();
    g()->products = {gold(6), gold(30), gold(98), gold(198), gold(648)};
    g()->prop_products.assign(5, prop_product(1, 1012, 20, "小喇叭", "20元宝"));
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    // The prop page's items are built on entering it; the gold page, being the first, has its own
    // already.
    shop->SwitchItem(UIShop::kTagProp);
    // Gold columns lie 184 apart and prop columns 178, both starting at 96, and the rows are 220
    // apart. The fifth item, index 4, wraps to the first column.
    EXPECT_EQ(places(page(shop, UIShop::kTagGold)),
              (std::vector<Vec2>{{96, 330}, {280, 330}, {464, 330}, {648, 330}, {96, 110}}));
    EXPECT_EQ(places(page(shop, UIShop::kTagProp)),
              (std::vector<Vec2>{{96, 330}, {274, 330}, {452, 330}, {630, 330}, {96, 110}}));
}

TEST_F(PagesTest, PricesAndBadgesOfGoldAndIngotItems) {
    struct price_case {
        const char* what;
        bool pay_by_ingot;
        int tag;
        struct_product_data product;
        const char* price;
        bool badge;
    };
    // One yuan counts as ten ingots, so gold for 6 yuan reads 60 ingots once the bit is set. The
    // badge follows the product's description: an empty text hides it.
    const price_case cases[] = {
        {"gold in yuan", false, UIShop::kTagGold, product("1006", 1, 6, 60000, "六万金币", "超值"), "6元", true},
        {"gold in ingots", true, UIShop::kTagGold, product("1006", 1, 6, 60000, "六万金币", ""), "60元宝", false},
        {"ingots always in yuan", true, UIShop::kTagIngot, product("2006", 2, 6, 60, "六十元宝", "送"), "6元", true},
    };
    for (const price_case& c : cases) {
        SCOPED_TRACE(c.what);
        build_scene();
        // Only one bit of the third word differs between the rows; the other words stay full.
        g()->set_server_words(kAll, kAll, c.pay_by_ingot ? kAll : kAll & ~kPayByIngot, kAll);
        g()->products = {c.product};
        UIShop* shop = UIShop::Instance();
        ASSERT_NE(shop, nullptr);
        shop->SwitchItem(c.tag);
        // Asserted before index 0 is read, since that access would be invalid on an empty page.
        ASSERT_EQ(page(shop, c.tag)->get_items().size(), 1u);
        auto* item = dynamic_cast<shop_product_item*>(page(shop, c.tag)->get_items()[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->get_price_label()->getString(), c.price);
        EXPECT_EQ(item->get_name_label()->getString(), c.product.name);
        EXPECT_EQ(item->get_badge()->isVisible(), c.badge);
        EXPECT_EQ(item->get_badge_label()->getString(), c.product.desc);
        EXPECT_EQ(item->getData().id, c.product.id);
        EXPECT_GT(item->get_icon()->getContentSize().width, 0);  // products/icon/s{ID}.png
    }
}

TEST_F(PagesTest, TheSixYuanItemsOpenTheirPayments) {
    struct tap_case {
        const char* what;
        bool pay_by_ingot;
        int tag;
        std::vector<std::string> screen;
    };
    // All rows end at the payment popup, but by different roads. With the bit set, gold gets there
    // only because the own ingots fall short, so a richer user in the fixture would change the
    // middle row.
    const tap_case cases[] = {
        {"gold without the bit: the payment", false, UIShop::kTagGold,
         {"UIPay shown"}},
        // Too few ingots for it: the ingot purchase tops up through the payment popup.
        {"gold with the bit: the ingot payment", true, UIShop::kTagGold, {"UIPay shown"}},
        {"ingots with the bit: the payment", true, UIShop::kTagIngot, {"UIPay shown"}},
    };
    for (const tap_case& c : cases) {
        SCOPED_TRACE(c.what);
        build_scene();
        g()->set_server_words(kAll, kAll, c.pay_by_ingot ? kAll : kAll & ~kPayByIngot, kAll);
        UIShop* shop = open_shop();
        ASSERT_NE(shop, nullptr);
        shop->SwitchItem(c.tag);
        advance(0.2);
        // Cleared after the shop is open and the page switched, so that the log holds what the tap
        // alone brings up.
        shown_views::clear();
        // The list of effects grows over the whole test, so the tap is expected to add one entry
        // to it.
        const size_t sounds = testkit::played_effects().size();
        ASSERT_TRUE(tap(page(shop, c.tag)->get_items()[0]));
        EXPECT_EQ(shown_views::screen(), c.screen);
        ASSERT_EQ(testkit::played_effects().size(), sounds + 1);
        EXPECT_EQ(testkit::played_effects().back(), "click.mp3");
    }
}

TEST_F(PagesTest, PropItemsShowTheirPictureNameAndPriceAndOpenThePurchase) {
    // The first two numbers are the record's id and its logo: both records share picture 1012 and
    // differ in id.
    g()->prop_products = {prop_product(1, 1012, 20, "小喇叭", "20元宝"),
                          prop_product(2, 1012, 300, "记牌器超值大礼包加倍", "300元宝")};
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    shop->SwitchItem(UIShop::kTagProp);
    advance(0.2);
    const std::vector<UIButtonEx*>& items = page(shop, UIShop::kTagProp)->get_items();
    ASSERT_EQ(items.size(), 2u);
    auto* narrow = dynamic_cast<UIShopPropItem*>(items[0]);
    auto* wide = dynamic_cast<UIShopPropItem*>(items[1]);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    // The size depends on the name: the one of three characters keeps 26, the one of ten drops to
    // 22.
    EXPECT_EQ(narrow->get_name_label()->getFontSize(), 26);
    EXPECT_EQ(wide->get_name_label()->getFontSize(), 22);
    EXPECT_EQ(narrow->get_price_label()->getString(), "20元宝");
    EXPECT_GT(narrow->get_icon()->getContentSize().width, 0);  // prop_1012.png of package 5000
    shown_views::clear();
    ASSERT_TRUE(tap(narrow));
    advance(0.3);
    EXPECT_EQ(shown_views::shown(), (std::vector<std::string>{"UIPropBuy shown"}));
    ASSERT_NE(UIPropBuy::Instance(), nullptr);
    // The popup receives the record's id, 1, not the number of its logo, 1012.
    EXPECT_EQ(UIPropBuy::Instance()->get_product().id, 1);
}

// The sample configuration's prop-shop records, drawn on the prop page: each
// name, at the size the page picks for it, stays inside its card.
TEST_F(PagesTest, EverySampleProductNameFitsItsCard) {
    // Read from the source tree. If the file cannot be opened, the text stays empty and the
    // assertions below stop the case.
    std::ifstream in(std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json");
    std::stringstream text;
    text << in.rdbuf();
    Json::Value config;
    ASSERT_TRUE(parse_json_text(text.str(), config));
    // An empty list would let the loop at the end pass without having measured a single name.
    ASSERT_GT(config["prop_shop"].size(), 0u);
    g()->prop_products.clear();
    for (const Json::Value& record : config["prop_shop"]) {
        g()->prop_products.push_back(prop_product(record["id"].asInt(), record["logo"].asInt(), record["price"].asInt(),
                                                  record["prop_name"].asString(), record["fund_name"].asString()));
    }
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    shop->SwitchItem(UIShop::kTagProp);
    advance(0.2);
    const std::vector<UIButtonEx*>& items = page(shop, UIShop::kTagProp)->get_items();
    // The counts must agree, otherwise a record without an item would go unmeasured.
    ASSERT_EQ(items.size(), g()->prop_products.size());
    for (UIButtonEx* button : items) {
        auto* item = dynamic_cast<UIShopPropItem*>(button);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->get_name_label()->getString());
        // Both boxes are in world coordinates and so can be compared directly. Only the left and
        // right edges are tested, not the height.
        const engine::Rect card = drawn_layout::world_box(item);
        const engine::Rect name = drawn_layout::world_box(item->get_name_label());
        EXPECT_GE(name.getMinX(), card.getMinX()) << name << " in " << card;
        EXPECT_LE(name.getMaxX(), card.getMaxX()) << name << " in " << card;
    }
}

TEST_F(PagesTest, EnteringAPageTwiceBuildsItsItemsOnce) {
    g()->products = {product("1006", 1, 6, 60000, "六万金币", "")};
    UIShop* shop = UIShop::Instance();
    ASSERT_NE(shop, nullptr);
    shop_grid_page* gold = page(shop, UIShop::kTagGold);
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->is_loaded());  // the first page lies within the view
    // Added after the page was built: a rebuild on one of the entries below would turn one item
    // into two.
    g()->products.push_back(product("1030", 1, 30, 300000, "三十万金币", ""));
    gold->on_item_enter(0);
    shop->SwitchItem(UIShop::kTagIngot);
    shop->SwitchItem(UIShop::kTagGold);
    EXPECT_EQ(gold->get_items().size(), 1u);
    // The children are counted as well, since an item attached a second time need not show in the
    // item list.
    EXPECT_EQ(gold->getChildrenCount(), 2u);  // the title strip and the one item
}

TEST_F(PagesTest, PicturesOfThePages) {
    const std::filesystem::path out = std::filesystem::path(HALL_BINARY_DIR) / "shop_pictures";
    std::filesystem::create_directories(out);
    g()->products = {product("1006", 1, 6, 60000, "六万金币", "超值首选"), product("1030", 1, 30, 320000, "32万金币", ""),
                     product("1098", 1, 98, 1080000, "108万金币", "多送8万"), product("1198", 1, 198, 2200000, "220万金币", ""),
                     product("1648", 1, 648, 7500000, "750万金币", "最划算"), product("2006", 2, 6, 60, "60元宝", "可兑换道具"),
                     product("2030", 2, 30, 300, "300元宝", "")};
    g()->prop_products = {prop_product(1, 1012, 20, "小喇叭", "20元宝"),
                          prop_product(2, 1012, 300, "记牌器超值大礼包", "300元宝")};
    g()->prop_map[1] = {1, 254000, 0, 0};
    g()->prop_map[2] = {2, 60, 0, 0};
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    // The numbers are the tags of the gold, ingot and prop pages; the names go into the file
    // names.
    for (const auto& [tag, name] : std::vector<std::pair<int, std::string>>{{0, "gold"}, {1, "ingot"}, {2, "prop"}}) {
        SCOPED_TRACE(name);
        shop->SwitchItem(tag);
        advance(0.2);
        const std::string path = (out / ("shop_" + name + ".png")).string();
        ASSERT_TRUE(engine::Renderer::captureScene(path));
        // The picture is not compared with a stored one; the size just shows that a file with
        // content was written.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
}

}  // namespace
}  // namespace shop_test
