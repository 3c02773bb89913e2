// UIPropBuy: the prop purchase popup. Sells one prop-shop product: the
// prop's picture, name and description, the price line
// "价格:{PRICE}（拥有:{INGOT}元宝）" and a buy button that sends the purchase
// to the web API (URL 46). A product paid with ingots (pay_type 2) is
// checked against the own ingots first; when they fall short the popup tops
// them up through the payment popup with the smallest ingot package that
// covers the gap, and buys when that payment is confirmed (the callback
// carries the product id, so it buys its own product even when the popup
// shows another one by then), or offers the shop's ingot page.
//
// One purchase at a time: while a purchase request is outstanding a buy
// sends nothing (the busy overlay can be tapped away after its lock). The
// server decides the purchase; the popup never counts a money payment as
// done by itself, that is the payment popup's callback.
//
// One popup per main layer; Show functions build it on first use (nothing
// is shown when it cannot be built) and closing only hides it.
//
// Thread safety: main thread only; the reply arrives on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/struct_config_records.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIPropBuy : public UIPopups {
public:
    static constexpr float kWidth = 624;
    static constexpr float kHeight = 426;
    // pay_type of products paid with ingots.
    static constexpr int kPayTypeIngot = 2;
    // Module bit of the ingot top-up.
    static constexpr uint32_t kTopUpModule = 1024;
    // The product type of ingot packages.
    static constexpr int kIngotPackageType = 2;
    // A surplus this large or larger is never chosen.
    static constexpr int kSurplusBound = 1000000;
    // The shop page the top-up box opens (ingots).
    static constexpr int kShopIngotPage = 1;

    UIPropBuy();
    ~UIPropBuy() override;

    static UIPropBuy* create();
    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIPropBuy* Instance();
    // Builds or reuses the popup, raises it and shows the record (or the
    // prop-shop record with that id; nothing for an unknown id).
    static void ShowPropBuy(struct_prop_product record);
    static void ShowPropBuy(int id);

    bool init() override;
    std::string getDescription() const override { return "UIPropBuy"; }
    std::string page_name() override { return getDescription(); }
    // id = the logo of the shown product; text "".
    bool page_context(int& id, std::string& text) override;

    void show(struct_prop_product record);
    void show(int id);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The payment popup's completion of a top-up for the product id.
    void on_call_back_buy(int id, std::string text);
    void on_btn_messagebox_shop(int value, void* pointer);
    void on_http_prop_buy(const hall_reply::web_reply& reply);

    // The package of type 2 that covers the shortfall with the smallest
    // surplus (the first of equal ones); false when none does.
    static bool choose_package(int64_t shortfall, struct_product_data& out);

    const struct_prop_product& get_product() const { return product_; }
    UIButtonEx* get_buy_button() const { return buy_button_; }
    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_name_label() const { return name_label_; }
    engine::ui::Text* get_price_label() const { return price_label_; }
    engine::ui::Text* get_desc_label() const { return desc_label_; }
    // Whether a purchase request awaits its reply.
    bool is_buying() const { return call_.pending(); }

private:
    // Sends the purchase of the prop-shop id, unless one is outstanding.
    void buy(int id);

    UIButtonEx* buy_button_ = nullptr;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    engine::ui::Text* price_label_ = nullptr;
    engine::ui::Text* desc_label_ = nullptr;
    struct_prop_product product_;
    // The purchase outstanding (one at a time).
    web_call call_{this};
};
