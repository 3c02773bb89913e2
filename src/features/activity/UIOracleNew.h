// UIOracleNew: the daily fortune draw whose day lives in three group props:
// 220030 while the day's fortune is bought, 220031 the day's draw (its value
// the level, 1 low, 2 middle, 3 high), 220032 the count on the prize panel
// (5 shows the hint picture instead). The draw is the rule request of
// 220030, type 2 (URL id 147); a reply later than the 1.5 s check still
// shows its result. Used while the second module word has 0x200000.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/activity/oracle_popup.h"

class UIOracleNew : public oracle_popup {
public:
    static constexpr uint32_t kPropBought = 220030;
    static constexpr uint32_t kPropDraw = 220031;
    static constexpr uint32_t kPropCount = 220032;
    static constexpr int kRuleType = 2;
    static constexpr int64_t kHintCount = 5;

    UIOracleNew();
    ~UIOracleNew() override;
    bool init() override;
    std::string getDescription() const override { return "UIOracleNew"; }

    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UIOracleNew* Instance();
    // Instance(), raised to the next z-order and shown with the day's state.
    static void ShowOracleNew();

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void on_real_buy();
    void request_oracle() override;
    void on_http_oracle(const hall_reply::web_reply& reply) override;
    void schedule_ask_once(float dt) override;

    bool is_late() const { return late_; }

protected:
    void reload_day() override;

private:
    bool late_ = false;
};
