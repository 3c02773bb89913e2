// The tester panel: its fields and overrides, the clears, the account login
// and the restarts, the access rule of its buttons, and the information
// pages in the text viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/account_fixture.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "core/web_api.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "features/tester/UIBeta.h"
#include "features/tester/UIInfo.h"
#include "features/tester/tester_pages.h"
#include "features/tester/tester_support.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "web/scene_update.h"

namespace {

using account_test::AccountTest;

// Passed to set_curr_scene to say which scene the client is in. The account login button opens its
// form only under kLogonScene; under kLobbyScene the tap has no other effect.
constexpr int kLogonScene = 2;
constexpr int kLobbyScene = 3;

// Starts each test as a tester in the lobby, on a build that is not a beta one and with no
// override set. Tests that need other access change user_right or the beta switch themselves. The
// state behind g() outlives a single test, so whatever a test changes there has to be put back.
class Panel : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // With the beta build off, the tester right alone decides whether the buttons act.
        tester_build::set_beta_build(false);
        g()->self_user_data.user_right = tester_support::kTesterRight;
        clear_overrides();
        scene_before_ = g()->get_curr_scene();
        g()->set_curr_scene(kLobbyScene);
    }
    // Runs before the base fixture's own teardown. The statistics display belongs to the Director
    // rather than to the panel, so it is switched off here even when a test stops halfway.
    void TearDown() override {
        clear_overrides();
        g()->game_versions.clear();
        g()->set_curr_scene(scene_before_);
        engine::Director::getInstance()->setDisplayStats(false);
        AccountTest::TearDown();
    }
    // Empty strings and zeros stand for "no override": with beta_version at 0 the panel shows
    // g()->get_version() instead. The table test also calls this between rows.
    static void clear_overrides() {
        g()->beta_address.clear();
        g()->beta_port = 0;
        g()->beta_version = 0;
        g()->beta_account.clear();
        g()->beta_password.clear();
    }
    // Lets frames run after ShowBeta before asking for the panel. The result may be null, so each
    // test asserts on it before use.
    static UIBeta* open() {
        UIBeta::ShowBeta();
        advance(0.2);
        return UIBeta::current();
    }
    // Maps a null text to an empty string, because building a std::string from a null pointer is
    // undefined.
    static std::string field(UIEditBox* box) { return box->getText() != nullptr ? box->getText() : ""; }
    bool in_launch_scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running != nullptr && running->getDescription() == "scene_update";
    }
    int scene_before_ = 0;
};

TEST_F(Panel, FirstShowFillsTheFields) {
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(field(panel->get_address()), "");
    EXPECT_EQ(field(panel->get_port()), "0");
    // No version override is set, so the field falls back to the client's own version rather than
    // showing 0 as the port field does.
    EXPECT_EQ(field(panel->get_version()), std::to_string(g()->get_version()));
    EXPECT_EQ(panel->get_display()->getTag(), 0);
    save_shot("UIBeta");
}

TEST_F(Panel, PortAndVersionTables) {
    struct number_case {
        const char* text;
        bool port;  // else the version field
        // The expected override after the tap. Zero can stand for a refusal because the overrides
        // are cleared before each row and no accepted value is 0.
        int32_t saved;  // 0: refused
    };
    // Ports 1 to 65535 and versions 1 to 999 pass; leading blanks and trailing letters are
    // tolerated, so "80ab" saves 80. The long numbers would wrap into valid ones: 4294967376 is
    // 2^32 + 80, 18446744073709551696 is 2^64 + 80 and 4294968295 is 2^32 + 999. They must be
    // refused, so the range has to be checked before the value is narrowed.
    const number_case cases[] = {
        {"65535", true, 65535}, {"65536", true, 0}, {"0", true, 0},   {"-1", true, 0},
        {"abc", true, 0},       {"  80", true, 80}, {"80ab", true, 80}, {"4294967376", true, 0},
        {"18446744073709551696", true, 0}, {"999", false, 999}, {"1000", false, 0}, {"0", false, 0},
        {"4294968295", false, 0},
    };
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a refused row would still find the number saved by the row before it, such
        // as 65535 when "65536" is tried.
        clear_overrides();
        UIHinting::clear_shown();
        advance(3);  // the earlier toast has gone
        type_into(c.port ? panel->get_port() : panel->get_version(), c.text);
        ASSERT_TRUE(tap(c.port ? panel->get_save_port() : panel->get_save_version()));
        EXPECT_EQ(c.port ? g()->beta_port : g()->beta_version, c.saved);
        const char* refusal = c.port ? "端口格式不正确" : "版本格式不正确";
        EXPECT_EQ(last_toast(), c.saved != 0 ? "保存成功" : refusal);
    }
}

TEST_F(Panel, AddressSavesAndTheLoginServerButtons) {
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    type_into(panel->get_address(), "10.1.2.3");
    ASSERT_TRUE(tap(panel->get_save_address()));
    EXPECT_EQ(g()->beta_address, "10.1.2.3");
    EXPECT_EQ(last_toast(), "保存成功");
    // Empty: refused, the override stays.
    type_into(panel->get_address(), "");
    ASSERT_TRUE(tap(panel->get_save_address()));
    EXPECT_EQ(g()->beta_address, "10.1.2.3");
    EXPECT_EQ(last_toast(), "地址不能为空");

    // A port other than 0 shows how the two server buttons differ: the test server button keeps
    // 7000, while the formal login button sets it back to 0.
    g()->beta_port = 7000;
    ASSERT_TRUE(tap(panel->get_write_test()));
    EXPECT_EQ(g()->beta_address, tester_build::test_server_host());
    EXPECT_EQ(field(panel->get_address()), tester_build::test_server_host());
    EXPECT_EQ(g()->beta_port, 7000);  // the port is not touched
    EXPECT_EQ(last_toast(), "修改并保存成功");

    // Formal login without a stored address: all empty.
    ASSERT_TRUE(tap(panel->get_write_online()));
    EXPECT_EQ(g()->beta_address, "");
    EXPECT_EQ(g()->beta_port, 0);
    EXPECT_EQ(field(panel->get_address()), "");
    // With one: its address is put into the field and the override.
    g()->set_lobby_address("10.9.8.7", 9100);
    g()->beta_port = 7000;
    ASSERT_TRUE(tap(panel->get_write_online()));
    EXPECT_EQ(g()->beta_address, "10.9.8.7");
    // Only the address of the stored pair is taken over. Its port 9100 is not copied, and the old
    // override of 7000 is dropped.
    EXPECT_EQ(g()->beta_port, 0);
    EXPECT_EQ(field(panel->get_address()), "10.9.8.7");
    EXPECT_EQ(last_toast(), "修改并保存成功");
}

TEST_F(Panel, ResetAndTheStatisticsSwitch) {
    // Set before the panel opens, since the fields are expected to show existing overrides as soon
    // as it appears.
    g()->beta_address = "1.2.3.4";
    g()->beta_port = 81;
    g()->beta_version = 7;
    g()->beta_account = "a";
    g()->beta_password = "p";
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(field(panel->get_address()), "1.2.3.4");
    EXPECT_EQ(field(panel->get_port()), "81");
    EXPECT_EQ(field(panel->get_version()), "7");
    ASSERT_TRUE(tap(panel->get_reset()));
    EXPECT_EQ(g()->beta_address, "");
    EXPECT_EQ(g()->beta_port, 0);
    EXPECT_EQ(g()->beta_version, 0);
    EXPECT_EQ(g()->beta_account, "");
    EXPECT_EQ(g()->beta_password, "");
    EXPECT_EQ(field(panel->get_port()), "0");
    // After a reset the field returns to the client's own version, although the override itself is
    // 0.
    EXPECT_EQ(field(panel->get_version()), std::to_string(g()->get_version()));
    EXPECT_EQ(last_toast(), "重置成功");

    // The button is a toggle whose tag mirrors the Director's state: 0 to 1 on the first tap, back
    // to 0 on the second.
    ASSERT_TRUE(tap(panel->get_display()));
    EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
    EXPECT_EQ(panel->get_display()->getTag(), 1);
    ASSERT_TRUE(tap(panel->get_display()));
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    EXPECT_EQ(panel->get_display()->getTag(), 0);
}

TEST_F(Panel, ClearsTouchOnlyListedGames) {
    namespace fs = std::filesystem;
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    // Nothing listed: nothing deleted.
    const fs::path unlisted = g()->get_game_install_path(300);
    // Game 300 has a folder on disk but no entry in game_versions. The clears go by that map and
    // not by what lies on the disk, so this folder must survive both of them.
    fs::create_directories(unlisted);
    std::ofstream(unlisted / "list.xml") << "x";
    ASSERT_TRUE(tap(panel->get_clear_version()));
    ASSERT_TRUE(tap(panel->get_clear_resource()));
    EXPECT_TRUE(fs::exists(unlisted / "list.xml"));

    // Two games, so that a clear which stops after the first entry fails. Each folder gets
    // list.xml, which the version clear deletes, and main.lua, which it must leave.
    for (int id : {106, 200}) {
        g()->game_versions[id].id = id;
        fs::create_directories(g()->get_game_install_path(id));
        std::ofstream(fs::path(g()->get_game_install_path(id)) / "list.xml") << "x";
        std::ofstream(fs::path(g()->get_game_install_path(id)) / "main.lua") << "x";
    }
    // The version clear has to come first: the resource clear removes the whole game folder, and
    // nothing would be left to show that main.lua was spared.
    ASSERT_TRUE(tap(panel->get_clear_version()));
    for (int id : {106, 200}) {
        EXPECT_FALSE(fs::exists(fs::path(g()->get_game_install_path(id)) / "list.xml"));
        EXPECT_TRUE(fs::exists(fs::path(g()->get_game_install_path(id)) / "main.lua"));
    }
    ASSERT_TRUE(tap(panel->get_clear_resource()));
    for (int id : {106, 200}) EXPECT_FALSE(fs::exists(g()->get_game_install_path(id)));
    EXPECT_TRUE(fs::exists(unlisted / "list.xml"));

    const fs::path cache = class_tools::get_cache_path();
    // A subfolder makes sure that there is something to delete and that the clear also removes
    // directories. The cache folder itself has to remain.
    fs::create_directories(fs::path(cache) / "sub");
    ASSERT_TRUE(tap(panel->get_clear_cache()));
    EXPECT_TRUE(fs::exists(cache));
    EXPECT_TRUE(fs::is_empty(cache));
}

TEST_F(Panel, AccountLoginOnTheLoginSceneAndBothRestarts) {
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    // Drops the views recorded so far, so the list checked below holds only what the button opens.
    shown_views::clear();
    ASSERT_TRUE(tap(panel->get_account_logon()));  // the lobby: only the click
    advance(0.2);
    EXPECT_TRUE(shown_views::shown().empty());

    g()->set_curr_scene(kLogonScene);
    ASSERT_TRUE(tap(panel->get_account_logon()));
    advance(0.2);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UILogon shown"});

    // The account form's answer: automatic login with that account after a
    // restart, which runs once the handler has returned.
    const int runs = scene_update::get_run_count();
    // Hands the panel the form's answer directly, without filling in the form. The run count is
    // compared once before any frame runs and once after, which tells a deferred restart from an
    // immediate one.
    panel->on_uilogon_result("tester7", "secret7");
    EXPECT_EQ(scene_update::get_run_count(), runs);
    advance(0.1);
    EXPECT_TRUE(in_launch_scene());
    EXPECT_EQ(scene_update::get_run_count(), runs + 1);
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 1);
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, "tester7");
    EXPECT_EQ(password, "secret7");

    // The restart ended the tester's session: nothing of it holds.
    EXPECT_EQ(g()->self_user_data.user_right, 0u);

    // Re-login (the tester logged in again): no automatic login.
    g()->self_user_data.user_right = tester_support::kTesterRight;
    // The launch scene is running now, so a new scene is built and the panel opened again; the
    // earlier panel pointer is not used past this point.
    build_scene();
    advance(0.1);
    panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(tap(panel->get_return()));
    advance(0.1);
    EXPECT_TRUE(in_launch_scene());
    EXPECT_EQ(scene_update::get_run_count(), runs + 2);
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
}

TEST_F(Panel, OnlyTestersOrABetaBuildChangeAnything) {
    g()->self_user_data.user_right = 0;
    UIBeta* panel = open();
    ASSERT_NE(panel, nullptr);
    // Refused: a toast and no change.
    type_into(panel->get_port(), "81");
    ASSERT_TRUE(tap(panel->get_save_port()));
    EXPECT_EQ(g()->beta_port, 0);
    EXPECT_EQ(last_toast(), "仅限测试人员使用");
    ASSERT_TRUE(tap(panel->get_write_test()));
    EXPECT_EQ(g()->beta_address, "");
    ASSERT_TRUE(tap(panel->get_display()));
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    const int runs = scene_update::get_run_count();
    ASSERT_TRUE(tap(panel->get_return()));
    // A restart runs only after its handler has returned, so frames must pass before an unchanged
    // count proves the refusal.
    advance(0.1);
    EXPECT_EQ(scene_update::get_run_count(), runs);
    // The information pages stay readable.
    ASSERT_TRUE(tap(panel->get_info(4)));
    advance(0.2);
    ASSERT_NE(UIInfo::current(), nullptr);
    EXPECT_TRUE(UIInfo::current()->isVisible());
    UIInfo::current()->setVisible(false);
    advance(0.3);

    // An override alone (the engine's beta marker follows it) opens nothing.
    g()->beta_version = 5;
    advance(0.1);
    ASSERT_TRUE(tap(panel->get_save_port()));
    EXPECT_EQ(g()->beta_port, 0);
    // Cleared again so that the next save can be put down to the beta build alone.
    g()->beta_version = 0;

    // A beta build, or the tester right, lets the button act.
    tester_build::set_beta_build(true);
    ASSERT_TRUE(tap(panel->get_save_port()));
    EXPECT_EQ(g()->beta_port, 81);
    tester_build::set_beta_build(false);
    // Back to 0, otherwise the 81 saved under the beta build would satisfy the last check even if
    // the tester right did nothing.
    g()->beta_port = 0;
    g()->self_user_data.user_right = tester_support::kTesterRight;
    ASSERT_TRUE(tap(panel->get_save_port()));
    EXPECT_EQ(g()->beta_port, 81);
}

TEST(TesterPages, Masks) {
    // Up to four characters are hidden completely, since showing the last four would reveal the
    // whole value. Longer values keep their last four, with one star for each hidden character.
    // Characters are counted, not bytes: the five Chinese characters take 15 bytes in UTF-8 but
    // give a single star.
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"", ""}, {"abc", "***"}, {"abcd", "****"}, {"abcde", "*bcde"}, {"0123456789", "******6789"},
        {"密钥值是五", "*钥值是五"}, {"ab密钥值是", "**密钥值是"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tester_pages::mask(c.value), c.shown);
    }
}

TEST_F(Panel, PagesOfTemplatesMasksAndVersions) {
    g()->url_map.clear();
    EXPECT_EQ(tester_pages::interface_page(), "");
    EXPECT_EQ(tester_pages::version_page(), "");
    // The entries are added with the higher id first, yet the page lists 31 before 147.
    // Placeholders such as {PROPID} appear unfilled.
    g()->url_map[web_api::kRule] = "http://h/rule?a={PROPID}";
    g()->url_map[web_api::kUseProp] = "http://h/use";
    EXPECT_EQ(tester_pages::interface_page(), "ID:31 URL:http://h/use\nID:147 URL:http://h/rule?a={PROPID}\n");
    // Before a login the server words, and so the effective ones, are 0.
    g()->set_server_words(0, 0, 0, 0);
    // The page prints the words as signed numbers, so a word with its top bit set appears
    // negative; 0xFFFFFFFF would read -1.
    auto n = [](uint32_t word) { return std::to_string(static_cast<int>(word)); };
    EXPECT_EQ(tester_pages::control_page(),
              "AUTH : 0\nMODULE : 0\nMODULE2 : 0\nPAYMENT : 0\n\nLOCAL_AUTH : " + n(g()->get_local_module_auth_word()) +
                  "\nLOCAL_MODULE : " + n(g()->get_local_module_word()) + "\nLOCAL_MODULE2 : " +
                  n(g()->get_local_module2_word()) + "\nLOCAL_PAYMENT : " + n(g()->get_local_module_payment_word()) +
                  "\n\nNET_AUTH : 0\nNET_LMODULE : 0\nNET_LMODULE2 : 0\nNET_LPAYMENT : 0\n");

    g()->beta_version = 42;
    const std::string base = tester_pages::base_page();
    EXPECT_NE(base.find("VERSION : 42\nMINVERSION : 0\nCURVERSION : 0\nMAXVERSION : 0\n"), std::string::npos);
    EXPECT_NE(base.find("ABIMD5 : null\nQUZSO : 20220608\n"), std::string::npos);
}

TEST_F(Panel, ViewerSizesScrollsAndCopies) {
    UIInfo::ShowInfo("short\n");
    advance(0.2);
    UIInfo* viewer = UIInfo::current();
    ASSERT_NE(viewer, nullptr);
    // Short text does not shrink the scrolled area: the inner container stays as large as the
    // view, 500 by 270, and the label's y equals that height.
    EXPECT_EQ(viewer->get_scroll()->getSize().width, 500);
    EXPECT_EQ(viewer->get_scroll()->getSize().height, 270);
    EXPECT_EQ(viewer->get_scroll()->getInnerContainerSize().width, 500);
    EXPECT_EQ(viewer->get_scroll()->getInnerContainerSize().height, 270);
    EXPECT_EQ(viewer->get_label()->getPosition().y, 270);

    const std::string wide(200, 'W');
    // Showing a second text reuses the open viewer, so the same pointer stays in use and the new
    // sizes are read without running frames. One line of 200 letters is wider than 500 but still
    // fits the height, so only the width grows.
    UIInfo::ShowInfo(wide + "\n");
    EXPECT_GT(viewer->get_scroll()->getInnerContainerSize().width, 500);
    EXPECT_EQ(viewer->get_scroll()->getInnerContainerSize().height, 270);
    EXPECT_EQ(viewer->get_text(), wide + "\n");
    save_shot("UIInfo");

    // Without a host the clipboard refuses: the toast says so.
    UIHinting::clear_shown();
    advance(0.3);
    ASSERT_TRUE(tap(viewer->get_save()));
    EXPECT_EQ(last_toast(), "复制失败");
}

}  // namespace
