// UIDetailsItem: one player row of the record details, 600 x 72, anchored
// at its lower-left corner: the avatar, the nickname and the gold won or
// lost (beside a score icon for friend-room games), and in report mode a
// tick box on its left with the row's content shifted 24 to the right. The
// own player's row has the self picture and a cross that cannot be ticked.
//
// struct_record_details: one player of the players reply.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

class UIButtonEx;
class UILabelEx;
class UIUserFace;

struct struct_record_details {
    int32_t userid = 0;
    int32_t faceid = 0;
    int32_t gender = 0;
    int32_t frame = 0;
    int32_t noble = 0;
    int32_t gold = 0;
    int32_t score = 0;
    bool is_friend = false;
    std::string nickname;
};

class UIDetailsItem : public engine::ui::Layout {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 72;
    static constexpr float kContentX = 300;
    static constexpr float kReportContentX = 324;
    static constexpr float kMoveSeconds = 0.1f;
    static constexpr int kFaceSide = 70;
    static constexpr int kNicknameWidth = 180;

    static UIDetailsItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIDetailsItem"; }

    void set_data(const struct_record_details& record);
    struct_record_details get_data() const { return record_; }
    bool get_check() const { return ticked_; }
    void clear_check();
    // Whether the row is the own player's (its user id is the own one).
    bool is_own() const { return own_; }

    void show_report();
    void on_show_report_end();
    void hide_report();
    void on_btn_check(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // "+{COUNT}" for a gold of 1 or more, else the bare number.
    static std::string gold_text(int32_t gold);

    UIButtonEx* get_tick_box() const { return tick_box_; }
    engine::ui::ImageView* get_tick_mark() const { return tick_mark_; }
    engine::ui::ImageView* get_content() const { return content_; }
    UIUserFace* get_face() const { return face_; }
    UILabelEx* get_nickname() const { return nickname_; }
    engine::ui::ImageView* get_amount_icon() const { return amount_icon_; }
    engine::ui::Text* get_amount() const { return amount_; }

private:
    UIButtonEx* tick_box_ = nullptr;
    engine::ui::ImageView* tick_mark_ = nullptr;
    engine::ui::ImageView* content_ = nullptr;
    UIUserFace* face_ = nullptr;
    UILabelEx* nickname_ = nullptr;
    engine::ui::ImageView* amount_icon_ = nullptr;
    engine::ui::Text* amount_ = nullptr;
    struct_record_details record_;
    bool ticked_ = false;
    bool own_ = false;
};
