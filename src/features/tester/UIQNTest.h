// UIQNTest: a test popup of the reward popup: one button shows a fixed
// reward, two close-picture buttons remove the lower of them. Nothing in the
// hall opens it; its Show function does.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIQNTest : public UIPopups {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    static constexpr float kWidth = 769;
    static constexpr float kHeight = 424;
    static constexpr int kRewardCount = 100000;

    UIQNTest();
    ~UIQNTest() override;
    bool init() override;
    std::string getDescription() const override { return "UIQNTest"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    static void ShowQNTest();
    static UIQNTest* current();
    void show();

    void on_btn_test_1(engine::Ref* sender, TouchType type);
    void on_btn_test_2(engine::Ref* sender, TouchType type);

    UIButtonEx* get_upper() const { return upper_; }
    UIButtonEx* get_lower() const { return lower_; }
    UIButtonEx* get_reward() const { return reward_; }

private:
    UIButtonEx* upper_ = nullptr;
    UIButtonEx* lower_ = nullptr;  // null once removed
    UIButtonEx* reward_ = nullptr;
    bool armature_registered_ = false;
};
