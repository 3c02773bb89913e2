/*
 * Resolves names in the common resource package and builds the pictures, buttons and labels that
 * go on a popup's panel. The sound, picture and button helpers get their paths from common_file,
 * which asks the shared global data for the resource id on every call. Each builder returns null,
 * leaving the parent untouched, when its widget cannot be created; otherwise the widget is already
 * a child of the parent when it is returned.
 */
#include "ui/kit/popup_kit.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"

namespace popup_kit {

namespace {
constexpr const char kClickSound[] = "sound/click.mp3";
constexpr const char kCloseSound[] = "sound/close.mp3";
}  // namespace

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void play_click() { class_tools::play_effect(common_file(kClickSound)); }

void play_close() { class_tools::play_effect(common_file(kCloseSound)); }

// parent must not be null: it is used unchecked once the picture exists.
engine::ui::ImageView* add_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position) {
    engine::ui::ImageView* picture = engine::ui::ImageView::create(common_file(name));
    if (picture == nullptr) return nullptr;
    picture->setPosition(position);
    parent->addChild(picture);
    return picture;
}

UIButtonEx* add_button(engine::Node* parent, const std::string& name, const engine::Vec2& position, bool zoom) {
    UIButtonEx* button = UIButtonEx::create();
    if (button == nullptr) return nullptr;
    button->loadTextureNormal(common_file(name));
    button->setPressedActionEnabled(zoom);
    button->setPosition(position);
    parent->addChild(button);
    return button;
}

engine::ui::Text* add_label(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", size);
    if (label == nullptr) return nullptr;
    label->setPosition(position);
    label->setColor(kTextColour);
    parent->addChild(label);
    return label;
}

std::string text_of(UIEditBox* box) {
    const char* text = box != nullptr ? box->getText() : nullptr;
    // A missing box and a null text both end here as an empty string, because a std::string must
    // not be built from a null pointer.
    return text != nullptr ? std::string(text) : std::string();
}

bool accept_reply(const hall_reply::web_reply& reply, const hall_reply::failure_hints& hints) {
    if (reply.success()) return true;
    UIHinting::ShowHinting(hall_reply::failure_text(reply, hints), false);
    return false;
}

}  // namespace popup_kit
