// Hand-written Lua glue of the services: lists of search paths, byte
// strings of files and HTTP bodies, and the HTTP request's Lua reply
// handler.
//
//   FileUtils:getInstance():getSearchPaths()            -> {path, ...}
//   FileUtils:getInstance():setSearchPaths({path, ...})
//   FileUtils:getInstance():getStringFromFile(name)     -> the bytes ("" when unreadable)
//   FileUtils:getInstance():getDataFromFile(name)       -> the same
//   FileUtils:getInstance():writeStringToFile(bytes, fullPath) -> boolean
//
//   local request = HttpRequest:create()
//   request:setUrl(url) request:setRequestType(HttpRequest.Type.POST)
//   request:setRequestData(bytes) request:setHeaders({"Content-Type: text/plain"})
//   request:setResponseScriptCallback(function(client, response) ... end)
//   HttpClient:getInstance():send(request)
//       response:isSucceed(), getResponseCode(), getResponseDataString()
//       (every byte of the body), getResponseHeaderString(), getErrorBuffer()
//
// Byte strings keep every byte, zero bytes included. The reply handler is
// held by the request and goes with it once the reply was delivered (or the
// client shut down).
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/lua_stack.h"
#include "lua_bind_listener.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

namespace {

using glue::checkClassTable;
using glue::checkObject;
using glue::Constant;
using glue::guarded;
using glue::Message;
using glue::number;
using glue::runOrRaise;
using glue::setConstants;
using network::HttpClient;
using network::HttpRequest;
using network::HttpResponse;

// Checks that argument `index` is a list of texts; its length.
int checkTextList(lua_State* L, int index, const char* function) {
    // The slot number is lowered by one because self is in slot 1: the list in slot 2 is reported
    // as argument #1.
    if (!lua_istable(L, index)) {
        luaL_error(L, "argument #%d of '%s' must be a list of texts", index - 1, function);
    }
    // An empty table gives 0 and passes, so it sets an empty list rather than raising an error.
    int count = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        // Only real strings pass, not numbers as with checkBytes. This matters to readTextList:
        // lua_tolstring would have to convert a number, which allocates in Lua and can raise an
        // error while the vector is alive.
        bool text = lua_type(L, -1) == LUA_TSTRING;
        lua_pop(L, 1);
        // The item is already popped, and its position is counted from 1: {"a", 5} fails with item
        // #2.
        if (!text) luaL_error(L, "item #%d of the list of '%s' is not a text", i, function);
    }
    return count;
}

// Relies on checkTextList having accepted the same list: a value that is neither string nor number
// would make lua_tolstring return null. Run it inside the guard, since building the strings can
// throw.
std::vector<std::string> readTextList(lua_State* L, int index, int count) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Built from pointer and length, so a text with a zero byte inside is not cut short. The
        // copy is made before the pop, while the Lua string is surely still held.
        texts.emplace_back(text, length);
        lua_pop(L, 1);
    }
    return texts;
}

// A byte string argument (a Lua string, or a number as its text).
const char* checkBytes(lua_State* L, int index, size_t* length) { return luaL_checklstring(L, index, length); }

// --- files -------------------------------------------------------------------------

int fileUtilsGetSearchPaths(lua_State* L) {
    constexpr const char* kName = "getSearchPaths";
    auto* files = static_cast<FileUtils*>(checkObject(L, 1, "FileUtils", kName));
    std::vector<std::string> paths;
    runOrRaise(L, kName, [&] { paths = files->getSearchPaths(); });
    // With no paths the script gets an empty table, not nil.
    lua_createtable(L, static_cast<int>(paths.size()), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        lua_pushlstring(L, paths[i].data(), paths[i].size());
        // Lua lists start at 1, so paths[0] goes to slot 1. lua_rawseti pops the string, which
        // leaves the table on top for the next round and for the return.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int fileUtilsSetSearchPaths(lua_State* L) {
    constexpr const char* kName = "setSearchPaths";
    auto* files = static_cast<FileUtils*>(checkObject(L, 1, "FileUtils", kName));
    int count = checkTextList(L, 2, kName);
    // The list is turned into C++ strings inside the guard, so a failure there becomes a Lua error
    // just like one from setSearchPaths itself.
    runOrRaise(L, kName, [&] { files->setSearchPaths(readTextList(L, 2, count)); });
    return 0;
}

// Also bound as getDataFromFile, so errors raised under either name say getStringFromFile.
int fileUtilsGetStringFromFile(lua_State* L) {
    constexpr const char* kName = "getStringFromFile";
    auto* files = static_cast<FileUtils*>(checkObject(L, 1, "FileUtils", kName));
    const char* name = luaL_checkstring(L, 2);
    // Records whether the string reached the Lua stack, so that the failure path removes exactly
    // what was added.
    bool pushed = false;
    Message message;
    bool ok = guarded(
        [&] {
            std::vector<uint8_t> bytes;
            // A failed read is not an error for the script. Clearing drops whatever the read may
            // have left in the buffer, so the result is "" and not a partial file. A script cannot
            // tell this from an empty file.
            if (!files->readData(name, bytes)) bytes.clear();
            // Lua makes its own copy of the bytes, so the result does not depend on the vector,
            // which ends with this lambda.
            lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
            pushed = true;
        },
        message);
    if (!ok) {
        if (pushed) lua_pop(L, 1);
        return luaL_error(L, "%s: %s", kName, message);
    }
    return 1;
}

// Two kinds of failure reach the script differently: a false result from writeDataToFile is
// returned as false, while a C++ exception is raised as a Lua error.
int fileUtilsWriteStringToFile(lua_State* L) {
    constexpr const char* kName = "writeStringToFile";
    auto* files = static_cast<FileUtils*>(checkObject(L, 1, "FileUtils", kName));
    size_t length = 0;
    // The pointer leads into the Lua string in slot 2, which stays valid during the call because
    // the argument remains on the stack. A number given here is written as its text, so 12 becomes
    // the two bytes "12".
    const char* bytes = checkBytes(L, 2, &length);
    const char* path = luaL_checkstring(L, 3);
    bool written = false;
    runOrRaise(L, kName, [&] { written = files->writeDataToFile(bytes, length, path); });
    lua_pushboolean(L, written ? 1 : 0);
    return 1;
}

// --- HTTP --------------------------------------------------------------------------

int httpRequestCreate(lua_State* L) {
    checkClassTable(L, "HttpRequest", "create");
    HttpRequest* request = nullptr;
    runOrRaise(L, "create", [&] {
        // The count that new starts with is handed to autorelease, so this function has no release
        // of its own to do. The pointer is kept outside the lambda for pushRef.
        request = new HttpRequest();
        request->autorelease();
    });
    pushRef(L, request, "HttpRequest");
    return 1;
}

// Pointer and length travel together, so a body with zero bytes is passed whole. Unlike the items
// of setHeaders, a number is accepted and sent as its text.
int httpRequestSetRequestData(lua_State* L) {
    constexpr const char* kName = "setRequestData";
    auto* request = static_cast<HttpRequest*>(checkObject(L, 1, "HttpRequest", kName));
    size_t length = 0;
    const char* bytes = checkBytes(L, 2, &length);
    runOrRaise(L, kName, [&] { request->setRequestData(bytes, length); });
    return 0;
}

int httpRequestGetRequestData(lua_State* L) {
    auto* request = static_cast<HttpRequest*>(checkObject(L, 1, "HttpRequest", "getRequestData"));
    // The explicit size keeps zero bytes, where lua_pushstring would stop at the first one.
    lua_pushlstring(L, request->getRequestData(), request->getRequestDataSize());
    return 1;
}

// Takes the headers as a list of whole lines, each one text such as "Content-Type: text/plain",
// not as a table of names and values.
int httpRequestSetHeaders(lua_State* L) {
    constexpr const char* kName = "setHeaders";
    auto* request = static_cast<HttpRequest*>(checkObject(L, 1, "HttpRequest", kName));
    int count = checkTextList(L, 2, kName);
    runOrRaise(L, kName, [&] { request->setHeaders(readTextList(L, 2, count)); });
    return 0;
}

int httpRequestSetResponseScriptCallback(lua_State* L) {
    using network::HttpResponseCallback;
    // Passing nil stores an empty HttpResponseCallback, which also drops the request's hold on the
    // earlier Lua function.
    return setScriptCallback<HttpRequest, HttpResponseCallback>(
        L, "HttpRequest", "setResponseScriptCallback",
        [](HttpRequest* request, HttpResponseCallback callback) { request->setResponseCallback(std::move(callback)); },
        [](std::shared_ptr<LuaHandler> handler) {
            // The handler is shared into the callback, so the Lua function is kept for as long as
            // the callback is.
            return [handler](HttpClient* client, HttpResponse* response) {
                LuaStack* stack = handler->stack();
                // Without a Lua state the reply is dropped here, before the stack is touched.
                if (stack == nullptr) return;
                lua_State* state = stack->getLuaState();
                // The client is pushed as a plain tolua++ pointer and not through pushRef like the
                // response. It is not registered for collection here, so Lua does not delete it
                // when the script lets go.
                tolua_pushusertype(state, client, "HttpClient");
                pushRef(state, response, "HttpResponse");
                // The count covers the client and the response pushed above, in the order of the
                // script function's parameters.
                handler->call(2);
            };
        });
}

// Returns the body as one Lua string. Lua copies the bytes, so a script may keep the string after
// the response is gone.
int httpResponseGetResponseDataString(lua_State* L) {
    auto* response = static_cast<HttpResponse*>(checkObject(L, 1, "HttpResponse", "getResponseDataString"));
    const std::vector<char>* data = response->getResponseData();
    lua_pushlstring(L, data->data(), data->size());
    return 1;
}

// Works like getResponseDataString, on the header bytes: one string with the bytes as stored, not
// split into lines here.
int httpResponseGetResponseHeaderString(lua_State* L) {
    auto* response = static_cast<HttpResponse*>(checkObject(L, 1, "HttpResponse", "getResponseHeaderString"));
    const std::vector<char>* header = response->getResponseHeader();
    lua_pushlstring(L, header->data(), header->size());
    return 1;
}

}  // namespace

// FileUtils, HttpRequest and HttpResponse must already be registered in the state, since
// tolua_beginmodule only looks them up. An entry of the same name already in a class table is
// replaced, so the order against other bindings decides which one scripts get.
void openServiceFunctions(lua_State* L) {
    using Type = HttpRequest::Type;
    static const Constant kRequestTypes[] = {
        {"GET", number(Type::GET)},
        {"POST", number(Type::POST)},
        {"PUT", number(Type::PUT)},
        {"UNKNOWN", number(Type::UNKNOWN)},
    };

    tolua_module(L, nullptr, 0);
    // A null name opens the global table, in which the class names below are looked up. The last
    // endmodule closes it.
    tolua_beginmodule(L, nullptr);

    tolua_beginmodule(L, "FileUtils");
    tolua_function(L, "getSearchPaths", fileUtilsGetSearchPaths);
    tolua_function(L, "setSearchPaths", fileUtilsSetSearchPaths);
    tolua_function(L, "getStringFromFile", fileUtilsGetStringFromFile);
    tolua_function(L, "getDataFromFile", fileUtilsGetStringFromFile);
    tolua_function(L, "writeStringToFile", fileUtilsWriteStringToFile);
    tolua_endmodule(L);

    tolua_beginmodule(L, "HttpRequest");
    tolua_function(L, "create", httpRequestCreate);
    tolua_function(L, "setRequestData", httpRequestSetRequestData);
    tolua_function(L, "getRequestData", httpRequestGetRequestData);
    tolua_function(L, "setHeaders", httpRequestSetHeaders);
    tolua_function(L, "setResponseScriptCallback", httpRequestSetResponseScriptCallback);
    // Set while HttpRequest is open, which makes the constants HttpRequest.Type.GET and so on, not
    // globals.
    setConstants(L, "Type", kRequestTypes);
    tolua_endmodule(L);

    tolua_beginmodule(L, "HttpResponse");
    tolua_function(L, "getResponseDataString", httpResponseGetResponseDataString);
    tolua_function(L, "getResponseHeaderString", httpResponseGetResponseHeaderString);
    tolua_endmodule(L);

    tolua_endmodule(L);
}

}  // namespace lua
}  // namespace engine
