// Script API: table and room functions. They act on the game layer (the
// game frame of class_global_data); without one (an activity, the luck wheel
// or the console runs the script) they check their arguments and answer as
// without a game: nothing happens, getters give -1, false or "".
#include <cstring>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/actions.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UILuckWheel.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/layer_game.h"
#include "net/class_game_room.h"

using namespace hall_bind;

namespace {

int push_minus_one(lua_State* L) {
    // -1 is the answer without a game; the returned 1 is the result count, which lets callers end
    // with return push_minus_one(L).
    lua_pushinteger(L, -1);
    return 1;
}

// Asked anew in each call, not kept, because a game layer can come and go between calls. Null
// means no game, and each caller tests for it before use.
layer_game* frame() { return get_share_global_data()->get_game_frame(); }

// Members of the records, in the order scripts read them.
const std::vector<const char*> kUserMembers = {
    "face_id",    "sex",        "member",      "user_id",    "pay_count",  "user_right", "master_right",
    "nickname",   "gold",       "socre",       "win_count",  "lose_count", "draw_count", "flee_count",
    "exp",        "table_id",   "chair_id",    "delay",      "user_status", "game_time", "praise",
    "charm",      "guidefailtimes",
};
// The account form used outside a game: it has "pay" and "vipexperience" but no table, chair or
// win counts. A script reading the own record must cope with both forms.
const std::vector<const char*> kOwnValueMembers = {
    "face_id", "sex",    "member", "user_id", "user_right", "master_right",  "nickname",
    "gold",    "exp",    "pay",    "praise",  "charm",      "vipexperience", "guidefailtimes",
};
const std::vector<const char*> kRoomMembers = {
    "room_id",   "room_name",  "online_count", "address",     "port",        "game_id",  "room_mode",
    "room_kind", "limit_mask", "min_score",    "max_score",   "min_gold",    "max_gold", "min_charm",
    "max_charm", "rule",       "game_genre",   "table_count", "chair_count", "game_version",
};
const std::vector<const char*> kAccountMembers = {
    "user_id",     "account",   "nickname", "right",   "gold",     "ingot", "charm", "vipid",
    "logon_count", "pay_count", "exp",      "face_id", "face_sex", "phone", "vipexperience",
};

// A table user's record; the nickname in GBK. "guidefailtimes" (the own
// account's counter, whoever the record belongs to) only where asked.
Json::Value user_record(const struct_user_data& user, bool with_guide) {
    // The stored nickname is terminated inside its field.
    const char* nick = user.nickname;
    // strnlen stops at the field's size, so that a name filling the whole field is not read past
    // its end.
    const size_t nick_length = strnlen(nick, sizeof user.nickname);
    Json::Value record(Json::objectValue);
    record["face_id"] = user.face_id;
    record["sex"] = user.sex;
    record["member"] = user.member;
    record["user_id"] = user.user_id;
    record["pay_count"] = user.pay_count;
    record["user_right"] = user.user_right;
    record["master_right"] = user.master_right;
    record["nickname"] = class_tools::utf2gbk(std::string(nick, nick_length));
    record["gold"] = Json::Int64(user.gold);
    // The key is spelled as in kUserMembers, the list that gives the order for scripts. Both must
    // change together or not at all.
    record["socre"] = user.socre;
    record["win_count"] = user.win_count;
    record["lose_count"] = user.lose_count;
    record["draw_count"] = user.draw_count;
    record["flee_count"] = user.flee_count;
    record["exp"] = user.exp;
    // Unsigned 16 bits, like the answer of bind_to_get_self_table_id: a stored -1 reaches the
    // script as 65535. The chair is treated alike.
    record["table_id"] = static_cast<uint16_t>(user.table_id);
    record["chair_id"] = static_cast<uint16_t>(user.chair_id);
    record["delay"] = user.delay;
    record["user_status"] = user.user_status;
    record["game_time"] = user.game_time;
    record["praise"] = user.praise;
    record["charm"] = user.charm;
    if (with_guide) record["guidefailtimes"] = get_share_global_data()->self_user_data.guide_fail_times;
    return record;
}

// The room record in its script form; a default record gives the values
// without a game (numbers 0, texts empty).
Json::Value room_record(const struct_room_data& room) {
    Json::Value record(Json::objectValue);
    record["room_id"] = room.roomid;
    record["room_name"] = room.name;
    record["online_count"] = room.online;
    record["address"] = room.address;
    record["port"] = room.port;
    record["game_id"] = room.gameid;
    record["room_mode"] = room.mode;
    // The two types go out under unlike names: type as "room_kind", type2 as "game_genre" further
    // down.
    record["room_kind"] = room.type;
    record["limit_mask"] = room.limit;
    record["min_score"] = room.minscore;
    record["max_score"] = room.maxscore;
    record["min_gold"] = room.mingold;
    record["max_gold"] = room.maxgold;
    record["min_charm"] = room.mincharm;
    record["max_charm"] = room.maxcharm;
    record["rule"] = room.rule;
    record["game_genre"] = room.type2;
    record["table_count"] = room.tablecount;
    record["chair_count"] = room.chaircount;
    record["game_version"] = room.version;
    return record;
}

}  // namespace

int bind_to_send_data(lua_State* L) {
    const int sub = static_cast<int>(luaL_checkinteger(L, 1));
    // Lua owns these bytes and keeps them while the argument is on the stack, that is, for this
    // call. A number is taken too, as its text.
    const char* data = luaL_checkstring(L, 2);
    layer_game* layer = frame();
    if (layer == nullptr) return 0;
    // The bytes up to the first zero byte, without it.
    const size_t length = std::strlen(data);
    // An empty text sends sub alone, through the overload without a body. For "ab\0cd" the length
    // is 2, and the rest is not sent.
    if (length == 0) {
        layer->send_data(sub);
    } else {
        layer->send_data(sub, reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
    }
    return 0;
}

int bind_to_send_ready_data(lua_State*) {
    if (layer_game* layer = frame()) layer->send_ready_data(nullptr, 0);
    return 0;
}

int bind_to_send_user_chat(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // Taken with its length, unlike in bind_to_send_data, so zero bytes inside the chat text are
    // kept.
    if (layer_game* layer = frame()) layer->send_user_chat(std::string(text, length));
    return 0;
}

int bind_to_send_user_report(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // Through the JSON module: text nested too deeply and numbers out of
    // range are refused or read as 0 instead of throwing out of the call.
    Json::Value value;
    if (!hall_json::parse(text, length, value) || !value.isObject()) return 0;
    const int kind = hall_json::read_int(value, "report_kind");
    const int count = hall_json::read_int(value, "user_count");
    // Zero-filled, because each id keeps its place in the list: [11, "x", 13] gives 11, 0, 13 and
    // then zeros. Entries after the eighth are ignored.
    int ids[8] = {};
    if (const Json::Value* list = hall_json::member(value, "user_id")) {
        if (list->isArray()) {
            for (Json::ArrayIndex i = 0; i < list->size() && i < 8; ++i) {
                int32_t id = 0;
                // isNumeric comes first, so the text "12" is not taken for a number. When to_int
                // refuses a value, the slot keeps its 0.
                if ((*list)[i].isNumeric() && hall_json::to_int((*list)[i], id)) ids[i] = id;
            }
        }
    }
    if (layer_game* layer = frame()) layer->send_user_report(ids, count, kind);
    return 0;
}

int bind_to_stand_up(lua_State*) {
    if (layer_game* layer = frame()) layer->stand_up();
    return 0;
}

int bind_to_sit_down(lua_State* L) {
    // A text is not a number: it gives -1 like a missing argument.
    const int table = static_cast<int>(opt_integer(L, 1, -1));
    const int chair = static_cast<int>(opt_integer(L, 2, -1));
    if (layer_game* layer = frame()) layer->sit_down(table, chair);
    return 0;
}

// Does not stand up first; arguments and defaults are those of bind_to_sit_down.
int bind_to_re_sit_down(lua_State* L) { return bind_to_sit_down(L); }
int bind_to_re_enter_game(lua_State*) {
    if (layer_game* layer = frame()) layer->enter_game();
    return 0;
}
int bind_to_leave_game(lua_State*) {
    if (layer_game* layer = frame()) layer->leave_game(true);
    return 0;
}
// In the lobby it hides the activity and luck-wheel popups that are open
// (looked up, never made); in a game it leaves 0.1 s later, so that the
// calling script has long returned.
int bind_to_close_game(lua_State*) {
    // These two checks run in a game too, before the leave is scheduled. The popups are hidden,
    // not destroyed, and one already hidden is not touched.
    if (auto* activity = UIActivity::Current()) {
        if (activity->isVisible()) activity->setVisible(false);
    }
    if (auto* wheel = UILuckWheel::Current()) {
        if (wheel->isVisible()) wheel->setVisible(false);
    }
    if (layer_game* layer = frame()) {
        // The layer runs the action itself, so the pointer the lambda captures is the object that
        // carries it. This call returns at once; leave_game(true) follows after the delay.
        layer->runAction(engine::Sequence::create(engine::DelayTime::create(layer_game::kCloseDelaySeconds),
                                                  engine::CallFunc::create([layer] { layer->leave_game(true); }),
                                                  nullptr));
    }
    return 0;
}
int bind_to_is_look_mode(lua_State* L) {
    layer_game* layer = frame();
    // The null test must stay in front: without a game the answer is false and the layer is not
    // touched. Of the modes, 1 alone gives true.
    lua_pushboolean(L, layer != nullptr && layer->get_look_mode() == 1);
    return 1;
}

int bind_to_is_allow_look(lua_State* L) {
    layer_game* layer = frame();
    lua_pushboolean(L, layer != nullptr && layer->get_allow_look() == 1);
    return 1;
}

int bind_to_switch_to_chair_id(lua_State* L) {
    const int view = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    // Turns a view seat into a chair; bind_to_switch_to_view_id below goes the other way. Both
    // give -1 without a game, so a script must test the result before using it as an index.
    lua_pushinteger(L, layer->switch_to_chair_id(view));
    return 1;
}

int bind_to_switch_to_view_id(lua_State* L) {
    const int chair = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->switch_to_view_id(chair));
    return 1;
}

int bind_to_pause_message(lua_State* L) {
    // The layer serves here just as the sign of a running game; the room does the work.
    // bind_to_restore_message is built the same way.
    if (frame() == nullptr) return push_minus_one(L);
    lua_pushinteger(L, get_share_game_room()->pause_message());
    return 1;
}

int bind_to_restore_message(lua_State* L) {
    if (frame() == nullptr) return push_minus_one(L);
    lua_pushinteger(L, get_share_game_room()->restore_message());
    return 1;
}

int bind_to_get_self_chair_id(lua_State* L) {
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    // Read from the table info, not from the own user record; bind_to_get_self_table_id needs that
    // record and gives -1 until it exists.
    lua_pushinteger(L, layer->get_table_info().chair_id);
    return 1;
}
int bind_to_get_self_table_id(lua_State* L) {
    layer_game* layer = frame();
    const struct_user_data* self = layer != nullptr ? layer->get_self_user_data() : nullptr;
    if (self == nullptr) return push_minus_one(L);
    // After the cast, -1 can mean just one thing to the script: there is no game or no own record.
    // A stored -1 comes out as 65535.
    lua_pushinteger(L, static_cast<uint16_t>(self->table_id));
    return 1;
}

// The own table-user record in a game; outside a game (or before the own
// user is at the table) the own account's values, nickname as stored.
int bind_to_get_self_user_data(lua_State* L) {
    layer_game* layer = frame();
    // The lookup runs through the conditional so that a missing layer and a missing record both
    // lead to the account values below.
    if (const struct_user_data* self = layer != nullptr ? layer->get_self_user_data() : nullptr) {
        return push_text(L, raw_styled(user_record(*self, true), kUserMembers));
    }
    class_global_data* g = get_share_global_data();
    const struct_global_user_data& own = g->self_user_data;
    Json::Value record(Json::objectValue);
    record["face_id"] = own.face_id;
    record["sex"] = own.face_sex;
    record["member"] = own.member;
    record["user_id"] = own.user_id;
    record["user_right"] = own.user_right;
    record["master_right"] = own.master_right;
    record["nickname"] = own.nickname;
    record["gold"] = Json::Int64(g->get_self_gold());
    // The numbers select account values and must agree with bind_to_get_self_global_user_data: 13
    // is "exp" and 12 "vipexperience" in both, 11 is "pay" here and "pay_count" there.
    record["exp"] = Json::Int64(g->get_user_data_value(13));
    record["pay"] = Json::Int64(g->get_user_data_value(11));
    record["praise"] = Json::Int64(g->get_user_data_value(4));
    record["charm"] = static_cast<int32_t>(g->get_self_charm());
    record["vipexperience"] = Json::Int64(g->get_user_data_value(12));
    record["guidefailtimes"] = own.guide_fail_times;
    return push_text(L, raw_styled(record, kOwnValueMembers));
}

int bind_to_get_user_data(lua_State* L) {
    const int chair = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    const struct_user_data* user = layer != nullptr ? layer->get_user_data(chair) : nullptr;
    // A chair for which the layer has no user gives an empty text, not an empty record, so scripts
    // must test before parsing.
    return push_text(L, user != nullptr ? raw_styled(user_record(*user, true), kUserMembers) : std::string());
}

int bind_to_get_user_data_by_user_id(lua_State* L) {
    const int user_id = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    const struct_user_data* user = layer != nullptr ? layer->get_user_data_by_user_id(user_id) : nullptr;
    // Passes false, so "guidefailtimes" is not set in this record although kUserMembers lists it;
    // the lookup by chair sets it.
    return push_text(L, user != nullptr ? raw_styled(user_record(*user, false), kUserMembers) : std::string());
}

int bind_to_get_game_data(lua_State* L) {
    // Filled from the room in a game and otherwise left at its defaults, so the script gets a
    // record with both members either way, not an empty text as from bind_to_get_user_data.
    struct_game_data game;
    if (frame() != nullptr) game = get_share_game_room()->get_game_data();
    Json::Value record(Json::objectValue);
    record["game_id"] = game.id;
    record["game_name"] = game.name;
    return push_text(L, styled(record, {"game_id", "game_name"}));
}

int bind_to_get_room_data(lua_State* L) {
    struct_room_data room;
    // Outside a game the default room goes out with its full set of keys: a script sees room_id 0,
    // not a missing record.
    if (frame() != nullptr) room = get_share_game_room()->get_room_data();
    return push_text(L, styled(room_record(room), kRoomMembers));
}

int bind_to_get_game_status(lua_State* L) {
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->get_game_status());
    return 1;
}

int bind_to_set_game_status(lua_State* L) {
    const int status = static_cast<int>(luaL_checkinteger(L, 1));
    if (layer_game* layer = frame()) layer->set_game_status(status);
    return 0;
}

// The own account record of the login (no password, no digest).
int bind_to_get_self_global_user_data(lua_State* L) {
    class_global_data* g = get_share_global_data();
    const struct_global_user_data& self = g->self_user_data;
    Json::Value record(Json::objectValue);
    record["user_id"] = self.user_id;
    record["account"] = self.account;
    record["nickname"] = self.nickname;
    record["right"] = Json::UInt(self.user_right);
    // Gold, ingot and charm come from the same getters that bind_to_get_self_gold and its siblings
    // use, so both ways give the same amounts.
    record["gold"] = Json::Int64(g->get_self_gold());
    record["ingot"] = Json::Int64(g->get_self_ingot());
    record["charm"] = Json::Int64(g->get_self_charm());
    // Some fields carry other names here than in bind_to_get_self_user_data: member is "vipid"
    // instead of "member", user_right is "right", and face_sex is "face_sex" instead of "sex".
    record["vipid"] = self.member;
    record["logon_count"] = self.logon_count;
    record["pay_count"] = Json::Int64(g->get_user_data_value(11));
    record["exp"] = Json::Int64(g->get_user_data_value(13));
    record["face_id"] = self.face_id;
    record["face_sex"] = self.face_sex;
    record["phone"] = self.phone;
    record["vipexperience"] = Json::Int64(g->get_user_data_value(12));
    return push_text(L, raw_styled(record, kAccountMembers));
}
