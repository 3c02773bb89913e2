// UILuckWheel: the luck wheel, a full-screen popup in which the wheel's
// script package (5100) runs; the wheel's drawing, spinning and awards are
// the script's.
//
// The popup brings the package up to date with the busy overlay, starts its
// "main.lua" on the popup's script layout, passes the back key to the
// script's "on_click_back" and stops the download and the script when it
// closes; the close removes and destroys the popup. It has no close button:
// the script closes it ("close_game"), or the player cancels the message box
// of a failed download. When no script of the popup runs or the script has
// no "on_click_back", the back key closes the wheel, so that a broken package
// never traps the player.
//
// One popup per main layer, and only in the lobby scene.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/layout.h"
#include "features/activity/script_popup.h"
#include "ui/kit/UIPopups.h"

class UILuckWheel : public UIPopups {
public:
    static constexpr int kPackageId = 5100;

    UILuckWheel() = default;
    ~UILuckWheel() override;

    // The popup for the wait-visible queue, made hidden when missing; null
    // outside the lobby.
    static UILuckWheel* Instance();
    // Opens the wheel; nothing outside the lobby.
    static void ShowLuckWheel();
    // The wheel on the current main layer, or null; builds nothing.
    static UILuckWheel* Current();

    bool init() override;
    std::string getDescription() const override { return "UILuckWheel"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;
    void on_enter_start() override;
    void on_enter_finish() override;
    void on_leave_start() override;
    void on_leave_finish() override;
    // Leaving the scene (a scene change) stops the download and the script.
    void onExit() override;

    void show();
    void start();
    void on_update_result(int code, void* user);
    void on_update_progress(int done, int total);
    void on_btn_update_ok(int user, void* data);
    void on_btn_update_cancel(int user, void* data);

    engine::ui::Layout* get_layout() const { return layout_; }
    int get_request_id() const { return run_.request_id; }
    int get_engine_id() const { return run_.engine_id; }

private:
    void download();

    static UILuckWheel* instance_;

    engine::ui::Layout* layout_ = nullptr;
    script_popup::package_run run_;
};
