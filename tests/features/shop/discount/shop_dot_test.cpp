// The shop's discount tab: its page is the form the module word chooses, and
// its red dot follows the luck bag's draw state of the web data (URL id 154).
#include <string>

#include "discount_fixture.h"
#include "features/shop/UIShop.h"

namespace shop_test {
namespace {

class ShopDotTest : public DiscountTest {};

TEST_F(ShopDotTest, TheDiscountPageIsTheFormOfTheModuleWord) {
    for (const bool ingots : {false, true}) {
        SCOPED_TRACE(ingots);
        build_scene();
        g()->set_server_words(kAll, kAll, ingots ? kAll : kAll & ~kPayByIngot, kAll);
        UIShop* shop = UIShop::Instance();
        ASSERT_NE(shop, nullptr);
        UITabItem* tab = shop->get_tab(UIShop::kTagDiscount);
        ASSERT_NE(tab, nullptr);
        UIPopupItem* page = tab->get_bind_popup();
        EXPECT_EQ(page->getDescription(), ingots ? "UIShopDiscountEx" : "UIShopDiscount");
        EXPECT_EQ(page->getSize().height, 480);
        shop->SwitchItem(UIShop::kTagDiscount);
        EXPECT_EQ(shop->current_page(), UIShop::kTagDiscount);
        settle();
    }
}

TEST_F(ShopDotTest, TheDiscountDotFollowsTheDrawState) {
    g()->set_server_words(kAll, kAll, kAll, kAll);
    serve(kInfoPath, ok(R"({"items":[]})"));
    UIShop* shop = open_shop();
    ASSERT_NE(shop, nullptr);
    UITabItem* tab = shop->get_tab(UIShop::kTagDiscount);
    ASSERT_NE(tab, nullptr);
    settle();
    for (const bool limit : {false, true, false}) {
        SCOPED_TRACE(limit);
        serve(kDrawPath, ok(std::string(R"({"is_limit":)") + (limit ? "true" : "false") + "}"));
        w()->request_discount_draw_info();
        settle();
        EXPECT_EQ(tab->get_tips(), !limit);
    }
}

}  // namespace
}  // namespace shop_test
