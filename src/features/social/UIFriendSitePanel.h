// UIFriendSitePanel: the entry screen of friend rooms (private game rooms
// joined by a six-digit number). On the left a button that opens the
// creation popup for the game given at opening and one that lists the
// player's own rooms; on the right a join panel with a six-place number
// display and a keypad. The sixth digit sends the number to the auxiliary
// server (request 102); a found room opens the info popup, which enters it.
//
// Closing only hides the panel: the digits stay for the next opening in the
// same scene. One panel per main layer.
//
// Thread safety: main thread only; answers come from the auxiliary client's
// periodic update.
#pragma once

#include <array>
#include <string>

#include "engine/ui/text.h"
#include "net/class_auxi_callback.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIFriendSitePanel : public UIPopups, public class_auxi_callback {
public:
    static constexpr int kDigits = 6;
    static constexpr int kLowestNumber = 100000;
    static constexpr int kHighestNumber = 999999;
    static constexpr int kKindLookup = 102;
    static constexpr float kDigitSize = 40;
    // Visible widths from this one on use the fixed places.
    static constexpr float kWideWidth = 1000;

    UIFriendSitePanel() = default;
    ~UIFriendSitePanel() override;

    static void ShowFriendSitePanel(int game);
    // The panel under the main layer, or null when there is none.
    static UIFriendSitePanel* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIFriendSitePanel"; }
    std::string page_name() override { return getDescription(); }

    void show(int game);

    void on_btn_create(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_room(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_delete(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_clear(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // class_auxi_callback
    void on_auxi_result(int kind, int code, std::string text) override;

    // The places of the buttons (bx) and the join panel (jx) for a visible width.
    static int button_x(float width);
    static int join_x(float width);

    UIButtonEx* get_create() const { return create_; }
    UIButtonEx* get_room() const { return room_; }
    engine::ui::ImageView* get_join() const { return join_; }
    engine::ui::Text* get_digit(int place) const { return digits_[place]; }
    // The key of a digit 0 to 9.
    UIButtonEx* get_key(int digit) const { return digit == 0 ? key0_ : keys_[digit - 1]; }
    UIButtonEx* get_delete() const { return delete_; }
    UIButtonEx* get_clear() const { return clear_; }
    int get_game() const { return game_; }
    int get_count() const { return count_; }
    // The six places joined.
    std::string number_text() const;

private:
    // Tests the full display and sends it.
    void send_number();

    UIButtonEx* create_ = nullptr;
    UIButtonEx* room_ = nullptr;
    engine::ui::ImageView* join_ = nullptr;
    std::array<engine::ui::Text*, kDigits> digits_{};
    std::array<UIButtonEx*, 9> keys_{};
    UIButtonEx* key0_ = nullptr;
    UIButtonEx* delete_ = nullptr;
    UIButtonEx* clear_ = nullptr;
    int game_ = 0;
    int count_ = 0;
};
