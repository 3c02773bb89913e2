// UIActivity: the activity popup, a frame in which an activity's script
// package runs.
//
// The popup brings the activity package (3000 + app id when the
// configuration has a version record for it, else 3000) up to date with the
// busy overlay, starts its "main.lua" on the popup's script layout with the
// activity's name, passes later names to the script's "on_activity_message"
// and the back key to its "on_click_back", and stops the download and the
// script when it closes; the close then removes and destroys the popup, and
// the next call builds a new one. A failed download shows only the retry
// button. When no script of the popup runs or the script has no
// "on_click_back", the back key closes the popup, so that a broken package
// never traps the player.
//
// One popup per main layer, and only in the lobby scene.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"
#include "features/activity/script_popup.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIActivity : public UIPopups {
public:
    static constexpr int kBasePackageId = 3000;
    static constexpr float kWidth = 810;
    static constexpr float kHeight = 568;
    static constexpr float kLayoutWidth = 778;
    static constexpr float kLayoutHeight = 496;
    static constexpr float kLayoutY = -26;

    UIActivity() = default;
    ~UIActivity() override;

    // The popup for the wait-visible queue, made hidden when missing, with
    // the activity's name stored; null outside the lobby.
    static UIActivity* Instance(std::string argument);
    // Opens the popup with that activity, or tells the running script of an
    // open popup the name; nothing outside the lobby.
    static void ShowActivity(std::string argument);
    // Shows or hides the close button of the visible activity popup.
    static void ShowActivityCloseBtn(bool visible);
    // The popup on the current main layer, or null; builds nothing.
    static UIActivity* Current();

    bool init() override;
    std::string getDescription() const override { return "UIActivity"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;
    void on_enter_start() override;
    void on_enter_finish() override;
    void on_leave_start() override;
    void on_leave_finish() override;
    // Leaving the scene (a scene change) stops the download and the script.
    void onExit() override;

    void show(std::string name);
    void start();
    void on_btn_retry(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_result(int code, void* user);
    void on_update_progress(int done, int total);

    engine::ui::Layout* get_layout() const { return layout_; }
    engine::ui::ImageView* get_title() const { return title_; }
    UIButtonEx* get_retry() const { return retry_; }
    int get_package_id() const { return package_id_; }
    int get_request_id() const { return run_.request_id; }
    int get_engine_id() const { return run_.engine_id; }
    const std::string& get_name() const { return name_; }

private:
    void download();

    static UIActivity* instance_;

    engine::ui::Layout* layout_ = nullptr;
    engine::ui::ImageView* title_ = nullptr;
    UIButtonEx* retry_ = nullptr;
    int package_id_ = kBasePackageId;
    script_popup::package_run run_;
    std::string name_;
};
