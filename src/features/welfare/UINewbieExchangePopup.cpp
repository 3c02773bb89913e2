/*
 * Shows a picture with one button that leads to a page of the exchange. ShowUINewExchangePopup()
 * gets the single popup through g_instance and raises it; a finished press of the button opens
 * UIExchange and switches it to the prop page.
 */
#include "features/welfare/UINewbieExchangePopup.h"

#include "core/class_tools.h"
#include "features/exchange/UIExchange.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UINewbieExchangePopup* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
constexpr int kPropPage = 1;
constexpr int kPropPageArgument = 2;
}  // namespace

UINewbieExchangePopup::~UINewbieExchangePopup() {
    // Clears the pointer just for the registered popup, so Instance() does not work from a
    // destroyed one.
    if (g_instance == this) g_instance = nullptr;
}

UINewbieExchangePopup* UINewbieExchangePopup::Instance() { return UIBaseView::single_instance(g_instance); }

void UINewbieExchangePopup::ShowUINewExchangePopup() {
    UINewbieExchangePopup* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UINewbieExchangePopup::show() {
    if (!isVisible()) setVisible(true);
}

bool UINewbieExchangePopup::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(0, 0));
    if (popup_kit::add_picture(this, "common/newbietaskEx/exchange_popup.png", engine::Vec2(0, 0)) == nullptr) {
        return false;
    }
    // Hides the inherited close button, which leaves the exchange button as the control set up
    // here.
    get_close()->setVisible(false);
    if (get_mask() != nullptr) get_mask()->setTouchEnabled(true);
    ok_ = popup_kit::add_button(this, "common/newbietaskEx/btn_exchange.png", engine::Vec2(0, -132), true);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UINewbieExchangePopup::on_btn_ok);
    return true;
}

void UINewbieExchangePopup::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIExchange::ShowExchange();
    // Fetched after ShowExchange(), and a null result skips the page switch.
    UIExchange* exchange = UIExchange::Instance();
    if (exchange != nullptr) exchange->SwitchItem(kPropPage, kPropPageArgument);
}
