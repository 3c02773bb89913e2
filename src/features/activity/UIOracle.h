// UIOracle: the daily fortune draw where the draw is a plain web request
// (URL id 142, answering the level) and the day's state is five timed
// statuses: 101028 while the day's fortune is bought, 101029 / 101030 /
// 101031 the prize level (high, middle, low), 101032 the hint picture in
// place of the prize panel. The buy button asks for the single-product
// offer of product 3087. Used while the second module word lacks 0x200000
// (else UIOracleNew).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/activity/oracle_popup.h"

class UIOracle : public oracle_popup {
public:
    static constexpr uint32_t kStatusBought = 101028;
    static constexpr uint32_t kStatusHigh = 101029;
    static constexpr uint32_t kStatusMiddle = 101030;
    static constexpr uint32_t kStatusHint = 101032;
    static constexpr uint32_t kCountProp = 1060;

    UIOracle();
    ~UIOracle() override;
    bool init() override;
    std::string getDescription() const override { return "UIOracle"; }

    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UIOracle* Instance();
    // Instance(), raised to the next z-order and shown with the day's state.
    static void ShowOracle();

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void request_oracle() override;
    void on_http_oracle(const hall_reply::web_reply& reply) override;
    void schedule_ask_once(float dt) override;

protected:
    void reload_day() override;
};
