/*
 * Builds an attachment cell from a picture and an amount label, then fills both from either a prop
 * or a timed status. init() must have succeeded before a setter runs, since the setters use both
 * children unchecked.
 */
#include "features/social/UIMailAward.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kBackPicture = "common/mail/img_award_bg.png";
const char* const kAmountFont = "common/mail/fnt_award.fnt";
const engine::Vec2 kAmountAt(0, -30);
}  // namespace

bool UIMailAward::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kBackPicture));
    item_ = engine::ui::ImageView::create();
    amount_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kAmountFont));
    if (item_ == nullptr || amount_ == nullptr) return false;
    item_->setScale(kItemScale);
    item_->setPosition(engine::Vec2(0, 0));
    addChild(item_);
    amount_->setPosition(kAmountAt);
    addChild(amount_);
    return true;
}

void UIMailAward::set_prop_data(int prop_id, int count) {
    item_->loadTexture(get_share_global_data()->get_prop_filename_by_id(static_cast<uint32_t>(prop_id)));
    amount_->setText("x" + class_tools::format_gold_string(count));
}

// The duration arrives in seconds and integer division drops the part day: 259200 / 86400 gives 3,
// and 100000 / 86400 gives 1.
void UIMailAward::set_status_data(int status_id, int seconds) {
    item_->loadTexture(get_share_global_data()->get_status_filename_by_id(static_cast<uint32_t>(status_id)));
    amount_->setText(class_tools::string_replace_key_with_integer("x{COUNT}天", "{COUNT}", seconds / kSecondsPerDay));
}
