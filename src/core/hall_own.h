// hall_own: where the own user's account, password and session may go.
//
// Task commands, game scripts and their templates are outside input: a
// template may name any host or mini program. The account, password and
// session placeholders ({ACCOUNTS}, {ACCOUNT}, {PASSWORD}, {PASSWORDMD5},
// {SESSION}) are filled only into addresses of the system's own hosts (a web
// API template of the configuration, the package download address of the
// init reply, the customer, service-terms or policy page) and into the
// system's own mini programs (setting "own_wechat_programs", empty by
// default); everywhere else they stay as written while every other
// placeholder is filled as class_global_data::make_url fills it.
//
// Thread safety: main thread only (reads class_global_data).
#pragma once

#include <string>

namespace hall_own {

// Setting that lists the system's own mini programs, separated by commas.
inline constexpr char kOwnProgramsKey[] = "own_wechat_programs";

// True when the text is an http or https address whose host and port are
// those of one of the system's own hosts. An authority with user
// information or a backslash never counts as own.
bool is_own_address(const std::string& address);

// True when the program is listed in kOwnProgramsKey.
bool is_own_program(const std::string& program);

// make_url with the account, password and session placeholders left as
// written.
std::string fill_public_placeholders(const std::string& text);

// Every placeholder filled for an address of an own host; the public ones
// only for any other text.
std::string fill_address(const std::string& text);

}  // namespace hall_own
