// UIUpdateHint: a newer version of the application exists. Shows the update
// text of the configuration (a line break after each full-width "；", "。"
// and "："), and on OK opens the update page once the storage permissions
// the download needs are granted, asking through the permissions popup
// when they are not.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "ui/kit/popup_callbacks.h"
#include "ui/kit/UIPopups.h"

class UIUpdateHint : public UIPopups, public class_permissions_callback {
public:
    static constexpr float kWidth = 592;
    static constexpr float kHeight = 391;

    UIUpdateHint() = default;
    ~UIUpdateHint() override;
    bool init() override;
    std::string getDescription() const override { return "UIUpdateHint"; }
    void on_enter_start() override;

    // The existing popup of the current main layer, else a new hidden one.
    static UIUpdateHint* Instance();
    static void ShowUpdateHint();
    void show();

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_permissions_result(int result) override;

    // The update text with its line breaks.
    static std::string break_lines(std::string text);
    // {"permissions":[the two storage permissions]}, without blanks.
    static std::string storage_permissions();

    engine::ui::Text* get_text() const { return text_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_cancel() const { return cancel_; }

private:
    engine::ui::Text* text_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* cancel_ = nullptr;
};
