// The bundled web server as the popup tests run it: the sample data of
// devserver/data, the web API alone on a free loopback port, and the sample
// configuration's URL templates ("http_address") pointed at it in the
// client's URL map, so that a popup's requests reach this server and no
// other.
//
// Thread safety: main thread of the test.
#pragma once

#include <memory>
#include <string>

#include "web_server.h"

namespace testkit {

// Worker threads of the test's web server; one request per connection, so
// that every request is its own connection as the tests count them.
inline constexpr int kSampleWebThreads = 4;

// The options of the sample server: the sample data, the web API alone on a
// free port, kSampleWebThreads workers, one request per connection.
devserver::WebServerOptions sample_web_options();

// A started server (of the sample options, or of these), or null with the
// reason in error.
std::unique_ptr<devserver::WebServer> start_sample_web_server(std::string& error);
std::unique_ptr<devserver::WebServer> start_sample_web_server(const devserver::WebServerOptions& options,
                                                              std::string& error);

// Replaces the client's URL map with the sample configuration's templates,
// their "http://127.0.0.1:8080" leading to server. False with a reason when
// the configuration cannot be read.
bool point_sample_urls_at(const devserver::WebServer& server, std::string& error);

}  // namespace testkit
