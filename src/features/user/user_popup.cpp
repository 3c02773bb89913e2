/*
 * Makes an empty bitmap-font label and attaches it to the parent; when creation fails it returns
 * null and leaves the parent unchanged.
 */
#include "features/user/user_popup.h"

#include "ui/kit/popup_kit.h"

namespace user_popup {

engine::ui::TextBMFont* add_bitmap_label(engine::Node* parent, const std::string& font, const engine::Vec2& position) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create("", popup_kit::common_file(font));
    if (label == nullptr) return nullptr;
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace user_popup
