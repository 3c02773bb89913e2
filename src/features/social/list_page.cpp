#include "features/social/list_page.h"

#include <algorithm>

#include "ui/kit/popup_kit.h"

namespace {
const char* const kBackPicture = "common/mail/img_back.png";
// The background beside the list, and across the page for an empty list.
const engine::Size kBackSize(666, 500);
const engine::Vec2 kBackAt(556, 266);
const engine::Size kWideBackSize(872, 500);
const engine::Vec2 kWideBackAt(453, 266);
const engine::Size kListSize(224, 500);
const engine::Vec2 kListAt(15, 17);
const engine::Vec2 kEmptyAt(453, 290);
// Rows this close to either end of the list show by a jump to that end;
// others are brought near the middle.
constexpr size_t kEdgeRows = 2;
constexpr float kMiddleY = 270;
}  // namespace

const engine::Vec2 list_page::kPanelAt(224, 16);

bool list_page::init_page(const std::string& empty_picture, int list_z_order) {
    setSize(engine::Size(kWidth, kHeight));
    back_ = engine::ui::ImageView::create(popup_kit::common_file(kBackPicture));
    list_ = engine::ui::ScrollView::create();
    empty_ = engine::ui::ImageView::create(popup_kit::common_file(empty_picture));
    if (back_ == nullptr || list_ == nullptr || empty_ == nullptr) return false;
    back_->setScale9Enabled(true);
    back_->setSize(kBackSize);
    back_->setPosition(kBackAt);
    addChild(back_);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(kListSize);
    list_->setPosition(kListAt);
    addChild(list_, list_z_order);
    empty_->setPosition(kEmptyAt);
    addChild(empty_);
    return true;
}

void list_page::show_empty() {
    back_->setSize(kWideBackSize);
    back_->setPosition(kWideBackAt);
    empty_->setVisible(true);
    list_->setVisible(false);
}

float list_page::size_rows(size_t n) {
    const engine::Size list = list_->getSize();
    const float height = std::max(static_cast<float>(n) * kRowHeight, list.height);
    list_->setInnerContainerSize(engine::Size(list.width, height));
    return height;
}

void list_page::show_rows() {
    back_->setSize(kBackSize);
    back_->setPosition(kBackAt);
    empty_->setVisible(false);
    list_->setVisible(true);
}

engine::Vec2 list_page::row_at(float height, size_t i) {
    return engine::Vec2(kRowX, height - kRowHeight / 2 - kRowHeight * static_cast<float>(i));
}

void list_page::scroll_to(size_t i, size_t count, float row_y) {
    if (i <= kEdgeRows) {
        list_->jumpToTop();
    } else if (i + kEdgeRows >= count) {
        list_->jumpToBottom();
    } else {
        const engine::Vec2 at = list_->getInnerContainerPosition();
        list_->setInnerContainerPosition(
            engine::Vec2(at.x, static_cast<float>(-static_cast<int>(row_y - kMiddleY))));
    }
}
