// UIGrowthFundItem: one level row of the growth fund: the low tier's award
// on the left, the high tier's on the right, the level badge between them,
// a claimed stamp and a lock mask on each half, and a claim and a claim-all
// button (both send the one claim; the server grants what may be claimed).
//
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIGrowthFundItem : public engine::ui::ImageView {
public:
    static constexpr float kHalfX = 233;
    static constexpr float kLabelSize = 18;
    static constexpr float kIconScale = 0.5f;

    // The pictures and texts of one half.
    struct half {
        engine::ui::ImageView* back = nullptr;
        engine::ui::ImageView* prop_back[2] = {nullptr, nullptr};
        engine::ui::ImageView* icon[2] = {nullptr, nullptr};
        engine::ui::Text* label[2] = {nullptr, nullptr};
        engine::ui::ImageView* stamp = nullptr;
        engine::ui::ImageView* mask = nullptr;
    };

    static UIGrowthFundItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIGrowthFundItem"; }

    // Fills both halves from their arrays (two or four integers: prop id and
    // count, once or twice) and the badge with the level.
    void set_data(std::vector<int> low, std::vector<int> high, int level);
    // Stamps, masks, colours and backgrounds from the group props as they are.
    void set_item_status(int level);
    void set_btn_display(bool shown);
    void set_btn_all_display(bool shown);
    void get_award();
    void on_http_get_award(const hall_reply::web_reply& reply);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_level() const { return level_; }
    const half& get_low() const { return low_; }
    const half& get_high() const { return high_; }
    engine::ui::TextBMFont* get_level_label() const { return level_label_; }
    UIButtonEx* get_claim_button() const { return claim_; }
    UIButtonEx* get_claim_all_button() const { return claim_all_; }

private:
    bool build_half(half& side, const char* back, float x, bool low);
    static void fill_half(half& side, const std::vector<int>& award);

    half low_;
    half high_;
    engine::ui::TextBMFont* level_label_ = nullptr;
    UIButtonEx* claim_ = nullptr;
    UIButtonEx* claim_all_ = nullptr;
    int level_ = 0;
    web_call claim_call_{this};
};
