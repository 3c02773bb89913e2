/*
 * Builds the widgets, plays the sounds and handles the web traffic that the account popups share.
 * A request goes out through send_get; its handler turns the response into a web_reply with
 * read_reply and passes that to accept_reply, which shows a hint for a bad reply and tells the
 * handler whether to go on. Pictures and sounds are found through common_file. The functions keep
 * no state of their own; logout_to_launch writes to the shared global data.
 */
#include "scenes/logon/logon_popup_support.h"

#include <json/json.h>

#include <climits>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tools_json.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "web/scene_update.h"

namespace logon_popup {

namespace {
constexpr const char kClickSound[] = "sound/click.mp3";
constexpr const char kCloseSound[] = "sound/close.mp3";
// Both lengths are in bytes, as std::string::size counts them, so a UTF-8 character of three bytes
// counts as three.
constexpr size_t kPhoneLength = 11;
constexpr size_t kCodeLength = 6;
}  // namespace

// Asks for the resource id on each call, so a path follows the id that is current at that moment.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void play_click() { class_tools::play_effect(common_file(kClickSound)); }

void play_close() { class_tools::play_effect(common_file(kCloseSound)); }

// Returns null before parent is touched, so a failed picture leaves the panel unchanged; parent
// itself is not checked and must exist.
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

// Both the box and its text may be null; building a std::string from a null pointer would be
// undefined behaviour.
std::string text_of(UIEditBox* box) {
    const char* text = box != nullptr ? box->getText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

// Sorts a response into one of the four kinds, from the outside in: object, transfer, JSON,
// envelope. Each early return leaves the later fields at their defaults, so rescode, resmsg and
// resdata mean something for answered replies alone.
web_reply read_reply(engine::network::HttpResponse* response) {
    web_reply reply;
    if (response == nullptr) return reply;
    reply.status = response->getResponseCode();
    if (!response->isSucceed()) {
        reply.kind = reply_kind::failed;
        return reply;
    }
    const std::vector<char>* body = response->getResponseData();
    const std::string text = body != nullptr ? std::string(body->begin(), body->end()) : std::string();
    Json::Value root;
    // Valid JSON that is an array or a bare number also counts as not_json: the lookups by name
    // below need an object.
    if (!parse_json_text(text, root) || !root.isObject()) {
        reply.kind = reply_kind::not_json;
        return reply;
    }
    reply.kind = reply_kind::answered;
    // A missing or non-numeric rescode takes neither branch and leaves 0, which accept_reply
    // refuses because it differs from kRescodeSuccess.
    const Json::Value& code = root["rescode"];
    if (code.isInt()) {
        reply.rescode = code.asInt();
    } else if (code.isNumeric()) {
        // Out of range or fractional: never the success code.
        reply.rescode = code.isInt64() || code.isUInt64() ? INT_MIN : static_cast<int>(code.asDouble());
    }
    const Json::Value& message = root["resmsg"];
    if (message.isString()) reply.resmsg = message.asString();
    reply.resdata = root["resdata"];
    return reply;
}

// For example, message "busy" with code -3 gives "busy(-3)"; an empty message still shows the
// code.
std::string envelope_text(const web_reply& reply) {
    return reply.resmsg + "(" + std::to_string(reply.rescode) + ")";
}

// Shows one hint at most. A handler should read resdata after a true result, since false covers
// both a missing envelope and one that carries another code.
bool accept_reply(const web_reply& reply, const failure_hints& hints) {
    switch (reply.kind) {
        case reply_kind::no_response:
            UIHinting::ShowHinting(hints.no_response, false);
            return false;
        case reply_kind::failed:
            UIHinting::ShowHinting(std::string(hints.failed) + "(" + std::to_string(reply.status) + ")", false);
            return false;
        case reply_kind::not_json:
            UIHinting::ShowHinting(hints.not_json, false);
            return false;
        case reply_kind::answered:
            break;
    }
    if (reply.rescode != kRescodeSuccess) {
        UIHinting::ShowHinting(envelope_text(reply), false);
        return false;
    }
    return true;
}

void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler,
              const std::string& tag) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setTag(tag);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(target, handler);
    engine::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that new created; from here on the request lives by the references
    // others hold.
    request->release();
}

// Separators count towards the length: "138 0000 0000" has 13 bytes and is refused whatever the
// character check says.
bool is_valid_phone(const std::string& text) {
    return text.size() == kPhoneLength && class_tools::is_phone_characters(text);
}

bool is_valid_code(const std::string& text) {
    return text.size() == kCodeLength && class_tools::is_number_characters(text);
}

void open_page(const std::string& address) {
    if (!address.empty()) class_tools::open_url(address);
}

void logout_to_launch() {
    // Set before the switch is posted, so the value is already 0 when the restart runs.
    get_share_global_data()->set_temp_value("auth_auto", 0);
    // The handler that asked may belong to the scene being replaced: switch
    // once it has returned.
    engine::MainQueue::instance().post([] { scene_update::restart(); });
}

}  // namespace logon_popup
