// The narrowed Lua state of the hall's script engine (see the header).
#include "core/hall_script.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace hall_script {

namespace {

// Libraries and modules a script may not reach. newproxy goes too: the
// finalizer of a proxy runs inside the collector, where no hook counts its
// instructions, so a script could loop there beyond its budget.
const char* const kRemovedGlobals[] = {"io", "debug", "jit", "ffi", "newproxy"};
const char* const kRemovedModules[] = {"io",        "debug",        "jit",       "ffi",       "jit.opt",
                                       "jit.util",  "jit.profile",  "jit.vmdef", "jit.bcsave", "jit.dump",
                                       "jit.v",     "jit.p",        "jit.zone",  "os"};
const char* const kSafeOsFunctions[] = {"time", "date", "clock"};

// A precompiled LuaJIT or Lua chunk starts with the escape byte; the "t"
// mode of the loader refuses it.
int load_text(lua_State* L, const char* data, size_t size, const char* name) {
    return luaL_loadbufferx(L, data, size, name, "t");
}

// Pushes the loaded function, or nil and the message, as the standard
// loaders answer.
int loaded_or_nil(lua_State* L, int status) {
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int safe_loadstring(lua_State* L) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    return loaded_or_nil(L, load_text(L, text, size, name));
}

// load(text or function [, name]): a function's pieces are joined first.
int safe_load(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) return safe_loadstring(L);
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_Buffer buffer;
    lua_settop(L, 2);
    luaL_buffinit(L, &buffer);
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (lua_type(L, -1) != LUA_TSTRING) return luaL_error(L, "reader function must return a string");
        size_t n = 0;
        lua_tolstring(L, -1, &n);
        if (n == 0) {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return loaded_or_nil(L, load_text(L, text, size, name));
}

bool has_parent_step(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// The real path (every link followed) of `path`; "" when it does not
// resolve.
std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::string();
    return buffer;
}

// The real path of a file when it really lies below one of the engine's
// search paths (the packaged resources and the running package), links
// followed; empty otherwise.
std::string below_search_path(const std::string& full) {
    if (full.empty() || has_parent_step(full)) return std::string();
    const std::string real = real_path(full);
    if (real.empty()) return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> roots = files->getSearchPaths();
    roots.push_back(files->getDefaultResourceRootPath());
    for (std::string root : roots) {
        if (root.empty()) continue;
        if (!engine::FileUtils::isAbsolutePath(root)) root = files->fullPathForFilename(root);
        root = real_path(root);
        if (root.empty()) continue;
        if (root.back() != '/') root.push_back('/');
        if (real.compare(0, root.size(), root) == 0) return real;
    }
    return std::string();
}

// The full path of a script file found through the search paths when it
// lies below one of them; empty otherwise.
std::string allowed_script_path(const std::string& name) {
    if (name.empty() || has_parent_step(name) || name.find('\0') != std::string::npos) return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(name);
    if (full.empty() || !files->isFileExist(full)) return std::string();
    return below_search_path(full);
}

// Loads a script file as Lua text; 0 with the function pushed, else an
// error code with the message pushed.
int load_script_file(lua_State* L, const std::string& name) {
    const std::string full = allowed_script_path(name);
    if (full.empty()) {
        lua_pushfstring(L, "cannot open %s: not below a search path", name.c_str());
        return LUA_ERRFILE;
    }
    const std::string code = engine::FileUtils::getInstance()->getStringFromFile(full);
    const std::string chunk = "@" + full;
    return load_text(L, code.data(), code.size(), chunk.c_str());
}

int safe_loadfile(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    return loaded_or_nil(L, load_script_file(L, name));
}

int safe_dofile(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (load_script_file(L, name) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The Lua-file searcher of require: each "?" template of package.path, the
// module's dots turned into folder separators; the file loads as text.
int lua_file_searcher(lua_State* L) {
    std::string module = luaL_checkstring(L, 1);
    for (char& c : module) {
        if (c == '.') c = '/';
    }
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* path = lua_tostring(L, -1);
    const std::string templates = path != nullptr ? path : "";
    lua_pop(L, 2);
    std::string tried;
    size_t start = 0;
    while (start <= templates.size()) {
        size_t end = templates.find(';', start);
        if (end == std::string::npos) end = templates.size();
        std::string candidate = templates.substr(start, end - start);
        start = end + 1;
        if (candidate.empty()) continue;
        for (size_t q = candidate.find('?'); q != std::string::npos; q = candidate.find('?', q + module.size())) {
            candidate.replace(q, 1, module);
        }
        // package.path is the script's to set: a candidate is read only when
        // it really lies below a search path.
        const std::string real = below_search_path(candidate);
        std::FILE* f = real.empty() ? nullptr : std::fopen(real.c_str(), "rb");
        if (f == nullptr) {
            tried += "\n\tno file '" + candidate + "'";
            continue;
        }
        std::string code;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) code.append(buffer, n);
        std::fclose(f);
        const std::string chunk = "@" + candidate;
        if (load_text(L, code.data(), code.size(), chunk.c_str()) != 0) {
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                              candidate.c_str(), lua_tostring(L, -1));
        }
        return 1;
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 1;
}

// The whole narrowing as one protected call: an error while doing it (a
// metatable on the globals, say) is a result code, not a panic.
int narrow(lua_State* L) {
    for (const char* name : kRemovedGlobals) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }

    lua_newtable(L);  // the narrowed os
    lua_getfield(L, LUA_GLOBALSINDEX, "os");
    if (lua_istable(L, -1)) {
        for (const char* name : kSafeOsFunctions) {
            lua_getfield(L, -1, name);
            lua_setfield(L, -3, name);
        }
    }
    lua_pop(L, 1);
    const int os = lua_gettop(L);
    lua_pushvalue(L, os);
    lua_setfield(L, LUA_GLOBALSINDEX, "os");

    const struct {
        const char* name;
        lua_CFunction function;
    } loaders[] = {
        {"load", safe_load}, {"loadstring", safe_loadstring}, {"loadfile", safe_loadfile}, {"dofile", safe_dofile}};
    for (const auto& loader : loaders) {
        lua_pushcfunction(L, loader.function);
        lua_setfield(L, LUA_GLOBALSINDEX, loader.name);
    }

    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    if (lua_istable(L, -1)) {
        const int package = lua_gettop(L);
        lua_getfield(L, package, "loaded");
        if (lua_istable(L, -1)) {
            for (const char* name : kRemovedModules) {
                lua_pushnil(L);
                lua_setfield(L, -2, name);
            }
            lua_pushvalue(L, os);
            lua_setfield(L, -2, "os");
        }
        lua_pop(L, 1);
        lua_getfield(L, package, "preload");
        if (lua_istable(L, -1)) {
            for (const char* name : kRemovedModules) {
                lua_pushnil(L);
                lua_setfield(L, -2, name);
            }
        }
        lua_pop(L, 1);
        // Searchers: the preloaded modules (the first standard one), then
        // Lua files as text; no C libraries.
        lua_newtable(L);
        lua_getfield(L, package, "loaders");
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            lua_rawseti(L, -3, 1);
        }
        lua_pop(L, 1);
        lua_pushcfunction(L, lua_file_searcher);
        lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
        lua_setfield(L, package, "loaders");
        lua_pushliteral(L, "");
        lua_setfield(L, package, "cpath");
        lua_pushnil(L);
        lua_setfield(L, package, "loadlib");
    }
    lua_pop(L, 1);
    lua_pop(L, 1);  // os
    return 0;
}

}  // namespace

void narrow_state(lua_State* L) {
    if (L == nullptr) return;
    if (lua_cpcall(L, narrow, nullptr) != 0) {
        const char* message = lua_tostring(L, -1);
        engine::logWithPrefix("script state not narrowed: %s", message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
    }
}

}  // namespace hall_script
