// UIPayByIngot: buying one configured product with the player's ingots
// (1 yuan of price costs 10 ingots). With enough ingots a confirmation box
// leads to the purchase (URL id 152); with too few, the smallest ingot
// package that covers the shortfall is paid through the payment popup
// (UIPay) with this popup's completion callback, so that the purchase
// follows once the top-up is confirmed paid. Without the new-shop feature
// (second module word bit 0x200000), for the first-purchase product "3006"
// and for ingot packages the product is paid with money instead.
//
// The popup is never shown: it holds the product, receives the box's and
// the payment popup's callbacks and runs the delayed hand-over on its node.
// Results go to the bus ("MSG_INGOT_PAY_SUCCESS", "MSG_INGOT_PAY_FAIL",
// "MSG_INGOT_PAY_CANCEL", posted).
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/struct_config_records.h"
#include "core/hall_reply.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIPayByIngot : public UIPopups {
public:
    static constexpr float kWidth = 720;
    static constexpr float kHeight = 476;
    static constexpr int kIngotsPerYuan = 10;
    // A top-up package may bring at most this many ingots beyond the need.
    static constexpr int64_t kMaxExcess = 1000000;
    // The wait between the shortfall toast and the order, with one method.
    static constexpr float kHandOverSeconds = 2.0f;

    UIPayByIngot() = default;
    ~UIPayByIngot() override;
    bool init() override;
    std::string getDescription() const override { return "UIPayByIngot"; }
    std::string page_name() override { return "UIPayByIngot"; }
    bool page_context(int& id, std::string& text) override;

    // The popup on the main layer, made hidden when missing; null without a
    // main layer.
    static UIPayByIngot* Instance();
    // Buys the product; true in every case.
    static bool ShowPayByIngot(struct_product_data product);
    // Buys the product of that id; false (nothing happens) when the product
    // list has none.
    static bool ShowPayByIngot(std::string product_id);

    // The payment popup's completion callback: buys the product of that id.
    void on_call_back_buy(int value, std::string product_id);
    void on_box_ok(int value, void* data);
    void on_box_cancel(int value, void* data);
    void on_http_buy(const hall_reply::web_reply& reply);

    // The ingot package that covers a shortfall: the type 2 product whose
    // gain exceeds it least (below kMaxExcess), the first of equals; false
    // when there is none.
    static bool select_package(int64_t shortfall, struct_product_data& out);

    const struct_product_data& get_product() const { return product; }

private:
    void purchase_step(const struct_product_data& wanted);
    void send_buy(const std::string& product_id);

    struct_product_data product;
    web_call call_{this};
};
