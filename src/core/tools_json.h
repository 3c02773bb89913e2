// Internal to the hall: JSON texts read without letting jsoncpp throw.
//
// Thread safety: stateless; callable from any thread.
#pragma once

#include <json/value.h>

#include <string>

// Parses text with jsoncpp's default reader settings (comments allowed).
// False, with nothing thrown, when the text is not JSON; out may then hold a
// part of the document.
bool parse_json_text(const std::string& text, Json::Value& out);
