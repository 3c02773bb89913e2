/*
 * Binds a blocking HTTP client to the port the started server got, and folds each failed reply
 * into null JSON.
 */
#include "kit/route_test.h"

#include "core/hall_json.h"
#include "kit/web_session.h"

namespace testkit {

void RouteTest::SetUp() {
    sample_web_setup setup;
    setup.point_urls = false;
    std::string error;
    ASSERT_TRUE(web_.start(setup, error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", web_->api_port());
    client_->set_connection_timeout(5);
    client_->set_read_timeout(5);
}

Json::Value RouteTest::get(const std::string& path) {
    auto result = client_->Get(with_session(*web_, path));
    Json::Value out;
    // A fresh null goes back, whatever a failed parse left in out.
    if (!result || result->status != 200 || !parse_json_text(result->body, out)) return Json::Value();
    return out;
}

}  // namespace testkit
