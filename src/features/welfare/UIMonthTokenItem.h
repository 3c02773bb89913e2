// UIMonthTokenItem: one level column of the month-token track (or one of its
// two previews): the level label, the award's icon in its frame with its
// count, a marker (claimed tick or small lock) and a shade over levels not
// claimable. UITokenProp: one cell of a month-token award box: the award's
// icon and summed count.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "web/class_global_web_data.h"

class UIMonthTokenItem : public engine::ui::ImageView {
public:
    // Modules: the free row and its preview, the token row and its preview.
    static constexpr int kFreeRow = 0;
    static constexpr int kFreePreview = 1;
    static constexpr int kTokenRow = 2;
    static constexpr int kTokenPreview = 3;

    static UIMonthTokenItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIMonthTokenItem"; }

    void set_module(int module);
    // Shows the parts of a status (0 none, 1 claimed, 2 claimable, 3 not
    // reached, 4 and 5 locked).
    void set_type(int status);
    void set_item_data(const struct_token_data& record);

    // The count text of an award: days of a status item, gold and ingots by
    // name, another prop after its name, in units of ten thousand from 100000.
    static std::string count_text(const struct_token_data& record);

    int get_module() const { return module_; }
    int get_type() const { return type_; }
    const struct_token_data& get_data() const { return data_; }
    engine::ui::TextBMFont* get_level_label() const { return level_; }
    engine::ui::ImageView* get_icon_frame() const { return frame_; }
    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::ImageView* get_marker() const { return marker_; }
    engine::ui::Text* get_count_label() const { return count_; }
    engine::ui::ImageView* get_shade() const { return shade_; }

private:
    int module_ = kFreeRow;
    int type_ = 0;
    struct_token_data data_;
    engine::ui::TextBMFont* level_ = nullptr;
    engine::ui::ImageView* frame_ = nullptr;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::ImageView* marker_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    engine::ui::ImageView* shade_ = nullptr;
};

class UITokenProp : public engine::ui::ImageView {
public:
    static UITokenProp* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UITokenProp"; }
    // 1: the token box's background; else the free box's.
    void set_module(int module);
    void set_prop_data(int id, int count, bool is_status);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::TextBMFont* get_count_label() const { return count_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::TextBMFont* count_ = nullptr;
};

namespace month_token_text {
// Seconds of a day, for the days of a status item.
constexpr int kSecondsPerDay = 86400;
// The award's picture: the status-item or the prop picture.
std::string award_picture(int id, bool is_status);
// The name of the prop or status item, "" without a description.
std::string award_name(int id, bool is_status);
}  // namespace month_token_text
