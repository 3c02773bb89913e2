#include "scenes/logon/UIAgreement.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIAgreement* g_instance = nullptr;
constexpr const char kFolder[] = "common/agreement2/";
using TouchType = engine::ui::Widget::TouchEventType;

using logon_popup::open_page;
}  // namespace

UIAgreement::~UIAgreement() {
    // Cleared only when it points at this object, so destroying another instance leaves the shared
    // pointer intact.
    if (g_instance == this) g_instance = nullptr;
}

bool UIAgreement::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    loadTexture(popup_kit::common_file(folder + "back.png"));
    setSize(engine::Size(kWidth, kHeight));
    // With the close button hidden, the player answers through ok or cancel.
    get_close()->setVisible(false);
    popup_kit::add_picture(this, folder + "title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    view_ = engine::ui::ScrollView::create();
    if (view_ == nullptr) return false;
    view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view_->setSize(engine::Size(672, 370));
    view_->setAnchorPoint(engine::Vec2(0, 0));
    view_->setPosition(engine::Vec2(-337, -160));
    // Taller than the 370 high view, which makes the text scroll. The picture below is placed at
    // (336, 320), the middle of this 672 by 640 area.
    view_->setInnerContainerSize(engine::Size(672, 640));
    addChild(view_);
    message_ = popup_kit::add_picture(view_, folder + "message1.png", engine::Vec2(336, 320));
    if (message_ == nullptr) return false;
    // The clause buttons ride on the picture, so they scroll with the text;
    // they are placed from the picture's centre (its anchor).
    const engine::Vec2 centre(0, 0);
    data1_ = popup_kit::add_button(message_, folder + "btn_data1.png", centre + engine::Vec2(-28, 197), false);
    data2_ = popup_kit::add_button(message_, folder + "btn_data2.png", centre + engine::Vec2(-224, 197), false);
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(160, -215), true);
    cancel_ = popup_kit::add_button(this, folder + "btn_cancel.png", engine::Vec2(-160, -215), true);
    if (data1_ == nullptr || data2_ == nullptr || ok_ == nullptr || cancel_ == nullptr) return false;
    data1_->addTouchEventListener(this, &UIAgreement::on_btn_data1);
    data2_->addTouchEventListener(this, &UIAgreement::on_btn_data2);
    ok_->addTouchEventListener(this, &UIAgreement::on_btn_ok);
    cancel_->addTouchEventListener(this, &UIAgreement::on_btn_cancel);
    return true;
}

UIAgreement* UIAgreement::Instance() { return UIBaseView::single_instance(g_instance); }

void UIAgreement::ShowAgreement(class_agreement_callback* callback, int mode) {
    UIAgreement* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(callback, mode);
}

std::string UIAgreement::message_picture(int channel_id, int app_id) {
    // The channel is tested before the app id: channel 3 with app 998 gets message2.png, and app
    // 998 counts only for channels other than 10, 17 and 3.
    if (channel_id == 10 || channel_id == 17) return "common/agreement2/message1.png";
    if (channel_id == 3) return "common/agreement2/message2.png";
    if (app_id == 998) return "common/agreement2/message3.png";
    return "common/agreement2/message.png";
}

void UIAgreement::show(class_agreement_callback* callback, int) {
    callback_ = callback;
    setVisible(true);
    class_global_data* global = get_share_global_data();
    // Replaces the picture init() loaded as a start. message_picture returns the path with its
    // folder, so kFolder is not added here.
    message_->loadTexture(popup_kit::common_file(message_picture(global->get_channel_id(), global->get_app_id())));
}

void UIAgreement::on_btn_data1(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    open_page(get_share_global_data()->get_policy_address());
}

void UIAgreement::on_btn_data2(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    open_page(get_share_global_data()->get_server_address());
}

void UIAgreement::finish(int result) {
    // Hidden before the callback runs, so the callback may open another popup, or this one again,
    // without it being hidden afterwards. A null callback means the answer is dropped.
    setVisible(false);
    if (callback_ != nullptr) callback_->on_agreement_result(result);
}

void UIAgreement::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    finish(1);
}

void UIAgreement::on_btn_cancel(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    finish(0);
}

// The touch type is tested here as well as passed on, because the callback below must fire once
// per tap, not for each touch phase. The base handler runs first, and -1 keeps closing distinct
// from cancel's 0.
void UIAgreement::on_btn_popups_close(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    UIPopups::on_btn_popups_close(sender, type);
    if (callback_ != nullptr) callback_->on_agreement_result(-1);
}
