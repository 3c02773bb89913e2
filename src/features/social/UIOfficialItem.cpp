/*
 * Shows a prop's icon with its name and amount below; init builds the two parts and set_data fills
 * them, so it must come after a successful init.
 */
#include "features/social/UIOfficialItem.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"

namespace {
const engine::Color3B kLabelColour(228, 103, 27);
const engine::Vec2 kIconAt(0, -5);
const engine::Vec2 kLabelAt(0, -75);
}  // namespace

UIOfficialItem* UIOfficialItem::create() {
    auto* item = engine::createAutoreleased<UIOfficialItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIOfficialItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    icon_ = engine::ui::ImageView::create();
    label_ = engine::ui::Text::create("", "", kLabelSize);
    if (icon_ == nullptr || label_ == nullptr) return false;
    icon_->setScale(kIconScale);
    icon_->setPosition(kIconAt);
    addChild(icon_);
    label_->setColor(kLabelColour);
    label_->setPosition(kLabelAt);
    addChild(label_);
    return true;
}

void UIOfficialItem::set_data(int prop_id, std::string count) {
    class_global_data* global = get_share_global_data();
    // The id picks the file name: 1002 loads "prop_1002.png" from the icon package.
    icon_->loadTexture(global->get_common_file(
        kIconPackage, class_tools::string_replace_key_with_integer("prop_{ID}.png", "{ID}", prop_id)));
    // The count is text and is appended unchanged, so "10" ends the label with "x10".
    label_->setText(global->get_prop_name_by_id(static_cast<uint32_t>(prop_id)) + "x" + count);
}
