// game_commands: the task commands ("verb:arguments", posted on the bus with
// "MSG_DO_TASK") that the game layer carries out while a game runs.
//
// The game knows fewer verbs than the lobby: "buy" and "pay" (the single
// product offer), "copy", "open" (a popup by code), "enter" (another game or
// site), "sendsms", "openurl" and "showurl". Anything else, a failed gate or
// a malformed argument list does nothing and shows nothing. Commands come
// from pushes, notices, mail and scripts: they are outside input, read with
// bounded parsers, and never switch the scene inside the caller's call.
//
// "enter" while the room connection is up is two steps: leave the room now
// (busy overlay, frame leave message, room client stopped) and run the same
// command again kEnterRerunSeconds later on the layer, which then finds the
// connection down and enters. The delayed run is an action of the layer: a
// layer that goes away first takes it along, and it never fires.
//
// "sendsms" asks first: the number and the text are shown in a two-button
// box and only its OK hands them to the host's text-message function.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class layer_game;

namespace game_commands {

// Seconds between leaving the room and running "enter" again.
constexpr float kEnterRerunSeconds = 2.0f;
// Bytes of the "enter:%d" command handed to the update popup.
constexpr int kEnterCommandBytes = 64;
// Tag of the layer's delayed re-run action.
constexpr int kEnterRerunTag = 0x6e74;

// Carries out one command on the layer of the running game.
void run(layer_game* layer, const std::string& command);

// The result of the package update that "enter" started: a failure toast,
// the box of a version that is still old, or the command posted again.
void on_update_result(layer_game* layer, int code, const std::string& command);

// The two-button box of "sendsms": what it shows for a number and a text.
std::string sms_question(const std::string& number, const std::string& text);

}  // namespace game_commands
