// UIPopupItem: the base of a tab page inside a tabbed popup: a plain layout
// with two hooks the popup calls when the page becomes, or stops being, the
// current tab.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class UIPopupItem : public engine::ui::Layout {
public:
    UIPopupItem() = default;
    ~UIPopupItem() override = default;

    static UIPopupItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIPopupItem"; }

    // The page became the current tab; argument as given to the switch (0
    // when the popup reopens the page itself).
    virtual void on_item_enter(int argument) { (void)argument; }
    // The page stopped being the current tab, or the popup finished closing.
    virtual void on_item_leave() {}
};
