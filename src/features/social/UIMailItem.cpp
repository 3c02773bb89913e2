/*
 * Draws a mail row whose look has two independent inputs: the status bits choose the envelope and
 * the gift, while the button's bright or dimmed state chooses the label colour and the glow. The
 * page sets data and status separately, and marks the selection through setBright().
 */
#include "features/social/UIMailItem.h"

#include "features/social/row_glow.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kNormal = "common/mail/btn_item.png";
const char* const kDimmed = "common/mail/btn_item_disabled.png";
const char* const kClosed = "common/mail/img_mail_close.png";
const char* const kOpen = "common/mail/img_mail_open.png";
const char* const kGift = "common/mail/img_gift.png";
const engine::Color3B kUnselectedColour(176, 93, 41);
const engine::Color3B kSelectedColour(130, 65, 8);
const engine::Vec2 kTitleAt(-61, 15);
const engine::Vec2 kTimeAt(-61, -10);
const engine::Vec2 kEnvelopeAt(-85, 0);
const engine::Vec2 kGiftAt(-87, 33);
}  // namespace

// Remembers whether acquire() succeeded, so the destructor releases only what this row obtained.
UIMailItem::UIMailItem() { described_ = row_glow::acquire(); }

UIMailItem::~UIMailItem() {
    if (described_) row_glow::release();
}

bool UIMailItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file(kNormal));
    loadTextureDisabled(popup_kit::common_file(kDimmed));
    glow_ = row_glow::add_to(this);
    title_ = engine::ui::Text::create("", "", kTitleSize);
    time_ = engine::ui::Text::create("", "", kTimeSize);
    envelope_ = engine::ui::ImageView::create();
    gift_ = engine::ui::ImageView::create(popup_kit::common_file(kGift));
    if (title_ == nullptr || time_ == nullptr || envelope_ == nullptr || gift_ == nullptr) return false;
    // Anchored at the left middle, so titles of different lengths start at the same x.
    title_->setAnchorPoint(engine::Vec2(0, 0.5f));
    title_->setPosition(kTitleAt);
    addChild(title_);
    time_->setAnchorPoint(engine::Vec2(0, 0.5f));
    time_->setPosition(kTimeAt);
    addChild(time_);
    envelope_->setPosition(kEnvelopeAt);
    addChild(envelope_);
    gift_->setPosition(kGiftAt);
    addChild(gift_);
    setBright(true);
    // Called directly so that the unselected colour and the resting glow are applied to the new
    // children whatever setBright() did.
    onPressStateChangedToNormal();
    setPressedActionEnabled(false);
    return true;
}

void UIMailItem::set_mail_data(struct_mail_data data) {
    data_ = std::move(data);
    title_->setText(data_.title);
    time_->setText(data_.logtime);
}

// Each bit is tested alone: 6 shows the closed envelope and the gift, 2 the open envelope and the
// gift, 0 the open envelope only.
void UIMailItem::set_mail_status(int status) {
    status_ = status;
    envelope_->loadTexture(popup_kit::common_file((status & kUnread) != 0 ? kClosed : kOpen));
    gift_->setVisible((status & kUnclaimed) != 0);
}

// The null checks let the press-state hooks run before init() has made the labels.
void UIMailItem::set_colour(const engine::Color3B& colour) {
    if (title_ != nullptr) title_->setColor(colour);
    if (time_ != nullptr) time_->setColor(colour);
}

void UIMailItem::onPressStateChangedToNormal() {
    UIButtonEx::onPressStateChangedToNormal();
    set_colour(kUnselectedColour);
    row_glow::set_selected(glow_, false);
}

void UIMailItem::onPressStateChangedToDisabled() {
    UIButtonEx::onPressStateChangedToDisabled();
    set_colour(kSelectedColour);
    row_glow::set_selected(glow_, true);
}
