/*
 * Shows the creator and the game of a found room and turns a tap on OK into an enter command. The
 * static opener gets the single popup and calls show, which fills the two labels and stores game,
 * room and number. on_btn_ok later builds the command from these stored numbers, not from the
 * label texts, so show has to run before OK means anything. init must have succeeded first, as
 * show writes to both labels without a test.
 */
#include "features/social/UIFriendSiteInfoPanel.h"

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFriendSiteInfoPanel* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/friendsite/info/back.png";
const char* const kTitlePicture = "common/friendsite/info/title.png";
const char* const kNicknameCaption = "common/friendsite/info/label_nickname.png";
const char* const kGameCaption = "common/friendsite/info/label_gamename.png";
const char* const kFramePicture = "common/friendsite/info/img_back.png";
const char* const kOkPicture = "common/friendsite/info/btn_ok.png";
const char* const kTaskMessage = "MSG_DO_TASK";
constexpr float kCaptionX = -130;
constexpr float kFrameX = 38;
constexpr float kNicknameY = 75;
constexpr float kGameY = -16;
const engine::Vec2 kOkAt(0, -125);
const engine::Color3B kLabelColour(123, 56, 38);

// A caption, its frame and the left-aligned label at the frame's centre.
engine::ui::Text* add_field(UIFriendSiteInfoPanel* popup, const char* caption, float y) {
    // A null from any step reaches init through the returned label, so one test there covers
    // caption, frame and text.
    if (popup_kit::add_picture(popup, caption, engine::Vec2(kCaptionX, y)) == nullptr) return nullptr;
    engine::ui::ImageView* frame = popup_kit::add_picture(popup, kFramePicture, engine::Vec2(kFrameX, y));
    if (frame == nullptr) return nullptr;
    // A picture measures its child widgets from its centre.
    engine::ui::Text* label = popup_kit::add_label(frame, "", UIFriendSiteInfoPanel::kLabelSize, engine::Vec2(0, 0));
    if (label == nullptr) return nullptr;
    label->setColor(kLabelColour);
    // With the anchor on the middle of its left edge, a text of any length starts at the same x
    // and grows to the right.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}
}  // namespace

UIFriendSiteInfoPanel::~UIFriendSiteInfoPanel() {
    if (g_instance == this) g_instance = nullptr;
}

UIFriendSiteInfoPanel* UIFriendSiteInfoPanel::Instance() {
    // A popup that exists but is not under the main layer counts as absent, so callers get null
    // for it.
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

void UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel(std::string nickname, std::string name, std::string variant,
                                                    int game, int room, int number) {
    UIFriendSiteInfoPanel* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return;
    // The popup is reused after being hidden, so its z-order is set again at each opening.
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(nickname), std::move(name), std::move(variant), game, room, number);
}

bool UIFriendSiteInfoPanel::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));
    if (popup_kit::add_picture(this, kTitlePicture, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr) {
        return false;
    }
    nickname_ = add_field(this, kNicknameCaption, kNicknameY);
    name_ = add_field(this, kGameCaption, kGameY);
    ok_ = popup_kit::add_button(this, kOkPicture, kOkAt, true);
    // The three results are tested together, before ok_ is first used below.
    if (nickname_ == nullptr || name_ == nullptr || ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIFriendSiteInfoPanel::on_btn_ok);
    return true;
}

// The third text is accepted and dropped. Labels and numbers are replaced together, so OK enters
// the room that is on display.
void UIFriendSiteInfoPanel::show(std::string nickname, std::string name, std::string, int game, int room,
                                 int number) {
    setVisible(true);
    nickname_->setText(nickname);
    name_->setText(name);
    game_ = game;
    room_ = room;
    number_ = number;
}

void UIFriendSiteInfoPanel::on_btn_ok(engine::Ref*, TouchType type) {
    // A touch reports several phases; acting on ENDED alone gives one command for each completed
    // tap.
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Game 12, room 3 and number 456789 give "enter_friendsite:12|3|456789"; the order of the
    // fields is part of the message.
    const std::string command = "enter_friendsite:" + std::to_string(game_) + "|" + std::to_string(room_) + "|" +
                                std::to_string(number_);
    get_share_game_observer()->post(kTaskMessage, engine::String::create(command));
    // Hiding keeps the labels and numbers in place until the next show overwrites them.
    setVisible(false);
}
