/*
 * Creates a tab page as a plain layout with nothing added.
 */
#include "ui/kit/UIPopupItem.h"

UIPopupItem* UIPopupItem::create() {
    return engine::createAutoreleased<UIPopupItem>();
}

bool UIPopupItem::init() {
    return engine::ui::Layout::init();
}
