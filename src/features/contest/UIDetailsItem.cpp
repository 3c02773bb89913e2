/*
 * Builds one player row and switches it between plain and report mode. init() creates the widgets
 * once, and set_data() fills them and decides from the user id whether the row is the player's
 * own, which fixes the pictures and whether the tick box reacts. show_report() slides the content
 * aside and reveals the box when the slide ends; hide_report() undoes both and drops the tick. The
 * tick state lives in ticked_, which the box listener toggles and get_check() reports.
 */
#include "features/contest/UIDetailsItem.h"

#include "core/class_global_data.h"
#include "engine/actions.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kOtherPicture = "common/recorddetails/img_item_other.png";
const char* const kSelfPicture = "common/recorddetails/img_item_self.png";
const char* const kTickPicture = "common/recorddetails/img_ok.png";
const char* const kCrossPicture = "common/recorddetails/img_cancel.png";
const char* const kGoldIcon = "common/recorddetails/img_gold.png";
const char* const kScoreIcon = "common/recorddetails/img_score.png";
const Vec2 kTickBoxPlace(20, 36);
constexpr float kContentY = 36;
const Vec2 kFacePlace(-210, 0);
const Vec2 kNicknamePlace(-160, 0);
const Vec2 kAmountIconPlace(50, 0);
const Vec2 kAmountPlace(75, 0);
constexpr float kTextSize = 26;
const engine::Color3B kTextColour(123, 56, 38);
const Vec2 kLeftMiddle(0, 0.5f);

}  // namespace

UIDetailsItem* UIDetailsItem::create() { return engine::createAutoreleased<UIDetailsItem>(); }

bool UIDetailsItem::init() {
    // The row places its widgets from its lower-left corner; the tick box and
    // the content picture place theirs from their centres.
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(Vec2(0, 0));
    tick_box_ = popup_kit::add_button(this, "common/recorddetails/check_bg.png", kTickBoxPlace, false);
    content_ = popup_kit::add_picture(this, kOtherPicture, Vec2(kContentX, kContentY));
    if (tick_box_ == nullptr || content_ == nullptr) return false;
    // A child of the tick box, so it appears and disappears with the box: the own row's cross is
    // marked visible in set_data() but shows only in report mode.
    tick_mark_ = popup_kit::add_picture(tick_box_, kTickPicture, Vec2());
    face_ = UIUserFace::create();
    nickname_ = UILabelEx::create();
    amount_icon_ = popup_kit::add_picture(content_, kGoldIcon, kAmountIconPlace);
    amount_ = engine::ui::Text::create("", "", kTextSize);
    if (tick_mark_ == nullptr || face_ == nullptr || nickname_ == nullptr || amount_icon_ == nullptr ||
        amount_ == nullptr) {
        return false;
    }
    tick_box_->setVisible(false);
    tick_box_->addTouchEventListener(this, &UIDetailsItem::on_btn_check);
    tick_mark_->setVisible(false);
    face_->setPosition(kFacePlace);
    content_->addChild(face_);
    nickname_->setFontSize(kTextSize);
    nickname_->setColor(kTextColour);
    // Left-middle anchor: names of different lengths start at the same x.
    nickname_->setAnchorPoint(kLeftMiddle);
    nickname_->setPosition(kNicknamePlace);
    content_->addChild(nickname_);
    amount_->setColor(kTextColour);
    amount_->setAnchorPoint(kLeftMiddle);
    amount_->setPosition(kAmountPlace);
    content_->addChild(amount_);
    return true;
}

// 25 becomes "+25", while 0 stays "0" and -3 keeps its own sign as "-3".
std::string UIDetailsItem::gold_text(int32_t gold) { return (gold >= 1 ? "+" : "") + std::to_string(gold); }

void UIDetailsItem::set_data(const struct_record_details& record) {
    record_ = record;
    const uint32_t own_id = get_share_global_data()->self_user_data.user_id;
    // The signed id is converted to unsigned, so an id above 2147483647 that was stored as a
    // negative number still matches.
    own_ = static_cast<uint32_t>(record.userid) == own_id;
    content_->loadTexture(popup_kit::common_file(own_ ? kSelfPicture : kOtherPicture));
    // Blocking touches here keeps on_btn_check() from ever ticking the own row, and on_btn_check()
    // itself does not test own_.
    tick_box_->setTouchEnabled(!own_);
    tick_mark_->loadTexture(popup_kit::common_file(own_ ? kCrossPicture : kTickPicture));
    tick_mark_->setVisible(own_);
    face_->init(kFaceSide, kFaceSide, record.userid, record.gender, record.faceid, record.frame);
    nickname_->setTextEx(record.nickname.c_str(), kNicknameWidth, UILabelEx::kKeepHead);
    // A friend-room game changes only the icon; the number below is the gold in both cases.
    amount_icon_->loadTexture(popup_kit::common_file(record.is_friend ? kScoreIcon : kGoldIcon));
    amount_->setString(gold_text(record.gold));
}

void UIDetailsItem::clear_check() {
    ticked_ = false;
    // The own row's mark is the cross, which has to stay.
    if (!own_) tick_mark_->setVisible(false);
}

void UIDetailsItem::on_btn_check(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    ticked_ = !ticked_;
    tick_mark_->setVisible(ticked_);
}

void UIDetailsItem::show_report() {
    // Ends a slide still under way, so two moves never pull the content in different directions.
    content_->stopAllActions();
    // The target is absolute, so repeated calls end at x 324 and do not add up. The box appears
    // only after the move, once the content has made room for it.
    content_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kMoveSeconds, Vec2(kReportContentX, kContentY)),
        engine::CallFunc::create([this] { on_show_report_end(); })));
}

void UIDetailsItem::on_show_report_end() { tick_box_->setVisible(true); }

void UIDetailsItem::hide_report() {
    // Leaving report mode loses the tick, so a caller has to read get_check() before this.
    if (!own_) clear_check();
    tick_box_->setVisible(false);
    // Also cancels the pending callback of show_report(); without this, hiding within the 0.1 s
    // slide would let the tick box reappear afterwards.
    content_->stopAllActions();
    content_->runAction(engine::MoveTo::create(kMoveSeconds, Vec2(kContentX, kContentY)));
}
