// UIGameRecordItem: one row of the game records, a 570 x 100 button whose
// whole face is the row: the game's name, its score, the gold won or lost
// (beside a score icon for friend-room games) and the time. A tap opens the
// players of that game (UIRecordDetails).
//
// struct_game_record: one played game of the records reply.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

struct struct_game_record {
    int32_t score = 0;
    int64_t gold = 0;
    int32_t gameid = 0;
    int32_t serverid = 0;
    bool is_friend = false;
    int32_t code = 0;
    std::string msec;
    std::string name;
    std::string logtime;
};

class UIGameRecordItem : public engine::ui::Button {
public:
    static constexpr float kWidth = 570;
    static constexpr float kHeight = 100;

    static UIGameRecordItem* create();
    bool init() override;
    using engine::ui::Button::init;
    std::string getDescription() const override { return "UIGameRecordItem"; }

    void set_data(const struct_game_record& record);
    const struct_game_record& get_data() const { return data_; }
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // "游戏积分：{SCORE}" with a "+" before a score of 1 or more.
    static std::string score_text(int32_t score);
    // The gold as a whole number, with a "+" when it is 1 or more.
    static std::string gold_text(int64_t gold);

    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_score() const { return score_; }
    engine::ui::ImageView* get_amount_back() const { return amount_back_; }
    engine::ui::ImageView* get_amount_icon() const { return amount_icon_; }
    engine::ui::Text* get_amount() const { return amount_; }
    engine::ui::Text* get_time() const { return time_; }

private:
    void fit_amount();
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* score_back_ = nullptr;
    engine::ui::Text* score_ = nullptr;
    engine::ui::ImageView* amount_back_ = nullptr;
    engine::ui::ImageView* amount_icon_ = nullptr;
    engine::ui::Text* amount_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::ImageView* line_ = nullptr;
    struct_game_record data_;
};
