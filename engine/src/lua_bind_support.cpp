#include "lua_bind_support.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <tolua++.h>

#include "engine/lua_stack.h"
#include "engine/ref.h"
#include "engine/script_engine.h"

namespace engine {
namespace lua {

namespace {

// Registry key of the light userdata naming the state's LuaStack.
constexpr const char* kStackKey = "engine.lua_stack";
// tolua++ records the bases of every script type in this registry table:
// tolua_super[metatable of T][name of a base of T] = true.
constexpr const char* kToluaSuper = "tolua_super";

// Never destroyed: engine objects may die during static destruction and
// still look at these.
std::vector<LuaStack*>& liveStacks() {
    static auto* stacks = new std::vector<LuaStack*>();
    return *stacks;
}

// The script types of each bound C++ class: usually one, more when the
// script knows a class under another name as well (Label for Text).
std::unordered_map<std::type_index, std::vector<const char*>>& typeNames() {
    static auto* names = new std::unordered_map<std::type_index, std::vector<const char*>>();
    return *names;
}

using Attachments = std::map<std::string, std::shared_ptr<void>>;

// The attachments of each owner. Never destroyed, like the lists above.
std::unordered_map<Ref*, Attachments>& attachments() {
    static auto* all = new std::unordered_map<Ref*, Attachments>();
    return *all;
}

// Every open state forgets the object: the installed script engine through
// the manager, and any other open stack (an engine the manager retired
// while its call still runs, a stack nobody installed) directly. Its
// attachments go too; they are taken out of the table before they are
// released, in case releasing one destroys another owner.
void onRefDestroyed(Ref* object) {
    ScriptEngineManager::onObjectDestroyed(object);
    for (LuaStack* stack : liveStacks()) stack->removeObject(object);
    auto& all = attachments();
    if (all.empty()) return;
    auto found = all.find(object);
    if (found == all.end()) return;
    Attachments gone = std::move(found->second);
    all.erase(found);
}

// True when script type `derived` is `base` or has it among its bases.
bool isScriptSubtype(lua_State* L, const char* derived, const char* base) {
    if (std::strcmp(derived, base) == 0) return true;
    int top = lua_gettop(L);
    bool result = false;
    lua_pushstring(L, kToluaSuper);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        luaL_getmetatable(L, derived);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, base);
            lua_rawget(L, -2);
            result = lua_toboolean(L, -1) != 0;
        }
    }
    lua_settop(L, top);
    return result;
}

// The script type to push `object` under when the binding declares it as
// `declared`: the script type of its own class when that derives from
// `declared` (of several names of the class the most basic one, or
// `declared` itself when it is one of them), else `declared`.
const char* dynamicTypeName(lua_State* L, Ref* object, const char* declared) {
    const auto& names = typeNames();
    auto found = names.find(std::type_index(typeid(*object)));
    if (found == names.end()) return declared;
    const char* best = nullptr;
    for (const char* candidate : found->second) {
        if (std::strcmp(candidate, declared) == 0) return declared;
        if (!isScriptSubtype(L, candidate, declared)) continue;
        if (best == nullptr || isScriptSubtype(L, best, candidate)) best = candidate;
    }
    return best != nullptr ? best : declared;
}

}  // namespace

void attachStack(lua_State* L, LuaStack* stack) {
    lua_pushstring(L, kStackKey);
    lua_pushlightuserdata(L, stack);
    lua_rawset(L, LUA_REGISTRYINDEX);
    liveStacks().push_back(stack);
}

void detachStack(LuaStack* stack) {
    auto& stacks = liveStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), stack), stacks.end());
}

LuaStack* stackOf(lua_State* L) {
    lua_pushstring(L, kStackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return stack;
}

bool isLiveStack(const LuaStack* stack) {
    const auto& stacks = liveStacks();
    return std::find(stacks.begin(), stacks.end(), stack) != stacks.end();
}

void registerTypeName(const std::type_info& type, const char* name) {
    try {
        typeNames()[std::type_index(type)].push_back(name);
    } catch (const std::bad_alloc&) {
        // Without the entry the object is pushed under its declared type.
    }
}

void pushRef(lua_State* L, void* object, const char* typeName) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    const char* name = dynamicTypeName(L, static_cast<Ref*>(object), typeName);

    LuaStack* stack = stackOf(L);
    if (stack == nullptr) {
        tolua_pushusertype(L, object, name);
        return;
    }
    // Through the stack, so that it nulls the value when the object dies.
    lua_State* main = stack->getLuaState();
    stack->pushObject(object, name);
    if (main != L) lua_xmove(main, L, 1);
}

void openEngineBindings(lua_State* L) {
    tolua_engine_open(L);
    openHandlerFunctions(L);
    openWidgetFunctions(L);
    openNodeFunctions(L);
    openServiceFunctions(L);
    Ref::s_onDestroy = &onRefDestroyed;
}

std::shared_ptr<void> attachToOwner(Ref* owner, const char* slot, std::shared_ptr<void> attachment) {
    std::shared_ptr<void> previous;
    auto& all = attachments();
    if (attachment == nullptr) {
        auto found = all.find(owner);
        if (found == all.end()) return nullptr;
        auto entry = found->second.find(slot);
        if (entry != found->second.end()) {
            previous = std::move(entry->second);
            found->second.erase(entry);
        }
        if (found->second.empty()) all.erase(found);
        return nullptr;
    }
    std::shared_ptr<void>& place = all[owner][slot];
    previous = std::move(place);
    place = std::move(attachment);
    return place;
}

std::shared_ptr<void> attachmentOf(Ref* owner, const char* slot) {
    auto& all = attachments();
    auto found = all.find(owner);
    if (found == all.end()) return nullptr;
    auto entry = found->second.find(slot);
    return entry == found->second.end() ? nullptr : entry->second;
}

// --- handlers -------------------------------------------------------------------

std::shared_ptr<LuaHandler> LuaHandler::fromStack(lua_State* L, int index) {
    LuaStack* stack = stackOf(L);
    if (stack == nullptr || !lua_isfunction(L, index)) return nullptr;
    int handle = lua::refFunction(L, index);
    if (handle == 0) return nullptr;
    return std::shared_ptr<LuaHandler>(new LuaHandler(stack, handle));
}

LuaHandler::~LuaHandler() {
    if (isLiveStack(stack_)) stack_->removeScriptHandler(handle_);
}

LuaStack* LuaHandler::stack() const { return isLiveStack(stack_) ? stack_ : nullptr; }

void LuaHandler::call(int numArgs) const {
    LuaStack* live = stack();
    if (live == nullptr) return;
    live->executeFunctionByHandler(handle_, numArgs);
}

bool LuaHandler::call(int numArgs, int numResults, const std::function<void(lua_State*, int)>& reader) const {
    LuaStack* live = stack();
    if (live == nullptr) return false;
    lua_State* L = live->getLuaState();
    if (!live->pushFunctionByHandler(handle_)) {
        lua_pop(L, numArgs);
        return false;
    }
    lua_insert(L, -(numArgs + 1));
    return live->executeFunction(numArgs, numResults, reader);
}

}  // namespace lua
}  // namespace engine
