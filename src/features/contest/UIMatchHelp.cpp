/*
 * Shows the rules of the matches as one picture in a vertical scroll view; ShowMathHelp fetches
 * the popup, brings it to the front and makes it visible.
 */
#include "features/contest/UIMatchHelp.h"

#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
UIMatchHelp* g_help = nullptr;
const engine::Vec2 kListCorner(-400, -254);
const engine::Vec2 kPicturePlace(400, 246);
}  // namespace

UIMatchHelp::~UIMatchHelp() {
    if (g_help == this) g_help = nullptr;
}

bool UIMatchHelp::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/match/match_help_bg.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(kListCorner);
    // The inner area is 493 high and the view 450, so the picture can be scrolled by 43.
    // kPicturePlace is the middle of this area, counted from its lower left corner.
    list_->setInnerContainerSize(engine::Size(kListWidth, kInnerHeight));
    addChild(list_);
    engine::ui::ImageView* picture = popup_kit::add_picture(list_, "common/match/match_help_hint.png", kPicturePlace);
    return picture != nullptr;
}

UIMatchHelp* UIMatchHelp::Instance() { return UIBaseView::single_instance(g_help); }

void UIMatchHelp::ShowMathHelp() {
    UIMatchHelp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}
