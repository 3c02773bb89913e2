// Hand-written Lua glue of the picture nodes and of the boxed 8-bit value.
//
//   armature:getAnimation():setMovementEventCallFunc(function(armature, movementType, movementID) end)
//       movementType: MovementEventType.START / COMPLETE / LOOP_COMPLETE
//   armature:getAnimation():setFrameEventCallFunc(function(bone, eventName, originFrame, currentFrame) end)
//       (nil removes either)
//   Animation:createWithSpriteFrames({frame, ...}, delayPerUnit [, loops])
//   drawNode:drawPolygon({Point(x, y), ...}, fillColor, borderWidth, borderColor)
//   ProgressTimer.Type.RADIAL / BAR
//
//   GLubyte(v), GLubyte:new(v), GLubyte:new_local(v): a boxed 8-bit value
//   (0..255; other numbers are cut to their low 8 bits, as a C cast does)
//   for bindings that take one by pointer, such as a widget's
//   setOpacity(GLubyte). new_local and the call form are collected with
//   their last Lua reference; new lives until :delete(). g:getValue() and
//   g:setValue(v) read and change it.
//
// The animation's callbacks hold their functions; they go with the
// armature that owns the animation.
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/animation.h"
#include "engine/armature.h"
#include "engine/draw_node.h"
#include "engine/lua_stack.h"
#include "engine/progress_timer.h"
#include "lua_bind_listener.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

namespace {

using glue::checkClassTable;
using glue::checkObject;
using glue::Constant;
using glue::number;
using glue::runOrRaise;
using glue::setConstants;

// --- armature events -------------------------------------------------------------

int setMovementEventCallFunc(lua_State* L) {
    // The second template argument is the C++ callback type, and a default-built one is what nil
    // stores. The first lambda only stores a callback. The second runs when a Lua function was
    // given and builds the callback around it.
    return setScriptCallback<ArmatureAnimation, MovementEventCallback>(
        L, "ArmatureAnimation", "setMovementEventCallFunc",
        [](ArmatureAnimation* animation, MovementEventCallback callback) {
            animation->setMovementEventCallFunc(std::move(callback));
        },
        [](std::shared_ptr<LuaHandler> handler) {
            // The returned lambda shares ownership of the handler, so the Lua function stays
            // referenced for as long as a copy of this callback exists.
            return [handler](Armature* armature, MovementEventType type, const std::string& movementID) {
                LuaStack* stack = handler->stack();
                // With no stack there is no Lua state to push to, so the event is dropped before a
                // single value is pushed.
                if (stack == nullptr) return;
                pushRef(stack->getLuaState(), armature, "Armature");
                // The type goes out through number(), as do the values in kMovementTypes, so a
                // script can compare it with MovementEventType.COMPLETE and the like.
                stack->pushInt(number(type));
                stack->pushString(movementID.c_str(), movementID.size());
                // The count has to match the pushes above: armature, type and ID make 3. Adding an
                // argument means changing both.
                handler->call(3);
            };
        });
}

// Same scheme as setMovementEventCallFunc, with a callback that takes four values.
int setFrameEventCallFunc(lua_State* L) {
    return setScriptCallback<ArmatureAnimation, FrameEventCallback>(
        L, "ArmatureAnimation", "setFrameEventCallFunc",
        [](ArmatureAnimation* animation, FrameEventCallback callback) {
            animation->setFrameEventCallFunc(std::move(callback));
        },
        [](std::shared_ptr<LuaHandler> handler) {
            return [handler](Bone* bone, const std::string& eventName, int originFrame, int currentFrame) {
                LuaStack* stack = handler->stack();
                if (stack == nullptr) return;
                pushRef(stack->getLuaState(), bone, "Bone");
                stack->pushString(eventName.c_str(), eventName.size());
                stack->pushInt(originFrame);
                stack->pushInt(currentFrame);
                // The four values arrive in push order as the Lua parameters bone, eventName,
                // originFrame and currentFrame.
                handler->call(4);
            };
        });
}

// --- lists -------------------------------------------------------------------------

// Checks that argument `index` is a list of live `type` objects; its length.
int checkList(lua_State* L, int index, const char* type, const char* function) {
    // Slot 1 holds self or the class table, so messages count from the slot after it: a bad value
    // in slot 2 is reported as argument #1. luaL_error does not return, so the code below runs
    // only with a table.
    if (!lua_istable(L, index)) {
        luaL_error(L, "argument #%d of '%s' must be a list of %s", index - 1, function, type);
    }
    // An empty table gives 0 and passes, so the C++ call then gets an empty list. If the table has
    // a hole inside this length, the nil is refused by the item check.
    int count = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= count; ++i) {
        // A raw read runs no __index metamethod, so no script code is called while the list is
        // walked.
        lua_rawgeti(L, index, i);
        if (!glue::isLiveObject(L, lua_gettop(L), type)) {
            luaL_error(L, "item #%d of the list of '%s' is not a live %s", i, function, type);
        }
        lua_pop(L, 1);
    }
    return count;
}

// Call this only after checkList accepted the same list and returned this count: tolua_tousertype
// does not check the type, and the cast to T* trusts it. T must be the C++ type behind the script
// type named there. The pointers refer to the objects themselves, not to copies.
template <typename T>
std::vector<T*> readList(lua_State* L, int index, int count) {
    std::vector<T*> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        items.push_back(static_cast<T*>(tolua_tousertype(L, lua_gettop(L), nullptr)));
        lua_pop(L, 1);
    }
    return items;
}

int animationCreateWithSpriteFrames(lua_State* L) {
    constexpr const char* kName = "createWithSpriteFrames";
    checkClassTable(L, "Animation", kName);
    int count = checkList(L, 2, "SpriteFrame", kName);
    float delay = static_cast<float>(luaL_checknumber(L, 3));
    // A missing or nil loops argument means 1. Zero is accepted and passed on.
    lua_Integer loops = luaL_optinteger(L, 4, 1);
    // This must come before the cast to unsigned int below, where -1 would turn into 4294967295
    // loops with a 32-bit unsigned int.
    if (loops < 0) return luaL_error(L, "argument #3 of '%s' must not be negative", kName);
    Animation* animation = nullptr;
    // The vector lives only inside the guarded lambda, so it is gone before pushRef works on the
    // Lua state. Only the plain pointer is carried out.
    runOrRaise(L, kName, [&] {
        std::vector<SpriteFrame*> frames = readList<SpriteFrame>(L, 2, count);
        animation = Animation::createWithSpriteFrames(frames, delay, static_cast<unsigned int>(loops));
    });
    pushRef(L, animation, "Animation");
    return 1;
}

int drawNodeDrawPolygon(lua_State* L) {
    constexpr const char* kName = "drawPolygon";
    auto* node = static_cast<DrawNode*>(checkObject(L, 1, "DrawNode", kName));
    int count = checkList(L, 2, "Vec2", kName);
    // The color is copied out of its Lua object here, so the drawing call works on a value of its
    // own.
    Color4F fill = *static_cast<Color4F*>(checkObject(L, 3, "Color4F", kName));
    float borderWidth = static_cast<float>(luaL_checknumber(L, 4));
    Color4F border = *static_cast<Color4F*>(checkObject(L, 5, "Color4F", kName));
    runOrRaise(L, kName, [&] {
        std::vector<Vec2> points;
        // Each point is copied by value, because drawPolygon takes a list of Vec2 while the Lua
        // table holds separate Vec2 objects. The order of the table is kept.
        for (Vec2* point : readList<Vec2>(L, 2, count)) points.push_back(*point);
        node->drawPolygon(points, fill, borderWidth, border);
    });
    return 0;
}

// --- GLubyte ---------------------------------------------------------------------------

constexpr const char* kGLubyte = "GLubyte";

// tolua++ calls this for a box registered with tolua_register_gc once its Lua value is collected.
// Boxes made by new are not registered and so never get here that way.
int collectGLubyte(lua_State* L) {
    delete static_cast<GLubyte*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Shared by the constructors and setValue. lua_isnumber also accepts a string that reads as a
// number, so "12" passes and gives 12.
GLubyte checkByteValue(lua_State* L, int index, const char* function) {
    if (!lua_isnumber(L, index)) {
        luaL_error(L, "argument #%d of '%s' must be a number", index - 1, function);
    }
    // The step through long long drops the fraction, and the second cast keeps the low 8 bits: 2.9
    // gives 2, 300 gives 44 (300 - 256) and -1 gives 255.
    return static_cast<GLubyte>(static_cast<long long>(lua_tonumber(L, index)));
}

// new, new_local and the call form.
int pushNewGLubyte(lua_State* L, bool collected) {
    // The name serves the error messages only. The call form runs through glubyteNewLocal, so its
    // errors say new_local.
    const char* name = collected ? "new_local" : "new";
    checkClassTable(L, kGLubyte, name);
    GLubyte value = checkByteValue(L, 2, name);
    // This allocation is not inside runOrRaise, so the nothrow form is used: failure shows as null
    // and becomes a Lua error instead of a C++ exception.
    auto* box = new (std::nothrow) GLubyte(value);
    if (box == nullptr) return luaL_error(L, "%s: out of memory", name);
    tolua_pushusertype(L, box, kGLubyte);
    // This one line is the difference between the two kinds: registering ties the box to its Lua
    // value, while without it the box stays until delete is called.
    if (collected) tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int glubyteNew(lua_State* L) { return pushNewGLubyte(L, false); }
int glubyteNewLocal(lua_State* L) { return pushNewGLubyte(L, true); }

int glubyteDelete(lua_State* L) {
    auto* box = static_cast<GLubyte*>(checkObject(L, 1, kGLubyte, "delete"));
    // Forget a pending collection, so the box is freed once.
    lua_pushstring(L, "tolua_gc");
    // tolua++ keeps its pending collections in this registry table, keyed by the object's address.
    // For a box made by new there is no entry, and setting nil changes nothing.
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, box);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    // The Lua value turns null and the box's address is forgotten, so a
    // later box at the same address gets a value of its own.
    *static_cast<void**>(lua_touserdata(L, 1)) = nullptr;
    // tolua_pushusertype looks in the tolua_ubox table for a value already made for an address and
    // reuses it. The entry must therefore go before the address can be handed out again.
    luaL_getmetatable(L, kGLubyte);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    // The table may sit in the type's metatable or, failing that, in the registry. The same two
    // places are tried here in that order.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, box);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    // Two values are left in either case: the metatable and whatever the tolua_ubox lookup gave.
    lua_pop(L, 2);
    // Freed last, after the collection entry, the Lua value and the address table have all let go
    // of the pointer.
    delete box;
    return 0;
}

int glubyteGetValue(lua_State* L) {
    auto* box = static_cast<GLubyte*>(checkObject(L, 1, kGLubyte, "getValue"));
    lua_pushinteger(L, *box);
    return 1;
}

int glubyteSetValue(lua_State* L) {
    // A value that is not a number raises an error before the assignment, so the box then keeps
    // its old number.
    auto* box = static_cast<GLubyte*>(checkObject(L, 1, kGLubyte, "setValue"));
    *box = checkByteValue(L, 2, "setValue");
    return 0;
}

}  // namespace

// The classes extended here, apart from GLubyte, must already be registered in the state:
// tolua_beginmodule looks a name up and does not create it. Each beginmodule pushes a table that
// its endmodule pops, so the pairs must stay balanced.
void openNodeFunctions(lua_State* L) {
    static const Constant kMovementTypes[] = {
        {"START", number(MovementEventType::START)},
        {"COMPLETE", number(MovementEventType::COMPLETE)},
        {"LOOP_COMPLETE", number(MovementEventType::LOOP_COMPLETE)},
    };
    static const Constant kProgressTypes[] = {
        {"RADIAL", number(ProgressTimerType::RADIAL)},
        {"BAR", number(ProgressTimerType::BAR)},
    };

    // Sets up the registry tables of tolua++, among them tolua_gc, and does nothing if that was
    // already done. It has to precede the type registration below.
    tolua_open(L);
    // Creates the metatable that tolua_cclass fills in further down and that tolua_pushusertype
    // gives to each box.
    tolua_usertype(L, kGLubyte);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);

    tolua_beginmodule(L, "ArmatureAnimation");
    tolua_function(L, "setMovementEventCallFunc", setMovementEventCallFunc);
    tolua_function(L, "setFrameEventCallFunc", setFrameEventCallFunc);
    tolua_endmodule(L);

    tolua_beginmodule(L, "Animation");
    tolua_function(L, "createWithSpriteFrames", animationCreateWithSpriteFrames);
    tolua_endmodule(L);

    tolua_beginmodule(L, "DrawNode");
    tolua_function(L, "drawPolygon", drawNodeDrawPolygon);
    tolua_endmodule(L);

    tolua_beginmodule(L, "ProgressTimer");
    setConstants(L, "Type", kProgressTypes);
    tolua_endmodule(L);

    // Set while the global table is open, so scripts reach it as plain MovementEventType, unlike
    // ProgressTimer.Type above.
    setConstants(L, "MovementEventType", kMovementTypes);

    tolua_cclass(L, kGLubyte, kGLubyte, "", collectGLubyte);
    tolua_beginmodule(L, kGLubyte);
    tolua_function(L, "new", glubyteNew);
    tolua_function(L, "new_local", glubyteNewLocal);
    // tolua++ looks up ".call" when the class table itself is called. GLubyte(5) thus arrives with
    // the class table in slot 1 and 5 in slot 2, just like GLubyte:new_local(5).
    tolua_function(L, ".call", glubyteNewLocal);
    tolua_function(L, "delete", glubyteDelete);
    tolua_function(L, "getValue", glubyteGetValue);
    tolua_function(L, "setValue", glubyteSetValue);
    tolua_endmodule(L);

    tolua_endmodule(L);
}

}  // namespace lua
}  // namespace engine
