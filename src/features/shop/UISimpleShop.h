// UISimpleShop: the single-product offer. One product with its large
// picture, a title text and one buy button; buying goes through the ingot
// purchase (UIPayByIngot). With the pay-now flag the offer is not shown and
// the ingot purchase starts at once. The product comes as a record, as a
// product id of the local list, or as an alias (the product's "iid"); an
// alias the local list lacks is asked of the web API (URL id 93), whose
// call carries the alias as its tag and keeps the popup until the reply.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/struct_config_records.h"
#include "core/hall_reply.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UISimpleShop : public UIPopups {
public:
    // The title above the picture's top edge, the button above its bottom.
    static constexpr float kTitleAbove = 10;
    static constexpr float kButtonInset = 40;

    UISimpleShop() = default;
    ~UISimpleShop() override;
    static UISimpleShop* create();
    bool init() override;
    std::string getDescription() const override { return "UISimpleShop"; }
    std::string page_name() override { return "UISimpleShop"; }
    bool page_context(int& id, std::string& text) override;

    // The offer on the main layer, made hidden when missing; null without a
    // main layer.
    static UISimpleShop* Instance();
    // Offers the product of the id under the title (a toast when the local
    // list lacks it).
    static void ShowSimpleShopWithID(std::string product_id, std::string title, bool pay_now);
    // Offers the product of the alias with the text, asking the web API for
    // an alias the local list lacks.
    static void ShowSimpleShopWithAlias(std::string alias, std::string text, bool pay_now);
    // Offers the product with the text; with pay_now the ingot purchase of
    // the product starts at once instead.
    static void ShowSimpleShop(const struct_product_data& product, std::string text, bool pay_now);

    void show(const struct_product_data& product, const std::string& text, bool pay_now);
    void show_with_id(const std::string& id, const std::string& text, bool pay_now);
    void show_with_alias(const std::string& alias, const std::string& text, bool pay_now);

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_product_data(const hall_reply::web_reply& reply);

    const struct_product_data& get_product() const { return product; }
    const std::string& get_text() const { return text; }
    bool get_pay_now() const { return pay_now; }
    // How many times show() ran on this offer.
    int get_show_count() const { return show_count; }
    // The alias of the product request in flight; "" when none.
    std::string get_pending_alias() const { return call_.pending() ? asked_alias : std::string(); }
    engine::ui::TextBMFont* get_title() const { return title; }
    UIButtonEx* get_buy_button() const { return buy_button; }

private:
    struct_product_data product;
    std::string text;
    bool pay_now = false;
    int show_count = 0;
    // The alias last asked for (the request's tag).
    std::string asked_alias;
    engine::ui::TextBMFont* title = nullptr;
    UIButtonEx* buy_button = nullptr;
    web_call call_{this};
};
