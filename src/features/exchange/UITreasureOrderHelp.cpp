/*
 * Builds one popup out of a background, a title and a help picture, and shows it again on later
 * calls: ShowTreasureOrderHelp gives it a new z order and makes it visible.
 */
#include "features/exchange/UITreasureOrderHelp.h"

#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
UITreasureOrderHelp* g_help = nullptr;
}  // namespace

UITreasureOrderHelp::~UITreasureOrderHelp() {
    if (g_help == this) g_help = nullptr;
}

bool UITreasureOrderHelp::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/treasure/help_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    // Half the height, 231, less the inset puts the title's centre that far below the popup's top
    // edge.
    if (popup_kit::add_picture(this, "common/treasure/title_help.png",
                               engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr ||
        popup_kit::add_picture(this, "common/treasure/img_help.png", engine::Vec2(0, kPictureRise)) == nullptr) {
        return false;
    }
    return true;
}

UITreasureOrderHelp* UITreasureOrderHelp::Instance() { return UIBaseView::single_instance(g_help); }

void UITreasureOrderHelp::ShowTreasureOrderHelp() {
    UITreasureOrderHelp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}
