/*
 * Builds the popup on one treasure period from a stake page and a record page, each behind its own
 * tab button. ShowTreasure finds or builds the popup, raises it and passes the period to show.
 * There the ids must reach both pages before SwitchItem, because entering the stake page already
 * fetches its period.
 */
#include "features/exchange/UITreasure.h"

#include "core/class_tools.h"
#include "features/exchange/UITreasureProp.h"
#include "features/exchange/UITreasureRecord.h"
#include "ui/kit/popup_kit.h"

namespace {
UITreasure* g_treasure = nullptr;

struct tab_pictures {
    int id;
    const char* normal;
    const char* selected;
};
const tab_pictures kTabs[] = {
    {UITreasure::kStakeTab, "common/treasure/btn_treasure_prop_1.png", "common/treasure/btn_treasure_prop_2.png"},
    {UITreasure::kRecordTab, "common/treasure/btn_treasure_record_1.png", "common/treasure/btn_treasure_record_2.png"},
};
}  // namespace

// Clears the pointer only while it still names this popup, so that a late destruction cannot drop
// a newer one.
UITreasure::~UITreasure() {
    if (g_treasure == this) g_treasure = nullptr;
}

bool UITreasure::init() {
    if (!UIControl::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/treasure/back.png"));
    if (popup_kit::add_picture(this, "common/treasure/title.png", engine::Vec2(0, kTitleRise)) == nullptr) {
        return false;
    }
    stake_page_ = UITreasureProp::create();
    record_page_ = UITreasureRecord::create();
    if (stake_page_ == nullptr || record_page_ == nullptr) return false;
    for (const tab_pictures& tab : kTabs) {
        UIControlBtn* button = UIControlBtn::create();
        if (button == nullptr) return false;
        button->set_loadtextures_imageview(popup_kit::common_file(tab.normal), popup_kit::common_file(tab.selected));
        // The cast gives both arms of the choice one pointer type; two different page classes
        // would not compile here.
        BindBtnToPanel(tab.id, button, tab.id == kStakeTab ? static_cast<UIPopupItem*>(stake_page_) : record_page_);
    }
    return true;
}

bool UITreasure::page_context(int& id, std::string& text) {
    id = GetCurrItem();
    text = std::to_string(period_.id);
    return true;
}

UITreasure* UITreasure::Instance() { return UIBaseView::single_instance(g_treasure); }

void UITreasure::ShowTreasure(struct_exchange_loot period) {
    UITreasure* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(period));
}

void UITreasure::show(struct_exchange_loot period) {
    period_ = std::move(period);
    // The pages take different ids: the stake page the period's own, the record page the
    // exchange_id, since it lists the draws of the prize.
    stake_page_->set_exchange_id(period_.id);
    record_page_->set_exchange_id(period_.exchange_id);
    SwitchItem(kStakeTab, 0);
    setVisible(true);
}

void UITreasure::on_leave_finish() {
    UIControl::on_leave_finish();
    stake_page_->on_item_leave();
}
