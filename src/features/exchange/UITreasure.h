// UITreasure: the treasure-hunt period popup, a tabbed popup on one period:
// tab 1 the stake page (UITreasureProp), tab 2 the draw records of the
// period's prize. The cells of the period list and of the snatch-treasure
// activity page open it with a copy of their period record.
//
// Every showing makes tab 1 current and enters the stake page (which then
// fetches its period; the opening animation enters it once more). Closing
// always resets the stake page (count 1, countdown stopped), also from
// tab 2. The page context is the current tab and the period id.
//
// One popup per main layer (UIBaseView::single_instance).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIControl.h"

class UITreasureProp;
class UITreasureRecord;

class UITreasure : public UIControl {
public:
    static constexpr float kWidth = 814;
    static constexpr float kHeight = 532;
    static constexpr float kTitleRise = 239;
    static constexpr int kStakeTab = 1;
    static constexpr int kRecordTab = 2;

    UITreasure() = default;
    ~UITreasure() override;
    bool init() override;
    std::string getDescription() const override { return "UITreasure"; }
    std::string page_name() override { return getDescription(); }
    // id = the current tab, text = the shown period's id.
    bool page_context(int& id, std::string& text) override;
    void on_leave_finish() override;

    static UITreasure* Instance();
    static void ShowTreasure(struct_exchange_loot period);
    void show(struct_exchange_loot period);

    UITreasureProp* get_stake_page() const { return stake_page_; }
    UITreasureRecord* get_record_page() const { return record_page_; }
    const struct_exchange_loot& get_period() const { return period_; }

private:
    UITreasureProp* stake_page_ = nullptr;
    UITreasureRecord* record_page_ = nullptr;
    struct_exchange_loot period_;
};
