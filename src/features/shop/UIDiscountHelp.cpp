/*
 * Shows one reusable picture popup, which Instance() finds or builds and sptr_help remembers.
 * init() only restyles the close button and the mask inherited from UIPopups; no listener is
 * attached here, so hiding is left to the base class.
 */
#include "features/shop/UIDiscountHelp.h"

#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

UIDiscountHelp* sptr_help = nullptr;

const engine::Vec2 kClosePosition(225, 140);

}  // namespace

UIDiscountHelp::~UIDiscountHelp() {
    // Clears the pointer only if it names this object, so another registered instance stays
    // reachable.
    if (sptr_help == this) sptr_help = nullptr;
}

UIDiscountHelp* UIDiscountHelp::Instance() { return UIBaseView::single_instance(sptr_help); }

void UIDiscountHelp::ShowDiscountHelp() {
    UIDiscountHelp* help = Instance();
    if (help == nullptr) return;
    help->setLocalZOrder(class_tools::get_index());
    help->show();
}

bool UIDiscountHelp::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/shop/discount/bg_help.png"));
    close_->loadTextureNormal(popup_kit::common_file("common/shop/discount/btn_close.png"));
    close_->setPosition(kClosePosition);
    // A tap beside the panel closes the help.
    mask_->setTouchEnabled(true);
    return true;
}

bool UIDiscountHelp::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}
