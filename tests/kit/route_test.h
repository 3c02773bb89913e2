// A test that asks the bundled web server's routes directly: the sample web
// server on a free port (the client's URL map stays as it is) and a client
// whose GETs carry the asked user's login session.
//
// Thread safety: main thread of the test.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "kit/popup_fixture.h"

namespace testkit {

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { web_.stop(); }

    // The reply to a GET of path with its user's session (see
    // with_session); null for a failed transfer, a status other than 200
    // or a body that is no JSON.
    Json::Value get(const std::string& path);

    sample_web web_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace testkit
