// UIBetaOperation: the tester operations popup. A tester posts a task
// command or a quick payment, writes and reads a persistent setting, runs a
// rule request of the web API (or the same through the test-server script
// console) and sees its raw reply, opens the console, and tries a share of
// the contest mini program.
//
// Every button acts only in a beta build or for a user with the tester right
// (tester_support::allowed_or_refuse). The rule request, the console and the
// console run also need the test-server mode: the login-server override is
// the test host and this session logged in through it.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIEditBox;
class UILabelEx;

class UIBetaOperation : public UIPopups {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr float kWidth = 850;
    static constexpr float kHeight = 530;
    static constexpr int kLobbyScene = 3;
    static constexpr int kShortWidth = 320;  // a setting's value on the result label
    static constexpr int kWideWidth = 800;   // a rule reply on the result label

    ~UIBetaOperation() override;
    bool init() override;
    std::string getDescription() const override { return "UIBetaOperation"; }

    // Opens (or raises) the popup; the fields keep what was typed.
    static void ShowBetaOperation();
    static UIBetaOperation* current();
    void show();

    void on_btn_command(engine::Ref* sender, TouchType type);
    void on_btn_pay(engine::Ref* sender, TouchType type);
    void on_btn_set_config(engine::Ref* sender, TouchType type);
    void on_btn_get_config(engine::Ref* sender, TouchType type);
    void on_btn_run_rule(engine::Ref* sender, TouchType type);
    void on_btn_start_test_server(engine::Ref* sender, TouchType type);
    void on_btn_run_test(engine::Ref* sender, TouchType type);
    void on_btn_temp(engine::Ref* sender, TouchType type);
    void on_http_run_rule(const hall_reply::web_reply& reply);
    void on_http_use_prop_test(int code, std::string text);

    // The test-server mode: the override names the test host and this
    // session's login went there.
    static bool test_server_mode();
    // A text split at every "|", empty parts kept.
    static std::vector<std::string> split(const std::string& text);

    UILabelEx* get_result() const { return result_; }
    UIEditBox* get_command_field() const { return command_field_; }
    UIEditBox* get_product_field() const { return product_field_; }
    UIEditBox* get_setting_field() const { return setting_field_; }
    UIEditBox* get_rule_field() const { return rule_field_; }
    UIEditBox* get_share_field() const { return share_field_; }
    UIButtonEx* get_command() const { return command_; }
    UIButtonEx* get_pay() const { return pay_; }
    UIButtonEx* get_set() const { return set_; }
    UIButtonEx* get_get() const { return get_; }
    UIButtonEx* get_rule() const { return rule_; }
    UIButtonEx* get_console_run() const { return console_run_; }
    UIButtonEx* get_console() const { return console_; }
    UIButtonEx* get_share() const { return share_; }

private:
    // The five rule parameters of the rule field; false (after its toast)
    // when the field is empty or of another shape.
    bool rule_parameters(std::vector<std::string>& out);
    // A rule reply: toasts of failures and rule errors; the change list of a
    // success (null when there is none).
    void handle_rule_reply(const hall_reply::web_reply& reply, bool apply);

    UILabelEx* result_ = nullptr;
    UIButtonEx* command_ = nullptr;
    UIEditBox* command_field_ = nullptr;
    UIButtonEx* pay_ = nullptr;
    UIEditBox* product_field_ = nullptr;
    UIButtonEx* set_ = nullptr;
    UIButtonEx* get_ = nullptr;
    UIEditBox* setting_field_ = nullptr;
    UIButtonEx* rule_ = nullptr;
    UIEditBox* rule_field_ = nullptr;
    UIButtonEx* console_run_ = nullptr;
    UIButtonEx* console_ = nullptr;
    UIButtonEx* share_ = nullptr;
    UIEditBox* share_field_ = nullptr;
    web_call rule_call_{this};
};
