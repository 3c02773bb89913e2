// UIAgreement: the service agreement and privacy policy summary before the
// first login, a scrollable picture with two links to the full pages, and
// the player's answer through class_agreement_callback (after hiding).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "scenes/logon/class_logon_popup_callbacks.h"
#include "ui/kit/UIPopups.h"

class UIAgreement : public UIPopups {
public:
    static constexpr float kWidth = 784;
    static constexpr float kHeight = 584;

    UIAgreement() = default;
    ~UIAgreement() override;
    bool init() override;
    std::string getDescription() const override { return "UIAgreement"; }

    static UIAgreement* Instance();
    // mode does not change the popup.
    static void ShowAgreement(class_agreement_callback* callback, int mode);
    void show(class_agreement_callback* callback, int mode = 0);

    // The summary picture of a build.
    static std::string message_picture(int channel_id, int app_id);

    void on_btn_data1(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_data2(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

    engine::ui::ImageView* get_message() const { return message_; }
    UIButtonEx* get_data1() const { return data1_; }
    UIButtonEx* get_data2() const { return data2_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_cancel() const { return cancel_; }

private:
    void finish(int result);

    engine::ui::ScrollView* view_ = nullptr;
    engine::ui::ImageView* message_ = nullptr;
    UIButtonEx* data1_ = nullptr;
    UIButtonEx* data2_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* cancel_ = nullptr;
    class_agreement_callback* callback_ = nullptr;
};
