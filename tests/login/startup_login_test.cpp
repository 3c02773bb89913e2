// From start-up to a logged-in state: class_global_data starts on a fresh
// writable folder, the periodic driver pumps the login client, and the
// caller runs the configuration fetch and then the account login, as the
// login screen does, against the bundled login server.
#include "login_test_support.h"

using logintest::LoginTest;
using logintest::Recorder;

TEST_F(LoginTest, StartUpToLoggedIn) {
    ASSERT_TRUE(g()->init());
    ASSERT_TRUE(g()->load_build_parameters(logintest::kBuildParameters));

    devserver::LoginServerOptions options;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data", options,
                                                        error))
        << error;
    options.port = 0;
    options.zips[0] = logintest::make_zip("1.json", "{}");
    options.zips[1] = logintest::make_zip("107.json", "{}");
    options.zips[2] = logintest::make_zip("gamelist.json", "{}");
    options.route_list_json = "[\"127.0.0.1\",\"rooms.example\"]";
    devserver::LoginServer& server = start_server(options);
    // The address the init reply stored: the client goes there.
    class_game_lobby::set_login_hosts("127.0.0.9", 1);
    g()->set_lobby_address("127.0.0.1", server.port());

    Recorder r;
    r.on_result = [&r](int kind, int code) {
        if (kind == 101 && code == 0) get_share_game_lobby()->action(102, "demo2", "hall-demo-2", "", &r);
    };
    get_share_game_lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(wait_result(r, 2));
    testkit::ticks_for(50);
    ASSERT_EQ(r.results.size(), 2u);
    EXPECT_EQ(r.results[0].kind, 101);
    EXPECT_EQ(r.results[0].code, 0);
    EXPECT_EQ(r.results[1].kind, 102);
    EXPECT_EQ(r.results[1].code, 0) << r.results[1].text;

    EXPECT_TRUE(std::filesystem::exists(folder_ + "0.zip"));
    EXPECT_EQ(g()->self_user_data.user_id, 10002u);
    EXPECT_TRUE(g()->select_user_right(0x20000));
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"rooms.example"}));
    // demo2's sample gold and the 2000 of the login award it was sent.
    EXPECT_EQ(g()->prop_map[1].value, 5000 + 2000);
    EXPECT_EQ(g()->get_config_value("userid", 0LL), 10002);
    EXPECT_FALSE(engine::FileLog::currentPath().empty());
    EXPECT_EQ(server.peer().accepted_count(), 2u);
}
