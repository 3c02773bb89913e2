// UIInfo: the tester's text viewer. It shows one information page of the
// tester panel in a view that scrolls both ways, and its one button copies
// the shown text to the clipboard.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIInfo : public UIPopups {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 460;
    static constexpr float kViewWidth = 500;
    static constexpr float kViewHeight = 270;
    static constexpr float kFontSize = 20;

    ~UIInfo() override;
    bool init() override;
    std::string getDescription() const override { return "UIInfo"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Opens the viewer above whatever is open and shows text.
    static void ShowInfo(std::string text);
    // The viewer under the current main layer; null when there is none.
    static UIInfo* current();
    void show(std::string text);
    void on_btn_save(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const std::string& get_text() const { return text_; }
    engine::ui::ScrollView* get_scroll() const { return scroll_; }
    engine::ui::Text* get_label() const { return label_; }
    UIButtonEx* get_save() const { return save_; }

private:
    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* label_ = nullptr;
    UIButtonEx* save_ = nullptr;
    std::string text_;
};
