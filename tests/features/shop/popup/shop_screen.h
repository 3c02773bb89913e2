// What the player sees of the shop, for the tests of the shop's openers
// (lobby buttons, task commands, the game scene, scripts): the screen of
// shown_views with, after the shop's opening, the page the real shop shows
// ("UIShop page 0"; -1 while it has no page).
//
//   shop_screen::stocked_shop stock;  // the shop has its pages
//   press(layer_->widget("gold_box"));
//   EXPECT_EQ(shop_screen::screen(), (std::vector<std::string>{"UIShop shown", "UIShop page 0"}));
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/testing.h"
#include "features/shop/UIShop.h"
#include "kit/shown_views.h"
#include "ui/kit/UIBaseView.h"

namespace shop_screen {

// While it lives, shops built anew have all five pages: the own gold, ingot
// and prop pages over one more product or record each (the lists come back
// as they were when it goes), the own discount page, and an empty page in
// the place of the month-card page. The month-card page comes first, so a fresh shop
// shows page 3.
class stocked_shop {
public:
    stocked_shop() {
        class_global_data* global = get_share_global_data();
        struct_product_data gold;
        gold.id = "1006";
        gold.type = 1;
        gold.price = 6;
        struct_product_data ingot;
        ingot.id = "2006";
        ingot.type = 2;
        ingot.price = 6;
        saved_products_ = global->products;
        saved_props_ = global->prop_products;
        global->products.push_back(gold);
        global->products.push_back(ingot);
        struct_prop_product prop;
        prop.id = 1;
        prop.logo = 1012;
        global->prop_products.push_back(prop);
        UIShop::set_page_maker([](int tag) -> UIPopupItem* {
            if (tag == UIShop::kTagMonth) return new UIPopupItem();
            return UIShop::make_own_page(tag);
        });
    }
    ~stocked_shop() {
        UIShop::set_page_maker({});
        get_share_global_data()->products = saved_products_;
        get_share_global_data()->prop_products = saved_props_;
    }
    stocked_shop(const stocked_shop&) = delete;
    stocked_shop& operator=(const stocked_shop&) = delete;

private:
    std::vector<struct_product_data> saved_products_;
    std::vector<struct_prop_product> saved_props_;
};

// "UIShop page N" of the visible shop under the main layer; "" for none.
inline std::string shop_page() {
    for (const UIBaseView* view : UIBaseView::live_views()) {
        const auto* shop = dynamic_cast<const UIShop*>(view);
        if (shop != nullptr && shop->isVisible() && UIBaseView::is_under_main(shop)) {
            return "UIShop page " + std::to_string(shop->current_page());
        }
    }
    return std::string();
}

// These lines with the shop's page put right after "UIShop shown".
inline std::vector<std::string> with_page(std::vector<std::string> lines) {
    const std::string page = shop_page();
    if (page.empty()) return lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "UIShop shown") {
            lines.insert(lines.begin() + static_cast<long>(i) + 1, page);
            break;
        }
    }
    return lines;
}

// shown_views::screen() with the shop's page.
inline std::vector<std::string> screen() { return with_page(shown_views::screen()); }

// Closes a visible shop and lets its closing run, so that the next opening
// is news to shown_views.
inline void close_shop() {
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* shop = dynamic_cast<UIShop*>(view);
        if (shop != nullptr && shop->isVisible()) {
            shop->setVisible(false);
            engine::testing::advance(0.3);
            return;
        }
    }
}

}  // namespace shop_screen
