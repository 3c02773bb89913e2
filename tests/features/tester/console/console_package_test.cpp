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
#include "web_server.h"

namespace {

std::string sample_data() { return std::string(HALL_SOURCE_DIR) + "/devserver/data"; }

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder reader;
    Json::Value out;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(reader, in, &out, &errors)) << errors;
    return out;
}

TEST(ConsolePackage, TheBundledInitReplyUpdatesTheConsolesPackage) {
    devserver::WebServerOptions options;
    options.data_folder = sample_data();
    options.api_port = -1;
    options.package_port = 0;
    options.https_port = -1;
    devserver::WebServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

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
    server.stop();
}

}  // namespace
