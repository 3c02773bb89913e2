// UIFriendSiteInfoPanel: confirms a friend room found by its number before
// the player enters it: the creator's nickname and the friend-room name of
// the room's game. OK posts "enter_friendsite:game|room|number" with
// "MSG_DO_TASK" and hides the popup; closing enters nothing.
//
// One popup per main layer; each opening replaces the labels and the room.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

class UIFriendSiteInfoPanel : public UIPopups {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 466;
    static constexpr float kLabelSize = 24;

    UIFriendSiteInfoPanel() = default;
    ~UIFriendSiteInfoPanel() override;

    static void ShowFriendSiteInfoPanel(std::string nickname, std::string name, std::string variant, int game,
                                        int room, int number);
    // The popup under the main layer, or null when there is none.
    static UIFriendSiteInfoPanel* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIFriendSiteInfoPanel"; }
    std::string page_name() override { return getDescription(); }

    // Shows the popup with a room; the variant's name has no field.
    void show(std::string nickname, std::string name, std::string variant, int game, int room, int number);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::Text* get_nickname() const { return nickname_; }
    engine::ui::Text* get_name() const { return name_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    engine::ui::Text* nickname_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    int game_ = 0;
    int room_ = 0;
    int number_ = 0;
};
