// game_notices: what the game layer does with the room client's notices,
// the push client's messages and the bus messages of payments, the
// screenshot share and the own data while a game runs.
//
// The layer shows the room's notices itself: notice 0 (seated) hides the
// busy overlay, 102 (connection lost) shows it and reconnects to the same
// room, 6 (seat refused) shows a box and the game goes on, any other notice
// shows a box whose OK leaves the game. Pushed action pictures go to the
// action guide; the task push and the red-packet pushes reach the script as
// "on_push_data" with an indented JSON record whose members keep the order
// documented below; payments and the share result reach it as
// "on_push_lobby_data"; a change of the own data as "on_game_user_data".
//
// Pushes are outside input: a member of the wrong type reads as absent and
// nothing throws.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "net/class_push_callback.h"

namespace engine {
class Ref;
}
class layer_game;

namespace game_notices {

// Type numbers of "on_push_data".
constexpr int kPushTask = 1004;
constexpr int kPushRedpacketStatus = 1008;
constexpr int kPushRedpacketResult = 1009;
// A red packet of this game id is for every game.
constexpr int kAnyGame = 0;

void on_room_notice(layer_game* layer, int code, const std::string& text);

void on_push_action(int id, const std::string& json);
void on_push_task(layer_game* layer, const CMD_PUSH_TASK& task);
void on_push_redpacket_status(layer_game* layer, int id, int game_id, int status, int start_time,
                              const std::string& message);
void on_push_redpacket_result(layer_game* layer, int id, int result, const std::string& message);

// One of the six payment messages: its name, the own user id, "".
void on_payment(layer_game* layer, const char* name);
// "MSM_CALLBACK_SHARE": the object's text, when it holds a ":".
void on_share_result(layer_game* layer, engine::Ref* object);
// "MSG_UPDATE_SELF_DATA": the own record takes the hall's gold unless the
// table plays, then the script hears "on_game_user_data".
void on_update_user_data(layer_game* layer);

// The JSON records handed to "on_push_data", members in this order:
//   task (1004): "taskid", "gameid", "type", "location" (signed),
//     "authmask", "modulemask1", "modulemask2", "paymask" (unsigned),
//     "param1", "param2" (signed), "message";
//   red-packet status (1008): "redpacketid", "gameid", "status",
//     "start_time", "message";
//   red-packet result (1009): "redpacketid", "result", "message".
// Texts pass byte for byte (escaped only where JSON needs it).
std::string task_json(const CMD_PUSH_TASK& task);
std::string redpacket_status_json(int id, int game_id, int status, int start_time, const std::string& message);
std::string redpacket_result_json(int id, int result, const std::string& message);

}  // namespace game_notices
