/*
 * Shows one room as a row with an enter and a dismiss button. Setup has two stages: init() builds
 * the widgets with empty labels, then the init with four arguments fills them and stores the ids
 * that both buttons use. Enter posts a command locally, while dismiss asks the server and gets its
 * answer in on_auxi_result, which requests a new list instead of changing the row itself.
 */
#include "features/social/UIFriendSiteRoomItem.h"

#include "core/class_game_observer.h"
#include "engine/value.h"
#include "net/class_game_auxi.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kRowPicture = "common/friendsite/room/item_room.png";
const char* const kEnterPicture = "common/friendsite/room/btn_enter.png";
const char* const kDismissPicture = "common/friendsite/room/btn_dismiss.png";
const char* const kTaskMessage = "MSG_DO_TASK";
const char* const kLayoutMessage = "MSG_LAYOUT_FRIENDSITE";
const engine::Vec2 kNumberAt(-224, -16);
const engine::Vec2 kNameAt(-50, -16);
const engine::Vec2 kEnterAt(125, 0);
const engine::Vec2 kDismissAt(240, 0);
const engine::Color3B kLabelColour(123, 56, 38);

// Centred both ways, so short and long texts keep the same middle under their column.
engine::ui::Text* add_centred_label(engine::Node* parent, const engine::Vec2& at) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", UIFriendSiteRoomItem::kLabelSize, at);
    if (label == nullptr) return nullptr;
    label->setColor(kLabelColour);
    label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    return label;
}
}  // namespace

UIFriendSiteRoomItem* UIFriendSiteRoomItem::create() {
    auto* item = engine::createAutoreleased<UIFriendSiteRoomItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIFriendSiteRoomItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kRowPicture));
    number_label_ = add_centred_label(this, kNumberAt);
    name_label_ = add_centred_label(this, kNameAt);
    enter_ = popup_kit::add_button(this, kEnterPicture, kEnterAt, true);
    dismiss_ = popup_kit::add_button(this, kDismissPicture, kDismissAt, true);
    // One test covers all four widgets, and the later code uses them without testing again.
    if (number_label_ == nullptr || name_label_ == nullptr || enter_ == nullptr || dismiss_ == nullptr) return false;
    enter_->addTouchEventListener(this, &UIFriendSiteRoomItem::on_btn_enter);
    dismiss_->addTouchEventListener(this, &UIFriendSiteRoomItem::on_btn_dismiss);
    return true;
}

// Needs a successful init() first, since it writes to the labels at once. Calling it again
// replaces the room completely.
void UIFriendSiteRoomItem::init(std::string name, int game, int room, int number) {
    number_label_->setText(std::to_string(number));
    name_label_->setText(name);
    game_ = game;
    room_ = room;
    number_ = number;
}

void UIFriendSiteRoomItem::on_btn_enter(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Game 12, room 3 and number 456789 give "enter_friendsite:12|3|456789", the same form the
    // info popup posts. Nothing is hidden here.
    const std::string command = "enter_friendsite:" + std::to_string(game_) + "|" + std::to_string(room_) + "|" +
                                std::to_string(number_);
    get_share_game_observer()->post(kTaskMessage, engine::String::create(command));
}

void UIFriendSiteRoomItem::on_btn_dismiss(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UILoading::ShowLoading(true, "", true);
    // The room's number alone identifies it to the server; game and room id are not sent.
    get_share_game_auxi()->action(kKindDismiss, number_, "", this);
}

void UIFriendSiteRoomItem::on_auxi_result(int kind, int code, std::string text) {
    // Comes before the kind test, so an answer of another kind also takes the loading display
    // down.
    UILoading::ShowLoading(false, "", true);
    if (kind != kKindDismiss) return;
    // A refusal shows the server's text and still goes on to the post below, so the list is
    // refreshed in both cases.
    if (code != class_game_auxi::kCodeSuccess) UIHinting::ShowHinting(text, false);
    // Queued: the list is fetched again once this answer has returned.
    get_share_game_observer()->post(kLayoutMessage, nullptr);
}
