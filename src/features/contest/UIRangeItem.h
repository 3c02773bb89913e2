// UIRangeItem: one place of a daily match's ranking: medal or number, the
// player (avatar, nickname, score) or the vacancy hint, and the prizes of
// the first reward range of the match that covers the place.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "web/struct_match_data.h"

class UILabelEx;
class UIUserFace;

// One place of a match ranking.
struct struct_match_rank_data {
    int userid = 0;  // 0: a vacant place
    int score = 0;
    int rank = 0;  // below 1: not ranked
    std::string nickname;
    int faceid = 0;
    int gender = 0;
    int frame = 0;
    int noble = 0;
    std::string heading;
};

class UIRangeItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 578;
    static constexpr float kHeight = 74;
    static constexpr int kGoldPlainMax = 10000;
    static constexpr int kTenThousand = 10000;

    ~UIRangeItem() override = default;
    static UIRangeItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIRangeItem"; }

    void set_match_data(struct_match_data match) { match_ = std::move(match); }
    void set_item_data(const struct_match_rank_data& place);

    // "{CNT}" up to 10000, else "{CNT}万" in ten thousands.
    static std::string gold_text(int count);

    engine::ui::ImageView* get_medal() const { return medal_; }
    engine::ui::TextBMFont* get_number() const { return number_; }
    engine::ui::ImageView* get_hint() const { return hint_; }
    UIUserFace* get_face() const { return face_; }
    UILabelEx* get_nickname() const { return nickname_; }
    engine::ui::ImageView* get_score_back() const { return score_back_; }
    engine::ui::Text* get_score() const { return score_; }
    engine::ui::ImageView* get_gold() const { return gold_; }
    engine::ui::TextBMFont* get_gold_label() const { return gold_label_; }
    engine::ui::ImageView* get_ticket() const { return ticket_; }
    engine::ui::TextBMFont* get_ticket_label() const { return ticket_label_; }
    const std::string& medal_file() const { return medal_file_; }

private:
    engine::ui::ImageView* medal_ = nullptr;
    engine::ui::TextBMFont* number_ = nullptr;
    engine::ui::ImageView* hint_ = nullptr;
    UIUserFace* face_ = nullptr;
    UILabelEx* nickname_ = nullptr;
    engine::ui::ImageView* score_back_ = nullptr;
    engine::ui::Text* score_ = nullptr;
    engine::ui::ImageView* gold_ = nullptr;
    engine::ui::TextBMFont* gold_label_ = nullptr;
    engine::ui::ImageView* ticket_ = nullptr;
    engine::ui::TextBMFont* ticket_label_ = nullptr;
    std::string medal_file_;
    struct_match_data match_;
};
