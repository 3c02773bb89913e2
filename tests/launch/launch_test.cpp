// The launch scene: splash timing, the init request and every ending of its
// reply, the package updates with their progress and failures, the stop of
// the updates by a new scene, and the ignored keys.
#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/ui/ui_testing.h"
#include "kit/digest.h"
#include "launch_fixture.h"
#include "ui/kit/UIArmature.h"
#include "game/script_host.h"

namespace launch_test {
namespace {

using testkit::md5_hex;

// Plays the launch scene in virtual time against a scripted init reply and checks what it shows,
// stores and opens next. A test scripts the reply, calls launch and then deliver, which waits in
// real time for the reply and runs one frame, so the virtual clock hardly moves until advance is
// called. The login opens once both the opening animation and the update part are done, and a
// delay in either holds it back. Setting the current scene to 3 before launch replaces the
// six-second splash with a half-second logo. While hold_ is set the server keeps its answer back,
// for up to five seconds, so tests clear it before they call deliver.
TEST_F(LaunchTest, FirstLaunchPlaysTheSplashAndReachesTheLoginNoEarlierThanSixSeconds) {
    launch();
    EXPECT_EQ(g()->get_curr_scene(), 1);
    EXPECT_EQ(hall_script_host::running_handle(), 0);  // no game script lives on at the launch scene
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(layer()->get_armature()->isVisible());
    EXPECT_FALSE(layer()->get_logo()->isVisible());
    EXPECT_TRUE(layer()->get_hint()->isVisible());
    // Visible but fully transparent: the hint fades in during the splash and is nearly opaque just
    // before the end.
    EXPECT_EQ(layer()->get_hint()->getOpacity(), 0);
    ASSERT_NE(layer()->get_armature()->get_armature(), nullptr);
    // The splash sound of the common resource package.
    bool sound = false;
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
        if (call.path.find("scene_update/sound.mp3") != std::string::npos) sound = true;
    }
    EXPECT_TRUE(sound);

    // The default reply lists the packages at version 0, which is also what a fresh folder has, so
    // nothing is pending and the update part is done at once.
    ASSERT_TRUE(deliver());
    EXPECT_TRUE(layer()->is_update_done());
    EXPECT_FALSE(layer()->get_progress()->isVisible());
    EXPECT_FALSE(layer()->get_progress_back()->isVisible());
    engine::testing::advance(4.2);
    EXPECT_LT(layer()->get_armature()->getOpacity(), 255);
    engine::testing::advance(1.65);  // 5.87 s
    EXPECT_GT(layer()->get_hint()->getOpacity(), 250);
    EXPECT_FALSE(layer()->is_animation_done());
    EXPECT_FALSE(on_login());
    engine::testing::advance(0.25);
    // About 6.1 s have passed and the login may already be taking over, so a missing layer is
    // accepted; if it is still there, the finish must have run exactly once.
    EXPECT_TRUE(layer() == nullptr || layer()->get_finish_count() == 1);
    // Gives the director frames to put the login scene in place.
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(on_login());
    EXPECT_EQ(g()->get_curr_scene(), 2);
}

TEST_F(LaunchTest, ReturnShowsTheLogoForHalfASecond) {
    // Has to come before launch, since the new scene picks splash or logo from it and then sets
    // the current scene to its own value.
    g()->set_curr_scene(3);
    launch();
    EXPECT_TRUE(layer()->get_logo()->isVisible());
    EXPECT_FALSE(layer()->get_armature()->isVisible());
    ASSERT_TRUE(deliver());
    // 0.42 s is still inside the half second of the logo; the next step brings the total to 0.57
    // s, past it.
    engine::testing::advance(0.42);
    EXPECT_FALSE(on_login());
    engine::testing::advance(0.15);
    EXPECT_TRUE(on_login());
}

TEST_F(LaunchTest, WithNothingPendingTheLoginOpensATenthOfASecondAfterALateReply) {
    g()->set_curr_scene(3);
    hold_ = true;
    launch();
    // Longer than the half-second logo, so from here the reply is the one thing missing.
    engine::testing::advance(1.0);
    EXPECT_TRUE(layer()->is_animation_done());
    EXPECT_FALSE(on_login());
    hold_ = false;
    ASSERT_TRUE(deliver());
    EXPECT_EQ(layer()->get_progress()->getPercent(), 100);
    EXPECT_FALSE(layer()->get_progress()->isVisible());
    EXPECT_FALSE(layer()->get_busy(0)->isVisible());
    // 0.07 s after the reply is short of the tenth of a second, and 0.13 s is beyond it.
    engine::testing::advance(0.07);
    EXPECT_FALSE(on_login());
    engine::testing::advance(0.06);
    EXPECT_TRUE(on_login());
}

TEST_F(LaunchTest, TheRequestCarriesItsPlaceholdersAndTheClientConnectsWithinThreeSeconds) {
    g()->set_config_value("userid", 4321);
    launch();
    // The customer-service template on the init host, until the reply.
    EXPECT_EQ(g()->get_feedback_address().find("https://127.0.0.1:" + std::to_string(server_->https_port()) +
                                               "/mobile/custom.php?userid=0&kindid=107&areaid=1"),
              0u)
        << g()->get_feedback_address();
    ASSERT_TRUE(deliver());
    const std::vector<std::string> sent = queries();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].find("/mobile/init.php?appid=107&areaid=1&channelid=1&keyword="), 0u) << sent[0];
    EXPECT_NE(sent[0].find("&userid=4321&abi="), std::string::npos) << sent[0];
    // A brace left in the target would mean that a placeholder was not filled in.
    EXPECT_EQ(sent[0].find("{"), std::string::npos) << sent[0];
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForConnect(), 3);
}

TEST_F(LaunchTest, BusyIndicatorCyclesThroughItsFourTextsEveryHalfSecond) {
    hold_ = true;
    launch();
    // Returns the index of the visible busy label, or -1 when none is shown, and records a failure
    // if two are visible together.
    auto shown = [this] {
        int index = -1;
        for (int i = 0; i < 4; ++i) {
            if (layer()->get_busy(i)->isVisible()) {
                EXPECT_EQ(index, -1) << "two busy labels at once";
                index = i;
            }
        }
        return index;
    };
    engine::testing::advance(0.1);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(layer()->get_busy(3)->getString(), "游戏资源完整性校验中...");
    engine::testing::advance(0.5);
    EXPECT_EQ(shown(), 1);
    // The checks fall between the half-second switches: 0.1 s shows text 0, 0.6 s text 1, 1.6 s
    // text 3, and 2.1 s is back at text 0 after a full round of 2 s.
    engine::testing::advance(1.0);
    EXPECT_EQ(shown(), 3);
    engine::testing::advance(0.5);
    EXPECT_EQ(shown(), 0);
    hold_ = false;
}

TEST_F(LaunchTest, LabelFontComesFromTheCommonPackageWhenItHasOne) {
    const std::string system_font = engine::TextRenderer::defaultFontFile();
    ASSERT_TRUE(std::filesystem::exists(system_font)) << system_font;
    // Set beforehand so that the next check means something: with no font in the common package,
    // the launch must clear a forced font and not just leave it unset.
    engine::TextRenderer::getInstance().setForcedFontFile(system_font);
    launch();
    EXPECT_EQ(engine::TextRenderer::getInstance().getForcedFontFile(), "");
    ASSERT_TRUE(deliver());
    // An update that brings the font: the login scene's labels use it.
    const std::string font = g()->get_common_file(7000, "fonts/font.ttf");
    // Written after the launch scene has looked for it, so the login can use it only if the font
    // is looked up again on the way there.
    write_file(font, read_file(system_font));
    // This is a first launch, so the whole six-second splash has to pass.
    engine::testing::advance(6.3);
    ASSERT_TRUE(on_login());
    EXPECT_EQ(engine::TextRenderer::getInstance().getForcedFontFile(), font);
    // The next launch keeps it.
    launch();
    EXPECT_EQ(engine::TextRenderer::getInstance().getForcedFontFile(), font);
}

TEST_F(LaunchTest, AReplyAfterTheSceneWentActsOnNothing) {
    hold_ = true;
    // Handled by a living scene, this body would open the format error box, which makes an ignored
    // reply visible as the absence of a box.
    script("not json");
    launch();
    engine::testing::advanceFrames(2);
    scene_logon* next = new scene_logon();
    ASSERT_TRUE(next->init());
    next->autorelease();
    engine::Director::getInstance()->replaceScene(next);
    engine::testing::advanceFrames(3);
    // The fixture's reference would keep the launch scene alive; dropping it lets the scene go
    // before the reply arrives.
    scene_ = nullptr;
    hold_ = false;
    // Succeeds as soon as something waits for the main thread, whether or not a scene still acts
    // on it.
    ASSERT_TRUE(deliver());
    engine::testing::advance(0.3);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(on_login());
}

TEST_F(LaunchTest, BackAndMenuKeysDoNothing) {
    launch();
    engine::testing::pressBack();
    engine::testing::pressMenu();
    engine::testing::advanceFrames(2);
    // A key that quit the application would show here, the same flag that the OK button of the
    // restart box sets.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene_.get());
    EXPECT_TRUE(boxes().empty());
}

// Every ending of the reply handler: the box it shows (none on success).
struct reply_case {
    const char* name;
    std::string body;
    int status;
    std::string text;  // "" = no box
    // Set before the launch: channel 3 gets a box of kind 0, and the other cases a box of kind 4
    // with a customer service button.
    int channel;
};

TEST_F(LaunchTest, EachReplyEndsWithItsBoxOrGoesOn) {
    const std::string v = all_versions(0);
    // Lists 4000 where all_versions has 4107. Either one satisfies the need for a lobby package.
    const std::string lobby_only =
        "[{\"id\":4000,\"ver\":0},{\"id\":5000,\"ver\":0},{\"id\":7000,\"ver\":0},{\"id\":7107,\"ver\":0}]";
    // The number in brackets tells the endings apart. For missing data it is the package id, and
    // the first gap found is reported: an empty list lacks all the required packages but names
    // 4000. Data of the wrong shape gives format error 1, a rescode that is absent or 0 gives
    // format error 2. An id in update_games needs a version entry, one in install_games does not.
    // In the 1 MiB case the padding alone fills the limit, so valid JSON is refused for its size.
    const reply_case cases[] = {
        {"http failure", envelope("{}"), 500, "检测到网络异常,点击确定重新尝试(2)", 1},
        {"not json", "<html>", 200, "数据格式错误,点击确定重新尝试(1)", 1},
        {"empty body", "", 200, "数据格式错误,点击确定重新尝试(1)", 1},
        {"rescode 0 with resmsg", "{\"rescode\":0,\"resmsg\":\"服务维护\",\"resdata\":{}}", 200,
         "数据格式错误,点击确定重新尝试(2)", 1},
        {"no rescode", "{\"resdata\":{\"version\":" + v + "}}", 200, "数据格式错误,点击确定重新尝试(2)", 1},
        {"empty version list", envelope("{\"version\":[]}"), 200, "数据缺失,点击确定重新尝试(4000)", 1},
        {"5000 missing", envelope("{\"version\":[{\"id\":4107,\"ver\":0},{\"id\":7000,\"ver\":0}]}"), 200,
         "数据缺失,点击确定重新尝试(5000)", 1},
        {"7000 missing", envelope("{\"version\":[{\"id\":4107,\"ver\":0},{\"id\":5000,\"ver\":0}]}"), 200,
         "数据缺失,点击确定重新尝试(7000)", 1},
        {"7107 missing",
         envelope("{\"version\":[{\"id\":4000,\"ver\":0},{\"id\":5000,\"ver\":0},{\"id\":7000,\"ver\":0}]}"), 200,
         "数据缺失,点击确定重新尝试(7107)", 1},
        {"update_games id missing", envelope("{\"version\":" + v + ",\"update_games\":[123]}"), 200,
         "数据缺失,点击确定重新尝试(123)", 1},
        {"install_games id needs no version", envelope("{\"version\":" + v + ",\"install_games\":[124]}"), 200, "",
         1},
        {"4000 stands for the lobby package", envelope("{\"version\":" + lobby_only + "}"), 200, "", 1},
        {"resdata not an object", envelope("\"x\""), 200, "数据格式错误,点击确定重新尝试(1)", 1},
        {"version not a list", envelope("{\"version\":{}}"), 200, "数据格式错误,点击确定重新尝试(1)", 1},
        {"version entry not an object", envelope("{\"version\":[7000]}"), 200, "数据格式错误,点击确定重新尝试(1)",
         1},
        {"version id a text", envelope("{\"version\":[{\"id\":\"7000\",\"ver\":1}]}"), 200,
         "数据格式错误,点击确定重新尝试(1)", 1},
        {"update_games of texts", envelope("{\"version\":" + v + ",\"update_games\":[\"4000\"]}"), 200,
         "数据格式错误,点击确定重新尝试(1)", 1},
        {"install_games an object", envelope("{\"version\":" + v + ",\"install_games\":{}}"), 200,
         "数据格式错误,点击确定重新尝试(1)", 1},
        {"body over 1 MiB", envelope("{\"version\":" + v + ",\"pad\":\"" + std::string(1024 * 1024, 'a') + "\"}"),
         200, "数据格式错误,点击确定重新尝试(1)", 1},
        {"area 1 channel 3", envelope("{\"version\":[]}"), 200, "数据缺失,点击确定重新尝试(4000)", 3},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The build parameters must be in place before the scene is made, and setting them in
        // every round keeps channel 3 from leaking into another case.
        set_channel(c.channel);
        script(c.body, c.status);
        launch();
        ASSERT_TRUE(deliver());
        // Gives the box time to open. The success cases wait as long, so that an unwanted box
        // would be seen too.
        engine::testing::advance(0.2);
        EXPECT_EQ(box_text(), c.text);
        if (!c.text.empty()) {
            // Exactly one also shows that the box of the round before went away with its scene.
            ASSERT_EQ(boxes().size(), 1u);
            UIMessageBox* box = boxes().back();
            EXPECT_EQ(box->get_title(), "提示");
            EXPECT_EQ(box->get_ok_label()->getString(), "立即重试");
            EXPECT_EQ(box->get_kind(), c.channel == 3 ? 0 : 4);
            if (c.channel != 3) {
                EXPECT_EQ(box->get_cancel_label()->getString(), "咨询客服");
            }
            EXPECT_FALSE(layer()->is_update_done());
            // The busy indicator keeps running behind the box.
            bool busy = false;
            for (int i = 0; i < 4; ++i) busy = busy || layer()->get_busy(i)->isVisible();
            EXPECT_TRUE(busy);
        } else {
            EXPECT_TRUE(layer()->is_update_done());
        }
    }
}

TEST_F(LaunchTest, RetrySendsTheRequestAgainAndAGoodReplyGoesOn) {
    script(envelope("{\"version\":[]}"));
    launch();
    ASSERT_TRUE(deliver());
    engine::testing::advance(0.2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(layer()->get_request_count(), 1);
    // The new reply must be scripted before OK is pressed, because the press leads to the second
    // request.
    script(envelope("{\"version\":" + all_versions(0) + "}"));
    boxes().back()->on_btn_ok(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    // Lets the box close and the request go out, which raises the count from 1 to 2.
    engine::testing::advance(0.3);
    EXPECT_EQ(layer()->get_request_count(), 2);
    ASSERT_TRUE(deliver());
    EXPECT_EQ(queries().size(), 2u);
    EXPECT_TRUE(layer()->is_update_done());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LaunchTest, CustomerServiceOpensTheRepliedPageAndTheLaunchKeepsWaiting) {
    // The empty version list brings up the box, yet the page address from the same reply is
    // stored, so customer service can be reached after a failed check.
    script(envelope("{\"version\":[],\"feedbackurl\":\"https://help.example/?u={USERID}\"}"));
    launch();
    ASSERT_TRUE(deliver());
    engine::testing::advance(0.2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(g()->get_feedback_address(), "https://help.example/?u=0");
    boxes().back()->on_btn_cancel(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
    // Although 0.3 s is enough for a box to close, one is open afterwards, and the count of 1
    // shows that nothing was requested again.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(layer()->get_request_count(), 1);
}

TEST_F(LaunchTest, SuccessfulReplyStoresItsValues) {
    script(envelope("{\"version\":" + all_versions(0) +
                    ",\"ip\":\"10.0.0.1\",\"address\":\"lobby.example\",\"port\":9100,"
                    "\"action_address\":\"act.example\",\"action_port\":9200,"
                    "\"account\":\"player1\",\"password\":\"secret\"}"));
    launch();
    ASSERT_TRUE(deliver());
    // The address is kept as the number ip2int makes of it, not as text.
    EXPECT_EQ(g()->get_config_value("ip", 0LL), static_cast<long long>(class_tools::ip2int("10.0.0.1")));
    std::string host;
    int port = 0;
    g()->get_lobby_address(host, port);
    EXPECT_EQ(host, "lobby.example");
    EXPECT_EQ(port, 9100);
    EXPECT_EQ(g()->get_config_value("action_address", std::string()), "act.example");
    EXPECT_EQ(g()->get_config_value("action_port", 0LL), 9200);
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, "player1");
    EXPECT_EQ(password, "secret");
}

TEST_F(LaunchTest, AccountWithoutPasswordIsNotStoredButTheRestIs) {
    // Each value is a piece of JSON put after the account field: the first leaves the password
    // out, the second sends it empty. Both must count as no password.
    for (const char* password : {"", ",\"password\":\"\""}) {
        script(envelope("{\"version\":" + all_versions(0) + ",\"address\":\"lobby2.example\",\"port\":9101," +
                        "\"account\":\"lonely\"" + password + "}"));
        launch();
        ASSERT_TRUE(deliver());
        // Values that neither the reply nor an empty store would give, so an output left untouched
        // is easy to recognise in a failure.
        std::string account = "none", stored = "none";
        g()->get_local_accout(account, stored);
        EXPECT_NE(account, "lonely");
        std::string host;
        int port = 0;
        g()->get_lobby_address(host, port);
        EXPECT_EQ(host, "lobby2.example");
    }
}

TEST_F(LaunchTest, NativeLibraryCheckAsksForARestartOnlyForADifferentFullDigest) {
    const std::string library = "native library bytes";
    // The check compares the digest of this file with the one in the reply, so the file has to
    // exist before the launch.
    write_file(class_tools::get_document_path() + layer_update::native_library_name(), library);
    const std::string digest = md5_hex(library);
    std::string upper = digest;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct md5_case {
        std::string md5;
        bool restart;
    };
    // Two conditions lead to a restart: the replied digest has 32 characters and differs from the
    // file's. The comparison is case-sensitive, so the same digest in capitals counts as
    // different. With 31, 33 or 0 characters the digest is ignored, and the launch goes on.
    const md5_case cases[] = {
        {std::string(32, '0'), true}, {upper, true}, {digest, false}, {digest.substr(1), false},
        {digest + "0", false},        {"", false},
    };
    for (const md5_case& c : cases) {
        SCOPED_TRACE(c.md5);
        script(envelope("{\"md5\":\"" + c.md5 + "\",\"version\":" + all_versions(0) +
                        ",\"address\":\"stored.example\",\"port\":1}"));
        // Resets the address in every round, so that it shows whether the reply was stored. The
        // restart case must stop before storing and leave before.example in place.
        g()->set_lobby_address("before.example", 2);
        launch();
        ASSERT_TRUE(deliver());
        engine::testing::advance(0.2);
        std::string host;
        int port = 0;
        g()->get_lobby_address(host, port);
        if (c.restart) {
            EXPECT_EQ(box_text(), "游戏更新需要手动重启应用后才能生效");
            ASSERT_FALSE(boxes().empty());
            EXPECT_EQ(boxes().back()->get_kind(), 0);
            EXPECT_EQ(boxes().back()->get_ok_label()->getString(), "确定");
            EXPECT_EQ(host, "before.example");
            EXPECT_FALSE(layer()->is_update_done());
        } else {
            EXPECT_EQ(box_text(), "");
            EXPECT_EQ(host, "stored.example");
        }
    }
    // Without the file the check is skipped.
    std::filesystem::remove(class_tools::get_document_path() + layer_update::native_library_name());
    script(envelope("{\"md5\":\"" + std::string(32, '0') + "\",\"version\":" + all_versions(0) + "}"));
    launch();
    ASSERT_TRUE(deliver());
    engine::testing::advance(0.2);
    EXPECT_EQ(box_text(), "");
    // OK of the restart box ends the application.
    write_file(class_tools::get_document_path() + layer_update::native_library_name(), library);
    // The server still answers with the digest of 32 zeros scripted above, so with the file back
    // in place the restart box returns.
    launch();
    ASSERT_TRUE(deliver());
    engine::testing::advance(0.2);
    ASSERT_FALSE(boxes().empty());
    boxes().back()->on_btn_ok(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(LaunchTest, NoResponseObjectShowsTheFirstNetworkText) {
    hold_ = true;
    launch();
    // Calls the handler directly without a response, while hold_ keeps the real reply away. The
    // text ends in 1, whereas a reply with a failing HTTP status ends in 2.
    layer()->on_http_resources(nullptr, nullptr);
    engine::testing::advance(0.2);
    EXPECT_EQ(box_text(), "检测到网络异常,点击确定重新尝试(1)");
    hold_ = false;
}

// A package of the web server at a version, with one file.
void add_package(devserver::WebServer& server, int id, int version, const std::string& content) {
    std::string error;
    ASSERT_TRUE(server.add_package(id, version, {{"data.txt", content}}, error)) << error;
}

TEST_F(LaunchTest, PendingPackagesUpdateWithProgressAndOpenTheLogin) {
    g()->set_curr_scene(3);
    // The local versions start at 0, so version 2 makes all four required packages pending.
    for (int id : {4107, 5000, 7000, 7107}) add_package(*server_, id, 2, std::string(3000, 'x'));
    // 4000 is listed too but 4107 is the lobby package; 6001 comes by update_games.
    add_package(*server_, 6001, 1, "game");
    script(envelope("{\"version\":[{\"id\":4000,\"ver\":2},{\"id\":4107,\"ver\":2},{\"id\":5000,\"ver\":2},"
                    "{\"id\":7000,\"ver\":2},{\"id\":7107,\"ver\":2},{\"id\":6001,\"ver\":1}],"
                    "\"update_games\":[6001],\"updateurl\":\"" +
                    server_->https_base() + "\"}"));
    launch();
    ASSERT_TRUE(deliver());
    std::vector<int> ids;
    for (const auto& entry : layer()->get_pending()) ids.push_back(entry.first);
    // The expected order is ascending by id, and 4000 is absent because the reply also lists 4107.
    EXPECT_EQ(ids, (std::vector<int>{4107, 5000, 6001, 7000, 7107}));
    // The updates are all started together on the reply, not one after another.
    EXPECT_EQ(layer()->get_running().size(), 5u);
    EXPECT_EQ(layer()->get_status()->getString(), "正在解压游戏资源...");
    ASSERT_TRUE(pump_real([] { return on_login(); }));
    for (int id : {4107, 5000, 6001, 7000, 7107}) {
        // 6001 was published at version 1 and the others at 2, so a recorded version must match
        // its own package.
        EXPECT_EQ(g()->get_local_game_version(id), id == 6001 ? 1 : 2) << id;
    }
    // Still 0, so being listed is not enough for 4000 to be installed.
    EXPECT_EQ(g()->get_local_game_version(4000), 0);
}

TEST_F(LaunchTest, ProgressTextUsesAWideProductAndZeroForNoTotal) {
    hold_ = true;
    launch();
    struct progress_case {
        int done, total;
        std::string text;
        float percent;
    };
    // 1000000000 times 100 is far beyond a 32-bit int, so the product must be wider before the
    // division. 1 of 3 gives 33 for the text and the bar alike, without a fraction. A total of 0
    // shows 0%, unlike the game update popup, which ignores such a call.
    const progress_case cases[] = {
        {0, 0, "正在解压游戏资源...(0%)", 0},
        {1000000000, 2000000000, "正在解压游戏资源...(50%)", 50},
        {2000000000, 2000000000, "正在解压游戏资源...(100%)", 100},
        {1, 3, "正在解压游戏资源...(33%)", 33},
    };
    for (const progress_case& c : cases) {
        layer()->on_update_progress(c.done, c.total);
        EXPECT_EQ(layer()->get_status()->getString(), c.text);
        EXPECT_EQ(layer()->get_progress()->getPercent(), c.percent);
    }
    hold_ = false;
}

TEST_F(LaunchTest, AFailedPackageIsNamedOnlyAfterTheOthersEnded) {
    g()->set_curr_scene(3);
    // 5000 is not served (its manifest is missing): it fails; 7000 is slow.
    add_package(*server_, 4107, 0, "lobby");
    add_package(*server_, 7000, 1, std::string(40000, 'r'));
    add_package(*server_, 7107, 0, "own");
    // Keeps 7000 running long after 5000 has failed, so the state between the two endings can be
    // observed.
    server_->set_fault("/games/7000/data.txt.zip", devserver::WebFault::slow, 2000);
    script(envelope("{\"version\":[{\"id\":4107,\"ver\":0},{\"id\":5000,\"ver\":1},{\"id\":7000,\"ver\":1},"
                    "{\"id\":7107,\"ver\":0}],\"updateurl\":\"" +
                    server_->https_base() + "\"}"));
    launch();
    ASSERT_TRUE(deliver());
    // 4107 and 7107 are listed at 0, the version already present, so 5000 and 7000 remain.
    ASSERT_EQ(layer()->get_pending().size(), 2u);
    ASSERT_TRUE(pump_real([this] { return layer()->get_pending().at(5000) == layer_update::kFailed; }));
    EXPECT_EQ(layer()->get_pending().at(7000), layer_update::kRunning);
    // The failure of 5000 must stay unannounced while 7000 is running: a box now would offer a
    // retry in the middle of an update.
    engine::testing::advance(0.2);
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(pump_real([this] { return layer()->get_pending().at(7000) != layer_update::kRunning; }));
    engine::testing::advance(0.2);
    EXPECT_EQ(layer()->get_pending().at(7000), layer_update::kUpdated);
    // The box names the failed package, not the one that ended last.
    EXPECT_EQ(box_text(), "解压时发生异常,点击确定重新尝试(5000)");
    EXPECT_TRUE(layer()->get_running().empty());
    EXPECT_FALSE(on_login());
    // The retry rebuilds the pending packages from the new reply.
    script(envelope("{\"version\":" + all_versions(0) + "}"));
    boxes().back()->on_btn_ok(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
    ASSERT_TRUE(deliver());
    // Nothing is left over from the first round. 7000 has just been updated to 1 and is now listed
    // at 0, and a lower listed version does not make a package pending.
    EXPECT_TRUE(layer()->get_pending().empty());
    EXPECT_TRUE(layer()->is_update_done());
}

TEST_F(LaunchTest, StopDownloadDuringTheUpdatesLeavesNoResultAndNoLogin) {
    g()->set_curr_scene(3);
    for (int id : {4107, 5000, 7000, 7107}) add_package(*server_, id, 1, std::string(20000, 's'));
    for (int id : {4107, 5000, 7000, 7107}) {
        // Slow transfers make sure that all four updates are still running when the stop arrives.
        server_->set_fault("/games/" + std::to_string(id) + "/data.txt.zip", devserver::WebFault::slow, 500);
    }
    script(envelope("{\"version\":" + all_versions(1) + ",\"updateurl\":\"" + server_->https_base() + "\"}"));
    launch();
    ASSERT_TRUE(deliver());
    ASSERT_EQ(layer()->get_running().size(), 4u);
    engine::testing::advance(0.1);
    // Sends by hand the message that the constructor of a launch scene sends, so the effect can be
    // seen on a layer that stays on screen.
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    EXPECT_TRUE(layer()->get_running().empty());
    // A stopped package keeps its running state: it is neither updated nor failed, so neither the
    // login nor the error box may follow from it.
    for (const auto& entry : layer()->get_pending()) EXPECT_EQ(entry.second, layer_update::kRunning);
    ASSERT_TRUE(pump_real([] { return get_share_game_download()->is_idle(); }));
    // Longer than the half-second logo and the short delay before the login together, so a login
    // or a late result would have shown up by now.
    engine::testing::advance(1.0);
    for (const auto& entry : layer()->get_pending()) EXPECT_EQ(entry.second, layer_update::kRunning);
    EXPECT_FALSE(layer()->is_update_done());
    EXPECT_FALSE(on_login());
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace launch_test
