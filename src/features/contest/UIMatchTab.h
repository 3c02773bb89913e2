// UIMatchTab: one tab of the daily match popup's column: the match's title,
// its time of day, the largest gold prize and how many places win a prize.
// The chosen tab is the one that is not bright (its disabled picture).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "web/struct_match_data.h"

class UIMatchTab : public engine::ui::Button {
public:
    static constexpr float kWidth = 216;
    static constexpr float kHeight = 94;
    // Gold prizes from this amount are shown in ten thousands.
    static constexpr int kTenThousandFrom = 100000;
    static constexpr int kTenThousand = 10000;

    ~UIMatchTab() override = default;
    static UIMatchTab* create();
    bool init() override;
    std::string getDescription() const override { return "UIMatchTab"; }
    void setBright(bool bright) override;

    void set_data(struct_match_data match);
    const struct_match_data& get_data() const { return match_; }

    engine::ui::ImageView* get_status() const { return status_; }
    engine::ui::TextBMFont* get_gold() const { return gold_; }
    engine::ui::TextBMFont* get_title() const { return title_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::Text* get_range() const { return range_; }

    // "{GOLD}" below 100000, else "{GOLD}万" in ten thousands.
    static std::string gold_text(int gold);
    // "HH:MM-HH:MM" of two times in the device's local time zone.
    static std::string time_text(int start_time, int end_time);

private:
    engine::ui::ImageView* status_ = nullptr;
    engine::ui::ImageView* gold_icon_ = nullptr;
    engine::ui::TextBMFont* gold_ = nullptr;
    engine::ui::TextBMFont* title_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::Text* range_ = nullptr;
    struct_match_data match_;
};
