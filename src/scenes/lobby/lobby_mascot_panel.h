// UIPetsPanel: the mascot of a game's page (the node view), 250 x 350, one of
// two animated figures with a speech bubble.
//
// - The match figure, when the web data holds a daily match of the node to
//   announce: its bubble gives the match time and the first prize, or says
//   that today's match is over; a tap posts "open:24|" + node id.
// - Otherwise the pet, when the node carries a pet rule: the rule runs on the
//   shared rule state over the player's values and its "result" (a JSON
//   object) gives the bubble text ("message", GBK), the command of a tap
//   ("action") and the pet's animation sequence ("armature").
//
// Refreshes come from enter(), "MSG_UPDATE_SELF_DATA" and
// "MSG_WEB_TASK_DATA_UPDATA"; they also run while the node view keeps the
// panel hidden.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "core/bus_listening.h"
#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"

class UIArmature;
class UIRichText;
struct struct_match_data;

class UIPetsPanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 250;
    static constexpr float kHeight = 350;
    // The pet's resting animation and the match figure's animation.
    static constexpr int kPetIdle = 1;
    static constexpr int kMatchAnimation = 0;
    // Bubble pop: shown after this delay, then scaled up in this time.
    static constexpr float kPopDelay = 0.2f;
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kPopStartScale = 0.1f;

    UIPetsPanel();
    ~UIPetsPanel() override;
    static UIPetsPanel* create(int node_id);
    using engine::ui::Layout::init;
    virtual bool init(int node_id);
    std::string getDescription() const override { return "UIPetsPanel"; }
    void setTouchEnabled(bool on) override;
    // The anchor stays (0, 0), as set by init.
    void setAnchorPoint(const engine::Vec2& anchor) override;

    void enter();
    void leave();
    // Chooses the figure and the bubble.
    void play();

    void on_btn_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_user_data(engine::Ref* object);
    void on_update_task_data(engine::Ref* object);

    // The match to announce at now among the node's matches in reply order;
    // null when none (a chosen match of game id 0 counts as none).
    static const struct_match_data* choose_match(const std::vector<struct_match_data>& matches, int64_t now);
    // "%02d:%02d" of a Unix time in the device's local time zone.
    static std::string clock_text(int64_t unix_time);
    // The input of the pet rule: the base values plus the panel's members;
    // false when the base values do not parse as a JSON object.
    bool build_rule_input(Json::Value& out) const;

    int get_node_id() const { return node_id_; }
    const struct_node_data& get_node() const { return node_; }
    UIArmature* get_pet() const { return pet_; }
    engine::ui::ImageView* get_pet_bubble() const { return pet_bubble_; }
    UIRichText* get_pet_text() const { return pet_text_; }
    UIArmature* get_match() const { return match_; }
    engine::ui::ImageView* get_match_bubble() const { return match_bubble_; }
    UIRichText* get_match_text() const { return match_text_; }
    const std::string& get_bubble_text() const { return bubble_text_; }
    const std::string& get_tap_command() const { return tap_command_; }
    const std::vector<int>& get_animation_list() const { return animations_; }

private:
    void pop(engine::ui::ImageView* bubble);
    void play_pet();

    int node_id_ = 0;
    struct_node_data node_;
    UIArmature* pet_ = nullptr;
    engine::ui::ImageView* pet_bubble_ = nullptr;
    UIRichText* pet_text_ = nullptr;
    UIArmature* match_ = nullptr;
    engine::ui::ImageView* match_bubble_ = nullptr;
    UIRichText* match_text_ = nullptr;
    std::string bubble_text_;
    std::string tap_command_;
    std::vector<int> animations_;
    bus_listening listening_{this};
};
