// UIGameGradeItem: one row of the friend-room score sheet, the row picture
// with the rank, the name and the score ("+" before a score of 0 or more).
// Rows are anchored at their lower-left corner.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

struct struct_game_grade {
    int32_t rank = 0;   // 0 as handed over; 1.. once the sheet ranked the rows
    int32_t grade = 0;  // the score
    std::string name;
};

class UIGameGradeItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 740;
    static constexpr float kHeight = 60;

    static UIGameGradeItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIGameGradeItem"; }

    void setRankData(const struct_game_grade& grade);
    const struct_game_grade& get_data() const { return data_; }
    // The score as shown: "+%d" for 0 or more, "%d" below.
    static std::string grade_text(int32_t grade);

    engine::ui::Text* get_rank() const { return rank_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_grade() const { return grade_; }

private:
    engine::ui::Text* rank_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* grade_ = nullptr;
    struct_game_grade data_;
};
