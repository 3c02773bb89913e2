// UIContestReward: the prize table of one contest, one row per prize rule
// (medals for rules beginning at ranks 1-3, the rank text otherwise, the
// first prize of the rule). The contest detail popup opens it.
//
// Rows are never destroyed while the table lives: each show() returns the
// rows in use to the pool and takes them again, building new ones only when
// more rules are needed.
//
// One popup per main layer (UIBaseView::single_instance); closing
// is the popup base's (close button, back key).
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "features/contest/struct_contest_data.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

namespace engine {
namespace ui {
class ScrollView;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// One prize rule of the table.
class UIContestRewardItem : public engine::ui::ImageView {
public:
    static UIContestRewardItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIContestRewardItem"; }

    void setData(struct_contest_reward reward);

    // What the row shows: the medal picture ("" when hidden), the rank text
    // ("" when hidden) and the prize text.
    std::string medal_file() const;
    std::string rank_text() const;
    std::string prize_text() const;

private:
    engine::ui::ImageView* medal_ = nullptr;
    engine::ui::TextBMFont* rank_ = nullptr;
    engine::ui::Text* prize_ = nullptr;
};

class UIContestReward : public UIPopups {
public:
    static constexpr float kWidth = 675;
    static constexpr float kHeight = 513;
    static constexpr float kListWidth = 631;
    static constexpr float kListHeight = 360;
    static constexpr float kRowHeight = 72;

    UIContestReward() = default;
    ~UIContestReward() override;
    bool init() override;
    std::string getDescription() const override { return "UIContestReward"; }

    static void ShowContestReward(struct_contest_data contest);
    static UIContestReward* Instance();
    void show(struct_contest_data contest);
    UIContestRewardItem* get_a_item();

    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UIContestRewardItem*>& get_items() const { return pool_.rows(); }
    const std::deque<UIContestRewardItem*>& get_free_items() const { return pool_.spares(); }

private:
    engine::ui::ScrollView* list_ = nullptr;
    // The rows shown and the hidden ones kept; the first hidden is reused first.
    row_pool<UIContestRewardItem> pool_;
};
