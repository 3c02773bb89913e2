/*
 * Shows one mail and carries out its three actions. The page calls set_mail_data() for the content
 * and set_mail_status() for the buttons and stamp, the latter again on each selection. Claim and
 * delete go out through separate web calls whose replies update the shared web-data service; a
 * claim also updates this panel and, if the page still exists, its rows. The action button sends
 * no request but posts the mail's command to the game observer.
 */
#include "features/social/UIMailPanel.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/value.h"
#include "features/social/UIMail.h"
#include "features/social/UIMailAward.h"
#include "features/social/UIMailItem.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBack = "common/mail/panel_back.png";
const char* const kTitleBar = "common/mail/title_bg.png";
const char* const kTextBack = "common/mail/info_back.png";
const char* const kStamp = "common/mail/im_zhang.png";
const char* const kOkButton = "common/mail/bt_duihuan.png";
const char* const kCaptionFont = "common/mail/anniu.fnt";
const char* const kDeleteButton = "common/mail/bt_shanchu.png";
const char* const kClaimButton = "common/mail/bt_lingqu.png";
// The claim and the deletion: a refusal toasts its envelope (the mail
// stays as it was), a lost reply shows nothing.
const web_policy kMailPolicy;
constexpr float kTitleSize = 28;
constexpr float kTimeSize = 24;
constexpr float kTextSize = 24;
const engine::Color3B kTitleColour(255, 255, 255);
const engine::Color3B kTimeColour(178, 120, 78);
const engine::Color3B kTextColour(123, 56, 38);
const engine::Vec2 kTitleBarAt(333, 460);
const engine::Vec2 kTimeAt(333, 415);
const engine::Vec2 kTextBackAt(333, 251);
const engine::Vec2 kTextViewAt(0, 115);
const engine::Vec2 kStampAt(580, 190);
const engine::Vec2 kOkAt(327, 55);
const engine::Vec2 kCaptionAt(0, -1);
const engine::Vec2 kCornerButtonAt(540, 55);
}  // namespace

bool UIMailPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0));

    engine::ui::ImageView* back = engine::ui::ImageView::create(popup_kit::common_file(kBack));
    if (back == nullptr) return false;
    back->setAnchorPoint(engine::Vec2(0, 0));
    back->setPosition(engine::Vec2(0, 0));
    addChild(back);
    engine::ui::ImageView* bar = popup_kit::add_picture(this, kTitleBar, kTitleBarAt);
    time_ = popup_kit::add_label(this, "", kTimeSize, kTimeAt);
    engine::ui::ImageView* text_back = popup_kit::add_picture(this, kTextBack, kTextBackAt);
    stamp_ = engine::ui::ImageView::create(popup_kit::common_file(kStamp));
    ok_ = popup_kit::add_button(this, kOkButton, kOkAt, true);
    // Delete and claim stand on the same spot, so show_status() has to show one and hide the
    // other.
    delete_ = popup_kit::add_button(this, kDeleteButton, kCornerButtonAt, true);
    claim_ = popup_kit::add_button(this, kClaimButton, kCornerButtonAt, true);
    caption_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kCaptionFont));
    text_view_ = engine::ui::ScrollView::create();
    message_ = UILabelEx::create();
    if (bar == nullptr || time_ == nullptr || text_back == nullptr || stamp_ == nullptr || ok_ == nullptr ||
        delete_ == nullptr || claim_ == nullptr || caption_ == nullptr || text_view_ == nullptr ||
        message_ == nullptr) {
        return false;
    }
    // The title is a child of the bar, so it is made only after the bar is known to exist.
    title_ = popup_kit::add_label(bar, "", kTitleSize, engine::Vec2(0, 0));
    if (title_ == nullptr) return false;
    title_->setColor(kTitleColour);
    time_->setColor(kTimeColour);

    text_view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    text_view_->setSize(engine::Size(kTextWidth, kTextHeight));
    // With the anchor at the top centre, the position names the top edge of the view.
    text_view_->setAnchorPoint(engine::Vec2(0.5f, 1));
    text_view_->setPosition(kTextViewAt);
    text_back->addChild(text_view_);
    message_->setFontSize(kTextSize);
    message_->setColor(kTextColour);
    message_->setAnchorPoint(engine::Vec2(0.5f, 1));
    text_view_->addChild(message_);

    stamp_->setPosition(kStampAt);
    stamp_->setVisible(false);
    // The high z order keeps the stamp above the attachment cells, which are added later by
    // set_mail_data().
    addChild(stamp_, kStampZOrder);

    caption_->setPosition(kCaptionAt);
    ok_->addChild(caption_);
    ok_->addTouchEventListener(this, &UIMailPanel::on_btn_ok);
    delete_->addTouchEventListener(this, &UIMailPanel::on_btn_del);
    claim_->addTouchEventListener(this, &UIMailPanel::on_btn_award);
    return true;
}

// Replaces the whole content and can be called again, as the old cells are taken off first. It
// leaves the claim button, delete button and stamp untouched; those follow from set_mail_status(),
// which should come after it because the stamp reads the new attachments.
void UIMailPanel::set_mail_data(struct_mail_data data) {
    data_ = std::move(data);
    title_->setText(data_.title);
    time_->setText(data_.logtime);
    message_->setTextEx(data_.message.c_str(), kWrapWidth, UILabelEx::kBreakLines);
    const engine::Size view = text_view_->getSize();
    // The inner area is never lower than the view, so a short text still starts at the top. A text
    // 60 high gives max(60, 140) = 140 and hangs from y 140; one 300 high gives 300 and scrolls.
    const float height = std::max(message_->getContentSize().height, view.height);
    text_view_->setInnerContainerSize(engine::Size(view.width, height));
    message_->setPosition(engine::Vec2(view.width / 2, height));

    for (UIMailAward* cell : cells_) cell->removeFromParent();
    cells_.clear();
    auto add_cell = [this]() -> UIMailAward* {
        auto* cell = engine::createAutoreleased<UIMailAward>();
        if (cell == nullptr) return nullptr;
        // The number of cells so far is the index, so props and statuses share one row without
        // gaps: x is 100, 210, 320 for the first three. With two props, the first status stands at
        // 320.
        cell->setPosition(engine::Vec2(kCellX + kCellStep * static_cast<float>(cells_.size()), kCellY));
        addChild(cell);
        cells_.push_back(cell);
        return cell;
    };
    for (const struct_item_count& prop : data_.prop_award) {
        if (UIMailAward* cell = add_cell()) cell->set_prop_data(prop.id, prop.cnt);
    }
    for (const struct_item_count& status : data_.status_award) {
        // For a status, cnt is a duration in seconds, not a number of pieces.
        if (UIMailAward* cell = add_cell()) cell->set_status_data(status.id, status.cnt);
    }

    // Without a caption the action button is hidden, so btn_action cannot be reached by a tap.
    if (data_.btn_name.empty()) {
        ok_->setVisible(false);
    } else {
        ok_->setVisible(true);
        caption_->setText(data_.btn_name);
    }
}

// Looks only at the unclaimed bit, so 6 and 2 both show the claim button. Without the bit,
// attachments are taken as claimed and get the stamp; a mail that never had any shows delete
// alone.
void UIMailPanel::show_status(int status) {
    if ((status & UIMailItem::kUnclaimed) != 0) {
        claim_->setVisible(true);
        delete_->setVisible(false);
        stamp_->setVisible(false);
    } else {
        claim_->setVisible(false);
        delete_->setVisible(true);
        stamp_->setVisible(has_attachments());
    }
}

void UIMailPanel::set_mail_status(int status) {
    status_ = status;
    show_status(status);
}

void UIMailPanel::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The command text is passed on as it stands in the mail; the observer's listeners interpret
    // it.
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(data_.btn_action));
}

void UIMailPanel::on_btn_award(engine::Ref*, TouchType type) {
    // The pending() test comes before the click sound, so a repeated tap is silent as well as
    // ignored.
    if (type != TouchType::ENDED || claim_call_.pending()) return;
    popup_kit::play_click();
    claim_call_.get(web_api::kMailClaim, {{"{MAILID}", data_.mailid}}, kMailPolicy,
                    [this](const hall_reply::web_reply& reply) { on_http_award(reply); });
}

// Updates the service and this panel before calling the page, because on_change_mail_item() may at
// once select another mail and hide this panel. The user data is requested anew since the claim
// may have changed what the player owns.
void UIMailPanel::on_http_award(const hall_reply::web_reply& reply) {
    get_share_global_data()->request_user_data();
    get_share_global_web_data()->change_mail_status_by_id(data_.mailid, kClaimed);
    set_mail_status(0);
    if (page_ != nullptr) page_->on_change_mail_item(data_.mailid, 0);
    Json::Value award = reply.resdata;
    // The award may be wrapped in "geted_award" or be the reply data itself. isObject() is tested
    // first because isMember() is not meant for arrays or plain values.
    if (award.isObject() && award.isMember("geted_award")) award = award["geted_award"];
    // The plain success hint appears only when show_award() reports that it showed nothing.
    if (!class_global_web_data::show_award(award, false)) UIHinting::ShowHinting("领取成功", false);
}

void UIMailPanel::on_btn_del(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || delete_call_.pending()) return;
    popup_kit::play_click();
    delete_call_.get(web_api::kMailDelete, {{"{MAILID}", data_.mailid}}, kMailPolicy,
                     [this](const hall_reply::web_reply& reply) { on_http_del(reply); });
}

// Hides the panel and removes the mail from the service by id. Unlike a claim, this does not call
// the page.
void UIMailPanel::on_http_del(const hall_reply::web_reply&) {
    setVisible(false);
    get_share_global_web_data()->delete_mail_data_by_id(data_.mailid);
}
