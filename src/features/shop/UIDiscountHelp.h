// UIDiscountHelp: the flash-sale help of the discount page: one panel picture
// that carries the help text, a close button, and a mask that hides the
// popup when tapped beside the panel (as do the close button and the back
// key).
//
// One popup per main layer; closing only hides it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIDiscountHelp : public UIPopups {
public:
    static constexpr float kWidth = 630;
    static constexpr float kHeight = 304;

    UIDiscountHelp() = default;
    ~UIDiscountHelp() override;
    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIDiscountHelp* Instance();
    // Builds or reuses the popup, raises it and shows it.
    static void ShowDiscountHelp();

    bool init() override;
    void show() { setVisible(true); }
    std::string getDescription() const override { return "UIDiscountHelp"; }
    std::string page_name() override { return getDescription(); }
    // id 0, text "".
    bool page_context(int& id, std::string& text) override;
};
