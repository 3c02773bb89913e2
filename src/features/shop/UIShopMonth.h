// UIShopMonth: the shop's month-card page (tag 3). Every product of kind 4
// is one card (UIShopMonthItem): a card not bought offers to buy it; a
// running card shows the days it has left, offers to renew it and claims
// its daily award (URL id 126). Card N runs while group prop N + 97966 has
// state 1 and its award of the day is taken while N + 107966 has state 1;
// the cells are filled again on every "MSG_UPDATE_SELF_DATA".
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/struct_config_records.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIShopMonthItem : public engine::ui::ImageView {
public:
    static constexpr float kTimeFontSize = 18;
    // Offsets of a card's entries from its product id.
    static constexpr int kActiveOffset = 97966;
    static constexpr int kClaimedOffset = 107966;
    static constexpr int kStatusOffset = -2034;
    static constexpr int kHoursPerDay = 24;

    UIShopMonthItem() = default;
    ~UIShopMonthItem() override = default;
    static UIShopMonthItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIShopMonthItem"; }

    void setData(const struct_product_data& product);
    void reload_data();
    struct_product_data getData() const { return product; }

    // The time label's text of a running card with h whole hours left.
    static std::string time_text(long long hours);

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_monthcard_award(const hall_reply::web_reply& reply);

    engine::ui::ImageView* get_flag() const { return flag; }
    engine::ui::Text* get_time_label() const { return time_label; }
    UIButtonEx* get_buy_button() const { return buy_button; }
    engine::ui::TextBMFont* get_price_label() const { return price_label; }
    UIButtonEx* get_renew_button() const { return renew_button; }
    UIButtonEx* get_award_button() const { return award_button; }

private:
    int card_number() const;

    engine::ui::ImageView* flag = nullptr;
    engine::ui::Text* time_label = nullptr;
    UIButtonEx* buy_button = nullptr;
    engine::ui::TextBMFont* price_label = nullptr;
    UIButtonEx* renew_button = nullptr;
    UIButtonEx* award_button = nullptr;
    struct_product_data product;
    // The day's award outstanding.
    web_call claim_{this};
};

class UIShopMonth : public UIPopupItem {
public:
    static constexpr float kWidth = 744;
    static constexpr float kHeight = 440;
    static constexpr float kCellStep = 186;
    static constexpr int kMonthKind = 4;

    UIShopMonth();
    bool init() override;
    std::string getDescription() const override { return "UIShopMonth"; }
    // Builds the cells on the first entry.
    void on_item_enter(int argument) override;
    void on_update_user_data(engine::Ref* object);

    const std::vector<UIShopMonthItem*>& get_items() const { return items; }

private:
    std::vector<UIShopMonthItem*> items;
    bool entered = false;
    bus_listening listening_{this};
};
