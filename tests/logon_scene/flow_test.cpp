// The login flow: the button row, the agreement check, the automatic-login
// rows, the failure boxes and their targets, the direct-game mode, and
// logins end to end against the bundled login server.
#include "logon_fixture.h"
#include "scenes/lobby/scene_room.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "ui/kit/UIEditBox.h"

using logon_test::LogonTest;

TEST_F(LogonTest, FourButtonsOn1136Sit284ApartAndPopIn) {
    // WeChat, phone, account, register; no channel button.
    restart_with_words(0xFu, 0xFFFFFFFBu);
    // The helper lets 1.5 seconds pass once the account button shows, so the pop-ins are over and
    // the scales below are final.
    layer_logon* layer = start_to_buttons();
    const layer_logon::login_button order[] = {layer_logon::kWechat, layer_logon::kPhone, layer_logon::kAccount,
                                               layer_logon::kRegister};
    for (int i = 0; i < 4; ++i) {
        UIButtonEx* button = layer->get_login_button(order[i]);
        SCOPED_TRACE(i);
        EXPECT_TRUE(button->isVisible());
        // Four equal columns of the 1136-wide design area: 1136 / 4 = 284, with the first centre
        // at half a column, 142. The buttons stand at 142, 426, 710 and 994.
        EXPECT_FLOAT_EQ(button->getPosition().x, 142 + 284 * i);
        EXPECT_FLOAT_EQ(button->getPosition().y, 170);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    }
    EXPECT_FALSE(layer->get_login_button(layer_logon::kChannel)->isVisible());
    EXPECT_TRUE(layer->get_history_button()->isVisible());
    EXPECT_FALSE(layer->get_progress_bar()->isVisible());
}

TEST_F(LogonTest, ButtonsPopInOneAfterAnother) {
    restart_with_words(0x3u, 0xFFFFFFFBu);  // account, register
    g()->set_config_value("agreement", 1LL);
    g()->set_temp_value("auth_auto", 0);
    // Not start_to_buttons(), whose closing 1.5 seconds would run past the pop-ins this test
    // watches.
    layer_logon* layer = start();
    // Stops at the first frame that shows the account button, which is the zero point of the times
    // below.
    ASSERT_TRUE(pump([&] { return layer->get_login_button(layer_logon::kAccount)->isVisible(); }));
    EXPECT_FLOAT_EQ(layer->get_login_button(layer_logon::kRegister)->getScale(), 0.0f);
    // At 0.15 seconds the first button is nearly full size while the second has not begun; at 0.65
    // seconds the second has finished.
    engine::testing::advance(0.15);
    EXPECT_GT(layer->get_login_button(layer_logon::kAccount)->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(layer->get_login_button(layer_logon::kRegister)->getScale(), 0.0f);
    engine::testing::advance(0.5);
    EXPECT_FLOAT_EQ(layer->get_login_button(layer_logon::kRegister)->getScale(), 1.0f);
}

TEST_F(LogonTest, NoAuthBitShowsNoButtonRow) {
    restart_with_words(0u, 0xFFFFFFFBu);
    g()->set_config_value("agreement", 1LL);
    g()->set_temp_value("auth_auto", 0);
    layer_logon* layer = start();
    // There is no button to wait for here, so the progress bar going away marks the end of the
    // fetch.
    ASSERT_TRUE(pump([&] { return !layer->get_progress_bar()->isVisible(); }));
    for (int i = 0; i < layer_logon::kButtonCount; ++i) {
        EXPECT_FALSE(layer->get_login_button(static_cast<layer_logon::login_button>(i))->isVisible());
    }
    EXPECT_FALSE(layer->get_history_button()->isVisible());
}

TEST_F(LogonTest, AnUntickedBoxGivesTheToastAndThePulse) {
    layer_logon* layer = start_to_buttons();
    // The helper stored the consent, so the box starts ticked and one tap unticks it.
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));  // untick
    ASSERT_EQ(layer->get_check_box()->getTag(), 0);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(g()->get_config_value("agreement", -1LL), 0);
    // Toasts are recorded in a shared list; clearing it makes sure the one read below comes from
    // this tap.
    UIHinting::clear_shown();
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_login_button(layer_logon::kAccount)));
    EXPECT_EQ(last_toast(), "请先勾选接受相关协议政策再继续登录");
    EXPECT_GT(layer->get_agreement_strip()->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(UILogon::Instance()->isVisible());
    // The strip is still enlarged 1.1 seconds into the pulse and back at its normal size by 2.1.
    engine::testing::advance(1.1f);
    EXPECT_GT(layer->get_agreement_strip()->getScale(), 1.0f);
    engine::testing::advance(1.0f);
    EXPECT_FLOAT_EQ(layer->get_agreement_strip()->getScale(), 1.0f);
}

// Each row sets the inputs of the automatic login, starts the scene and looks at where it ends: in
// the lobby for a stored account, or back on the buttons, with a toast if an SDK login was tried
// and failed.
TEST_F(LogonTest, AutomaticLoginRows) {
    struct row {
        const char* name;
        int channel;
        int auth_auto;
        long long last;  // "bool_channel_login"
        // Whether an account and password are stored. This alone does not decide: the first row
        // has them but auth_auto is 0, and channel 24 shows the buttons with the same inputs that
        // log channel 1 in.
        bool stored;
        const char* expect;  // "buttons", "102", or the SDK's failure toast (no host here)
    };
    // A last login of 2 leads to WeChat and 1 to the channel SDK, both ahead of the stored
    // account. With 0, channel 1 uses the stored account if there is one.
    const row rows[] = {
        {"logged out", 1, 0, 0, true, "buttons"},
        {"WeChat last, channel 22", 22, 1, 2, true, "微信认证失败，请重新尝试"},
        {"channel SDK last, channel 23", 23, 1, 1, true, "渠道认证失败，请重新尝试"},
        {"channel 24 otherwise", 24, 1, 0, true, "buttons"},
        {"channel SDK last, other build", 8, 1, 1, false, "渠道认证失败，请重新尝试"},
        {"stored account", 1, 1, 0, true, "102"},
        {"nothing stored", 1, 1, 0, false, "buttons"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The configuration and the stored account outlast a row, so every input is written again,
        // also where its value is empty or 0.
        set_build(r.channel);
        g()->set_config_value("agreement", 1LL);
        g()->set_config_value("bool_channel_login", r.last);
        g()->set_local_accout(r.stored ? "demo1" : "", r.stored ? "hall-demo-1" : "");
        g()->set_temp_value("auth_auto", r.auth_auto);
        UIHinting::clear_shown();
        layer_logon* layer = start();
        const std::string expect = r.expect;
        if (expect == "102") {
            ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
        } else {
            // The bar is hidden again once the fetch, and an SDK attempt if the row has one, is
            // over.
            ASSERT_TRUE(pump([&] { return !layer->get_progress_bar()->isVisible(); }));
            EXPECT_TRUE(layer->get_login_button(layer_logon::kAccount)->isVisible());
            // The list was cleared before the start, so an empty string means that no toast came
            // up at all.
            EXPECT_EQ(last_toast(), expect == "buttons" ? std::string() : expect);
        }
        // Ends this row's client before the next row starts a scene of its own.
        get_share_game_lobby()->stop();
    }
}

// Results are handed straight to the layer, and the box and what its OK does are compared. The
// code decides first: 101 returns to the update scene for any kind here. Code 2 asks for an update
// only after the configuration fetch, kind 101; after a login kind it is an ordinary failure. What
// remains repeats the fetch for kind 101 and goes back to the buttons for a login.
TEST_F(LogonTest, FailureBoxesAndTheirTargets) {
    struct row {
        int channel;
        int app;
        int kind;
        int code;
        // Without customer service 2 is the update box and 0 the retry box; with it they become 5
        // and 4, which have a second button.
        int box_kind;
        const char* ok;
        const char* cancel;  // "" none
        const char* target;  // what OK does: "update", "return", "init", "buttons"
    };
    // Channel 3 of area 1 offers no customer service; app 998 has no module 0x8000.
    const row rows[] = {
        {3, 107, 101, 2, 2, "立即更新", "", "update"},
        {3, 107, 101, 101, 0, "立即重试", "", "return"},
        {3, 107, 101, 7, 0, "立即重试", "", "init"},
        {1, 107, 101, 2, 5, "立即更新", "咨询客服", "update"},
        {1, 107, 101, 101, 4, "立即重试", "咨询客服", "return"},
        {1, 107, 101, 7, 4, "立即重试", "咨询客服", "init"},
        {1, 998, 101, 2, 2, "立即更新", "", "update"},
        {1, 998, 101, 101, 0, "立即重试", "", "return"},
        {1, 998, 101, 7, 0, "立即重试", "", "init"},
        {3, 107, 102, 101, 0, "立即重试", "", "return"},
        {3, 107, 104, 2, 0, "立即重试", "", "buttons"},
        {1, 107, 105, 101, 4, "立即重试", "咨询客服", "return"},
        {1, 107, 106, 7, 4, "立即重试", "咨询客服", "buttons"},
        {1, 998, 103, 101, 0, "立即重试", "", "return"},
        {1, 998, 102, 2, 0, "立即重试", "", "buttons"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("channel " + std::to_string(r.channel) + " app " + std::to_string(r.app) + " kind " +
                     std::to_string(r.kind) + " code " + std::to_string(r.code));
        set_build(r.channel, r.app);
        g()->set_config_value("agreement", 1LL);
        g()->set_temp_value("auth_auto", 0);
        layer_logon* layer = start();
        // Starting the scene began a real fetch. The client is stopped so that no result of its
        // own mixes with the one passed in next.
        get_share_game_lobby()->stop();
        layer->on_logon_result(r.kind, r.code, "服务器说明");
        engine::testing::advance(0.5);  // the box's pop-in
        UIMessageBox* box = last_box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->get_title(), "提示");
        EXPECT_EQ(box->get_message_label()->getString(), "服务器说明");
        EXPECT_EQ(box->get_kind(), r.box_kind);
        EXPECT_EQ(box->get_ok_label()->getString(), r.ok);
        if (std::string(r.cancel).empty()) {
            // shown() also looks at the parents, so a button inside a hidden node counts as
            // hidden.
            EXPECT_FALSE(shown(box->get_cancel()));
        } else {
            EXPECT_EQ(box->get_cancel_label()->getString(), r.cancel);
        }
        const std::string target = r.target;
        ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
        engine::testing::advance(0.3);
        if (target == "update") {
            EXPECT_EQ(last_box(), box);  // the box stays: this version cannot go on
        } else if (target == "return") {
            // The handler only queues the scene switch; it takes effect in the frames that follow.
            engine::testing::advanceFrames(2);
            EXPECT_EQ(running(), "scene_update");
            // Takes the update scene down so that the next row starts from a login scene again.
            engine::Director::getInstance()->removeRunningScene();
            engine::testing::advanceFrames(1);
        } else if (target == "init") {
            // A new fetch: still running, or already back on the buttons.
            EXPECT_TRUE(layer->get_progress_bar()->isVisible() ||
                        layer->get_login_button(layer_logon::kAccount)->isVisible());
            // Unlike in the update case, OK has closed the box.
            EXPECT_EQ(last_box(), nullptr);
        } else {
            EXPECT_TRUE(layer->get_login_button(layer_logon::kAccount)->isVisible());
            EXPECT_FALSE(layer->get_progress_bar()->isVisible());
        }
        get_share_game_lobby()->stop();
        UIBaseView::clearWaitVisible();
    }
}

TEST_F(LogonTest, AccountLoginThroughThePopupOpensTheLobby) {
    layer_logon* layer = start_to_buttons();
    // The counter is not reset between tests, so only its difference counts.
    const int before = scene_room::get_run_count();
    // An ASSERT that fails inside the helper leaves only the helper; this macro ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(log_in_through_the_popup(layer, "demo1", "hall-demo-1"));
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
    EXPECT_EQ(scene_room::get_run_count(), before + 1);
    EXPECT_EQ(g()->get_curr_scene(), 3);
    std::string account, password;
    g()->get_local_accout(account, password);
    // A successful login stores the account it was made with, which later automatic logins read.
    EXPECT_EQ(account, "demo1");
}

TEST_F(LogonTest, AWrongPasswordShowsTheServersText) {
    layer_logon* layer = start_to_buttons();
    // Calls the popup's result handler directly; the popup itself is covered by the test before.
    layer->on_uilogon_result("demo1", "not-the-password");
    ASSERT_TRUE(pump([] { return last_box() != nullptr; }));
    EXPECT_EQ(last_box()->get_message_label()->getString(), "账号或密码错误");
    EXPECT_EQ(running(), "scene_logon");
}

// Each row enters a login by another way and must end in the lobby. The SDK answers are passed to
// the layer's handlers as if they had arrived, since no Java host runs here.
TEST_F(LogonTest, EveryKindReachesTheLobby) {
    struct row {
        const char* name;
        std::function<void(layer_logon*)> act;
    };
    // The register button appears twice, once with the stored account emptied and once with one
    // set, as the login must work from both states.
    const row rows[] = {
        {"register, new visitor", [](layer_logon* l) {
             get_share_global_data()->set_local_accout("", "");
             engine::testing::tapWidget(l->get_login_button(layer_logon::kRegister));
         }},
        {"register, stored account", [](layer_logon* l) {
             get_share_global_data()->set_local_accout("demo2", "hall-demo-2");
             engine::testing::tapWidget(l->get_login_button(layer_logon::kRegister));
         }},
        {"phone code", [](layer_logon* l) { l->on_uiphone_result(101, "13800000001", "246810", ""); }},
        {"WeChat answer", [](layer_logon* l) {
             char text[] = "wechat-code-1";
             l->on_auth_wechat_result(0, text);
         }},
        {"channel answer", [](layer_logon* l) {
             get_share_global_data()->set_local_accout("", "");
             char text[] = "{\"token\":\"channel-1\"}";
             l->on_auth_channel_result(0, text);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs a new login scene, because the one before ended in the lobby. The helper
        // sets auth_auto to 0, so an account stored by an earlier row does not log in by itself.
        layer_logon* layer = start_to_buttons();
        r.act(layer);
        // A message box ends the wait too: a failed login is then reported at once, with the box's
        // text, instead of after the full timeout.
        ASSERT_TRUE(pump([] { return running() == "scene_room" || last_box() != nullptr; }));
        EXPECT_EQ(running(), "scene_room") << (last_box() ? last_box()->get_message_label()->getString() : "");
    }
}

TEST_F(LogonTest, DirectGameModeWithNoGamesGivesTheBox) {
    // The last word has bit 4 set, which the fixture's default 0xFFFFFFFB leaves clear; that bit
    // turns the direct-game mode on.
    set_build(1, 107, 0xFFFFFFFFu, 0xFFFFFFFFu);
    layer_logon* layer = start_to_buttons();
    // Emptied after the run to the buttons, so that no game stored during that run is left.
    g()->game_items.clear();
    // Read after the fetch, which brings the server's own words: without the bit the result below
    // would not reach the direct-game branch.
    ASSERT_TRUE(g()->have_module2(4));
    // A successful login, yet with no game to enter it ends in a box and not in the lobby.
    layer->on_logon_result(102, 0, "");
    UIMessageBox* box = last_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "游戏登陆异常，请重新登陆后再试...");
    EXPECT_EQ(box->get_ok_label()->getString(), "立即重试");
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
    engine::testing::advance(0.3);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(running(), "scene_update");
}

TEST_F(LogonTest, RoomNoticesInTheLoginScene) {
    layer_logon* layer = start_to_buttons();
    // The box is opened within the call, so no frame has to pass before it is looked up.
    layer->on_room_notice(7, "房间已满", 101, 101101, "");
    UIMessageBox* box = last_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "房间已满");
    EXPECT_EQ(box->get_ok_label()->getString(), "重新登录");
    // The next login scene then stops at the buttons instead of repeating the automatic login; the
    // default of -1 shows that the 0 was really written.
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
}

// A switch made inside a handler would destroy the layer whose method is still running, so the
// handlers only ask for it and the director's frames carry it out.
TEST_F(LogonTest, SceneSwitchesWaitUntilTheHandlerReturned) {
    struct row {
        const char* name;
        std::function<void(layer_logon*)> act;
        const char* next;
    };
    const row rows[] = {
        {"return", [](layer_logon* l) { l->on_btn_messagebox_return(0, nullptr); }, "scene_update"},
        {"hall", [](layer_logon* l) { l->on_logon_result(102, 0, ""); }, "scene_room"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        layer_logon* layer = start_to_buttons();
        r.act(layer);
        // The second call arrives while the first switch is still waiting and must not queue
        // another.
        r.act(layer);  // asked twice: one switch
        // Still the login scene, whose layer is alive, until the queue runs.
        EXPECT_EQ(running(), "scene_logon");
        // Reads a member after both calls, which needs the layer to be alive still.
        EXPECT_EQ(layer->get_tap_buffer(), "");
        engine::testing::advanceFrames(2);
        EXPECT_EQ(running(), r.next);
        // Removes the new scene, so the next row's login scene does not start on top of it.
        engine::Director::getInstance()->removeRunningScene();
        engine::testing::advanceFrames(1);
    }
}

// The pictures of the lobby's first build after a login, and of the popups
// the login brings up in it (the award, the payment offer, the activity, the
// guide), were decoded on the texture cache's worker while the player
// logged in: the build takes nearly all of them from there instead of
// decoding them on the main thread. Left to the build are the few pictures
// of large folders it draws one or two of.
TEST_F(LogonTest, TheLobbysFirstBuildTakesItsPicturesDecodedAhead) {
    auto web = start_sample_web();
    ASSERT_NE(web, nullptr);
    layer_logon* layer = start_to_buttons();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->waitForPreloads();
    const size_t taken = cache->getPreloadsTaken();
    ASSERT_NO_FATAL_FAILURE(log_in_through_the_popup(layer, "demo1", "hall-demo-1"));
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
    const size_t ahead = cache->getPreloadsTaken() - taken;
    const size_t in_use = cache->getPathsInUse().size();
    ASSERT_GT(in_use, 100u);
    EXPECT_LE(in_use - ahead, 10u) << ahead << " of the " << in_use << " pictures in use were decoded ahead";
}
