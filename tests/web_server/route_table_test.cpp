// The bundled web server's one route table: the sample configuration's
// URL-id table names the same addresses, and every route the table answers
// answers on a running server.
#include <set>

#include "kit/files.h"
#include "web_api_routes.h"
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

using devserver::WebAnswer;
using devserver::WebListener;
using devserver::WebRoute;

// Checks the match in both directions: the first loop looks up each configured id in the route
// table and compares the addresses, the second looks for each routed id among the configured ones.
// An address changed, or an id added, on one side alone fails here.
TEST(RouteTable, TheSampleConfigurationListsTheTablesAddresses) {
    const Json::Value config = parse(testkit::read_file(sample_data() + "/config/0/1.json"));
    ASSERT_TRUE(config["http_address"].isArray());
    std::set<int> listed;
    for (const Json::Value& entry : config["http_address"]) {
        const int id = entry["id"].asInt();
        SCOPED_TRACE(id);
        // insert() returns false in second for an id already in the set, so a repeated id is
        // reported while the set goes on to serve the second loop.
        EXPECT_TRUE(listed.insert(id).second) << "listed twice";
        const WebRoute* route = devserver::web_route(id);
        // An ASSERT rather than an EXPECT, as the next line dereferences the pointer.
        ASSERT_NE(route, nullptr) << "the configuration names an id the route table lacks";
        EXPECT_EQ(devserver::web_route_address(*route), entry["address"].asString());
    }
    std::set<int> routed;
    for (const WebRoute& route : devserver::web_routes()) {
        // Rows with id 0 may repeat and need no entry in the configuration.
        if (route.url_id == 0) continue;
        EXPECT_TRUE(routed.insert(route.url_id).second) << route.url_id << " twice in the table";
        EXPECT_EQ(listed.count(route.url_id), 1u) << route.url_id << " is missing from the configuration";
    }
}

// Checks one direction only: a route of the table with no data path passes.
TEST(RouteTable, TheWebDataPathsAreTheTablesOwn) {
    for (const auto& [id, path] : devserver::web_api_data_paths()) {
        const WebRoute* route = devserver::web_route(id);
        ASSERT_NE(route, nullptr) << id;
        EXPECT_EQ(path, route->path);
    }
}

TEST_F(WebServerTest, EveryRouteOfTheTableAnswersAsItsRowSays) {
    for (const WebRoute& route : devserver::web_routes()) {
        if (route.listener != WebListener::api) continue;
        SCOPED_TRACE(route.path);
        httplib::Client client("127.0.0.1", server_->api_port());
        // One query carries the parameters for all routes at once, so the loop needs no case per
        // route.
        auto reply = client.Get((std::string(route.path) + "?userid=10001&taskid=3001&propid=220020&type=1&newpwd=abcd" +
                                     "&style=original&name=10001-3.png")
                                    .c_str());
        ASSERT_TRUE(reply);
        // Such a row is in the table, yet its address must answer 404.
        if (route.answer == WebAnswer::none) {
            EXPECT_EQ(reply->status, 404);
            continue;
        }
        EXPECT_EQ(reply->status, 200);
        if (route.answer == WebAnswer::page) continue;
        if (route.answer == WebAnswer::face) {
            // Compares the eight bytes of the PNG signature; a shorter body compares unequal and
            // fails.
            EXPECT_EQ(reply->body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
            continue;
        }
        // What is left must be JSON with a rescode of whatever value, so a refusal passes too.
        const Json::Value body = parse(reply->body);
        EXPECT_TRUE(body.isMember("rescode")) << reply->body;
    }
}

// The head-picture address takes its file name from the request: only a
// sample user's "<user>-<face>.png" is read, in either style.
TEST_F(WebServerTest, HeadPicturesAreServedByTheirNameOnly) {
    // Most refused rows differ from an accepted one in a single point, such as the style, the
    // folder or the ending.
    const struct {
        const char* query;
        int status;
    } rows[] = {
        {"style=original&name=10001-3.png", 200},
        {"style=simplify&name=10002-7.png", 200},
        {"style=original&name=10001-4.png", 404},
        {"style=big&name=10001-3.png", 404},
        {"name=10001-3.png", 404},
        {"style=original&name=../face/10001-3.png", 404},
        {"style=original&name=10001-3.png.png", 404},
        {"style=original&name=-3.png", 404},
        {"style=original&name=10001-3.jpg", 404},
        {"style=original&name=123456789012-3.png", 404},
        {"style=original", 404},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        httplib::Client client("127.0.0.1", server_->api_port());
        auto reply = client.Get((std::string("/mobile/face.php?") + row.query).c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, row.status);
        if (row.status == 200) {
            EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
        }
    }
}

// The table's own answer for this user has rescode 1, so a 7 can only come from the added handler.
TEST_F(WebServerTest, RoutesAddedLaterWinOverTheTable) {
    server_->add_api_route("GET", "/mobile/task\\.php", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"rescode":7})", "application/json");
    });
    EXPECT_EQ(get("/mobile/task.php?userid=10001")["rescode"].asInt(), 7);
}

}  // namespace
}  // namespace webserver_test
