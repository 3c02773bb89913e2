// UIServer: the tester's test-server script console of the lobby. It runs
// "main.lua" of the package 3002 on a small layout of its own and hands it
// rule requests (the script's global on_url_rule); the script answers through
// call_back_server_back, which ends in call_back(), and the answer goes to the
// asker once.
//
// On screen it is a floating button near the lower-left corner (folded); a
// tap opens the panel over a full-screen mask with the script's layout, a
// return button (folds it again) and a close button (ends the console and its
// script). It lives only in the lobby scene, one per main layer.
//
// Requests reach the console's own script only: while another feature's
// script holds the one script engine, or before a tester started the console,
// run_rule sends nothing. The asker is kept (counted) until it is answered or
// a newer request replaces it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"

class UIButtonEx;

class UIServer : public engine::ui::Layout {
public:
    using rule_answer = void (engine::Ref::*)(int, std::string);
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr int kPackageId = 3002;
    static constexpr int kLobbyScene = 3;

    UIServer();
    ~UIServer() override;
    bool init() override;
    std::string getDescription() const override { return "UIServer"; }

    // In the lobby: makes the console when there is none under the main
    // layer, raises it, starts its script unless started, shows it folded.
    static void ShowServer();
    // In the lobby: the console under the main layer, made (neither started,
    // raised nor folded) when there is none; null elsewhere.
    static UIServer* Instance();
    // The console a tester started, in the lobby only; never makes one.
    static UIServer* Running();
    // A new console with init run; null when init fails.
    static UIServer* create();

    // Starts the script unless started, shows the console folded.
    void show();
    // Starts "main.lua" of the package on the script layout.
    void start();
    // Hands a rule request to the console's own running script; the answer
    // goes to handler on target (kept until then). A newer request replaces
    // a waiting one. Gives 1.
    int run_rule(engine::Ref* target, rule_answer handler, int a, int b, int c, int d);
    // The script's answer to the waiting request; nothing when none waits.
    void call_back(int code, std::string text);

    void on_btn_circle(engine::Ref* sender, TouchType type);
    void on_btn_small(engine::Ref* sender, TouchType type);
    void on_btn_close(engine::Ref* sender, TouchType type);
    // Stops the script and leaves the parent.
    void on_leave_finish();
    // Passes the back key to the script's on_click_back; gives 0.
    int on_key_back_clicked();

    bool is_folded() const;
    int get_handle() const { return handle_; }
    int get_package_id() const { return package_id_; }
    engine::ui::ImageView* get_mask() const { return mask_; }
    engine::ui::Layout* get_script_layout() const { return script_layout_; }
    engine::ui::ImageView* get_panel() const { return panel_; }
    UIButtonEx* get_circle() const { return circle_; }
    UIButtonEx* get_close_button() const { return close_; }
    UIButtonEx* get_return_button() const { return small_; }
    bool has_pending() const { return pending_target_ != nullptr; }

private:
    void set_folded(bool folded);
    void stop_script();
    void drop_pending();

    engine::ui::ImageView* mask_ = nullptr;
    engine::ui::Layout* script_layout_ = nullptr;
    engine::ui::ImageView* panel_ = nullptr;
    UIButtonEx* circle_ = nullptr;
    UIButtonEx* close_ = nullptr;
    UIButtonEx* small_ = nullptr;
    int package_id_ = 0;
    int handle_ = 0;
    std::string start_text_;
    engine::Ref* pending_target_ = nullptr;  // retained while pending
    rule_answer pending_handler_ = nullptr;
};
