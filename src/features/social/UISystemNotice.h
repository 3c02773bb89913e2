// UISystemNotice: the lobby's popup of messages from the operators. Two
// pages one above the other, the notices page (UINotice) and the mail page
// (UIMail), and two tab buttons at the top that switch between them. Each
// tab carries a still red dot that follows the web-data service's state
// ("MSG_UPDATE_TIP_NOTICE", "MSG_UPDATE_TIP_MAIL"), also while the popup is
// hidden. Opening picks the page that needs attention: mail when its tip
// state is 1 or more, else notices when they are tipped, else the page shown
// last, else notices.
//
// One popup per main layer; it stays hidden between showings, so its pages,
// their rows and the current page survive a closing.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;
class UIMail;
class UINotice;

class UISystemNotice : public UIPopups {
public:
    static constexpr float kWidth = 906;
    static constexpr float kHeight = 582;
    // The tab buttons, from the frame's centre; 264 is half the height less 27.
    static constexpr float kTabX = 112;
    static constexpr float kTabY = kHeight / 2 - 27;
    // The pages' lower-left corner, from the frame's centre.
    static constexpr float kPageX = -453;
    static constexpr float kPageY = -291;
    // Pages.
    static constexpr int kPageNone = -1;
    static constexpr int kPageNotice = 0;
    static constexpr int kPageMail = 1;

    UISystemNotice();
    ~UISystemNotice() override;

    // Opens the popup (made first when there is none under the main layer).
    static void ShowSystemNotice();
    // The popup, made hidden when missing; null without a main layer or when
    // it cannot be built. Shows nothing.
    static UISystemNotice* Instance();

    bool init() override;
    std::string getDescription() const override { return "UISystemNotice"; }
    std::string page_name() override { return "UISystemNotice"; }
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_enter_finish() override;
    void on_leave_start() override;
    void on_leave_finish() override;

    // Shows the popup with the frame's opening animation.
    void show();
    // Makes a page current: kPageMail the mail page, any other the notices page.
    void switch_layout(int page);

    void on_update_tip_notice(engine::Ref* object);
    void on_update_tip_mail(engine::Ref* object);
    void on_btn_notice(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_mail(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UINotice* get_notice_page() const { return notice_; }
    UIMail* get_mail_page() const { return mail_; }
    UIButtonEx* get_notice_tab() const { return btn_notice_; }
    UIButtonEx* get_mail_tab() const { return btn_mail_; }
    int get_current_page() const { return current_; }

private:
    UINotice* notice_ = nullptr;
    UIMail* mail_ = nullptr;
    UIButtonEx* btn_notice_ = nullptr;
    UIButtonEx* btn_mail_ = nullptr;
    int current_ = kPageNone;
    bus_listening listening_{this};
};
