/*
 * Wraps the HTTP and label steps that popups share: the tag send_get puts on a request is read
 * back from its response by tag_of, which lets one handler tell several replies apart.
 */
#include "features/user/user_popup_support.h"

#include "engine/http_client.h"
#include "ui/kit/popup_support.h"

namespace user_popup {

void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler,
              const std::string& tag) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setTag(tag);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(target, handler);
    engine::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that new created; the request is not to be touched here after this.
    request->release();
}

std::string tag_of(engine::network::HttpResponse* response) {
    if (response == nullptr || response->getHttpRequest() == nullptr) return std::string();
    return response->getHttpRequest()->getTag();
}

engine::ui::TextBMFont* add_bitmap_label(engine::Node* parent, const std::string& font, const engine::Vec2& position) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create("", popup_kit::common_file(font));
    // Nothing has been attached to parent yet, so a null result needs no undoing.
    if (label == nullptr) return nullptr;
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace user_popup
