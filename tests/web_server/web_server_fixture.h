// A bundled web server on a free port with the sample data, and JSON
// requests against it: get() sends the request as the user it names would,
// with that user's login session; get_as_sent() sends it as written.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <sstream>
#include <string>

#include "kit/web_session.h"
#include "web_server.h"
#include "web_server_state.h"

namespace webserver_test {

inline std::string sample_data() { return std::string(HALL_SOURCE_DIR) + "/devserver/data"; }

inline Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder reader;
    reader["allowComments"] = true;
    Json::Value out;
    std::string error;
    std::istringstream in(text);
    if (!Json::parseFromStream(reader, in, &out, &error)) return Json::Value();
    return out;
}

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(sample_data()); }
    void TearDown() override {
        if (server_) server_->stop();
    }
    void start(const std::string& data_folder, devserver::WebServerOptions options = {}) {
        if (server_) server_->stop();
        options.data_folder = data_folder;
        options.api_port = 0;
        options.https_port = -1;
        if (options.package_port != 0) options.package_port = -1;
        options.keep_alive_requests = 1;
        server_ = std::make_unique<devserver::WebServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    // The JSON reply of a GET on the API listener, with the login session
    // of the target's user; null when none came.
    Json::Value get(const std::string& target, int* status = nullptr) {
        return get_as_sent(testkit::with_session(*server_, target), status);
    }
    // The same without adding a session.
    Json::Value get_as_sent(const std::string& target, int* status = nullptr) {
        httplib::Client client("127.0.0.1", server_->api_port());
        client.set_read_timeout(5, 0);
        auto reply = client.Get(target.c_str());
        if (status != nullptr) *status = reply ? reply->status : -1;
        return reply ? parse(reply->body) : Json::Value();
    }
    // The value of a prop in the user's props reply; -1 when it has none.
    int64_t prop(uint32_t user, int64_t id) {
        const Json::Value props = get("/mobile/userprops.php?userid=" + std::to_string(user));
        for (const Json::Value& p : props["resdata"]["lists"]) {
            if (p["propid"].asInt64() == id) return p["value"].asInt64();
        }
        return -1;
    }
    std::unique_ptr<devserver::WebServer> server_;
};

}  // namespace webserver_test
