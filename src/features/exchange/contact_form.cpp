/*
 * Builds the left-anchored pictures and edit boxes of a contact form and sends its GET requests.
 * add_field puts a box on a back made by add_left_picture, with the look fixed by the constants
 * below, so a caller chooses just position, placeholder and input mode. send_get hands its request
 * to the shared HTTP client, and the reply comes later through the selector.
 */
#include "features/exchange/contact_form.h"

#include "engine/http_request.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/popup_support.h"

namespace contact_form {

namespace {
const engine::Size kBoxSize(380, 50);
constexpr float kBoxFontSize = 28;
const engine::Vec2 kBoxInBack(15, -26);
const engine::Color3B kPlaceholderColour(185, 143, 89);
const engine::Color3B kTextColour(141, 72, 55);
const engine::Vec2 kLeftMiddle(0, 0.5f);
}  // namespace

// Anchoring at (0, 0.5) makes position the middle of the left edge, so pictures of different
// widths line up there.
engine::ui::ImageView* add_left_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position) {
    engine::ui::ImageView* picture = popup_kit::add_picture(parent, name, position);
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
    box->setPosition(kBoxInBack);
    box->setColorSpaceHolder(kPlaceholderColour);
    box->setColor(kTextColour);
    box->setInputMode(input_mode);
    back->addChild(box);
    return box;
}

void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse selector,
              const std::string& tag) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setTag(tag);
    request->setResponseCallback(target, selector);
    engine::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that new created; the request must not be used after this.
    request->release();
}

}  // namespace contact_form
