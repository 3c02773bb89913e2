// UIFightFailHint: the top-up hint of the bankrupt-relief offer, opened by
// the offer's buy button when the player's ingots fall short of its cost.
// It proposes the ingot package (a product of kind 2) that covers the
// shortfall with the least to spare, the first of equal ones in the
// product list, and hands it to the payment flow as the task command
// "pay:<product id>" when its buy button is tapped. A cost the player can
// already pay, or no package large enough, is a fault of the configuration:
// its toast shows and the hint stays hidden.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;
class UIRichText;

class UIFightFailHint : public UIPopups {
public:
    static constexpr float kWidth = 498;
    static constexpr float kHeight = 366;
    static constexpr float kFontSize = 30;
    static constexpr float kLineWidth = 400;
    static constexpr float kLineHeight = 35;
    static constexpr float kFirstLineTop = 40;
    static constexpr float kSecondLineTop = -10;
    // The product kind of ingot packages.
    static constexpr int32_t kIngotPackage = 2;
    // The largest surplus a proposed package may leave.
    static constexpr int64_t kSurplusBound = 9999999;

    UIFightFailHint() = default;
    ~UIFightFailHint() override;
    bool init() override;
    std::string getDescription() const override { return "UIFightFailHint"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // The hint on the main layer, made hidden when missing; null without a
    // main layer or when it cannot be built.
    static UIFightFailHint* Instance();
    static void ShowFightFailHint(int cost);
    void show(int cost);

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int32_t get_cost() const { return cost; }
    const std::string& get_product_id() const { return product_id; }
    UIButtonEx* get_buy_button() const { return buy_button; }
    UIRichText* get_first_line() const { return first_line; }
    UIRichText* get_second_line() const { return second_line; }
    // The tagged texts of both lines at the last show.
    const std::string& get_first_text() const { return first_text; }
    const std::string& get_second_text() const { return second_text; }

private:
    UIButtonEx* buy_button = nullptr;
    UIRichText* first_line = nullptr;
    UIRichText* second_line = nullptr;
    int32_t cost = 0;
    std::string product_id;
    std::string first_text;
    std::string second_text;
};
