// UIBankHint: the bank hint, shown by the lobby's bank button to a player
// who may not use the bank. A picture carrying the message, its own close
// button and a buy button that leads to the noble popup on level 3; the back
// key hides it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIBankHint : public UIPopups {
public:
    static constexpr float kWidth = 720;
    static constexpr float kHeight = 476;
    // The noble level the buy button opens.
    static constexpr int kNobleLevel = 3;

    UIBankHint() = default;
    ~UIBankHint() override;
    bool init() override;
    std::string getDescription() const override { return "UIBankHint"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    // The hint on the main layer, made hidden when missing; null without a
    // main layer or when it cannot be built.
    static UIBankHint* Instance();
    static void ShowBankHint();

    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_close_button() const { return close_button; }
    UIButtonEx* get_buy_button() const { return buy_button; }

private:
    UIButtonEx* close_button = nullptr;
    UIButtonEx* buy_button = nullptr;
};
