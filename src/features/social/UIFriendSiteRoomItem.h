// UIFriendSiteRoomItem: one of the player's own friend rooms in the
// own-rooms list: the room's number and its game's friend-room name, a
// button that enters the room ("enter_friendsite:game|room|number") and one
// that dismisses it on the auxiliary server (request 103). Either answer of
// a dismissal posts "MSG_LAYOUT_FRIENDSITE", which fetches the list again.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "net/class_auxi_callback.h"

class UIButtonEx;

class UIFriendSiteRoomItem : public engine::ui::ImageView, public class_auxi_callback {
public:
    static constexpr int kKindDismiss = 103;
    static constexpr float kLabelSize = 24;

    UIFriendSiteRoomItem() = default;
    ~UIFriendSiteRoomItem() override = default;

    static UIFriendSiteRoomItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIFriendSiteRoomItem"; }

    // Fills the row with a room.
    void init(std::string name, int game, int room, int number);

    void on_btn_enter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_dismiss(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // class_auxi_callback
    void on_auxi_result(int kind, int code, std::string text) override;

    engine::ui::Text* get_number() const { return number_label_; }
    engine::ui::Text* get_name() const { return name_label_; }
    UIButtonEx* get_enter() const { return enter_; }
    UIButtonEx* get_dismiss() const { return dismiss_; }

private:
    engine::ui::Text* number_label_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    UIButtonEx* enter_ = nullptr;
    UIButtonEx* dismiss_ = nullptr;
    int game_ = 0;
    int room_ = 0;
    int number_ = 0;
};
