// UITestLayout: a test popup of the own nickname: converted from GBK, and
// inside JSON text written and read again. Nothing in the hall opens it; its
// Show function does.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UITestLayout : public UIPopups {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    static constexpr float kWidth = 720;
    static constexpr float kHeight = 476;
    static constexpr float kFontSize = 30;

    ~UITestLayout() override;
    bool init() override;
    std::string getDescription() const override { return "UITestLayout"; }

    static void ShowTestLayout();
    static UITestLayout* current();
    void show();

    void on_btn_close(engine::Ref* sender, TouchType type);
    void on_btn_test1(engine::Ref* sender, TouchType type);
    void on_btn_test2(engine::Ref* sender, TouchType type);
    void on_btn_test3(engine::Ref* sender, TouchType type);

    UIButtonEx* get_test(int index) const;
    engine::ui::Text* get_button_label() const { return button_label_; }
    engine::ui::Text* get_label() const { return label_; }

private:
    UIButtonEx* test1_ = nullptr;
    UIButtonEx* test2_ = nullptr;
    UIButtonEx* test3_ = nullptr;
    engine::ui::Text* button_label_ = nullptr;
    engine::ui::Text* label_ = nullptr;
};
