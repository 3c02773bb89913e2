// layer_update: the one layer of the launch scene.
//
// init() installs the packaged packages (3000, 3000 + app id, 4000,
// 4000 + app id, 5000, 5100, 7000, 7000 + app id), writes the missing launch
// assets, sets the forced label font from "fonts/font.ttf" of the common
// resource package, builds the splash, the busy indicator, the status label
// and the progress bar, and sends the init request. The reply stores the
// servers' addresses and the versions, brings the required packages up to
// date through class_game_update with a progress bar, and the layer then
// opens the login scene once both the updates and the splash are done.
//
// Failures end in a message box: "立即重试" sends the init request again,
// "咨询客服" (shown with local feature bit 0x8000, except for area 1 channel
// 3) opens the customer-service page; a native library whose MD5 differs
// from the reply's asks for a restart and ends the application.
//
// The first launch of the process plays the splash armature (6 s in all);
// a return to the launch scene shows the logo for 0.5 s. The back and menu
// keys are ignored. "MSG_STOP_DOWNLOAD" (every new scene sends it) stops the
// package updates this layer started; they report nothing further.
//
// Thread safety: main thread only (replies and update results arrive there).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_group.h"

namespace engine {
namespace network {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace network
}  // namespace engine

class UIArmature;

class layer_update : public engine::ui::Layout, public engine::ui::KeypadDelegate {
public:
    enum package_state { kPending = 0, kRunning = 1, kUpdated = 2, kFailed = 3 };

    static constexpr float kTickSeconds = 0.02f;
    static constexpr float kReturnLogoSeconds = 0.5f;
    static constexpr float kArmatureFadeDelay = 4.0f;
    static constexpr float kHintFadeDelay = 4.5f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kHintHoldSeconds = 1.0f;
    static constexpr float kBusyStepSeconds = 0.5f;
    static constexpr float kFinishDelay = 0.1f;
    static constexpr int kConnectTimeoutSeconds = 3;
    // Replies larger than this are not read (a format failure).
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;

    layer_update();
    ~layer_update() override;

    static layer_update* create();
    bool init() override;
    std::string getDescription() const override { return "layer_update"; }
    // Leaving the tree for good: a reply still on its way is dropped, so it
    // neither keeps the layer alive nor acts on the next scene.
    void cleanup() override;

    // The launch ignores both keys.
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    void request_resources();
    void on_http_resources(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    virtual void on_update_result(int code, void* user);
    virtual void on_update_progress(int done, int total);
    void finish();
    void on_animation_finish();
    void on_update(float dt);
    void start_loading();
    void stop_loading();
    void on_update_stop(engine::Ref* object);

    void on_btn_messagebox_retry(int value, void* data);
    void on_btn_messagebox_exit(int value, void* data);
    void on_btn_messagebox_customer(int value, void* data);

    // The init request's address and the customer-service template, with
    // "https://" and the init host in front.
    static std::string init_template();
    // The init host: the build setting, unless set here ("" returns to it).
    static std::string init_host();
    static void set_init_host(const std::string& host);
    static std::string custom_template();
    // The native library file in the document folder whose MD5 the reply checks.
    static std::string native_library_name();

    // What tests and the runner read.
    const std::map<int32_t, int32_t>& get_pending() const { return pending_; }
    const std::map<int32_t, int32_t>& get_running() const { return running_; }
    bool is_update_done() const { return update_done_; }
    bool is_animation_done() const { return animation_done_; }
    engine::ui::Text* get_status() const { return status_; }
    engine::ui::Text* get_busy(int index) const { return (index >= 0 && index < 4) ? busy_[index] : nullptr; }
    engine::ui::LoadingBar* get_progress() const { return progress_; }
    engine::ui::ImageView* get_progress_back() const { return progress_back_; }
    engine::ui::ImageView* get_logo() const { return logo_; }
    engine::ui::ImageView* get_hint() const { return hint_; }
    UIArmature* get_armature() const { return armature_; }
    // Init requests sent and login scenes opened by this layer.
    int get_request_count() const { return requests_; }
    int get_finish_count() const { return finished_; }

private:
    void apply_label_font();
    void show_failure(const std::string& text);
    void show_restart();
    void start_updates();
    void end_without_updates();
    void run_finish_later();
    // The reply from "resdata" on; false with the failure text shown.
    void handle_reply(const hall_reply::web_reply& reply);
    void drop_request();

    engine::ui::ImageView* back_ = nullptr;
    UIArmature* armature_ = nullptr;
    engine::ui::ImageView* logo_ = nullptr;
    engine::ui::ImageView* hint_ = nullptr;
    engine::ui::Text* busy_[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::ui::Text* status_ = nullptr;
    engine::ui::ImageView* progress_back_ = nullptr;
    engine::ui::LoadingBar* progress_ = nullptr;
    std::map<int32_t, int32_t> pending_;  // package id -> package_state
    std::map<int32_t, int32_t> running_;  // package id -> update request id
    bool update_done_ = false;
    bool animation_done_ = false;
    engine::network::HttpRequest* request_ = nullptr;  // the init request on its way
    int requests_ = 0;
    int finished_ = 0;
    bus_listening listening_{this};
};
