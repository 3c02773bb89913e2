// UIInvite: the invitation popup. A fixed invitation picture with a share
// button that shares the app's invitation to WeChat through the host, in
// the form the app's share entry ("sharedata" of the configuration, by app
// id) asks for: kind 2 a picture, kind 1 a link, any other kind a mini
// program. The share files are "share.png" and "icon.png" of the app's own
// package (7000 + app id).
//
// The share result comes back later through the platform bridge, which
// keeps this popup retained while it waits, so a late result never reaches
// a destroyed popup. A success reported within 2 seconds of the last tap
// counts as a failure (an answer that quick is no real share).
//
// The link and the mini program's page given to others carry no secrets:
// their {PASSWORD}, {PASSWORDMD5} and {SESSION} are left empty.
//
// One instance per main layer; closing only hides it.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/class_tools.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIInvite : public UIPopups {
public:
    static constexpr float kWidth = 853;
    static constexpr float kHeight = 640;
    static constexpr int kShareBase = 7000;  // the app's own package is 7000 + app id
    static constexpr int kKindPicture = 2;
    static constexpr int kKindLink = 1;
    // A success at most this many seconds after the tap counts as a failure.
    static constexpr uint32_t kMinShareSeconds = 2;

    UIInvite() = default;
    ~UIInvite() override;
    bool init() override;
    std::string getDescription() const override { return "UIInvite"; }

    static void ShowInvite();
    // The live popup under the current main layer, null when none (tests).
    static UIInvite* current();
    void show();

    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_share(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    bool on_key_back_clicked() override;
    // Shares the invitation to a WeChat scene; the result goes to target's
    // callback. Nothing without a share entry for the app.
    void share_wechat(int scene, engine::Ref* target, SEL_JavaResult callback);
    void on_share_callback(int code, void* data);

    // A URL template filled with the common placeholders, the password and
    // session ones left empty: for addresses handed to other people.
    static std::string make_public_url(const std::string& text);

    UIButtonEx* get_close_button() const { return close_button_; }
    UIButtonEx* get_share() const { return share_; }
    uint32_t get_share_time() const { return share_time_; }

private:
    UIButtonEx* close_button_ = nullptr;
    UIButtonEx* share_ = nullptr;
    uint32_t share_time_ = 0;
};
