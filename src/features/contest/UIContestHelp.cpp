/*
 * Shows one of two contest rule pictures in a vertically scrolling popup tracked by g_help: init
 * builds the list and picture, and show swaps the texture and refits the scroll area.
 */
#include "features/contest/UIContestHelp.h"

#include <algorithm>

#include "core/class_tools.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIContestHelp* g_help = nullptr;
const engine::Vec2 kListCentre(0, -20);
}  // namespace

UIContestHelp::~UIContestHelp() {
    // Another instance's destruction must not clear the pointer to the tracked popup.
    if (g_help == this) g_help = nullptr;
}

bool UIContestHelp::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/contest/help_help.png"));
    setSize(engine::Size(kWidth, kHeight));
    close_->loadTextureNormal(popup_kit::common_file("common/contest/btn_close.png"));
    list_ = engine::ui::ScrollView::create();
    picture_ = engine::ui::ImageView::create();
    if (list_ == nullptr || picture_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    list_->setPosition(kListCentre);
    addChild(list_);
    list_->addChild(picture_);
    return true;
}

UIContestHelp* UIContestHelp::Instance() { return UIBaseView::single_instance(g_help); }

void UIContestHelp::ShowContestHelp(int kind) {
    UIContestHelp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(kind);
}

void UIContestHelp::show(int kind) {
    // Any nonzero kind, negative ones included, selects img_rule1.
    picture_->loadTexture(
        popup_kit::common_file(kind != 0 ? "common/contest/img_rule1.png" : "common/contest/img_rule0.png"));
    // The scroll area is never shorter than the list, so a low picture sits centred; one 200 units
    // taller than kListHeight gives 200 units of scrolling.
    const float height = std::max(picture_->getSize().height, kListHeight);
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    picture_->setPosition(engine::Vec2(kListWidth / 2, height / 2));
    // Comes after the resize because the top offset depends on the inner height; without it a
    // reused popup could open partway down.
    list_->jumpToTop();
    setVisible(true);
}
