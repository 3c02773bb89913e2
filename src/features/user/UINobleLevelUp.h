// UINobleLevelUp: celebrates a rise of the own noble level, in the lobby
// only. It shows the old level's picture, an armature ("lobby_guizu"), a
// turning light with a particle effect over the new level's picture and its
// text picture, and two buttons: to the noble popup on the new level and to
// the user centre's dress tab (each then hides this popup).
//
// Every opening restarts the armature and the light (360 degrees every
// 5 s, without end) and redraws the pictures from the stored levels; the
// end of the closing stops both and hides the armature.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/armature.h"
#include "engine/ui/image_view.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UINobleLevelUp : public UIPopups {
public:
    static constexpr int kLobbyScene = 3;
    static constexpr float kWidth = 744;
    static constexpr float kHeight = 440;
    static constexpr float kRaise = 18;
    static constexpr float kLightTurnSeconds = 5;
    static constexpr float kLevelScale = 0.75f;
    static constexpr int kEasing = 10000;

    UINobleLevelUp();
    ~UINobleLevelUp() override;
    bool init() override;
    std::string getDescription() const override { return "UINobleLevelUp"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_leave_finish() override;

    // Only in the lobby scene: opens the popup on the two levels.
    static void ShowNobleLevelUp(int old_level, int new_level);
    static UINobleLevelUp* Instance();
    void show(int old_level, int new_level);
    void set_level_up(int old_level, int new_level);

    void on_btn_noble(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_dress(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_old_level() const { return old_level_; }
    int get_new_level() const { return new_level_; }
    engine::ui::ImageView* get_old_picture() const { return old_picture_; }
    engine::ui::ImageView* get_new_picture() const { return new_picture_; }
    engine::ui::ImageView* get_level_text() const { return level_text_; }
    engine::ui::ImageView* get_light() const { return light_; }
    engine::Armature* get_armature() const { return armature_; }
    engine::Node* get_particles() const { return particles_; }
    UIButtonEx* get_noble_button() const { return noble_button_; }
    UIButtonEx* get_dress_button() const { return dress_button_; }

private:
    int old_level_ = 0;
    int new_level_ = 0;
    std::string armature_file_;
    bool armature_registered_ = false;
    engine::ui::ImageView* old_picture_ = nullptr;
    engine::Armature* armature_ = nullptr;
    engine::ui::ImageView* light_ = nullptr;
    engine::ui::ImageView* new_picture_ = nullptr;
    engine::Node* particles_ = nullptr;
    engine::ui::ImageView* level_text_ = nullptr;
    UIButtonEx* noble_button_ = nullptr;
    UIButtonEx* dress_button_ = nullptr;
};
