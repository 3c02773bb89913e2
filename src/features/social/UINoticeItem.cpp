/*
 * Builds a notice row out of a button with two pictures, a title, a seen marker and a glow, and
 * keeps its look in step with the button's state. The owner fills a row with setNoticeData() and
 * setNoticeStatus(). Selection comes in through the two press-state hooks, which set the title
 * colour and the glow together. The seen flag takes no part in that, so a row can be seen and
 * unselected at once.
 */
#include "features/social/UINoticeItem.h"

#include "features/social/row_glow.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kNormal = "common/notice/btn_item.png";
const char* const kDimmed = "common/notice/btn_item_disabled.png";
const char* const kRead = "common/notice/read.png";
const char* const kUnread = "common/notice/unread.png";
const engine::Color3B kUnselectedColour(176, 93, 41);
const engine::Color3B kSelectedColour(130, 65, 8);
const engine::Vec2 kTitleAt(-10, 2);
const engine::Vec2 kMarkerAt(-111, 20);
}  // namespace

UINoticeItem::UINoticeItem() { described_ = row_glow::acquire(); }

UINoticeItem::~UINoticeItem() {
    // Gives back only what the constructor got: a failed acquire() must not be matched by a
    // release().
    if (described_) row_glow::release();
}

bool UINoticeItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file(kNormal));
    loadTextureDisabled(popup_kit::common_file(kDimmed));
    glow_ = row_glow::add_to(this);
    title_ = engine::ui::Text::create("", "", kTitleSize);
    marker_ = engine::ui::ImageView::create(popup_kit::common_file(kUnread));
    if (title_ == nullptr || marker_ == nullptr) return false;
    title_->setColor(kUnselectedColour);
    title_->setPosition(kTitleAt);
    addChild(title_);
    marker_->setAnchorPoint(engine::Vec2(0, 0));
    marker_->setPosition(kMarkerAt);
    addChild(marker_);
    setBright(true);
    // Called directly so that title colour and glow start in the unselected look, whatever
    // setBright() has triggered.
    onPressStateChangedToNormal();
    setPressedActionEnabled(false);
    return true;
}

void UINoticeItem::setNoticeData(struct_notice_data data) {
    data_ = std::move(data);
    if (title_ != nullptr) title_->setText(data_.title);
}

void UINoticeItem::setNoticeStatus(bool seen) {
    seen_ = seen;
    if (marker_ != nullptr) marker_->loadTexture(popup_kit::common_file(seen ? kRead : kUnread));
}

void UINoticeItem::onPressStateChangedToNormal() {
    UIButtonEx::onPressStateChangedToNormal();
    // The title is null until init() has made it, so the hook must bear being called earlier.
    if (title_ != nullptr) title_->setColor(kUnselectedColour);
    row_glow::set_selected(glow_, false);
}

void UINoticeItem::onPressStateChangedToDisabled() {
    UIButtonEx::onPressStateChangedToDisabled();
    if (title_ != nullptr) title_->setColor(kSelectedColour);
    row_glow::set_selected(glow_, true);
}
