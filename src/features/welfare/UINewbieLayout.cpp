#include "features/welfare/UINewbieLayout.h"

UINewbieLayout* UINewbieLayout::create() {
    auto* page = new UINewbieLayout();
    if (!page->init()) {
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool UINewbieLayout::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void UINewbieLayout::reload_newbie_layout() { ++reloads_; }
