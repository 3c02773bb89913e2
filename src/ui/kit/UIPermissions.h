// UIPermissions: explains a device permission before its caller asks
// Android for it. Kind 0 is the phone-state picture, any other kind the
// storage picture of the build. The answer goes to the last caller's
// class_permissions_callback after the popup is hidden; the popup itself
// asks nothing of Android. Its page name is the popup base's.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/popup_callbacks.h"
#include "ui/kit/UIPopups.h"

class UIPermissions : public UIPopups {
public:
    static constexpr float kWidth = 594;
    static constexpr float kHeight = 392;
    static constexpr int kKindPhone = 0;
    static constexpr int kKindStorage = 1;

    UIPermissions() = default;
    ~UIPermissions() override;
    bool init() override;

    static UIPermissions* Instance();
    static void ShowPermissions(class_permissions_callback* callback, int kind);
    void show(class_permissions_callback* callback, int kind);

    // The picture of a kind in a build of the channel.
    static std::string picture_for(int kind, int channel_id);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

    engine::ui::ImageView* get_picture() const { return picture_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_cancel() const { return cancel_; }

private:
    void finish(int result);

    engine::ui::ImageView* picture_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* cancel_ = nullptr;
    class_permissions_callback* callback_ = nullptr;
};
