// The launch scene's part in the connections: it starts a new page path with
// itself and stops the push client (dropping its reports) and the auxiliary
// client.
#include <gtest/gtest.h>

#include "connections_test_support.h"
#include "core/class_action_manager.h"
#include "net/class_game_action.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_push.h"
#include "web/scene_update.h"

namespace {

class Page : public class_page_object {
public:
    std::string page_name() override { return "UIPopups"; }
};

class Silent : public class_auxi_callback {
public:
    void on_auxi_result(int, int, std::string) override { ++calls; }
    int calls = 0;
};

class LaunchScene : public conntest::ConnectionTest {};

TEST_F(LaunchScene, StartsAPagePathAndStopsPushAndAuxiliaryClients) {
    Page popup;
    class_action_manager::reset();
    class_action_manager::page_start(&popup);
    std::vector<std::string> reported;
    get_share_game_action()->set_report_listener(
        [&](const class_game_action::page_report& r) { reported.push_back(r.page_name + "|" + r.parent_guid); });
    get_share_game_push()->send_action(1, 0, 0, 0, 0);
    ASSERT_EQ(get_share_game_push()->waiting(), 1u);
    Silent caller;
    // The auxiliary server's port (the login port + 1) is one held closed.
    class_game_lobby::set_login_hosts("127.0.0.1", testkit::held_closed_port() - 1);
    get_share_game_auxi()->action(104, 0, "", &caller);

    scene_update* scene = new scene_update();
    const auto& path = class_action_manager::path();
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path.front().name, "scene_update");
    EXPECT_EQ(reported, std::vector<std::string>{"scene_update|"});
    EXPECT_EQ(get_share_game_push()->waiting(), 0u);
    EXPECT_FALSE(get_share_game_push()->is_connected());
    EXPECT_EQ(get_share_game_auxi()->get_kind(), 0);
    testkit::queued_ticks_for(100);
    EXPECT_EQ(caller.calls, 0);

    scene->release();
    get_share_game_action()->set_report_listener({});
    class_game_lobby::set_login_hosts("", 0);
    class_action_manager::reset();
}

}  // namespace
