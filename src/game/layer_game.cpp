// The game layer's life: its registrations with the hall, the room and push
// clients and the bus, the tick, the keys, the bus listeners and the one
// entry into the running script. The room's messages are delivered in
// layer_game_delivery.cpp, the table's queries answered in
// layer_game_table.cpp, the table actions sent in layer_game_actions.cpp.
#include "game/layer_game.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/lua_engine.h"
#include "engine/lua_stack.h"
#include "engine/script_engine.h"
#include "engine/value.h"
#include "game/game_commands.h"
#include "game/game_notices.h"
#include "game/script_host.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "ui/kit/UIBaseView.h"

// The order matters: the constructor pairs entry i with handlers[i], and the destructor
// unsubscribes by the same names. A new message needs an entry here and in the handler table at
// the same position, and both array sizes must change with it.
const char* const layer_game::kBusMessages[11] = {
    "MSG_ENTER_BACKGROUND", "MSG_ENTER_FOREGROUND", "MSG_DO_TASK",           "MSG_UPDATE_SELF_DATA",
    "MSG_PAY_SUCCESS",      "MSG_PAY_FAIL",         "MSG_PAY_CANCEL",        "MSG_INGOT_PAY_SUCCESS",
    "MSG_INGOT_PAY_FAIL",   "MSG_INGOT_PAY_CANCEL", "MSM_CALLBACK_SHARE",
};

layer_game::layer_game() {
    get_share_global_data()->set_game_frame(this);
    get_share_game_room()->insert_listener(this);
    get_share_game_push()->insert_listener(this);
    using handler = void (layer_game::*)(engine::Ref*);
    static const handler handlers[11] = {
        &layer_game::on_enter_background,       &layer_game::on_enter_foreground,
        &layer_game::on_do_task,                &layer_game::on_update_user_data,
        &layer_game::on_push_pay_success,       &layer_game::on_push_pay_fail,
        &layer_game::on_push_pay_cancel,        &layer_game::on_push_ingot_pay_success,
        &layer_game::on_push_ingot_pay_fail,    &layer_game::on_push_ingot_pay_cancel,
        &layer_game::on_push_share_callback,
    };
    for (int i = 0; i < 11; ++i) listening_.listen(kBusMessages[i], handlers[i]);
}

layer_game::~layer_game() {
    class_game_room* room = get_share_game_room();
    room->delete_listener(this);
    get_share_game_push()->delete_listener(this);
    // A newer game layer may already have taken over the frame.
    class_global_data* g = get_share_global_data();
    if (g->get_game_frame() == this) g->set_game_frame(nullptr);
    if (room->get_frame_callback() == static_cast<class_frame_callback*>(this)) room->set_frame_callback(nullptr);
    for (struct_user_data*& slot : chairs_) {
        delete slot;
        slot = nullptr;
    }
    for (struct_user_data* record : spare_) delete record;
    spare_.clear();
}

layer_game* layer_game::create() { return engine::createAutoreleased<layer_game>(); }

bool layer_game::init() {
    // When the base class fails to initialise, the tick is not scheduled and the caller gets
    // false.
    if (!engine::ui::Layout::init()) return false;
    game_running_ = false;
    schedule(&layer_game::on_update, kTickSeconds);
    return true;
}

void layer_game::on_update(float dt) { get_share_global_data()->update(dt); }

// Calls a global Lua function by name. The push callback puts the arguments on the stack and
// returns how many there are. True means only that the call was made; what the script function
// returned is dropped.
bool layer_game::call_script(const char* name, const std::function<int(engine::LuaStack*)>& push) {
    // Events reach the script only while one is running and this layer is its host, so a layer
    // that has been replaced does not call into its successor's script.
    if (hall_script_host::running_handle() == 0 || hall_script_host::host_layout() != this) return false;
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    if (lua == nullptr) return false;
    // Keeps the layer alive while the script runs: a handler may leave.
    retain();
    {
        // The inner block ends the guard before release(), which may drop the last reference and
        // destroy the layer.
        hall_script_host::call_guard guard;
        engine::LuaStack* stack = lua->getLuaStack();
        // Without a push callback the function is called with no arguments, as the key and
        // background handlers do.
        const int count = push ? push(stack) : 0;
        stack->executeGlobalFunction(name, count);
    }
    release();
    return true;
}

// A result of false from the view means the key is used up, and the script then hears nothing of
// it.
void layer_game::keyBackClicked() {
    // An open view takes the key first.
    if (!UIBaseView::onKeyBackClicked()) return;
    call_script("on_click_back");
}

void layer_game::keyMenuClicked() { call_script("on_click_menu"); }

void layer_game::on_enter_background(engine::Ref*) {
    log_bus("MSG_ENTER_BACKGROUND");
    call_script("on_enter_background");
}

void layer_game::on_enter_foreground(engine::Ref*) {
    log_bus("MSG_ENTER_FOREGROUND");
    call_script("on_enter_foreground");
}

// Each bus message is kept in the bus log, then carried out: task commands
// by game_commands, the rest by game_notices.
void layer_game::on_do_task(engine::Ref* object) {
    log_bus("MSG_DO_TASK");
    // An object that is null or not a String fails the cast and is ignored, though the message has
    // already been logged.
    if (auto* text = dynamic_cast<engine::String*>(object)) game_commands::run(this, text->getString());
}
void layer_game::on_update_user_data(engine::Ref*) {
    log_bus("MSG_UPDATE_SELF_DATA");
    game_notices::on_update_user_data(this);
}
// The six payment handlers differ only in the name they pass on; on_payment gets that name to tell
// success, failure and cancel apart, for both the plain and the ingot kind.
void layer_game::on_push_pay_success(engine::Ref*) {
    log_bus("MSG_PAY_SUCCESS");
    game_notices::on_payment(this, "MSG_PAY_SUCCESS");
}
void layer_game::on_push_pay_fail(engine::Ref*) {
    log_bus("MSG_PAY_FAIL");
    game_notices::on_payment(this, "MSG_PAY_FAIL");
}
void layer_game::on_push_pay_cancel(engine::Ref*) {
    log_bus("MSG_PAY_CANCEL");
    game_notices::on_payment(this, "MSG_PAY_CANCEL");
}
void layer_game::on_push_ingot_pay_success(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_SUCCESS");
    game_notices::on_payment(this, "MSG_INGOT_PAY_SUCCESS");
}
void layer_game::on_push_ingot_pay_fail(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_FAIL");
    game_notices::on_payment(this, "MSG_INGOT_PAY_FAIL");
}
void layer_game::on_push_ingot_pay_cancel(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_CANCEL");
    game_notices::on_payment(this, "MSG_INGOT_PAY_CANCEL");
}
void layer_game::on_push_share_callback(engine::Ref* object) {
    log_bus("MSM_CALLBACK_SHARE");
    game_notices::on_share_result(this, object);
}
