/*
 * Builds one row of the game records as a button and fills it from a record. init makes the labels
 * and pictures once; set_data then rewrites them, so a row can be filled again with another
 * record. The record is also copied into data_, which a finished tap reads to open the details.
 * set_data uses the widgets without null checks, so init must have succeeded first.
 */
#include "features/contest/UIGameRecordItem.h"

#include "core/class_tools.h"
#include "features/contest/UIRecordDetails.h"
#include "ui/kit/popup_kit.h"

namespace {
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kFacePicture = "common/kong.png";
const char* const kGoldIcon = "common/gamerecord/img_gold.png";
const char* const kScoreIcon = "common/gamerecord/img_score.png";
const Vec2 kNamePlace(-250, 15);
const Vec2 kScoreBackPlace(-166, -22);
const Vec2 kScorePlace(-250, -22);
const Vec2 kAmountBackPlace(196, 15);
const Vec2 kAmountIconPlace(-52, 2);
const Vec2 kAmountPlace(-20, 3);
const Vec2 kTimePlace(280, -22);
const Vec2 kLinePlace(0, -49);
constexpr float kNameSize = 26;
constexpr float kScoreSize = 21;
constexpr float kAmountSize = 22;
// The amount label keeps this much of its back picture free at the right end.
constexpr float kAmountMargin = 10;
constexpr float kTimeSize = 24;
const engine::Color3B kNameColour(148, 76, 28);
const engine::Color3B kGreyColour(175, 110, 92);
const engine::Color3B kWhite(255, 255, 255);
const Vec2 kLeftMiddle(0, 0.5f);
const Vec2 kRightMiddle(1, 0.5f);

// The anchor decides which way a text grows: kLeftMiddle lets it run right from its place,
// kRightMiddle lets it run left, so the time ends at x 280, 5 short of the row's right edge.
// Returns null, with nothing added to the parent, when the label cannot be made.
engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Color3B& colour, const Vec2& place,
                           const Vec2& anchor) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(place);
    parent->addChild(label);
    return label;
}
}  // namespace

UIGameRecordItem* UIGameRecordItem::create() { return engine::createAutoreleased<UIGameRecordItem>(); }

bool UIGameRecordItem::init() {
    // Widgets on the row (and on its amount back) are placed from their centres.
    if (!engine::ui::Button::init()) return false;
    loadTextureNormal(popup_kit::common_file(kFacePicture));
    setScale9Enabled(true);
    setSize(engine::Size(kWidth, kHeight));
    name_ = add_text(this, kNameSize, kNameColour, kNamePlace, kLeftMiddle);
    score_back_ = popup_kit::add_picture(this, "common/gamerecord/img_win_back.png", kScoreBackPlace);
    score_ = add_text(this, kScoreSize, kGreyColour, kScorePlace, kLeftMiddle);
    amount_back_ = popup_kit::add_picture(this, "common/gamerecord/img_gold_back.png", kAmountBackPlace);
    time_ = add_text(this, kTimeSize, kGreyColour, kTimePlace, kRightMiddle);
    line_ = popup_kit::add_picture(this, "common/gamerecord/img_line.png", kLinePlace);
    if (name_ == nullptr || score_back_ == nullptr || score_ == nullptr || amount_back_ == nullptr ||
        time_ == nullptr || line_ == nullptr) {
        return false;
    }
    // The icon and the amount are children of amount_back_, so they have to wait for the null
    // check above.
    amount_icon_ = popup_kit::add_picture(amount_back_, kGoldIcon, kAmountIconPlace);
    amount_ = add_text(amount_back_, kAmountSize, kWhite, kAmountPlace, kLeftMiddle);
    if (amount_icon_ == nullptr || amount_ == nullptr) return false;
    addTouchEventListener(this, &UIGameRecordItem::on_btn_item);
    return true;
}

std::string UIGameRecordItem::score_text(int32_t score) {
    // A minus sign comes from the number itself: 5 ends as "+5", 0 as "0" and -30 as "-30".
    return class_tools::string_replace_key_with_integer(score < 1 ? "游戏积分：{SCORE}" : "游戏积分：+{SCORE}",
                                                        "{SCORE}", score);
}

std::string UIGameRecordItem::gold_text(int64_t gold) { return (gold < 1 ? "" : "+") + std::to_string(gold); }

void UIGameRecordItem::set_data(const struct_game_record& record) {
    data_ = record;
    name_->setString(record.name);
    score_->setString(score_text(record.score));
    amount_icon_->loadTexture(popup_kit::common_file(record.is_friend ? kScoreIcon : kGoldIcon));
    amount_->setString(gold_text(record.gold));
    // Measures the label, so the new amount must already be set.
    fit_amount();
    time_->setString(record.logtime);
}

// A long amount ("+5000000000") is drawn smaller, so that it ends on its
// back picture instead of running past its right end.
void UIGameRecordItem::fit_amount() {
    // Undo the shrinking for an earlier record; a short amount after a long one would otherwise
    // stay small.
    amount_->setScale(1.0f);
    // The label starts 20 left of the picture's centre and grows right, so the room is half the
    // width plus 20 minus the margin. A back picture 180 wide gives 90 + 20 - 10 = 100, and a
    // label 125 wide is then scaled to 0.8.
    const float room = amount_back_->getContentSize().width / 2 - kAmountPlace.x - kAmountMargin;
    const float width = amount_->getContentSize().width;
    if (room > 0 && width > room) amount_->setScale(room / width);
}

void UIGameRecordItem::on_btn_item(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIRecordDetails::ShowRecordDetails(data_.msec, data_.gameid);
}
