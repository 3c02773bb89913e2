// Script functions of a running game that go through the desktop host's
// sandbox: the bridge version, the system box and its answers, run_url's
// handler and the mini-program share of the configured address.
#include <fstream>
#include <string>
#include <vector>

#include "game_commands_support.h"

namespace {

using namespace commandtest;

class HostApi : public CommandScene {
protected:
    void SetUp() override {
        CommandScene::SetUp();
        if (!java_host_running()) GTEST_SKIP() << "no Java host in this build";
        ASSERT_TRUE(run("answers = {}"));
    }
    // Lets the sandbox give every answer scheduled so far, then the driver
    // deliver them.
    static void answers_arrive() {
        ASSERT_TRUE(bridge_test::sandbox_drain());
        engine::testing::advance(0.1);
    }
    static std::string answers() { return eval("table.concat(answers, ';')"); }
};

TEST_F(HostApi, VersionFollowsTheBridge) {
    struct Row {
        int bridge;
        const char* version;
    };
    for (const Row& row : {Row{1010, "116"}, Row{1011, "118"}, Row{1020, "118"}, Row{0, "116"}}) {
        SCOPED_TRACE(row.bridge);
        bridge_test::sandbox_version(row.bridge);
        EXPECT_EQ(eval("qnversion()"), row.version);
    }
}

// The host shows one system box: the newest handlers answer, once.
TEST_F(HostApi, TheSystemBoxIsAnsweredThroughTheHost) {
    struct Row {
        const char* button;
        const char* answer;
    };
    for (const Row& row : {Row{"ok", "ok 4q"}, Row{"cancel", "cancel 4q"}}) {
        SCOPED_TRACE(row.button);
        bridge_test::sandbox_set("show_messagebox", "text", row.button);
        ASSERT_TRUE(run("answers = {}\n"
                        "show_sysmessage_box('older', 't', 1, 'a', 'b', function() answers[#answers+1] = 'old' end)\n"
                        "show_sysmessage_box('文本', '标题', 1, 'a', 'b',"
                        "  function(i, t) answers[#answers+1] = 'ok '..i..t end,"
                        "  function(i, t) answers[#answers+1] = 'cancel '..i..t end, 4, 'q')"));
        answers_arrive();
        EXPECT_EQ(answers(), row.answer);
        const auto shown = host_calls("show_messagebox");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), (std::vector<std::string>{"show_messagebox", "标题", "文本", "1"}));
        bridge_test::sandbox_clear_log();
    }
}

TEST_F(HostApi, RunUrlWithoutAHandlerClearsTheWaitingOne) {
    bridge_test::sandbox_set("run_url", "code", "3");
    ASSERT_TRUE(run("answers = {}\nrun_url('app://first', function(c) answers[#answers+1] = 'first '..c end)"));
    answers_arrive();
    EXPECT_EQ(answers(), "first 3");
    // A handler left waiting, then a call without one: neither answer calls it.
    bridge_test::sandbox_set("run_url", "delay", "50");
    ASSERT_TRUE(run("answers = {}\nrun_url('app://second', function(c) answers[#answers+1] = 'second '..c end)\n"
                    "run_url('app://third')"));
    answers_arrive();
    EXPECT_EQ(answers(), "");
    EXPECT_EQ(host_calls("run_url").size(), 3u);
}

// An empty link shares the configured address with its keys filled, as the
// scene form of share_wechat does.
TEST_F(HostApi, TheProgramShareOfAnEmptyLinkFillsTheConfiguredAddress) {
    struct_share_data record;
    record.id = g()->get_app_id();
    record.username = "gh_program";
    g()->share_list.push_back(record);
    g()->share_address = "http://127.0.0.1/share?app={APPID}";
    const std::string card = folder_ + "card.png";
    std::ofstream(card) << "png";
    ASSERT_EQ(eval("share_wechat_program('t', 'm', '', '" + card + "', 'pages/a', 1)"), "1");
    const auto shared = host_calls("share_wechat_program");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], (std::vector<std::string>{"share_wechat_program", "t", "m",
                                                   "http://127.0.0.1/share?app=" + std::to_string(g()->get_app_id()),
                                                   card, "gh_program", "pages/a", "1"}));
    g()->share_list.clear();
    g()->share_address.clear();
}

}  // namespace
