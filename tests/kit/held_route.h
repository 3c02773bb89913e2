// Holds the requests of one route of the bundled web server until the test
// lets them go (or kMaxHoldMs of real time pass), then answers them with the
// route's own handler: a reply that the test keeps outstanding while the
// client's virtual clock runs on.
//
// Thread safety: install and release on the test's thread; the held
// requests wait on the server's worker threads.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "web_api_routes.h"
#include "web_server.h"

namespace testkit {

class held_route {
public:
    static constexpr int kMaxHoldMs = 20000;

    held_route() = default;
    held_route(const held_route&) = delete;
    held_route& operator=(const held_route&) = delete;
    // A test that ends early lets its held requests go.
    ~held_route() { release(); }

    // Serves path_pattern (a regular expression of the path) of the route
    // with that URL id, held. False when the route has no handler.
    bool install(devserver::WebServer& server, int url_id, const std::string& path_pattern) {
        const devserver::WebRoute* route = devserver::web_route(url_id);
        if (route == nullptr || route->handler == nullptr) return false;
        devserver::WebServer* web = &server;
        const devserver::WebHandler answer = route->handler;
        std::shared_ptr<gate> held = gate_;
        server.add_api_route("GET", path_pattern,
                             [held, web, answer](const httplib::Request& request, httplib::Response& response) {
                                 {
                                     std::unique_lock<std::mutex> lock(held->mutex);
                                     held->opened.wait_for(lock, std::chrono::milliseconds(kMaxHoldMs),
                                                           [&] { return held->open; });
                                 }
                                 answer(*web, request, response);
                             });
        return true;
    }

    // Lets the held requests (and every later one) through.
    void release() {
        {
            std::lock_guard<std::mutex> lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }

private:
    struct gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<gate> gate_ = std::make_shared<gate>();
};

}  // namespace testkit
