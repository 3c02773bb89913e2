/*
 * Asks for a yes or no and passes the answer to the callback given with the latest show: 1 for OK,
 * 0 for Cancel, -1 from the close handler. ShowPermissions finds or builds the single popup,
 * raises it, stores the callback and picks the picture. Both buttons go through finish, which
 * starts the closing before it reports.
 */
#include "ui/kit/UIPermissions.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIPermissions* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
}  // namespace

UIPermissions::~UIPermissions() {
    if (g_instance == this) g_instance = nullptr;
}

bool UIPermissions::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/permissions/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    // Hiding the close button also disables the back key here, because the base accepts that key
    // only with a visible close button or a touchable mask, and its init leaves the mask's touch
    // off.
    get_close()->setVisible(false);
    popup_kit::add_picture(this, "common/permissions/title_request.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    picture_ = popup_kit::add_picture(this, "common/permissions/permissions_phone.png", engine::Vec2(0, 30));
    ok_ = popup_kit::add_button(this, "common/permissions/btn_ok.png", engine::Vec2(136, -115), true);
    cancel_ = popup_kit::add_button(this, "common/permissions/btn_cancel.png", engine::Vec2(-136, -115), true);
    // These three are used later without a null check, so init fails without them; a missing title
    // picture is tolerated.
    if (picture_ == nullptr || ok_ == nullptr || cancel_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIPermissions::on_btn_ok);
    cancel_->addTouchEventListener(this, &UIPermissions::on_btn_cancel);
    return true;
}

UIPermissions* UIPermissions::Instance() { return UIBaseView::single_instance(g_instance); }

void UIPermissions::ShowPermissions(class_permissions_callback* callback, int kind) {
    UIPermissions* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(callback, kind);
}

// The phone kind wins over the channel: kind 0 on channel 3 gives the phone picture, kind 1 on
// channel 3 the head_cus one. Any kind other than 0 counts as storage.
std::string UIPermissions::picture_for(int kind, int channel_id) {
    if (kind == kKindPhone) return "common/permissions/permissions_phone.png";
    if (channel_id == 10 || channel_id == 17) return "common/permissions/permissions_head.png";
    if (channel_id == 3) return "common/permissions/permissions_head_cus.png";
    return "common/permissions/permissions_file_save.png";
}

void UIPermissions::show(class_permissions_callback* callback, int kind) {
    // Replaces the previous callback, whose owner then gets no answer. Only the pointer is kept,
    // so the object must live until the answer; null means nobody is told.
    callback_ = callback;
    setVisible(true);
    picture_->loadTexture(popup_kit::common_file(picture_for(kind, get_share_global_data()->get_channel_id())));
}

void UIPermissions::finish(int result) {
    // Closing comes first so that a callback which opens this popup again is not undone by a later
    // hide. The callback runs at once, while the closing animation has yet to play.
    setVisible(false);
    if (callback_ != nullptr) callback_->on_permissions_result(result);
}

void UIPermissions::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    finish(1);
}

void UIPermissions::on_btn_cancel(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    finish(0);
}

void UIPermissions::on_btn_popups_close(engine::Ref* sender, TouchType type) {
    // The base makes the same test, but its early return does not stop this method, so without the
    // check other touch phases would report -1 too.
    if (type != TouchType::ENDED) return;
    UIPopups::on_btn_popups_close(sender, type);
    if (callback_ != nullptr) callback_->on_permissions_result(-1);
}
