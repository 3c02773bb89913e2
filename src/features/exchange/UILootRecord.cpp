#include "features/exchange/UILootRecord.h"

#include "core/class_tools.h"
#include "ui/kit/popup_support.h"

namespace {
UILootRecord* g_loot_record = nullptr;
}  // namespace

UILootRecord::~UILootRecord() {
    if (g_loot_record == this) g_loot_record = nullptr;
}

bool UILootRecord::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    return true;
}

UILootRecord* UILootRecord::Instance() { return UIBaseView::single_instance(g_loot_record); }

void UILootRecord::ShowLootRecord() {
    UILootRecord* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}
