// UIGrowthFundHelp: the growth fund's purchase view. It sells the fund's two
// offers: the low one as the product "3093" through the ingot purchase, and
// the high one, which unlocks the fund's high tier, with ingots through the
// fund's rule request at a price that falls with the growth level. When the
// ingots are short it opens the payment for the smallest ingot package that
// covers the shortfall and buys again once that payment calls back (or the
// shop's ingot page when no package covers it). After any ingot purchase it
// closes and reloads the group props, so that the fund shows the new state.
//
// It is no kit popup: an image view on the main layer with its own mask of
// the visible size that swallows touches, its own sliding panels, and no
// part in the wait-visible queue or the back-key dispatch. Closing only
// hides it; the instance lives (and hears "MSG_INGOT_PAY_SUCCESS") until
// its main layer goes.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

// One award preview of an offer: the prop's icon and its count and name.
class UIGrowthFundHelpItem : public engine::ui::ImageView {
public:
    static constexpr float kIconScale = 0.8f;
    static constexpr float kLabelSize = 20;

    static UIGrowthFundHelpItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIGrowthFundHelpItem"; }

    // Style 1 the low offer's look, 2 the high offer's; another style keeps
    // the look as it is.
    void set_item(int prop_id, int count, int style);

    engine::ui::Text* get_label() const { return label_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* label_ = nullptr;
};

class UIGrowthFundHelp : public engine::ui::ImageView {
public:
    static constexpr int kMaxPropId = 1000000;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kSettleSeconds = 0.025f;
    static constexpr float kLightSeconds = 0.5f;
    static constexpr float kCloseFadeSeconds = 0.1f;
    static constexpr float kOffScreenX = 1060;
    static constexpr float kPanelY = 110;
    static constexpr float kOvershootX = 10;

    UIGrowthFundHelp();
    ~UIGrowthFundHelp() override;

    // The live instance (null when none).
    static UIGrowthFundHelp* Instance();
    // Makes the view when missing (or left on an earlier main layer), raises
    // it and opens it.
    static void ShowGrowthFundHelp();
    static UIGrowthFundHelp* create();

    bool init() override;
    std::string getDescription() const override { return "UIGrowthFundHelp"; }

    void show();
    void on_btn_mask(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy_one(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy_two(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void action_open_finish();
    void action_close_finish();
    void buy_gift_bag();
    void on_http_buy_gift_bag(const hall_reply::web_reply& reply);
    void on_call_back_buy(int value, std::string text);
    void on_update_pay_success(engine::Ref* object);
    void on_http_user_data(const hall_reply::web_reply& reply);

    // The high offer's price at the current growth level.
    static int64_t current_price();

    engine::ui::ImageView* get_mask() const { return mask_; }
    engine::ui::ImageView* get_low_panel() const { return low_; }
    engine::ui::ImageView* get_high_panel() const { return high_; }
    engine::ui::ImageView* get_light() const { return light_; }
    UIButtonEx* get_close_button() const { return close_; }
    UIButtonEx* get_buy_one() const { return buy_one_; }
    UIButtonEx* get_buy_two() const { return buy_two_; }
    engine::ui::TextBMFont* get_price_label() const { return price_; }

private:
    // The closing of the close button (sound included).
    void close();
    UIButtonEx* add_buy_button(engine::ui::ImageView* panel, const engine::Vec2& at, const char* price,
                               engine::ui::TextBMFont** label);

    engine::ui::ImageView* mask_ = nullptr;
    engine::ui::ImageView* low_ = nullptr;
    engine::ui::ImageView* high_ = nullptr;
    engine::ui::ImageView* light_ = nullptr;
    UIButtonEx* close_ = nullptr;
    UIButtonEx* buy_one_ = nullptr;
    UIButtonEx* buy_two_ = nullptr;
    engine::ui::TextBMFont* price_ = nullptr;
    bus_listening listening_{this};
    // The purchase and the prop refresh after a payment may be out together.
    web_call buy_call_{this};
    web_call props_call_{this};
};
