/*
 * Builds a picture popup with two buttons of its own and keeps one shared instance, which
 * ShowBankHint() raises and shows. Both buttons act when the touch ends and only hide the popup,
 * so it can be shown again; the buy button then opens the noble popup.
 */
#include "features/shop/UIBankHint.h"

#include "core/class_tools.h"
#include "features/user/UINoble.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIBankHint* g_instance = nullptr;
}  // namespace

UIBankHint::~UIBankHint() {
    // The comparison keeps the pointer when it already names another instance.
    if (g_instance == this) g_instance = nullptr;
}

bool UIBankHint::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/bank/back_hint_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    // The inherited close button is hidden and made deaf to touches, since close_button below
    // takes its place.
    get_close()->setVisible(false);
    get_close()->setTouchEnabled(false);
    close_button = popup_kit::add_button(this, "common/bank/btn_hint_close.png", engine::Vec2(270, 165), true);
    buy_button = popup_kit::add_button(this, "common/bank/btn_buy.png", engine::Vec2(20, -160), true);
    // Checked before the listeners are attached, because both calls below go through these
    // pointers.
    if (close_button == nullptr || buy_button == nullptr) return false;
    close_button->addTouchEventListener(this, &UIBankHint::on_btn_close);
    buy_button->addTouchEventListener(this, &UIBankHint::on_btn_buy);
    return true;
}

bool UIBankHint::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

bool UIBankHint::on_key_back_clicked() {
    setVisible(false);
    return false;
}

UIBankHint* UIBankHint::Instance() { return UIBaseView::single_instance(g_instance); }

void UIBankHint::ShowBankHint() {
    UIBankHint* hint = Instance();
    if (hint == nullptr) return;
    hint->setLocalZOrder(class_tools::get_index());
    hint->setVisible(true);
}

void UIBankHint::on_btn_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
}

void UIBankHint::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // Hidden first, so the hint does not stay open beside the noble popup.
    setVisible(false);
    UINoble::ShowNoble(kNobleLevel);
}
