// The console's package reaches a fresh writable folder the normal way: the
// bundled init reply lists package 3002 among the games the launch updates,
// with the version of the package tree the bundled server serves, whose
// manifest names the console's "main.lua".
#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

#include "features/tester/UIServer.h"
#include "kit/popup_fixture.h"
#include "web_server.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder reader;
    Json::Value out;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(reader, in, &out, &errors)) << errors;
    return out;
}

TEST(ConsolePackage, TheBundledInitReplyUpdatesTheConsolesPackage) {
    // The package listener alone; the client's URL map stays as it is.
    testkit::sample_web_setup setup;
    setup.server.api_port = -1;
    setup.server.package_port = 0;
    setup.point_urls = false;
    testkit::sample_web web;
    std::string error;
    ASSERT_TRUE(web.start(setup, error)) << error;
    devserver::WebServer& server = *web;

    const Json::Value data = parse(server.init_reply())["resdata"];
    std::vector<int> updates;
    for (const Json::Value& id : data["update_games"]) updates.push_back(id.asInt());
    std::vector<int> installs;
    for (const Json::Value& id : data["install_games"]) installs.push_back(id.asInt());
    // The console's package is the one game the launch updates; nothing is
    // installed from the application's own resources.
    EXPECT_EQ(updates, (std::vector<int>{UIServer::kPackageId}));
    EXPECT_TRUE(installs.empty());

    int listed = -1;
    for (const Json::Value& entry : data["version"]) {
        if (entry["id"].asInt() == UIServer::kPackageId) listed = entry["ver"].asInt();
    }
    EXPECT_GE(listed, 1);
    EXPECT_EQ(listed, server.package_version(UIServer::kPackageId));

    std::string manifest;
    ASSERT_TRUE(server.served("/games/3002/list.xml", manifest));
    EXPECT_NE(manifest.find("main.lua"), std::string::npos) << manifest;
    web.stop();
}

}  // namespace
