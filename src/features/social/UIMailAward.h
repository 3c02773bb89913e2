// UIMailAward: one attachment cell of a mail's content panel: the item's
// picture on a round back and its amount under it ("x2,000" for a prop,
// "x3天" for a timed status, in whole days).
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

class UIMailAward : public engine::ui::ImageView {
public:
    static constexpr float kItemScale = 0.7f;
    static constexpr int kSecondsPerDay = 86400;

    UIMailAward() = default;
    ~UIMailAward() override = default;

    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIMailAward"; }

    void set_prop_data(int prop_id, int count);
    void set_status_data(int status_id, int seconds);

    engine::ui::ImageView* get_item() const { return item_; }
    engine::ui::TextBMFont* get_amount() const { return amount_; }

private:
    engine::ui::ImageView* item_ = nullptr;
    engine::ui::TextBMFont* amount_ = nullptr;
};
