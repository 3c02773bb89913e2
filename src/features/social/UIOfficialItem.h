// UIOfficialItem: one reward item of the official-account popup: the
// prop's icon (of resource package 5000) and its name with the count.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

class UIOfficialItem : public engine::ui::ImageView {
public:
    static constexpr int kIconPackage = 5000;
    static constexpr float kIconScale = 0.7f;
    static constexpr float kLabelSize = 22;

    UIOfficialItem() = default;
    ~UIOfficialItem() override = default;

    static UIOfficialItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIOfficialItem"; }

    void set_data(int prop_id, std::string count);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_label() const { return label_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* label_ = nullptr;
};
