#include "scenes/logon/UILogon.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UILogon* g_instance = nullptr;

constexpr float kBoxWidth = 400;
constexpr float kBoxHeight = 60;
constexpr float kBoxFontSize = 28;
// An edit box sits in its background with its lower-left corner here,
// measured from the background's centre.
const engine::Vec2 kBoxInBack(-195, -30);
// The centres of the two edit backgrounds. Adding kBoxInBack gives a box its corner: (50, 90)
// becomes (-145, 60), and with a height of 60 the box is again centred on y 90.
const engine::Vec2 kAccountBack(50, 90);
const engine::Vec2 kPasswordBack(50, -10);
constexpr int kInputFlagPassword = 0;
}  // namespace

UILogon::~UILogon() {
    if (g_instance == this) g_instance = nullptr;
}

bool UILogon::init() {
    if (!UIPopups::init()) return false;
    using popup_kit::add_button;
    using popup_kit::add_picture;
    loadTexture(popup_kit::common_file("common/logon/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    add_picture(this, "common/logon/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    add_picture(this, "common/logon/label_account.png", engine::Vec2(-220, 90));
    add_picture(this, "common/logon/label_password.png", engine::Vec2(-220, -10));
    add_picture(this, "common/logon/edit_back.png", kAccountBack);
    add_picture(this, "common/logon/edit_back.png", kPasswordBack);
    account_ = UIEditBox::create("请输入游戏帐号", engine::Size(kBoxWidth, kBoxHeight), "Arial", kBoxFontSize);
    password_ = UIEditBox::create("请输入游戏密码", engine::Size(kBoxWidth, kBoxHeight), "Arial", kBoxFontSize);
    if (account_ == nullptr || password_ == nullptr) return false;
    // Anchored at the lower-left corner because kBoxInBack is the offset of that corner.
    account_->setAnchorPoint(engine::Vec2(0, 0));
    account_->setPosition(kAccountBack + kBoxInBack);
    addChild(account_);
    password_->setAnchorPoint(engine::Vec2(0, 0));
    password_->setPosition(kPasswordBack + kBoxInBack);
    password_->setInputFlag(kInputFlagPassword);
    account_->setColor(popup_kit::kTextColour);
    password_->setColor(popup_kit::kTextColour);
    addChild(password_);
    add_picture(this, "common/logon/img_hint.png", engine::Vec2(-185, -190));
    customer_ = add_button(this, "common/logon/btn_customer.png", engine::Vec2(160, -190), false);
    ok_ = add_button(this, "common/logon/btn_ok.png", engine::Vec2(0, -115), true);
    if (customer_ == nullptr || ok_ == nullptr) return false;
    customer_->addTouchEventListener(this, &UILogon::on_btn_customer);
    // Decided once, while the popup is built; later calls of show() do not look at the module
    // again.
    customer_->setVisible(get_share_global_data()->have_local_module(feature_bits::kModuleCustomerService));
    ok_->addTouchEventListener(this, &UILogon::on_btn_ok);
    return true;
}

UILogon* UILogon::Instance() { return UIBaseView::single_instance(g_instance); }

void UILogon::ShowLogon(class_uilogon_callback* listener) {
    UILogon* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(listener);
}

void UILogon::show(class_uilogon_callback* listener) {
    const char* account = account_->getText();
    const char* password = password_->getText();
    // One empty box is enough to replace both texts, so that the account and the password shown
    // come from the same stored pair. When both are filled, what the player typed is kept.
    if (account == nullptr || *account == '\0' || password == nullptr || *password == '\0') {
        std::string stored_account;
        std::string stored_password;
        get_share_global_data()->get_local_accout(stored_account, stored_password);
        // With no stored account the boxes stay as they are.
        if (!stored_account.empty()) {
            account_->setText(stored_account.c_str());
            password_->setText(stored_password.c_str());
        }
    }
    listener_ = listener;
    setVisible(true);
}

void UILogon::on_enter_start() {
    UIPopups::on_enter_start();
    // Undoes the disabling done by a successful on_btn_ok. The test covers a popup whose init()
    // stopped before the button was made.
    if (ok_ != nullptr) ok_->setEnabled(true);
}

void UILogon::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // Stops a second tap from reporting twice. Each early return below has to enable the button
    // again, or the player could not retry.
    ok_->setEnabled(false);
    // A null text is turned into "", since a std::string must not be built from a null pointer.
    // The copies also no longer depend on the edit boxes.
    const std::string account = account_->getText() != nullptr ? account_->getText() : "";
    const std::string password = password_->getText() != nullptr ? password_->getText() : "";
    if (account.empty()) {
        UIHinting::ShowHinting("账号格式错误，请核对后再试", false);
        ok_->setEnabled(true);
        return;
    }
    if (password.empty()) {
        UIHinting::ShowHinting("密码格式错误，请核对后再试", false);
        ok_->setEnabled(true);
        return;
    }
    // Hidden first, so a listener that shows this popup again does not find it hidden on return.
    setVisible(false);
    if (listener_ != nullptr) listener_->on_uilogon_result(account, password);
}

void UILogon::on_btn_customer(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    logon_popup::open_page(get_share_global_data()->get_feedback_address());
}
