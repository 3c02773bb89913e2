// UIBeta: the tester panel. From it a tester overrides the login server's
// address and port and the reported app version for the rest of the process,
// switches between the test and the formal login server, turns the frame
// statistics on and off, logs in with any account, clears the cache, the
// games' version lists and whole game folders, restarts at the launch scene,
// and reads eight information pages in the text viewer (UIInfo).
//
// The information pages are open to everyone who can open the panel; every
// other button acts only in a beta build or for a user with the tester right
// (tester_support::allowed_or_refuse). The overrides live in memory only.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/kit/UIPopups.h"
#include "ui/kit/popup_callbacks.h"

class UIButtonEx;
class UIEditBox;

class UIBeta : public UIPopups, public class_uilogon_callback {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr float kWidth = 850;
    static constexpr float kHeight = 530;
    static constexpr int kMaxPort = 65535;
    static constexpr int kMaxVersion = 999;
    static constexpr int kLogonScene = 2;
    static constexpr int kInfoCount = 8;

    ~UIBeta() override;
    bool init() override;
    std::string getDescription() const override { return "UIBeta"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Opens (or raises) the panel with fresh fields.
    static void ShowBeta();
    // The panel under the current main layer; null when there is none.
    static UIBeta* current();
    void show();

    // The account form's answer: that account logs in after a restart.
    void on_uilogon_result(std::string account, std::string password) override;

    void on_btn_save_address(engine::Ref* sender, TouchType type);
    void on_btn_write_test(engine::Ref* sender, TouchType type);
    void on_btn_write_online(engine::Ref* sender, TouchType type);
    void on_btn_save_port(engine::Ref* sender, TouchType type);
    void on_btn_save_version(engine::Ref* sender, TouchType type);
    void on_btn_display(engine::Ref* sender, TouchType type);
    void on_btn_reset(engine::Ref* sender, TouchType type);
    void on_btn_clear_cache(engine::Ref* sender, TouchType type);
    void on_btn_clear_game_version(engine::Ref* sender, TouchType type);
    void on_btn_clear_game_resource(engine::Ref* sender, TouchType type);
    void on_btn_return(engine::Ref* sender, TouchType type);
    void on_btn_account_logon(engine::Ref* sender, TouchType type);
    void on_btn_bank_limit(engine::Ref* sender, TouchType type);
    void on_btn_info_base(engine::Ref* sender, TouchType type);
    void on_btn_info_url(engine::Ref* sender, TouchType type);
    void on_btn_info_interface(engine::Ref* sender, TouchType type);
    void on_btn_info_control(engine::Ref* sender, TouchType type);
    void on_btn_info_version(engine::Ref* sender, TouchType type);
    void on_btn_info_wechat(engine::Ref* sender, TouchType type);
    void on_btn_info_umeng(engine::Ref* sender, TouchType type);
    void on_btn_info_channel(engine::Ref* sender, TouchType type);

    // A field's text read as a decimal number: leading blanks skipped, an
    // optional sign, digits up to the first other character (none: 0).
    // Beyond 32 bits it gives a value outside every range the panel takes.
    static int64_t read_number(const std::string& text);

    UIEditBox* get_address() const { return address_; }
    UIEditBox* get_port() const { return port_; }
    UIEditBox* get_version() const { return version_; }
    UIButtonEx* get_info(int index) const { return index >= 0 && index < kInfoCount ? info_[index] : nullptr; }
    UIButtonEx* get_account_logon() const { return account_logon_; }
    UIButtonEx* get_save_address() const { return save_address_; }
    UIButtonEx* get_write_test() const { return write_test_; }
    UIButtonEx* get_write_online() const { return write_online_; }
    UIButtonEx* get_save_port() const { return save_port_; }
    UIButtonEx* get_save_version() const { return save_version_; }
    UIButtonEx* get_display() const { return display_; }
    UIButtonEx* get_reset() const { return reset_; }
    UIButtonEx* get_clear_cache() const { return clear_cache_; }
    UIButtonEx* get_clear_version() const { return clear_version_; }
    UIButtonEx* get_clear_resource() const { return clear_resource_; }
    UIButtonEx* get_return() const { return return_; }

private:
    void fill_fields();
    void fill_address_and_port();

    UIButtonEx* info_[kInfoCount] = {};
    UIButtonEx* account_logon_ = nullptr;
    UIButtonEx* save_address_ = nullptr;
    UIButtonEx* save_port_ = nullptr;
    UIButtonEx* save_version_ = nullptr;
    UIButtonEx* write_test_ = nullptr;
    UIButtonEx* write_online_ = nullptr;
    UIButtonEx* display_ = nullptr;
    UIButtonEx* reset_ = nullptr;
    UIButtonEx* clear_cache_ = nullptr;
    UIButtonEx* clear_version_ = nullptr;
    UIButtonEx* clear_resource_ = nullptr;
    UIButtonEx* return_ = nullptr;
    UIEditBox* address_ = nullptr;
    UIEditBox* port_ = nullptr;
    UIEditBox* version_ = nullptr;
};
