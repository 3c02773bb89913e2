/*
 * Builds the edit boxes of the contact popups and the request policy for reading the stored
 * contact. A field is two nodes, a back picture hung on the parent and an edit box hung on that
 * picture, so one position places both. The policy is one shared constant object.
 */
#include "features/exchange/contact_form.h"

#include "ui/kit/UIEditBox.h"
#include "ui/kit/popup_kit.h"

namespace contact_form {

namespace {
const engine::Size kBoxSize(380, 50);
constexpr float kBoxFontSize = 28;
const engine::Vec2 kBoxInBack(15, -26);
const engine::Color3B kPlaceholderColour(185, 143, 89);
const engine::Color3B kTextColour(141, 72, 55);
const engine::Vec2 kLeftMiddle(0, 0.5f);
}  // namespace

engine::ui::ImageView* add_left_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position) {
    engine::ui::ImageView* picture = popup_kit::add_picture(parent, name, position);
    // Anchored at (0, 0.5), the picture has its left edge at the position, so pictures of
    // different widths line up.
    if (picture != nullptr) picture->setAnchorPoint(kLeftMiddle);
    return picture;
}

UIEditBox* add_field(engine::Node* parent, const engine::Vec2& position, const char* placeholder, int input_mode) {
    engine::ui::ImageView* back = add_left_picture(parent, "common/changeaddress/edit_back.png", position);
    if (back == nullptr) return nullptr;
    UIEditBox* box = UIEditBox::create(placeholder, kBoxSize, "Arial", kBoxFontSize);
    if (box == nullptr) return nullptr;
    // The box's lower left corner, measured from the back's anchor point
    // (its left middle).
    box->setAnchorPoint(engine::Vec2(0, 0));
    // With a height of 50, a y of -26 makes the box span -26 to 24, nearly centred on the back's
    // middle line.
    box->setPosition(kBoxInBack);
    box->setColorSpaceHolder(kPlaceholderColour);
    box->setColor(kTextColour);
    box->setInputMode(input_mode);
    back->addChild(box);
    return box;
}

const web_policy& contact_query_policy() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const web_policy policy = [] {
        static constexpr const char kFailed[] = "获取地址信息失败...";
        web_policy made;
        made.busy = web_policy::overlay::swallowing;
        made.lost = {kFailed, kFailed, kFailed};
        made.on_refused = web_policy::refused::envelope_text;
        return made;
    }();
    return policy;
}

}  // namespace contact_form
