// The Lua-facing file functions of a confined state: FileUtils in Lua held
// to the state's ScriptFileScope (engine/lua_file_scope.h).
//
//   getWritablePath()                   -> the scope's own folder (with "/")
//   fullPathForFilename(name)           -> the real path, "" when refused or missing
//   isFileExist(name), isDirectoryExist(name), getFileSize(name) (-1)
//   getStringFromFile(name), getDataFromFile(name) -> the bytes ("" when refused)
//   writeStringToFile(bytes, path), createDirectory(path), removeDirectory(path),
//   removeFile(path), renameFile(old, new)       -> false when refused
//   addSearchPath, removeSearchPath, removeAllSearchPaths, setSearchPaths
//                                       -> refused, the search paths stay
//
// Reads reach the scope's read-only folders and its own folder; writes,
// removals, renames and new folders only its own folder. A refusal is a
// failed result and a log line (LuaStack::reportFileRefusal), not a Lua
// error, so that a script that probes a path goes on as it would for a
// missing file. getSearchPaths and purgeCachedEntries stay as they are.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/file_utils.h"
#include "engine/lua_file_scope.h"
#include "engine/lua_stack.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

namespace {

using glue::checkObject;
using glue::runOrRaise;

constexpr const char* kType = "FileUtils";

// A name argument, checked before any C++ object of the function exists
// (so that a failed check unwinds nothing); every byte is kept, and a NUL
// byte in it is refused later.
struct Name {
    const char* text;
    size_t size;
    std::string str() const { return std::string(text, size); }
};

Name checkName(lua_State* L, int index) {
    Name name{nullptr, 0};
    name.text = luaL_checklstring(L, index, &name.size);
    return name;
}

// The real path of `name` for the access; false when it is refused (logged)
// or missing.
bool resolve(lua_State* L, const char* function, const std::string& name, ScriptFileAccess access,
             std::string& path) {
    LuaStack* stack = stackOf(L);
    const ScriptFileScope* scope = stack != nullptr ? stack->fileScope() : nullptr;
    if (scope == nullptr) return false;
    ScriptPath resolved = resolveScriptPath(*scope, name, access);
    if (resolved.status == ScriptPathStatus::Allowed) {
        path = std::move(resolved.path);
        return true;
    }
    if (resolved.status == ScriptPathStatus::Refused) stack->reportFileRefusal(function, name, resolved.reason);
    return false;
}

bool isKind(const std::string& path, mode_t kind) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

int getWritablePath(lua_State* L) {
    checkObject(L, 1, kType, "getWritablePath");
    LuaStack* stack = stackOf(L);
    const ScriptFileScope* scope = stack != nullptr ? stack->fileScope() : nullptr;
    if (scope == nullptr || scope->ownFolder.empty()) {
        lua_pushliteral(L, "");
        return 1;
    }
    const std::string& own = scope->ownFolder;
    lua_pushlstring(L, own.data(), own.size());
    if (own.back() != '/') {
        lua_pushliteral(L, "/");
        lua_concat(L, 2);
    }
    return 1;
}

int fullPathForFilename(lua_State* L) {
    constexpr const char* kName = "fullPathForFilename";
    checkObject(L, 1, kType, kName);
    const Name name = checkName(L, 2);
    std::string path;
    if (!resolve(L, kName, name.str(), ScriptFileAccess::Read, path)) path.clear();
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// isFileExist and isDirectoryExist: a readable name of that kind.
template <mode_t Kind>
int existsAs(lua_State* L, const char* function) {
    checkObject(L, 1, kType, function);
    const Name name = checkName(L, 2);
    std::string path;
    const bool found = resolve(L, function, name.str(), ScriptFileAccess::Read, path) && isKind(path, Kind);
    lua_pushboolean(L, found ? 1 : 0);
    return 1;
}

int isFileExist(lua_State* L) { return existsAs<S_IFREG>(L, "isFileExist"); }
int isDirectoryExist(lua_State* L) { return existsAs<S_IFDIR>(L, "isDirectoryExist"); }

int getFileSize(lua_State* L) {
    constexpr const char* kName = "getFileSize";
    checkObject(L, 1, kType, kName);
    const Name name = checkName(L, 2);
    std::string path;
    int64_t size = -1;
    if (resolve(L, kName, name.str(), ScriptFileAccess::Read, path) && isKind(path, S_IFREG)) {
        runOrRaise(L, kName, [&] { size = FileUtils::getInstance()->getFileSize(path); });
    }
    lua_pushnumber(L, static_cast<lua_Number>(size));
    return 1;
}

int getStringFromFile(lua_State* L) {
    constexpr const char* kName = "getStringFromFile";
    checkObject(L, 1, kType, kName);
    const Name name = checkName(L, 2);
    std::string path;
    std::vector<uint8_t> bytes;
    bool readable = resolve(L, kName, name.str(), ScriptFileAccess::Read, path) && isKind(path, S_IFREG);
    if (readable && FileUtils::getInstance()->getFileSize(path) > static_cast<int64_t>(LuaStack::kMemoryCeiling)) {
        // It could never become a string of the state.
        if (LuaStack* stack = stackOf(L)) stack->reportFileRefusal(kName, name.str(), "larger than a script may hold");
        readable = false;
    }
    if (readable) {
        runOrRaise(L, kName, [&] {
            if (!FileUtils::getInstance()->readData(path, bytes)) bytes.clear();
        });
    }
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 1;
}

int writeStringToFile(lua_State* L) {
    constexpr const char* kName = "writeStringToFile";
    checkObject(L, 1, kType, kName);
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    const Name name = checkName(L, 3);
    std::string path;
    bool written = false;
    if (resolve(L, kName, name.str(), ScriptFileAccess::Write, path)) {
        runOrRaise(L, kName, [&] { written = FileUtils::getInstance()->writeDataToFile(bytes, length, path); });
    }
    lua_pushboolean(L, written ? 1 : 0);
    return 1;
}

// createDirectory, removeDirectory and removeFile: one path in the own
// folder.
template <bool (FileUtils::*Change)(const std::string&)>
int changeOnePath(lua_State* L, const char* function) {
    checkObject(L, 1, kType, function);
    const Name name = checkName(L, 2);
    std::string path;
    bool done = false;
    if (resolve(L, function, name.str(), ScriptFileAccess::Write, path)) {
        runOrRaise(L, function, [&] { done = (FileUtils::getInstance()->*Change)(path); });
    }
    lua_pushboolean(L, done ? 1 : 0);
    return 1;
}

int createDirectory(lua_State* L) { return changeOnePath<&FileUtils::createDirectory>(L, "createDirectory"); }
int removeDirectory(lua_State* L) { return changeOnePath<&FileUtils::removeDirectory>(L, "removeDirectory"); }
int removeFile(lua_State* L) { return changeOnePath<&FileUtils::removeFile>(L, "removeFile"); }

int renameFile(lua_State* L) {
    constexpr const char* kName = "renameFile";
    checkObject(L, 1, kType, kName);
    const Name fromName = checkName(L, 2);
    const Name toName = checkName(L, 3);
    std::string from;
    std::string to;
    bool done = false;
    if (resolve(L, kName, fromName.str(), ScriptFileAccess::Write, from) &&
        resolve(L, kName, toName.str(), ScriptFileAccess::Write, to)) {
        runOrRaise(L, kName, [&] { done = FileUtils::getInstance()->renameFile(from, to); });
    }
    lua_pushboolean(L, done ? 1 : 0);
    return 1;
}

// The search paths are the hall's: every change is refused.
int refuseSearchPathChange(lua_State* L, const char* function) {
    checkObject(L, 1, kType, function);
    const char* argument = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    LuaStack* stack = stackOf(L);
    if (stack != nullptr) stack->reportFileRefusal(function, argument, "the search paths are not the script's");
    return 0;
}

int addSearchPath(lua_State* L) { return refuseSearchPathChange(L, "addSearchPath"); }
int removeSearchPath(lua_State* L) { return refuseSearchPathChange(L, "removeSearchPath"); }
int removeAllSearchPaths(lua_State* L) { return refuseSearchPathChange(L, "removeAllSearchPaths"); }
int setSearchPaths(lua_State* L) { return refuseSearchPathChange(L, "setSearchPaths"); }

}  // namespace

void confineFileFunctions(lua_State* L) {
    static const luaL_Reg kConfined[] = {
        {"getWritablePath", getWritablePath},
        {"fullPathForFilename", fullPathForFilename},
        {"isFileExist", isFileExist},
        {"isDirectoryExist", isDirectoryExist},
        {"getFileSize", getFileSize},
        {"getStringFromFile", getStringFromFile},
        {"getDataFromFile", getStringFromFile},
        {"writeStringToFile", writeStringToFile},
        {"createDirectory", createDirectory},
        {"removeDirectory", removeDirectory},
        {"removeFile", removeFile},
        {"renameFile", renameFile},
        {"addSearchPath", addSearchPath},
        {"removeSearchPath", removeSearchPath},
        {"removeAllSearchPaths", removeAllSearchPaths},
        {"setSearchPaths", setSearchPaths},
    };
    const int top = lua_gettop(L);
    // The class table of FileUtils is its metatable; the functions are set
    // raw, past tolua++'s class events.
    luaL_getmetatable(L, kType);
    if (lua_istable(L, -1)) {
        for (const luaL_Reg& entry : kConfined) {
            lua_pushstring(L, entry.name);
            lua_pushcfunction(L, entry.func);
            lua_rawset(L, -3);
        }
    }
    lua_settop(L, top);
}

}  // namespace lua
}  // namespace engine
