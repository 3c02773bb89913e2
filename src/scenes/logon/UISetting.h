// The settings popups. UISetting is the lobby's: sound and music switches,
// the targeted-push switch with its help picture, the cache size and its
// clearing, the own avatar and nickname with the log-out button, the version line,
// account deletion, the privacy pages and the tester entries. UILogonSetting
// is the login screen's reduced set: the two sound switches, the version
// line and the five privacy and information buttons.
//
// Each popup works on a copy of the stored settings taken when it is shown;
// every switch press writes the whole copy back.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/class_global_data.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "web/UIWebImage.h"

class UISetting : public UIPopups {
public:
    static constexpr float kWidth = 748;
    static constexpr float kHeight = 535;
    static constexpr uint32_t kTesterRight = 0x40000;
    // Cache measuring stops after this many files or above this many bytes.
    static constexpr size_t kMaxMeasuredFiles = 1002;
    static constexpr uint64_t kMaxMeasuredBytes = 8388608;
    static constexpr const char* kTapCode = "212121";

    UISetting() = default;
    ~UISetting() override;
    bool init() override;
    std::string getDescription() const override { return "UISetting"; }

    static UISetting* Instance();
    static void ShowSetting();
    void show();

    // The cache label for a measured sum of bytes.
    static std::string cache_text(uint64_t bytes);
    // The bounded sum of the file sizes below a folder.
    static uint64_t measure_cache(const std::string& folder);
    // "CHL.%d APP.%d RES.%d" of this build.
    static std::string version_text();

    void on_btn_sound(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_music(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_personality(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cache(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_account(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_messagebox_return(int, void*);
    void on_btn_destroy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_privacy_power(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_privacy_policy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_user_agreement(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_personal_info(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_thirdpart_info(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_beta_operation1(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_beta_operation2(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_sound() const { return sound_; }
    UIButtonEx* get_music() const { return music_; }
    UIButtonEx* get_personality() const { return personality_; }
    UIButtonEx* get_help() const { return help_; }
    engine::ui::ImageView* get_help_picture() const { return help_picture_; }
    UIButtonEx* get_cache() const { return cache_; }
    engine::ui::Text* get_cache_label() const { return cache_label_; }
    UIUserFace* get_avatar() const { return avatar_; }
    engine::ui::Text* get_nickname() const { return nickname_; }
    engine::ui::Text* get_version() const { return version_; }
    UIButtonEx* get_account() const { return account_; }
    UIButtonEx* get_privacy_policy() const { return privacy_policy_; }
    UIButtonEx* get_user_agreement() const { return user_agreement_; }
    UIButtonEx* get_hidden1() const { return hidden1_; }
    UIButtonEx* get_hidden2() const { return hidden2_; }
    const std::string& get_tap_code() const { return tap_code_; }

private:
    struct_setting_data setting_;
    UIButtonEx* sound_ = nullptr;
    UIButtonEx* music_ = nullptr;
    UIButtonEx* personality_ = nullptr;
    UIButtonEx* help_ = nullptr;
    engine::ui::ImageView* help_picture_ = nullptr;
    UIButtonEx* cache_ = nullptr;
    engine::ui::Text* cache_label_ = nullptr;
    UIUserFace* avatar_ = nullptr;
    engine::ui::Text* nickname_ = nullptr;
    engine::ui::Text* version_ = nullptr;
    UIButtonEx* account_ = nullptr;
    UIButtonEx* privacy_policy_ = nullptr;
    UIButtonEx* user_agreement_ = nullptr;
    UIButtonEx* hidden1_ = nullptr;
    UIButtonEx* hidden2_ = nullptr;
    std::string tap_code_;
};

class UILogonSetting : public UIPopups {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 466;

    UILogonSetting() = default;
    ~UILogonSetting() override;
    bool init() override;

    static UILogonSetting* Instance();
    static void ShowLogonSetting();
    void show();

    void on_btn_sound(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_music(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_privacy_power(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_privacy_policy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_user_agreement(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_personal_info(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_thirdpart_info(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_sound() const { return sound_; }
    UIButtonEx* get_music() const { return music_; }
    engine::ui::Text* get_version() const { return version_; }
    UIButtonEx* get_privacy_policy() const { return privacy_policy_; }
    UIButtonEx* get_user_agreement() const { return user_agreement_; }

private:
    struct_setting_data setting_;
    UIButtonEx* sound_ = nullptr;
    UIButtonEx* music_ = nullptr;
    engine::ui::Text* version_ = nullptr;
    UIButtonEx* privacy_policy_ = nullptr;
    UIButtonEx* user_agreement_ = nullptr;
};
