#include "features/social/UISystemNotice.h"

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "features/social/UIMail.h"
#include "features/social/UINotice.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UISystemNotice* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/systemnotice/back.png";
const char* const kMailNormal = "common/systemnotice/title_mail_1.png";
const char* const kMailDimmed = "common/systemnotice/title_mail_2.png";
const char* const kNoticeNormal = "common/systemnotice/title_notice_1.png";
const char* const kNoticeDimmed = "common/systemnotice/title_notice_2.png";
const char* const kMsgTipNotice = "MSG_UPDATE_TIP_NOTICE";
const char* const kMsgTipMail = "MSG_UPDATE_TIP_MAIL";
// The red dots within their tab buttons.
const engine::Vec2 kMailTipAt(20, 15);
const engine::Vec2 kNoticeTipAt(77, 15);

// Returns null when the button cannot be made; init() then fails as a whole.
UIButtonEx* make_tab(UIPopups* popup, const char* normal, const char* dimmed, const engine::Vec2& at,
                     const engine::Vec2& tip_at) {
    UIButtonEx* tab = UIButtonEx::create();
    if (tab == nullptr) return nullptr;
    tab->loadTextureNormal(popup_kit::common_file(normal));
    tab->loadTextureDisabled(popup_kit::common_file(dimmed));
    tab->setPosition(at);
    tab->tip->setPosition(tip_at);
    popup->addChild(tab);
    return tab;
}
}  // namespace

UISystemNotice::UISystemNotice() {
    g_instance = this;
    current_ = kPageNone;
    listening_.listen(kMsgTipNotice, &UISystemNotice::on_update_tip_notice);
    listening_.listen(kMsgTipMail, &UISystemNotice::on_update_tip_mail);
}

UISystemNotice::~UISystemNotice() {
    if (g_instance == this) g_instance = nullptr;
    current_ = kPageNone;
}

UISystemNotice* UISystemNotice::Instance() { return UIBaseView::single_instance(g_instance); }

void UISystemNotice::ShowSystemNotice() {
    UISystemNotice* popup = Instance();
    if (popup == nullptr) return;
    // The popup is kept between showings, so it takes a new order number each time it is shown.
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

void UISystemNotice::show() { setVisible(true); }

bool UISystemNotice::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));

    // The tabs mirror each other: mail at x = 112, notices at x = -112, both at y = 582 / 2 - 27 =
    // 264.
    btn_mail_ = make_tab(this, kMailNormal, kMailDimmed, engine::Vec2(kTabX, kTabY), kMailTipAt);
    btn_notice_ = make_tab(this, kNoticeNormal, kNoticeDimmed, engine::Vec2(-kTabX, kTabY), kNoticeTipAt);
    mail_ = new UIMail();
    if (!mail_->init()) {
        // The reference from new is given up either way: at once when the page cannot be built,
        // otherwise through the autorelease pool, after addChild() below has taken its own.
        mail_->release();
        mail_ = nullptr;
    } else {
        mail_->autorelease();
    }
    notice_ = new UINotice();
    if (!notice_->init()) {
        notice_->release();
        notice_ = nullptr;
    } else {
        notice_->autorelease();
    }
    // Past this test the four pointers are set; switch_layout() and on_leave_finish() use them
    // unchecked.
    if (btn_mail_ == nullptr || btn_notice_ == nullptr || mail_ == nullptr || notice_ == nullptr) return false;
    btn_mail_->addTouchEventListener(this, &UISystemNotice::on_btn_mail);
    btn_notice_->addTouchEventListener(this, &UISystemNotice::on_btn_notice);
    // The offsets are half the frame, -906 / 2 = -453 and -582 / 2 = -291, so a page's corner
    // falls on the frame's corner.
    for (UIPopupItem* page : {static_cast<UIPopupItem*>(mail_), static_cast<UIPopupItem*>(notice_)}) {
        page->setPosition(engine::Vec2(kPageX, kPageY));
        page->setVisible(false);
        addChild(page);
    }
    // Messages sent before this popup existed were missed, so the dots are set from the present
    // state once.
    on_update_tip_notice(nullptr);
    on_update_tip_mail(nullptr);
    return true;
}

bool UISystemNotice::page_context(int& id, std::string& text) {
    id = current_;
    text.clear();
    return true;
}

void UISystemNotice::switch_layout(int page) {
    // Any value but kPageMail becomes kPageNotice: switch_layout(-1) stores 0, so kPageNone cannot
    // come back this way.
    current_ = page == kPageMail ? kPageMail : kPageNotice;
    UIPopupItem* shown = current_ == kPageMail ? static_cast<UIPopupItem*>(mail_) : notice_;
    UIPopupItem* other = current_ == kPageMail ? static_cast<UIPopupItem*>(notice_) : mail_;
    UIButtonEx* shown_tab = current_ == kPageMail ? btn_mail_ : btn_notice_;
    UIButtonEx* other_tab = current_ == kPageMail ? btn_notice_ : btn_mail_;
    // There is no shortcut for the page already shown: a press on its tab enters it again and
    // tells the other page again that it is left.
    shown->setVisible(true);
    shown->on_item_enter(0);
    other->setVisible(false);
    other->on_item_leave();
    // The dimmed look only: the shown tab still takes touches.
    shown_tab->setBright(false);
    other_tab->setBright(true);
    class_action_manager::page_start(this);
}

void UISystemNotice::on_enter_start() {
    class_global_web_data* web = get_share_global_web_data();
    // The order of the tests is the priority: with mail status 1 and notices tipped as well, mail
    // opens.
    if (web->get_mail_data_tips_status() >= 1) {
        switch_layout(kPageMail);
    } else if (web->have_notice_data_tips()) {
        switch_layout(kPageNotice);
    } else if (current_ != kPageNone) {
        switch_layout(current_);
    } else {
        switch_layout(kPageNotice);
    }
    // The base class's part comes last, when the page is already chosen and entered.
    UIPopups::on_enter_start();
}

void UISystemNotice::on_enter_finish() { UIPopups::on_enter_finish(); }

void UISystemNotice::on_leave_start() { UIPopups::on_leave_start(); }

// Both pages are told, whichever was on show. current_ is left as it is, so the next opening can
// return to that page.
void UISystemNotice::on_leave_finish() {
    UIPopups::on_leave_finish();
    // The mail page keeps its read marks when it was loaded.
    mail_->on_item_leave();
    notice_->on_item_leave();
}

void UISystemNotice::on_update_tip_notice(engine::Ref*) {
    if (btn_notice_ == nullptr) return;
    if (get_share_global_web_data()->have_notice_data_tips()) {
        btn_notice_->show_tip(false);
    } else {
        btn_notice_->hide_tip();
    }
}

// The message's object is ignored and the state read from the service, which lets init() call this
// with null.
void UISystemNotice::on_update_tip_mail(engine::Ref*) {
    if (btn_mail_ == nullptr) return;
    if (get_share_global_web_data()->get_mail_data_tips_status() >= 1) {
        btn_mail_->show_tip(false);
    } else {
        btn_mail_->hide_tip();
    }
}

void UISystemNotice::on_btn_notice(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    switch_layout(kPageNotice);
}

void UISystemNotice::on_btn_mail(engine::Ref*, TouchType type) {
    // Only a finger lifted on the button counts; the other touch phases do nothing.
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    switch_layout(kPageMail);
}
