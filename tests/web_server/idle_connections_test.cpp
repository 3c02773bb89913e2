// Kept-alive connections that sit idle do not hold up other clients: each
// holds a worker thread until its time-out, and a request arriving while
// every thread is held gets one of its own.
#include <httplib.h>

#include <memory>
#include <vector>

#include "web_server_fixture.h"

namespace webserver_test {
namespace {

TEST(IdleConnections, ARequestIsAnsweredWhileEveryWorkerHoldsAnIdleConnection) {
    constexpr int kWorkers = 2;
    constexpr int kIdle = 8;
    devserver::WebServerOptions options;
    options.data_folder = sample_data();
    options.api_port = 0;
    options.package_port = -1;
    options.https_port = -1;
    options.threads = kWorkers;
    // Far longer than the fresh client waits: an idle connection would hold
    // its worker for the whole test.
    options.keep_alive_seconds = 60;
    options.request_timeout_ms = 60000;
    options.read_timeout_ms = 60000;
    devserver::WebServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.api_port()));
        idle.back()->set_keep_alive(true);
        auto reply = idle.back()->Get("/mobile/notice.php?userid=10001");
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
    }
    httplib::Client fresh("127.0.0.1", server.api_port());
    fresh.set_connection_timeout(5);
    fresh.set_read_timeout(5);
    auto reply = fresh.Get("/mobile/notice.php?userid=10001");
    ASSERT_TRUE(reply) << "no answer while the idle connections hold their workers";
    EXPECT_EQ(reply->status, 200);
    // Closing the idle connections lets stop() end without waiting for them.
    for (auto& client : idle) client->stop();
    idle.clear();
    server.stop();
}

}  // namespace
}  // namespace webserver_test
