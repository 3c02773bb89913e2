// UIScreenshot: the screenshot share of the game scene. It holds a hidden
// frame (the image view the scene hands to the game's script with
// "initScreenshot") that the script fills with what is to be shared.
//
// Asked to share, it draws the frame and its content into a PNG in the cache
// folder, hands the file to the host's WeChat share and, once the host has
// answered (shared or cancelled alike), asks the web API for the day's
// reward of the share's group prop (rule request 147). Every outcome reaches
// the script as the queued bus message "MSM_CALLBACK_SHARE" with the text
// "sceenshot:N" (both spelled so, as the game packages read them):
//   -1 the prop id is not above 220059, nothing drawn;
//   -4 the picture could not be made;   -3 the host's share failed to start;
//   -2 no WeChat in this build (the player is asked to share by hand);
//    1 the reward is taken already (the group prop is active), no request;
//    0 the reward reply arrived, whatever it holds (posted first), or
//      there is no address to ask.
// The reply is outside input: a field of the wrong type reads as absent.
// The widget stays alive until the host's answer and the reply are handled.
//
// Instance() is the widget of the running game scene (null outside a game).
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "ui/kit/web_call.h"

class UIScreenshot : public engine::ui::Layout {
public:
    static constexpr float kFrameWidth = 900;
    static constexpr float kFrameHeight = 500;
    // The frame sits this far above the widget's centre.
    static constexpr float kFrameRise = 55;
    // Group props of shares are above this id.
    static constexpr int kLastPlainProp = 220059;
    // Feature bit of the WeChat share.
    static constexpr uint32_t kModuleWechat = 4;
    static constexpr int kRuleType = 2;
    // Bit of the reply's "code": the reward is taken already.
    static constexpr int kCodeTaken = 2;
    // Results posted with "MSM_CALLBACK_SHARE".
    static constexpr int kResultReplied = 0;
    static constexpr int kResultTaken = 1;
    static constexpr int kResultNoPlainProp = -1;
    static constexpr int kResultNoWechat = -2;
    static constexpr int kResultShareFailed = -3;
    static constexpr int kResultNoPicture = -4;

    UIScreenshot();
    ~UIScreenshot() override;

    static UIScreenshot* create();
    bool init() override;
    std::string getDescription() const override { return "UIScreenshot"; }

    static UIScreenshot* Instance();
    engine::ui::ImageView* get_image_view() const { return image_view_; }
    // Starts a share; the text is not used.
    void on_screenshot_share(int prop_id, int share_type, std::string text);
    // The host has answered the share; both arguments are ignored.
    void on_share_callback(int result, void* data);
    void on_http_share(const hall_reply::web_reply& reply);
    // Nothing calls these two: show() does nothing, the button only clicks.
    void show() {}
    void on_btn_screenshot(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_prop_id() const { return prop_id_; }
    const std::string& get_picture_path() const { return picture_path_; }

private:
    static void post_result(int result);
    void request_reward();

    engine::ui::ImageView* image_view_ = nullptr;
    int prop_id_ = 0;
    std::string picture_path_;
    web_call reward_call_{this};
};
