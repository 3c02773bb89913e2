// Internal header of the account popups (and of the login layer): the small
// helpers they share beyond the kit's (ui/kit/popup_kit.h): the phone
// and code rules, opening a configured page, and the deferred return to a
// new launch scene.
//
// Thread safety: main thread only.
#pragma once

#include <string>

namespace logon_popup {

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
