// The privacy and permission pages of the settings popups: UISetPrivacyPower
// (whether the phone-state and storage permissions are held, and the way to
// the system settings), UIPersonalInfo (the personal-information picture)
// and UIThirdPart (the third-party picture with a link to section 8 of the
// privacy policy). They change nothing.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIPopups.h"

class UIThirdPart : public UIPopups {
public:
    static constexpr float kWidth = 908;
    static constexpr float kHeight = 569;

    UIThirdPart() = default;
    ~UIThirdPart() override;
    bool init() override;

    static UIThirdPart* Instance();
    static void ShowThirdPart();

    void on_btn_more(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ScrollView* get_view() const { return view_; }
    UIButtonEx* get_more() const { return more_; }

private:
    engine::ui::ScrollView* view_ = nullptr;
    UIButtonEx* more_ = nullptr;
};

class UIPersonalInfo : public UIPopups {
public:
    UIPersonalInfo() = default;
    ~UIPersonalInfo() override;
    bool init() override;

    static UIPersonalInfo* Instance();
    static void ShowPersonalInfo();

    engine::ui::ScrollView* get_view() const { return view_; }

private:
    engine::ui::ScrollView* view_ = nullptr;
};

class UISetPrivacyPower : public UIPopups {
public:
    static constexpr float kWidth = 662;
    static constexpr float kHeight = 464;
    // The permission lists are asked for in area 1 only.
    static constexpr int kPermissionArea = 1;

    UISetPrivacyPower() = default;
    ~UISetPrivacyPower() override;
    bool init() override;

    static UISetPrivacyPower* Instance();
    static void ShowPrivacyPower();
    void show();

    // The permission list of a row in an area ("" outside area 1).
    static std::string phone_permissions(int area_id);
    static std::string storage_permissions(int area_id);
    // The toast when the system settings cannot be opened.
    static std::string settings_hint(const std::string& app_name);

    void on_btn_phone_hint(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_save_hint(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_system_set(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ImageView* get_phone_explanation() const { return phone_explanation_; }
    UIButtonEx* get_phone_hint() const { return phone_hint_; }
    engine::ui::ImageView* get_phone_status() const { return phone_status_; }
    engine::ui::ImageView* get_save_explanation() const { return save_explanation_; }
    UIButtonEx* get_save_hint() const { return save_hint_; }
    engine::ui::ImageView* get_save_status() const { return save_status_; }
    UIButtonEx* get_system_set() const { return system_set_; }

private:
    engine::ui::ImageView* phone_explanation_ = nullptr;
    UIButtonEx* phone_hint_ = nullptr;
    engine::ui::ImageView* phone_status_ = nullptr;
    engine::ui::ImageView* save_explanation_ = nullptr;
    UIButtonEx* save_hint_ = nullptr;
    engine::ui::ImageView* save_status_ = nullptr;
    UIButtonEx* system_set_ = nullptr;
};
