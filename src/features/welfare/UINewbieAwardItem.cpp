/*
 * Shows one prop and its amount as a small picture cell. init() nests the icon and a ribbon with
 * the count under an ellipse, and setData() can then be called repeatedly to load the picture,
 * write the count and fit its font size.
 */
#include "features/welfare/UINewbieAwardItem.h"

#include "core/class_global_data.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr int kGold = 1;
constexpr float kIconScale = 0.6f;
const engine::Color3B kCountColour(166, 46, 13);
}  // namespace

UINewbieAwardItem* UINewbieAwardItem::create() {
    auto* cell = engine::createAutoreleased<UINewbieAwardItem>();
    if (cell == nullptr) return nullptr;
    return cell;
}

bool UINewbieAwardItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    engine::ui::ImageView* ellipse = popup_kit::add_picture(this, "common/newbietaskEx/ellipse.png", engine::Vec2(0, 0));
    if (ellipse == nullptr) return false;
    icon_ = engine::ui::ImageView::create();
    if (icon_ == nullptr) return false;
    icon_->setPosition(engine::Vec2(0, 8));
    // Icon and ribbon are children of the ellipse, and the count is a child of the ribbon, so each
    // position is relative to its parent.
    ellipse->addChild(icon_);
    engine::ui::ImageView* ribbon =
        popup_kit::add_picture(ellipse, "common/newbietaskEx/rectangle.png", engine::Vec2(0, -30));
    if (ribbon == nullptr) return false;
    count_ = popup_kit::add_label(ribbon, "", kTextSize, engine::Vec2(0, 0));
    if (count_ == nullptr) return false;
    count_->setColor(kCountColour);
    return true;
}

void UINewbieAwardItem::setData(int id, int count) {
    class_global_data* global = get_share_global_data();
    icon_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
    icon_->setScale(kIconScale);
    if (id == kGold) {
        count_->setString(std::to_string(count) + "金币");
    } else {
        count_->setString(global->get_prop_name_by_id(static_cast<uint32_t>(id)) + "*" + std::to_string(count));
    }
    // Back to 22 before measuring, so a text shrunk by an earlier call is judged afresh; above 120
    // wide it drops to 17, while exactly 120 keeps 22.
    count_->setFontSize(kTextSize);
    if (count_->getContentSize().width > kMaxTextWidth) count_->setFontSize(kTextSize - kSmallerBy);
}
