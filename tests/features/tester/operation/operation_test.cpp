// The tester operations popup: splitting, the test-server gate, the rule
// request and its replies, the console run, settings and task commands, and
// the access rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/tester_build.h"
#include "core/web_api.h"
#include "engine/main_queue.h"
#include "engine/value.h"
#include "features/tester/UIBetaOperation.h"
#include "features/tester/UIServer.h"
#include "features/tester/tester_support.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UILabelEx.h"

namespace {

using account_test::AccountTest;

constexpr int kLobbyScene = 3;
constexpr int kGameScene = 4;

// Catches the task commands the popup posts.
struct task_catcher : engine::Ref {
    std::vector<std::string> tasks;
    void on_task(engine::Ref* object) {
        if (auto* text = dynamic_cast<engine::String*>(object)) tasks.push_back(text->getCString());
    }
};

class Operation : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        testkit::install_sample_packages(folder_, {"3002"});
        tester_build::set_beta_build(false);
        g()->self_user_data.user_right = tester_support::kTesterRight;
        scene_before_ = g()->get_curr_scene();
        g()->set_curr_scene(kLobbyScene);
        set_url(web_api::kRule, "/rule?id={PROPID}&t={TYPE}&p3={PARAM3}&p4={PARAM4}&to={TARGET}");
        get_share_game_observer()->insert_listener(&catcher_, &task_catcher::on_task, "MSG_DO_TASK");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(&catcher_, "MSG_DO_TASK");
        g()->beta_address.clear();
        g()->logon_host.clear();
        g()->prop_describes.clear();
        g()->stop_script_engine(0);
        engine::MainQueue::instance().drain();
        g()->set_curr_scene(scene_before_);
        AccountTest::TearDown();
    }
    // A described prop, so that the reward popup shows it.
    static void describe_1003() {
        struct_prop_describe describe;
        describe.id = 1003;
        describe.name = "道具1003";
        g()->prop_describes[1003] = describe;
        g()->set_group_prop_data(1003, 0, 0, 0);
    }
    static void test_server() {
        g()->beta_address = tester_build::test_server_host();
        g()->logon_host = tester_build::test_server_host();
    }
    static UIBetaOperation* open() {
        UIBetaOperation::ShowBetaOperation();
        advance(0.2);
        return UIBetaOperation::current();
    }
    void pump_tasks() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    task_catcher catcher_;
    int scene_before_ = 0;
};

TEST(OperationSplit, EveryBarSeparates) {
    const struct {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"a", {"a"}},
        {"a|", {"a", ""}},
        {"a|b", {"a", "b"}},
        {"a|b|c", {"a", "b", "c"}},
        {"7|", {"7", ""}},
        {"220011|2", {"220011", "2"}},
        {"1||3|4", {"1", "", "3", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UIBetaOperation::split(c.text), c.parts);
    }
}

TEST_F(Operation, TheTestServerGateNeedsTheOverrideAndTheSession) {
    http_.serve("/rule", R"({"rescode":1})", "application/json");
    UIBetaOperation* popup = open();
    ASSERT_NE(popup, nullptr);
    save_shot("UIBetaOperation");
    type_into(popup->get_rule_field(), "1|2");
    const struct {
        const char* what;
        bool address;
        bool session;
        size_t hits;
    } cases[] = {{"no override", false, false, 0}, {"override only", true, false, 0}, {"with the session", true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        advance(3);
        g()->beta_address = c.address ? tester_build::test_server_host() : "";
        g()->logon_host = c.session ? tester_build::test_server_host() : "";
        ASSERT_TRUE(tap(popup->get_rule()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(http_.hits("/rule"), c.hits);
        if (c.hits == 0) {
            EXPECT_EQ(last_toast(), "只允许测试服");
        }
    }
}

TEST_F(Operation, RuleRepliesAndParameters) {
    test_server();
    describe_1003();
    UIBetaOperation* popup = open();
    ASSERT_NE(popup, nullptr);
    const struct {
        const char* field;
        const char* body;
        const char* query;  // "" when nothing is sent
        const char* toast;
        int prop_1003;
    } cases[] = {
        {"1|2", R"({"rescode":1,"resdata":{"code":1}})", "id=1&t=2&p3=1&p4=0&to=0", "lua 规则错误 联系开发人员（1）", 0},
        {"1|2", R"({"rescode":1,"resdata":{"code":3}})", "id=1&t=2&p3=1&p4=0&to=0", "lua 规则错误 联系开发人员（1）", 0},
        {"1|2", R"({"rescode":1,"resdata":{"code":17}})", "id=1&t=2&p3=1&p4=0&to=0", "lua 规则错误 联系开发人员（1）", 0},
        {"1|2", R"({"rescode":1,"resdata":{"code":16}})", "id=1&t=2&p3=1&p4=0&to=0", "lua 自定义错误 联系开发人员（16）", 0},
        {"7|", R"({"rescode":1,"resdata":{"code":2,"changes":[]}})", "id=7&t=&p3=1&p4=0&to=0", "", 0},
        {"a&b|#|?|3|4", R"({"rescode":4,"resmsg":"不行"})", "id=a%26b&t=%23&p3=%3F&p4=3&to=4", "不行(4)", 0},
        {"1|2", "not json", "id=1&t=2&p3=1&p4=0&to=0", "", 0},
        {"1|2", R"({"rescode":1,"resdata":{"code":"1","changes":"x"}})", "id=1&t=2&p3=1&p4=0&to=0", "", 0},
        {"1|2|3", "", "", "格式错误！格式类型：ID|TYPE|p3|p4|target", 0},
        {"1|2|3|4", "", "", "格式错误！格式类型：ID|TYPE|p3|p4|target", 0},
        {"", "", "", "不能为空", 0},
        {"220011|2",
         R"({"rescode":1,"resdata":{"code":2,"changes":[{"propid":1003,"type":1,"startvalue":0,"endvalue":6}]}})",
         "id=220011&t=2&p3=1&p4=0&to=0", "道具已使用成功", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.body);
        UIHinting::clear_shown();
        advance(3);
        http_.serve("/rule", c.body, "application/json");
        const size_t before = http_.hits("/rule");
        type_into(popup->get_rule_field(), c.field);
        ASSERT_TRUE(tap(popup->get_rule()));
        ASSERT_TRUE(testkit::settle());
        if (c.query[0] == '\0') {
            EXPECT_EQ(http_.hits("/rule"), before);
        } else {
            ASSERT_EQ(http_.hits("/rule"), before + 1);
            EXPECT_EQ(http_.requests("/rule").back().query, c.query);
            // The reply as it arrived, JSON or not (the label breaks long lines).
            std::string shown = popup->get_result()->getString();
            shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
            EXPECT_EQ(shown, std::string("当前数据:") + c.body);
        }
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(g()->get_group_prop_value_by_id(1003), c.prop_1003);
    }
    EXPECT_TRUE(shown_views::exists("UIAward"));
}

TEST_F(Operation, ConsoleRunShowsTheAwardWithoutChangingProps) {
    test_server();
    describe_1003();
    g()->set_config_value("console_rules", "");
    UIBetaOperation* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tap(popup->get_console()));
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    shown_views::clear();
    type_into(popup->get_rule_field(), "1|2|99999999999|-4|x");
    ASSERT_TRUE(tap(popup->get_console_run()));
    advance(0.3);
    // The numbers are held inside 32 bits.
    EXPECT_EQ(g()->get_config_value("console_rules", std::string()), "1,2,2147483647,-4;");
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    EXPECT_EQ(g()->get_group_prop_value_by_id(1003), 0);

    // Outside the lobby nothing runs.
    g()->set_curr_scene(kGameScene);
    g()->set_config_value("console_rules", "");
    ASSERT_TRUE(tap(popup->get_console_run()));
    EXPECT_EQ(g()->get_config_value("console_rules", std::string()), "");
}

TEST_F(Operation, SettingsCommandsAndPayment) {
    UIBetaOperation* popup = open();
    ASSERT_NE(popup, nullptr);
    g()->self_user_data.user_id = 4321;
    // Set in the lobby posts the filled key and value; get reads that key.
    type_into(popup->get_setting_field(), "k{USERID}|v{USERID}{PASSWORD}");
    ASSERT_TRUE(tap(popup->get_set()));
    pump_tasks();
    EXPECT_EQ(catcher_.tasks, std::vector<std::string>{"setconfig:k4321|v4321"});
    EXPECT_EQ(last_toast(), "设置成功");
    g()->set_config_value("k4321", "v4321");  // what the lobby's interpreter stores
    type_into(popup->get_setting_field(), "k{USERID}");
    ASSERT_TRUE(tap(popup->get_get()));
    EXPECT_EQ(popup->get_result()->getString(), "当前数据:v4321");
    EXPECT_EQ(last_toast(), "复制失败");  // no host: the clipboard refuses
    // An unknown key.
    type_into(popup->get_setting_field(), "never-stored");
    ASSERT_TRUE(tap(popup->get_get()));
    EXPECT_EQ(popup->get_result()->getString(), "该数据为空");
    // Shapes.
    for (const char* text : {"a", "a|", "a|b|c"}) {
        SCOPED_TRACE(text);
        UIHinting::clear_shown();
        advance(3);
        type_into(popup->get_setting_field(), text);
        ASSERT_TRUE(tap(popup->get_set()));
        EXPECT_EQ(last_toast(), "格式错误！格式类型：key：value");
    }
    // In a game nothing is posted.
    g()->set_curr_scene(kGameScene);
    catcher_.tasks.clear();
    advance(3);
    type_into(popup->get_setting_field(), "a|b");
    ASSERT_TRUE(tap(popup->get_set()));
    pump_tasks();
    EXPECT_TRUE(catcher_.tasks.empty());
    EXPECT_EQ(last_toast(), "设置失败");
    g()->set_curr_scene(kLobbyScene);

    // Command and pay post and close.
    catcher_.tasks.clear();
    type_into(popup->get_command_field(), "open:5");
    ASSERT_TRUE(tap(popup->get_command()));
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    popup = open();
    type_into(popup->get_product_field(), "1006");
    ASSERT_TRUE(tap(popup->get_pay()));
    advance(0.3);
    pump_tasks();
    EXPECT_EQ(catcher_.tasks, (std::vector<std::string>{"open:5", "pay:1006"}));
    popup = open();
    type_into(popup->get_command_field(), "");
    ASSERT_TRUE(tap(popup->get_command()));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(last_toast(), "不能为空");
}

TEST_F(Operation, OnlyTestersOrABetaBuild) {
    g()->self_user_data.user_right = 0;
    UIBetaOperation* popup = open();
    ASSERT_NE(popup, nullptr);
    type_into(popup->get_command_field(), "open:5");
    ASSERT_TRUE(tap(popup->get_command()));
    pump_tasks();
    EXPECT_TRUE(catcher_.tasks.empty());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(last_toast(), "仅限测试人员使用");
    tester_build::set_beta_build(true);
    ASSERT_TRUE(tap(popup->get_command()));
    pump_tasks();
    EXPECT_EQ(catcher_.tasks, std::vector<std::string>{"open:5"});
    tester_build::set_beta_build(false);
}

}  // namespace
