// Script functions of a running game that go through the desktop host's
// sandbox: the bridge version, the system box and its answers, run_url's
// handler and the mini-program share of the configured address.
#include <filesystem>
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

// An empty link shares the configured address as it stands, its keys
// unfilled.
TEST_F(HostApi, TheProgramShareOfAnEmptyLinkSharesTheConfiguredAddressUnfilled) {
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
                                                   "http://127.0.0.1/share?app={APPID}", card, "gh_program",
                                                   "pages/a", "1"}));
    g()->share_list.clear();
    g()->share_address.clear();
}

// The ads kit needs its two arguments, though it uses neither.
TEST_F(HostApi, TheAdsKitChecksItsTwoArguments) {
    for (const char* call : {"show_ads_kit()", "show_ads_kit(1)", "show_ads_kit('x', 'y')", "show_ads_kit(1, {})"}) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(run(call));
    }
    EXPECT_TRUE(run("show_ads_kit(1, 'x')"));
    EXPECT_TRUE(run("show_ads_kit(1, 'x', function() end)"));
}

}  // namespace

namespace {

using namespace commandtest;

// The scene form of share_wechat by the kind of the app's share record, with
// the pictures of the app's common package (7000 plus the app id); the text
// form always shares the icon and ignores its third text.
TEST_F(HostApi, SharesByKindWithTheAppsCommonPictures) {
    namespace fs = std::filesystem;
    const int common = g()->get_resource_id() + g()->get_app_id();
    ASSERT_NE(common, 7000);
    const std::string icon = g()->get_common_file(common, "icon.png");
    const std::string picture = g()->get_common_file(common, "share.png");
    fs::create_directories(fs::path(icon).parent_path());
    std::ofstream(icon) << "png";
    std::ofstream(picture) << "png";
    g()->share_address = "http://127.0.0.1/s?app={APPID}";
    const std::string link = "http://127.0.0.1/s?app=" + std::to_string(g()->get_app_id());
    const std::string path = "pages/p?app=" + std::to_string(g()->get_app_id());
    struct Row {
        int kind;
        std::vector<std::string> call;
    };
    const std::vector<Row> rows = {
        {1, {"share_wechat", "标题", "内容", icon, link, "1"}},
        {2, {"share_wechat_image", picture, "1"}},
        {3, {"share_wechat_program", "标题", "内容", link, picture, "gh_p", path, "1"}},
    };
    // A handler left waiting by an earlier share: the scene form keeps it.
    ASSERT_TRUE(run("share_wechat_image('" + picture + "', 0, function() end)"));
    const int waiting = global_bind_assistant->share_handler;
    ASSERT_NE(waiting, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        g()->share_list.clear();
        struct_share_data record;
        record.id = g()->get_app_id();
        record.title = "标题";
        record.message = "内容";
        record.username = "gh_p";
        record.path = "pages/p?app={APPID}";
        record.kind = row.kind;
        g()->share_list.push_back(record);
        bridge_test::sandbox_clear_log();
        EXPECT_EQ(eval("share_wechat(1)"), "1");
        const auto shared = host_calls(row.call[0]);
        ASSERT_EQ(shared.size(), 1u);
        EXPECT_EQ(shared[0], row.call);
        EXPECT_EQ(global_bind_assistant->share_handler, waiting);
    }
    bridge_test::sandbox_clear_log();
    EXPECT_EQ(eval("share_wechat('t', 'm', 'other.png', 'http://l', 0)"), "1");
    const auto shared = host_calls("share_wechat");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], (std::vector<std::string>{"share_wechat", "t", "m", icon, "http://l", "0"}));
    EXPECT_EQ(global_bind_assistant->share_handler, 0);  // the text form replaced it with none
    g()->share_list.clear();
    g()->share_address.clear();
}

}  // namespace
