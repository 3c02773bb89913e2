/*
 * Shows one shared popup and hands its outcome back through a stored target and member function
 * pointer. ShowUIFlopPopupEX gets the instance, raises it and passes the pair to show(), which
 * keeps it until the next call. The claim button calls the pointer and hides the popup; the buy
 * button reports the click and posts a pay task, leaving the popup open.
 */
#include "features/welfare/UIFlopPopupEX.h"

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFlopPopupEX* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
}  // namespace

// Clears the pointer only while it still names this popup, so destroying another instance does not
// lose the current one.
UIFlopPopupEX::~UIFlopPopupEX() {
    if (g_instance == this) g_instance = nullptr;
}

UIFlopPopupEX* UIFlopPopupEX::Instance() { return UIBaseView::single_instance(g_instance); }

void UIFlopPopupEX::ShowUIFlopPopupEX(engine::Ref* target, callback function) {
    UIFlopPopupEX* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(target, function);
}

// A call on a popup already visible still replaces the pair, so a claim goes to the latest caller.
void UIFlopPopupEX::show(engine::Ref* target, callback function) {
    target_ = target;
    function_ = function;
    if (!isVisible()) setVisible(true);
}

bool UIFlopPopupEX::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/newbietaskEx/popup.png"));
    setSize(engine::Size(kWidth, kHeight));
    setPosition(engine::Vec2(550, 290));
    // Taps beside the frame are swallowed and do nothing.
    if (get_mask() != nullptr) {
        get_mask()->setTouchEnabled(true);
        get_mask()->addTouchEventListener([](engine::Ref*, TouchType) {});
    }
    claim_ = popup_kit::add_button(this, "common/newbietaskEx/get_award.png", engine::Vec2(-120, -125), true);
    buy_ = popup_kit::add_button(this, "common/newbietaskEx/buy_flop.png", engine::Vec2(120, -125), true);
    if (claim_ == nullptr || buy_ == nullptr) return false;
    claim_->addTouchEventListener(this, &UIFlopPopupEX::on_btn_getward);
    buy_->addTouchEventListener(this, &UIFlopPopupEX::on_btn_buy);
    return true;
}

// With either half of the callback null the click just closes the popup. The callback runs first,
// while the popup is still visible.
void UIFlopPopupEX::on_btn_getward(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The target is the flop page under the same main layer, alive while
    // this popup is.
    if (target_ != nullptr && function_ != nullptr) (target_->*function_)(0, nullptr);
    setVisible(false);
}

void UIFlopPopupEX::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnNewbieFlopBuy");
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("pay:3086"));
}
