// UINewbieTaskEx: the newbie popup: two tabs on its left edge and two
// pages, the daily flop (UIFlopLayout) and the newbie tasks
// (UINewbieLayout), one visible at a time. While the flop page waits for a
// reel to stop, the tabs and the close button only toast.
//
// The page opened by show(-1) and by a popup entering from the wait-visible
// queue follows the sign rule: the task page when the flop was signed
// today ("newbietask_flop_sign_<user id>" equals today's date), else the
// flop page. Each tab is reported ("QNShowNewbieTask") at most once per
// showing.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

class UIButtonEx;
class UIFlopLayout;
class UINewbieLayout;

class UINewbieTaskEx : public UIPopups {
public:
    static constexpr int kPageNone = -1;
    static constexpr int kPageFlop = 0;
    static constexpr int kPageTask = 1;
    static constexpr int kModeFlop = 0;
    static constexpr int kModeRule = -1;

    UINewbieTaskEx() = default;
    ~UINewbieTaskEx() override;

    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UINewbieTaskEx* Instance();
    // 0 the flop page, -1 the page of the sign rule, any other the task page.
    static void ShowNewbieTask(int mode);

    bool init() override;
    std::string getDescription() const override { return "UINewbieTaskEx"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& context, std::string& text) override;
    void on_enter_start() override;
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    // The back key closes like the close button: not while the flop rolls.
    bool on_key_back_clicked() override;

    void show(int mode);
    void open_flop_layout();
    void open_newbie_layout();
    void on_btn_flop(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_newbie(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void send_action_event();

    // Whether the flop was signed today.
    static bool signed_today();

    int get_curr_page() const { return curr_page_; }
    UIButtonEx* get_flop_tab() const { return btn_flop_; }
    UIButtonEx* get_newbie_tab() const { return btn_newbie_; }
    UIFlopLayout* get_flop_layout() const { return flop_layout_; }
    UINewbieLayout* get_newbie_layout() const { return newbie_layout_; }

private:
    void open_by_rule();
    bool flop_busy();

    UIButtonEx* btn_flop_ = nullptr;
    UIButtonEx* btn_newbie_ = nullptr;
    UIFlopLayout* flop_layout_ = nullptr;
    UINewbieLayout* newbie_layout_ = nullptr;
    UIButtonEx* curr_btn_ = nullptr;
    int curr_page_ = kPageNone;
};
