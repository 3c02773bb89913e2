// UINoble: the noble popup. A column of the eight level buttons on the
// left; the chosen level's picture, name, exclusive head frame (prop
// 3000 + level) and privileges picture in the middle; at the top right the
// player's progress towards the next level (the money still to pay, a bar
// over the paid money) with a button to the shop's gold page; a check box
// that stores whether the noble badge is shown ("bool_show_noble"); a help
// button that opens UINobleHint.
//
// The player's level is the last "noble_data" entry whose "minpay" the own
// user value 12 (money paid) reaches; the status prop 101024 in state 1
// says the level is in force. The progress is redrawn on every showing,
// level tap and "MSG_UPDATE_SELF_DATA".
//
// UINobleBtn: one level button. UINobleHint: the help popup, one picture.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopups.h"

class UINobleBtn : public UIButtonEx {
public:
    UINobleBtn() = default;
    ~UINobleBtn() override = default;
    static UINobleBtn* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UINobleBtn"; }

    // Bright (not selected) shows the description font's caption, dimmed
    // (selected) the button font's.
    void setBright(bool bright) override;
    void set_noble_id(int level);
    int get_noble_id() const { return level_; }

    engine::ui::TextBMFont* get_selected_label() const { return selected_label_; }
    engine::ui::TextBMFont* get_normal_label() const { return normal_label_; }

private:
    int level_ = 0;
    engine::ui::TextBMFont* selected_label_ = nullptr;  // "fnt_btn"
    engine::ui::TextBMFont* normal_label_ = nullptr;    // "fnt_noble_desc"
};

class UINoble : public UIPopups {
public:
    static constexpr int kLevels = 8;
    static constexpr uint32_t kActiveStatus = 101024;
    static constexpr int kPaidValue = 12;
    static constexpr int kFrameBase = 3000;
    static constexpr int64_t kTopTarget = 8000;
    static constexpr float kWidth = 862;
    static constexpr float kHeight = 564;

    UINoble();
    ~UINoble() override;
    bool init() override;
    std::string getDescription() const override { return "UINoble"; }
    std::string page_name() override { return getDescription(); }
    // id = the selected level, -1 while none is selected; text "".
    bool page_context(int& id, std::string& text) override;

    // Opens the popup on a level; 0 selects the own level (out of 1..8: 1).
    static void ShowNoble(int level);
    static UINoble* Instance();
    void show(int level);
    void switch_option(engine::Ref* button);
    void choose_option_by_noble(int level);

    void on_btn_option(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_check(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_user_data(engine::Ref* message);

    int get_selected() const { return selected_; }
    const std::vector<UINobleBtn*>& get_level_buttons() const { return buttons_; }
    engine::ui::ImageView* get_level_picture() const { return level_picture_; }
    engine::ui::TextBMFont* get_level_name() const { return level_name_; }
    engine::ui::ImageView* get_frame_picture() const { return frame_picture_; }
    engine::ui::TextBMFont* get_frame_caption() const { return frame_caption_; }
    engine::ui::ImageView* get_privileges(int level) const;
    UIButtonEx* get_help() const { return help_; }
    UIButtonEx* get_check() const { return check_; }
    engine::ui::ImageView* get_check_mark() const { return check_mark_; }
    UIButtonEx* get_buy() const { return buy_; }
    engine::ui::Text* get_lead() const { return lead_; }
    engine::ui::TextBMFont* get_amount() const { return amount_; }
    engine::ui::Text* get_middle() const { return middle_; }
    engine::ui::TextBMFont* get_target() const { return target_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_bar_label() const { return bar_label_; }
    engine::ui::ScrollView* get_column() const { return column_; }

private:
    void show_progress_line(const std::string& lead, const std::string& amount, const std::string& middle,
                            const std::string& target);
    void show_bar(int64_t paid, int64_t next, int percent);

    int selected_ = 0;
    std::vector<UINobleBtn*> buttons_;
    std::map<int, engine::ui::ImageView*> privileges_;
    UIButtonEx* help_ = nullptr;
    engine::ui::ImageView* level_picture_ = nullptr;
    engine::ui::TextBMFont* level_name_ = nullptr;
    engine::ui::ImageView* frame_picture_ = nullptr;
    engine::ui::TextBMFont* frame_caption_ = nullptr;
    UIButtonEx* check_ = nullptr;
    engine::ui::ImageView* check_mark_ = nullptr;
    engine::ui::Text* lead_ = nullptr;
    engine::ui::TextBMFont* amount_ = nullptr;
    engine::ui::Text* middle_ = nullptr;
    engine::ui::TextBMFont* target_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* bar_label_ = nullptr;
    UIButtonEx* buy_ = nullptr;
    engine::ui::ScrollView* column_ = nullptr;
    bus_listening listening_{this};
};

class UINobleHint : public UIPopups {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 388;

    UINobleHint() = default;
    ~UINobleHint() override;
    bool init() override;
    std::string getDescription() const override { return "UINobleHint"; }
    static void ShowNobleHint();
    static UINobleHint* Instance();
    void show();
};
