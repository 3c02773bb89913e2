/*
 * Lets a script open message boxes and be called back with the answer. open() keeps the script's
 * two functions and its two values in a record under a new id, and that id travels with the box as
 * its value. The box's answer brings the id back, and answer() takes the record out, calls the
 * chosen function and releases both. Each record carries the generation it was made in, so an
 * answer that arrives after the generation has changed calls nothing.
 */
#include "game/script_message_boxes.h"

#include "engine/lua_engine.h"
#include "engine/script_engine.h"
#include "game/bind_support.h"
#include "game/class_bind_assistant.h"
#include "game/script_host.h"
#include "ui/kit/UIMessageBox.h"

namespace {

engine::LuaStack* current_stack() {
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    return lua != nullptr ? lua->getLuaStack() : nullptr;
}

int ref_if_function(lua_State* L, int index) {
    // Anything but a function, including a missing argument, gives 0, which the rest of the code
    // takes as "no handler".
    return lua_type(L, index) == LUA_TFUNCTION ? engine::lua::refFunction(L, index) : 0;
}

}  // namespace

script_message_boxes* script_message_boxes::instance() {
    static script_message_boxes* boxes = new script_message_boxes();
    return boxes;
}

int script_message_boxes::open(lua_State* L) {
    const std::string text = hall_bind::check_text(L, 1);
    const std::string title = hall_bind::check_text(L, 2);
    const int kind = static_cast<int>(luaL_checkinteger(L, 3));
    const std::string ok_text = hall_bind::opt_text(L, 4, std::string());
    const std::string cancel_text = hall_bind::opt_text(L, 5, std::string());
    record r;
    r.ok = ref_if_function(L, 6);
    r.cancel = ref_if_function(L, 7);
    r.integer = static_cast<int>(hall_bind::opt_integer(L, 8, 0));
    r.text = hall_bind::opt_text(L, 9, std::string());
    r.generation = global_bind_assistant->generation();
    const int id = next_id_++;
    // Stored before the box is shown, so an answer finds its record however early it comes.
    records_[id] = r;
    UIMessageBox* box = UIMessageBox::ShowMessageBox(
        text, title, kind, ok_text, cancel_text, this, messagebox_selector(&script_message_boxes::on_ok), this,
        messagebox_selector(&script_message_boxes::on_cancel), id, nullptr);
    if (box == nullptr) {
        // Without a box no answer will come, so the record and its function references are given
        // up here.
        records_.erase(id);
        release(r);
        return 0;
    }
    return id;
}

void script_message_boxes::on_ok(int id, void*) { answer(id, true); }
void script_message_boxes::on_cancel(int id, void*) { answer(id, false); }

void script_message_boxes::release(const record& r) {
    // Reference numbers mean something only in the state that made them; in a newer state the same
    // number could belong to another function.
    if (r.generation != global_bind_assistant->generation()) return;  // its state is gone
    engine::LuaStack* stack = current_stack();
    if (stack == nullptr) return;
    if (r.ok != 0) stack->removeScriptHandler(r.ok);
    if (r.cancel != 0) stack->removeScriptHandler(r.cancel);
}

void script_message_boxes::answer(int id, bool ok) {
    auto found = records_.find(id);
    if (found == records_.end()) return;
    // Copied and erased before any Lua runs, so a second answer with the same id finds nothing,
    // and the handler can open new boxes without disturbing this one.
    const record r = found->second;
    records_.erase(found);
    if (r.generation != global_bind_assistant->generation()) return;
    engine::LuaStack* stack = current_stack();
    if (stack == nullptr) return;
    const int handler = ok ? r.ok : r.cancel;
    const int other = ok ? r.cancel : r.ok;
    if (other != 0) stack->removeScriptHandler(other);
    if (handler == 0) return;
    // The handler may start or stop a script: that waits until it returns.
    hall_script_host::call_guard guard;
    stack->pushInt(r.integer);
    stack->pushString(r.text.data(), r.text.size());
    stack->executeFunctionByHandler(handler, 2);
    // Released while the guard is still held, so a restart the handler asked for cannot have
    // replaced the state yet.
    stack->removeScriptHandler(handler);
}
