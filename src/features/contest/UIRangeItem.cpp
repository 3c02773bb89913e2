/*
 * Fills one row of a match's ranking: medal or number, player and prizes. init creates the widgets
 * for all cases, and set_item_data shows or hides them for the place it is given, so one row can
 * serve different places in turn. The player's part comes from the place itself, but the prizes
 * are looked up by rank in match_.rewards, so match_ has to be set before set_item_data is called.
 */
#include "features/contest/UIRangeItem.h"

#include "core/class_tools.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {
using engine::Vec2;

constexpr int kPropGold = 1;
constexpr int kPropTicket = 1002;
constexpr int kMedalRanks = 3;
constexpr int kFaceSize = 50;
constexpr int kNicknameWidth = 130;
constexpr int kNicknameFit = 2;
constexpr float kNameSize = 20;
constexpr float kScoreSize = 20;
const engine::Color3B kNameColour(121, 57, 21);
const Vec2 kMedalPlace(-248, -3);
const Vec2 kHintPlace(-60, 0);
const Vec2 kFacePlace(-185, 0);
const Vec2 kNamePlace(-150, -2);
const Vec2 kScoreBackPlace(45, 0);
const Vec2 kScorePlace(10, -1);
const Vec2 kPrizePlace(200, 0);
const Vec2 kPrizeLabelPlace(0, -20);
constexpr float kBothGoldX = 178;
constexpr float kBothTicketX = 250;
constexpr float kGoldAloneX = 200;
constexpr float kTicketAloneX = 178;

engine::ui::TextBMFont* add_prize_label(engine::ui::ImageView* prize) {
    engine::ui::TextBMFont* label =
        engine::ui::TextBMFont::create("", popup_kit::common_file("common/match/fnt_award.fnt"));
    if (label == nullptr) return nullptr;
    // The prize picture is a widget: its child widgets stand from its centre.
    label->setPosition(kPrizeLabelPlace);
    prize->addChild(label);
    return label;
}
}  // namespace

UIRangeItem* UIRangeItem::create() {
    auto* item = engine::createAutoreleased<UIRangeItem>();
    if (item == nullptr) return nullptr;
    return item;
}

// The row is an image view: its child widgets stand from its centre, so
// every place below is the child's centre from the row's centre.
bool UIRangeItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/match/item_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    medal_ = engine::ui::ImageView::create();
    number_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/match/fnt_range.fnt"));
    hint_ = popup_kit::add_picture(this, "common/match/img_hint.png", kHintPlace);
    face_ = UIUserFace::create();
    nickname_ = UILabelEx::create();
    score_back_ = popup_kit::add_picture(this, "common/match/img_score_bg.png", kScoreBackPlace);
    score_ = engine::ui::Text::create("", "", kScoreSize);
    gold_ = popup_kit::add_picture(this, "common/match/img_gold.png", kPrizePlace);
    ticket_ = popup_kit::add_picture(this, "common/match/img_lottery.png", kPrizePlace);
    if (medal_ == nullptr || number_ == nullptr || hint_ == nullptr || face_ == nullptr || nickname_ == nullptr ||
        score_back_ == nullptr || score_ == nullptr || gold_ == nullptr || ticket_ == nullptr) {
        return false;
    }
    // add_prize_label uses the prize picture without a check, so both labels wait until the
    // pictures are known to exist. As children of the pictures, they are hidden and moved with
    // them.
    gold_label_ = add_prize_label(gold_);
    ticket_label_ = add_prize_label(ticket_);
    if (gold_label_ == nullptr || ticket_label_ == nullptr) return false;
    medal_->setPosition(kMedalPlace);
    addChild(medal_);
    number_->setPosition(kMedalPlace);
    addChild(number_);
    hint_->setVisible(false);
    face_->setPosition(kFacePlace);
    addChild(face_);
    nickname_->setFontSize(kNameSize);
    nickname_->setColor(kNameColour);
    nickname_->setAnchorPoint(Vec2(0, 0.5f));
    nickname_->setPosition(kNamePlace);
    addChild(nickname_);
    score_->setPosition(kScorePlace);
    // The score belongs to its back picture, so hiding score_back_ for an empty place hides the
    // score as well. Its place counts from that picture, which puts it at x 45 + 10 = 55 in the
    // row.
    score_back_->addChild(score_);
    gold_->setVisible(false);
    ticket_->setVisible(false);
    return true;
}

std::string UIRangeItem::gold_text(int count) {
    // kGoldPlainMax itself is still written in full; from the next amount on, the number is
    // divided and the remainder dropped.
    if (count < kGoldPlainMax + 1) return class_tools::string_replace_key_with_integer("{CNT}", "{CNT}", count);
    return class_tools::string_replace_key_with_integer("{CNT}万", "{CNT}", count / kTenThousand);
}

void UIRangeItem::set_item_data(const struct_match_rank_data& place) {
    // Below 1 means unranked and has its own picture, and ranks 1 to 3 have a medal, such as
    // img_rank_2.png for rank 2. From rank 4 on the file name is empty, which is the sign below to
    // hide the medal and show the number in the same spot.
    if (place.rank < 1) {
        medal_file_ = "common/match/img_unrank.png";
    } else if (place.rank <= kMedalRanks) {
        medal_file_ = class_tools::string_replace_key_with_integer("common/match/img_rank_{ID}.png", "{ID}", place.rank);
    } else {
        medal_file_.clear();
    }
    medal_->setVisible(!medal_file_.empty());
    if (!medal_file_.empty()) medal_->loadTexture(popup_kit::common_file(medal_file_));
    number_->setVisible(medal_file_.empty());
    number_->setString(std::to_string(place.rank));

    // A user id of 0 marks a place nobody holds: the hint then stands in for the face, nickname
    // and score, whose old contents stay in the hidden widgets.
    const bool player = place.userid != 0;
    face_->setVisible(player);
    nickname_->setVisible(player);
    score_back_->setVisible(player);
    hint_->setVisible(!player);
    if (player) {
        face_->init(kFaceSize, kFaceSize, place.userid, place.gender, place.faceid, place.frame);
        nickname_->setTextEx(place.nickname.c_str(), kNicknameWidth, kNicknameFit);
        score_->setString(class_tools::string_replace_key_with_integer("{SCORE}", "{SCORE}", place.score));
    }

    // Both prizes start hidden, because the row may still show those of an earlier place and a
    // rank outside all ranges must show none.
    gold_->setVisible(false);
    ticket_->setVisible(false);
    for (const struct_range_data& range : match_.rewards) {
        // Both ends of a range belong to it, and the first range that holds the rank decides. With
        // ranges 1-1, 2-3 and 4-10, rank 3 skips the first, takes the prizes of the second and
        // stops there.
        if (range.begin > place.rank || place.rank > range.end) continue;
        for (const struct_item_count& prize : range.items) {
            // Prizes with other ids are passed over. If an id comes twice in one range, the later
            // count replaces the earlier one; they are not added up.
            if (prize.id == kPropTicket) {
                ticket_->setVisible(true);
                ticket_label_->setString(class_tools::string_replace_key_with_integer("{CNT}", "{CNT}", prize.cnt));
            } else if (prize.id == kPropGold) {
                gold_->setVisible(true);
                gold_label_->setString(gold_text(prize.cnt));
            }
        }
        break;
    }
    // Two prizes stand side by side, gold at 178 and ticket at 250, while a single one gets its
    // own place. The visible flags set in the loop tell the cases apart; the last branch also runs
    // when there is no prize, where moving the hidden ticket shows nothing.
    if (gold_->isVisible() && ticket_->isVisible()) {
        gold_->setPositionX(kBothGoldX);
        ticket_->setPositionX(kBothTicketX);
    } else if (gold_->isVisible()) {
        gold_->setPositionX(kGoldAloneX);
    } else {
        ticket_->setPositionX(kTicketAloneX);
    }
}
