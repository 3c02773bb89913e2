// UINewbieAwardItem: one award cell of a newbie task row: the prop's
// picture on an ellipse and its count on a ribbon.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

class UINewbieAwardItem : public engine::ui::ImageView {
public:
    static constexpr float kMaxTextWidth = 120;
    static constexpr float kTextSize = 22;
    static constexpr float kSmallerBy = 5;

    static UINewbieAwardItem* create();
    bool init() override;
    std::string getDescription() const override { return "UINewbieAwardItem"; }

    // Gold (id 1) reads "{COUNT}金币", any other prop "{name}*{COUNT}".
    void setData(int id, int count);

    engine::ui::Text* get_count_label() const { return count_; }
    engine::ui::ImageView* get_icon() const { return icon_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* count_ = nullptr;
};
