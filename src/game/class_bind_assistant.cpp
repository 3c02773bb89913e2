/*
 * Carries answers from message boxes, sharing, ads, URL runs and HTTP requests into Lua functions
 * held by reference number. The button and platform callbacks each take the number out of its
 * field, while an HTTP reply takes it from a map keyed by the request's user data. Both routes end
 * in call_handler, which pushes the arguments, runs the function and releases the reference. An
 * engine reset forgets all the numbers, because they have meaning only in the Lua state that
 * issued them.
 */
#include "game/class_bind_assistant.h"

#include <cstdint>
#include <cstring>

#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"
#include "game/script_host.h"

class_bind_assistant* global_bind_assistant = new class_bind_assistant();

namespace {

// The stack of the installed Lua engine, or null when none is installed.
engine::LuaStack* current_stack() {
    // The cast yields null for a missing engine and for one that is not a Lua engine, so callers
    // need a single null check.
    engine::ScriptEngineProtocol* installed = engine::ScriptEngineManager::getInstance()->getScriptEngine();
    auto* lua = dynamic_cast<engine::LuaEngine*>(installed);
    return lua != nullptr ? lua->getLuaStack() : nullptr;
}

}  // namespace

class_bind_assistant::class_bind_assistant() = default;
class_bind_assistant::~class_bind_assistant() = default;

// The value returned by push must equal the number of values it pushed, since it becomes the
// argument count of the call. The caller must already have removed the number from its field or
// map, because it is invalid once this returns.
template <typename Push>
void class_bind_assistant::call_handler(int handler, Push push) {
    if (handler == 0) return;
    engine::LuaStack* stack = current_stack();
    if (stack == nullptr) return;
    // The handler may start or stop a script: that waits until it returns.
    hall_script_host::call_guard guard;
    const int count = push(*stack);
    stack->executeFunctionByHandler(handler, count);
    stack->removeScriptHandler(handler);
}

// The field must hold 0 or a live reference on entry, as the old number is released before the new
// one is stored.
void class_bind_assistant::set_handler(int& field, lua_State* L, int index) {
    clear_handler(field);
    field = engine::lua::refFunction(L, index);
}

void class_bind_assistant::clear_handler(int& field) {
    if (field != 0) {
        if (engine::LuaStack* stack = current_stack()) stack->removeScriptHandler(field);
    }
    field = 0;
}

void class_bind_assistant::on_btn_messagebox_ok(int, void*) {
    // The field is emptied before the call so that the handler can open another box: a number
    // stored by set_handler during the call survives, and the running handler is not released
    // early.
    const int handler = ok_handler;
    ok_handler = 0;
    const int integer = box_integer;
    const std::string text = box_text;
    call_handler(handler, [&](engine::LuaStack& s) {
        s.pushInt(integer);
        s.pushString(text.data(), text.size());
        return 2;
    });
}

// Shares box_integer and box_text with the OK button; only the handler field differs.
void class_bind_assistant::on_btn_messagebox_cancel(int, void*) {
    const int handler = cancel_handler;
    cancel_handler = 0;
    const int integer = box_integer;
    const std::string text = box_text;
    call_handler(handler, [&](engine::LuaStack& s) {
        s.pushInt(integer);
        s.pushString(text.data(), text.size());
        return 2;
    });
}

void class_bind_assistant::on_btn_share_wechat(int code, void*) {
    const int handler = share_handler;
    share_handler = 0;
    call_handler(handler, [&](engine::LuaStack& s) {
        s.pushInt(code);
        s.pushInt(0);
        return 2;
    });
}

void class_bind_assistant::on_run_url_callback(int code, void*) {
    const int handler = run_url_handler;
    run_url_handler = 0;
    call_handler(handler, [&](engine::LuaStack& s) {
        s.pushInt(code);
        return 1;
    });
}

void class_bind_assistant::on_show_ads_kit(int code, void* data) {
    const int handler = ads_handler;
    ads_handler = 0;
    const char* text = static_cast<const char*>(data);
    // Null data reaches the script as an empty text.
    const std::string copy = text != nullptr ? std::string(text) : std::string();
    call_handler(handler, [&](engine::LuaStack& s) {
        s.pushInt(code);
        s.pushString(copy.data(), copy.size());
        return 2;
    });
}

void class_bind_assistant::send_http(lua_State* L, const std::string& tag, const std::string& url, int handler_index,
                                     const char* body, size_t body_length, bool post) {
    // Keys count up and are not reused after a reset: if requests 1 and 2 are dropped, the next
    // gets 3, so a late reply to 1 cannot reach its handler.
    static uintptr_t next_key = 1;
    const uintptr_t key = next_key++;
    http_pending pending;
    pending.handler = engine::lua::refFunction(L, handler_index);
    pending.generation = generation_;
    // Stored before the request is sent, so the reply has an entry to find.
    http_pending_[key] = pending;

    auto* request = new engine::network::HttpRequest();
    request->setRequestType(post ? engine::network::HttpRequest::Type::POST : engine::network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag(tag);
    if (post) request->setRequestData(body, body_length);
    request->setUserData(reinterpret_cast<void*>(key));
    request->setResponseCallback(this, static_cast<engine::network::SEL_HttpResponse>(&class_bind_assistant::on_http_reply));
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
}

void class_bind_assistant::on_http_reply(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    if (response == nullptr || response->getHttpRequest() == nullptr) return;
    engine::network::HttpRequest* request = response->getHttpRequest();
    const auto found = http_pending_.find(reinterpret_cast<uintptr_t>(request->getUserData()));
    if (found == http_pending_.end()) return;
    // Copied because erasing invalidates the iterator; erasing before the call also makes a
    // repeated reply find nothing.
    const http_pending pending = found->second;
    http_pending_.erase(found);
    if (pending.generation != generation_) return;  // a reply for an older script
    const std::string tag = request->getTag();
    if (response->isSucceed()) {
        const std::vector<char>& data = *response->getResponseData();
        // The body reaches the script up to its first zero byte.
        const void* zero = data.empty() ? nullptr : std::memchr(data.data(), 0, data.size());
        // For the four bytes o, k, zero, x the length is 2; without a zero byte the whole body
        // counts.
        const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - data.data())
                                              : data.size();
        const std::string body(data.data(), length);
        call_handler(pending.handler, [&](engine::LuaStack& s) {
            s.pushString(tag.data(), tag.size());
            s.pushInt(0);
            s.pushString(body.data(), body.size());
            return 3;
        });
    } else {
        // A failed request passes its response code and an empty body, where success passes 0.
        const int status = static_cast<int>(response->getResponseCode());
        call_handler(pending.handler, [&](engine::LuaStack& s) {
            s.pushString(tag.data(), tag.size());
            s.pushInt(status);
            s.pushString("", 0);
            return 3;
        });
    }
}

void class_bind_assistant::on_engine_reset() {
    // The references named functions of the state that is gone.
    ok_handler = 0;
    // Fields are zeroed without clear_handler, which would release the same number in whichever
    // state is current.
    cancel_handler = 0;
    share_handler = 0;
    ads_handler = 0;
    run_url_handler = 0;
    box_integer = 0;
    box_text.clear();
    ++generation_;
    // Replies still on their way find no entry and call nothing.
    http_pending_.clear();
}
