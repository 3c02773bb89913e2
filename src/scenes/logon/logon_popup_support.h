// Internal header of the account popups (and of the login layer): the small
// pieces they all share. Pictures and sounds of the common resource package,
// widget builders that place a picture or a button on a popup's panel, the
// text of an edit box, the web request and its reply envelope, opening a
// configured page, and the deferred return to a new launch scene.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include <json/value.h>

class UIButtonEx;
class UIEditBox;

namespace logon_popup {

// The web reply envelope's success code.
constexpr int kRescodeSuccess = 1;

// A file of the common resource package, by its relative name.
std::string common_file(const std::string& name);

// Plays "sound/click.mp3" (or "sound/close.mp3") of the common package.
void play_click();
void play_close();

// A picture of the common package at a position of parent (centre-based on a
// popup panel); null when it cannot be built.
engine::ui::ImageView* add_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position);

// A button with the common package picture as its normal look, the press
// zoom when zoom is set, at position on parent.
UIButtonEx* add_button(engine::Node* parent, const std::string& name, const engine::Vec2& position, bool zoom);

// A text label of the given font size.
engine::ui::Text* add_label(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position);

// The text of an edit box, "" for none (or no box).
std::string text_of(UIEditBox* box);

// The colour of texts on the light panels.
const engine::Color3B kTextColour(90, 50, 20);

// Centres a title picture 27 below the top edge of a panel of the given height.
constexpr float kTitleInset = 27;

// How a web reply reads: the outcome and, for an answered envelope, its code,
// message and payload.
enum class reply_kind {
    no_response,  // no response object
    failed,       // the transfer did not succeed
    not_json,     // the body is not a JSON object
    answered,     // an envelope (rescode may be anything)
};
struct web_reply {
    reply_kind kind = reply_kind::no_response;
    long status = 0;  // the HTTP status code (failed transfers)
    int rescode = 0;  // 0 when the envelope has none
    std::string resmsg;
    Json::Value resdata;
};
web_reply read_reply(engine::network::HttpResponse* response);

// "%s(%d)" of an envelope's message and code.
std::string envelope_text(const web_reply& reply);

// The hints of a reply that brought no envelope: no response object, a
// failed transfer (shown as "text(status)"), a body that is not JSON.
struct failure_hints {
    const char* no_response;
    const char* failed;
    const char* not_json;
};

// Shows the hint of a reply that is not a success: the failure hint of its
// kind, or envelope_text of an envelope with another code. True, showing
// nothing, for a success envelope.
bool accept_reply(const web_reply& reply, const failure_hints& hints);

// Sends a GET request for url; its reply goes to handler on target, which the
// request holds until then. tag travels with the request and comes back on
// the response ("" for none). The address is never logged: many carry the
// session or what the player typed.
void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler,
              const std::string& tag = std::string());

// A text with its byte count checked against the 11-digit phone rule and
// the 6-digit code rule.
bool is_valid_phone(const std::string& text);
bool is_valid_code(const std::string& text);

// Opens address in the browser; an empty one (none configured) opens nothing.
void open_page(const std::string& address);

// Sets the temporary value "auth_auto" to 0 and, once the current touch or
// reply handler has returned, replaces the running scene by a new launch
// scene (the player logs in again by hand).
void logout_to_launch();

}  // namespace logon_popup
