// class_bind_assistant: the pending script handlers of the Lua API and the
// entry points through which the platform bridge, the popup kit and the
// engine's HTTP client hand their answers to the running script.
//
// There is one instance, global_bind_assistant, made at load time and never
// freed. Handler fields hold Lua function references of the current Lua
// state (0: none); an engine reset clears them and raises the generation, so
// a late answer (a share result, an HTTP reply) that belongs to an older
// script calls nothing in the next one. Every handler is called at most once
// and its reference is released after the call.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/ref.h"

struct lua_State;

namespace engine {
namespace network {
class HttpClient;
class HttpResponse;
class HttpRequest;
}  // namespace network
}  // namespace engine

class class_bind_assistant : public engine::Ref {
public:
    class_bind_assistant();
    ~class_bind_assistant() override;

    // Message box of a script: both handlers and the parameters handed back.
    int ok_handler = 0;
    int cancel_handler = 0;
    std::string box_text;
    int box_integer = 0;
    int share_handler = 0;
    int ads_handler = 0;
    int run_url_handler = 0;

    void on_btn_messagebox_ok(int code, void* data);
    void on_btn_messagebox_cancel(int code, void* data);
    void on_btn_share_wechat(int code, void* data);
    void on_run_url_callback(int code, void* data);
    // data: a zero-terminated text or null.
    void on_show_ads_kit(int code, void* data);
    void on_http_reply(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    // Replaces a waiting handler with the function at `index` of L (none
    // when it is not a function); the replaced reference is released.
    void set_handler(int& field, lua_State* L, int index);
    // Releases the reference held in field and sets it to 0.
    void clear_handler(int& field);

    // Sends an HTTP request of a script: tag, URL, the handler at
    // handler_index (none when it is not a function), the body for a POST
    // (null for a GET). The reply reaches on_http_reply.
    void send_http(lua_State* L, const std::string& tag, const std::string& url, int handler_index,
                   const char* body, size_t body_length, bool post);

    // Called by every engine reset: all handler fields cleared (their state
    // is gone), the generation raised.
    void on_engine_reset();
    unsigned int generation() const { return generation_; }
    // Requests of scripts whose replies have not arrived yet.
    size_t pending_http() const { return http_pending_.size(); }

private:
    struct http_pending {
        int handler = 0;
        unsigned int generation = 0;
    };
    // Calls the handler with the integers and texts pushed by push (which
    // returns the argument count); releases the reference afterwards.
    template <typename Push>
    void call_handler(int handler, Push push);

    unsigned int generation_ = 1;
    std::map<uintptr_t, http_pending> http_pending_;
};

// The one assistant of the process.
extern class_bind_assistant* global_bind_assistant;
