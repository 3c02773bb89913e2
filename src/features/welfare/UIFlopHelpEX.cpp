/*
 * Shows one help picture as a single-instance popup: ShowUIFlopHelpEX gets the instance, raises it
 * and makes it visible.
 */
#include "features/welfare/UIFlopHelpEX.h"

#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFlopHelpEX* g_instance = nullptr;
}  // namespace

UIFlopHelpEX::~UIFlopHelpEX() {
    if (g_instance == this) g_instance = nullptr;
}

UIFlopHelpEX* UIFlopHelpEX::Instance() { return UIBaseView::single_instance(g_instance); }

void UIFlopHelpEX::ShowUIFlopHelpEX() {
    UIFlopHelpEX* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIFlopHelpEX::show() {
    if (!isVisible()) setVisible(true);
}

bool UIFlopHelpEX::init() {
    if (!UIPopups::init()) return false;
    // The frame has no size of its own, so picture and close button are placed around its origin.
    setSize(engine::Size(0, 0));
    if (popup_kit::add_picture(this, "common/newbietaskEx/flop_help.png", engine::Vec2(0, 0)) == nullptr) return false;
    get_close()->setPosition(engine::Vec2(243, 167));
    return true;
}
