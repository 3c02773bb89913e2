// layer_logon: the whole login screen and the login caller's listener.
//
// It shows the background and logo animation, the two logos (which also take
// the hidden tester taps), the customer-service, settings and stored-accounts
// buttons, the version label, the bottom label strip, the progress bar, the
// agreement strip with its check box and links, and the row of login buttons.
// It receives every answer of the login: the login-server client, the account
// and phone popups, the WeChat and channel SDKs and the partner app (through
// the Java bridge), the agreement and permission popups, and the room client
// in the direct-game mode.
//
// Implementation files: layer_logon.cpp (screen, keys, side buttons),
// layer_logon_flow.cpp (fetch, buttons, automatic login, results, hand-over),
// layer_logon_results.cpp (SDK, partner and popup answers; consent).
//
// Scene switches asked for from inside a handler of this layer (the hall, a
// fresh launch) run from the main-thread queue, once that handler and the
// client that called it have returned.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_group.h"
#include "net/class_game_room_types.h"
#include "net/class_logon_callback.h"
#include "scenes/logon/class_logon_popup_callbacks.h"
#include "ui/kit/web_call.h"

class UIArmature;
class UIButtonEx;

class layer_logon : public engine::ui::Layout,
                    public class_logon_callback,
                    public class_uilogon_callback,
                    public class_uiphone_callback,
                    public engine::ui::KeypadDelegate,
                    public class_room_callback,
                    public class_permissions_callback,
                    public class_agreement_callback {
public:
    static constexpr float kTickSeconds = 0.02f;
    static constexpr float kSideX = 50;
    static constexpr float kSideTop = 100;
    static constexpr float kSideStep = 80;
    static constexpr float kButtonY = 170;
    static constexpr float kButtonSlot = 350;
    static constexpr float kButtonDelay = 0.2f;
    static constexpr float kProgressWidth = 750;
    static constexpr float kProgressHeight = 36;
    static constexpr float kProgressY = 170;
    static constexpr float kStripY = 220;
    static constexpr float kRuleY = 25;
    static constexpr const char* kAccessCode = "101001";
    static constexpr std::size_t kMaxTextBytes = 32;
    // The channel-8 SDK reports codes from this one on to the log service.
    static constexpr int kLoggedChannelCode = 10;

    // Login buttons in their order from left to right.
    enum login_button { kWechat = 0, kPhone = 1, kAccount = 2, kRegister = 3, kChannel = 4, kButtonCount = 5 };

    layer_logon();
    ~layer_logon() override;

    static layer_logon* create();
    bool init() override;
    std::string getDescription() const override { return "layer_logon"; }

    void keyBackClicked() override;
    void keyMenuClicked() override;
    void on_logon_result(int kind, int code, std::string text) override;
    void on_logon_progress(int kind, int percent, std::string text) override;
    void on_uilogon_result(std::string account, std::string password) override;
    void on_uiphone_result(int kind, std::string phone, std::string code, std::string extra) override;
    void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) override;
    void on_agreement_result(int result) override;
    void on_permissions_result(int result) override;

    void on_update(float dt);

    // Login flow.
    void action_init();
    void action_auth(int kind, std::string a, std::string b, std::string c);
    void action_auth_show();
    void auto_auth_logon();
    void page_finish();
    void action_server_back();

    // SDK, partner and permission answers (targets of class_tools' calls).
    void on_auth_wechat_result(int code, void* data);
    void on_auth_channel_result(int code, void* data);
    void on_get_partner_account_result(int code, void* data);
    void on_request_permissions_result(int code, void* data);
    bool check_permissions();

    // Touch handlers.
    void on_btn_logo(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_customer(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_setting(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_history_account(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_server(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_policy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_server_check(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_auth_register(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_auth_account(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_auth_phone(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_auth_wechat(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_auth_channel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Message-box targets.
    void on_btn_messagebox_exit(int value, void* data);
    void on_btn_messagebox_return(int value, void* data);
    void on_btn_messagebox_update(int value, void* data);
    void on_btn_messagebox_init(int value, void* data);
    void on_btn_messagebox_customer(int value, void* data);
    void on_btn_messagebox_auth_show(int value, void* data);

    // Host of the channel-8 log service (HTTPS only); empty sends nothing.
    static void set_channel_log_host(std::string host);
    static const std::string& get_channel_log_host();

    // Read access for the screen's tests and the runner's scripted player.
    UIButtonEx* get_customer_button() const { return customer_; }
    UIButtonEx* get_history_button() const { return history_; }
    UIButtonEx* get_setting_button() const { return setting_; }
    UIButtonEx* get_logo(int tag) const { return tag == 0 ? logo0_ : logo1_; }
    UIButtonEx* get_login_button(login_button which) const { return buttons_[which]; }
    UIButtonEx* get_check_box() const { return check_; }
    engine::ui::ImageView* get_background() const { return back_; }
    engine::ui::ImageView* get_version_strip() const { return version_strip_; }
    engine::ui::Text* get_version_text() const { return version_; }
    engine::ui::ImageView* get_label() const { return label_; }
    engine::ui::ImageView* get_agreement_strip() const { return strip_; }
    engine::ui::LoadingBar* get_progress_bar() const { return bar_; }
    engine::ui::ImageView* get_progress_back() const { return progress_back_; }
    engine::ui::Text* get_progress_text() const { return progress_text_; }
    UIArmature* get_progress_armature() const { return progress_armature_; }
    UIArmature* get_logo_armature() const { return logo_armature_; }
    const std::string& get_tap_buffer() const { return taps_; }

private:
    void show_progress_state();
    void hide_login_widgets();
    void place_progress_armature();
    void show_failure(int kind, int code, const std::string& text);
    void start_wechat();
    void start_channel();
    bool login_button_allowed();
    void third_party_init_once();
    void write_marker(bool present);
    void switch_scene_later(bool to_hall);
    void send_channel_log(const std::string& text);

    UIButtonEx* customer_ = nullptr;
    UIButtonEx* history_ = nullptr;
    UIButtonEx* setting_ = nullptr;
    UIButtonEx* logo0_ = nullptr;
    UIButtonEx* logo1_ = nullptr;
    UIButtonEx* buttons_[kButtonCount] = {};
    UIArmature* logo_armature_ = nullptr;
    engine::ui::ImageView* progress_back_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    UIArmature* progress_armature_ = nullptr;
    engine::ui::ImageView* strip_ = nullptr;
    engine::ui::Text* progress_text_ = nullptr;
    UIButtonEx* check_ = nullptr;
    engine::ui::ImageView* words_ = nullptr;
    UIButtonEx* terms_ = nullptr;
    UIButtonEx* policy_ = nullptr;
    std::string taps_;

    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ImageView* version_strip_ = nullptr;
    engine::ui::Text* version_ = nullptr;
    engine::ui::ImageView* label_strip_ = nullptr;
    engine::ui::ImageView* label_ = nullptr;
    bool switch_pending_ = false;
    // The channel log is sent and forgotten: nothing waits for its reply and
    // it keeps no one alive.
    web_call channel_log_{nullptr};
};
