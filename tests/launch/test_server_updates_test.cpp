// The launch in the test-server mode (the tester's login-server override is
// the test login server's host): the init reply's forced game updates are
// left out, while the hall's own packages still update; any other override
// updates the listed games as without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tester_build.h"
#include "launch_fixture.h"

namespace launch_test {
namespace {

constexpr int kListedGame = 6001;

class TestServerLaunch : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        g()->beta_address.clear();
    }
    void TearDown() override {
        g()->beta_address.clear();
        LaunchTest::TearDown();
    }
    void serve_game() {
        std::string error;
        ASSERT_TRUE(server_->add_package(kListedGame, 1, {{"data.txt", "game"}}, error)) << error;
    }
    // The ids pending right after the reply.
    std::vector<int> pending_ids() const {
        std::vector<int> ids;
        for (const auto& entry : layer()->get_pending()) ids.push_back(entry.first);
        return ids;
    }
};

TEST_F(TestServerLaunch, TheTestServerModeSkipsTheForcedGameUpdates) {
    g()->set_curr_scene(3);
    serve_game();
    g()->beta_address = tester_build::test_server_host();
    const struct {
        const char* name;
        std::string resdata;
    } cases[] = {
        {"listed with its version",
         "{\"version\":[{\"id\":4107,\"ver\":0},{\"id\":5000,\"ver\":0},{\"id\":7000,\"ver\":0},{\"id\":7107,"
         "\"ver\":0},{\"id\":6001,\"ver\":1}],\"update_games\":[6001],\"updateurl\":\"" +
             server_->https_base() + "\"}"},
        // Without the test-server mode a listed game without a version stops
        // the launch with the missing-data box.
        {"listed without a version", "{\"version\":" + all_versions(0) + ",\"update_games\":[6001]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script(envelope(c.resdata));
        launch();
        ASSERT_TRUE(deliver());
        EXPECT_TRUE(pending_ids().empty());
        EXPECT_EQ(box_text(), "");
        ASSERT_TRUE(pump_real([] { return on_login(); }));
        EXPECT_EQ(g()->get_local_game_version(kListedGame), 0);
    }
}

TEST_F(TestServerLaunch, TheHallsOwnPackagesStillUpdateInTheTestServerMode) {
    g()->set_curr_scene(3);
    serve_game();
    for (int id : {4107, 5000, 7000, 7107}) {
        std::string error;
        ASSERT_TRUE(server_->add_package(id, 1, {{"data.txt", "own"}}, error)) << error;
    }
    g()->beta_address = tester_build::test_server_host();
    script(envelope("{\"version\":" + all_versions(1) + ",\"update_games\":[6001],\"updateurl\":\"" +
                    server_->https_base() + "\"}"));
    launch();
    ASSERT_TRUE(deliver());
    EXPECT_EQ(pending_ids(), (std::vector<int>{4107, 5000, 7000, 7107}));
    ASSERT_TRUE(pump_real([] { return on_login(); }));
    EXPECT_EQ(g()->get_local_game_version(7000), 1);
    EXPECT_EQ(g()->get_local_game_version(kListedGame), 0);
}

TEST_F(TestServerLaunch, AnotherLoginServerOverrideStillUpdatesTheListedGames) {
    g()->set_curr_scene(3);
    serve_game();
    g()->beta_address = tester_build::test_server_host() + ".other";
    script(envelope("{\"version\":[{\"id\":4107,\"ver\":0},{\"id\":5000,\"ver\":0},{\"id\":7000,\"ver\":0},"
                    "{\"id\":7107,\"ver\":0},{\"id\":6001,\"ver\":1}],\"update_games\":[6001],\"updateurl\":\"" +
                    server_->https_base() + "\"}"));
    launch();
    ASSERT_TRUE(deliver());
    EXPECT_EQ(pending_ids(), (std::vector<int>{kListedGame}));
    ASSERT_TRUE(pump_real([] { return on_login(); }));
    EXPECT_EQ(g()->get_local_game_version(kListedGame), 1);
}

}  // namespace
}  // namespace launch_test
