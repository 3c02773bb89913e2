// Start-up of the application object (each start a process of its own on one
// database), the design resolution, and background/foreground with the
// 900 s restart rule.
#include <gtest/gtest.h>

#include <fstream>

#include "app_root/AppDelegate.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/notification_center.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/ui/touch_group.h"
#include "net/class_game_action.h"
#include "net/class_game_lobby.h"
#include "services_test_support.h"
#include "web/scene_update.h"

namespace {

using services_test::query_column;

// The width is the frame's width scaled to a height of 640, with the fraction dropped: 1280 x 640
// / 720 = 1137.8 gives 1137. For 960 x 720 the result would be 853, so the minimum of 960 applies.
TEST(DesignResolution, HeightIs640WidthAtLeast960) {
    struct row {
        float w, h, design_w;
    };
    const row rows[] = {{1280, 720, 1137}, {960, 720, 960}, {2400, 1080, 1422}, {640, 640, 960}, {1920, 1080, 1137}};
    for (const row& r : rows) {
        const engine::Size d = AppDelegate::design_size_for_frame(engine::Size(r.w, r.h));
        EXPECT_EQ(d.width, r.design_w) << r.w << "x" << r.h;
        EXPECT_EQ(d.height, 640.0f);
    }
}

// Singletons and static values set by a start vanish with its process, so a second start can learn
// of the first only through what it finds in the test's folder.
class Startup : public services_test::fresh_folder_test {
protected:
    // One start of the application in a process of its own; the child's
    // exit code reports what it saw (0 = as expected, every step checked
    // with or without a database).
    int start_once(int64_t epoch, bool with_database = true) {
        const std::string folder = this->folder();
        const int action_port = action_port_.port();
        // The child reports through its exit code, since a failed gtest check in there would not
        // reach the parent. _exit ends the child at once, without running exit handlers or
        // destructors inherited from the test program.
        int status = services_test::run_in_child([&] {
            engine::testing::reset();
            // The start's user-action client connects to a port held closed,
            // not to the bundled action server's fixed one.
            AppDelegate::set_action_client_starter([action_port] {
                // The address has to be in place before the client starts, because starting it
                // opens the connection. The port is captured by value, as this runs later, out of
                // the launch code.
                get_share_global_data()->set_action_address("127.0.0.1", action_port);
                get_share_game_action()->start_server();
            });
            // The clock and the writable path are set before the launch, because the launch
            // records the start time and opens the database in that folder.
            engine::Clock::instance().setVirtual(epoch);
            engine::FileUtils::getInstance()->setWritablePath(folder);
            const int runs_before = scene_update::get_run_count();
            AppDelegate app;
            // Codes 1 to 8 name the first step that went wrong, so a failing parent check already
            // tells where the start stopped.
            if (!app.applicationDidFinishLaunching()) _exit(1);
            class_global_data* g = get_share_global_data();
            if (g->has_database() != with_database) _exit(2);
            if (g->get_temp_value("auth_auto", 0) != 1) _exit(3);
            engine::Director* director = engine::Director::getInstance();
            // The launch scene becomes the running one only with the next frame, so one frame is
            // played before it is looked for.
            director->advance(director->getAnimationInterval());
            if (dynamic_cast<scene_update*>(director->getRunningScene()) == nullptr) _exit(4);
            if (scene_update::get_run_count() != runs_before + 1 || g->get_curr_scene() != 1) _exit(5);
            const engine::Size design = director->getOpenGLView()->getDesignResolutionSize();
            // The expected size is the one a 16:9 frame gets, as in the 1280 x 720 row of the
            // resolution test.
            if (design.width != 1137.0f || design.height != 640.0f) _exit(6);
            if (g->get_saved_search_paths().empty()) _exit(7);
            if (director->getAnimationInterval() != 1.0 / 60.0) _exit(8);
            // The action client's receive thread is joined before the child
            // ends, so that no thread outlives the start it served.
            get_share_game_action()->stop_server();
            _exit(0);
        });
        // A normal end gives the child's own code, 0 to 8. A child killed by a signal gives 100
        // plus the signal number, for example 111 for signal 11, so a crash cannot be taken for a
        // failed step.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    // A member of the fixture, so the same port stays held closed through all starts of one test.
    testkit::closed_port action_port_;
};

TEST_F(Startup, TwoStartsCountAndKeepTheFirstStartTime) {
    const int64_t first = 1767225600;
    ASSERT_EQ(start_once(first), 0);
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qnruncount'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qnFirstStartTime'"),
              std::vector<std::string>{std::to_string(first)});

    // An hour later, so a start that overwrote the first start time would leave first + 3600 in
    // the table, while the run count has to move on to 2.
    ASSERT_EQ(start_once(first + 3600), 0);
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qnruncount'"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qnFirstStartTime'"),
              std::vector<std::string>{std::to_string(first)});
}

TEST_F(Startup, UnopenableDatabaseStillStarts) {
    // A folder where the database file should be: opening fails.
    std::filesystem::create_directories(db_path());
    // Every step of the start is checked, up to the running launch scene.
    ASSERT_EQ(start_once(1767225600, false), 0) << "start-up without a database did not reach the launch scene";
}

// Records what the bus listeners saw at the moment of each message.
class lifecycle_listener : public engine::Ref {
public:
    // The music state is read inside the callback, so "on" in the journal proves that the message
    // went out before the pause.
    void on_background(engine::Ref*) {
        journal.push_back(std::string("background music ") +
                          (engine::AudioEngine::getInstance()->isBackgroundMusicPlaying() ? "on" : "off"));
    }
    // Compares the running scene with the watched one by address only, so the watched scene need
    // not be alive any more.
    void on_foreground(engine::Ref*) {
        journal.push_back(std::string("foreground scene ") +
                          (engine::Director::getInstance()->getRunningScene() == watched ? "old" : "other"));
    }
    std::vector<std::string> journal;
    engine::Scene* watched = nullptr;
};

// Gives each test a running scene, a listener on both lifecycle messages and a clock that moves
// only when told to. The trips to the background then go through app_, as the platform would make
// them.
class BackgroundForeground : public services_test::fresh_folder_test {
protected:
    void SetUp() override {
        services_test::fresh_folder_test::SetUp();
        engine::testing::reset();
        engine::Clock::instance().setVirtual();
        engine::AudioEngine::getInstance()->reset();
        std::ofstream(folder() + "music.mp3") << "not really music";
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        // A scene handed to the director starts running with the next frame, and the tests need it
        // running before the first trip.
        engine::testing::advanceFrames(1);
        listener_ = new lifecycle_listener();
        listener_->watched = scene_;
        get_share_game_observer()->insert_listener(listener_, &lifecycle_listener::on_background,
                                                   "MSG_ENTER_BACKGROUND");
        get_share_game_observer()->insert_listener(listener_, &lifecycle_listener::on_foreground,
                                                   "MSG_ENTER_FOREGROUND");
        // Set to 0 here, so that a 1 seen later can only have been written by the restart, and a 0
        // shows that no restart took place.
        get_share_global_data()->set_temp_value("auth_auto", 0);
    }
    // The listener's own reference is released last, after the registrations are cleared and the
    // pool is drained. The base class comes after everything that was built on its folder.
    void TearDown() override {
        engine::NotificationCenter::getInstance()->clear();
        engine::testing::reset();  // drains the pool that holds the called listener
        listener_->release();
        engine::AudioEngine::getInstance()->reset();
        services_test::fresh_folder_test::TearDown();
    }
    void play_music() {
        // A failed ASSERT leaves only this helper; the calling test goes on without music.
        ASSERT_TRUE(engine::AudioEngine::getInstance()->playBackgroundMusic(folder() + "music.mp3", true));
    }
    engine::Scene* scene_ = nullptr;
    lifecycle_listener* listener_ = nullptr;
    AppDelegate app_;
};

TEST_F(BackgroundForeground, ReturnWithin900SecondsResumes) {
    play_music();
    app_.enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(listener_->journal, std::vector<std::string>{"background music on"})
        << "the message goes out before the music is paused";
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());

    // Exactly 900 seconds still counts as a short trip; the restart begins at 901, which the next
    // test uses.
    engine::Clock::instance().advance(900);
    app_.enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene_);
    EXPECT_EQ(get_share_global_data()->get_temp_value("auth_auto", 0), 0);
    EXPECT_NE(app_.get_application().get_background_time(), 0) << "kept until the next trip";
}

TEST_F(BackgroundForeground, ReturnAfter901SecondsRestartsAtTheLaunchScene) {
    play_music();
    const int runs = scene_update::get_run_count();
    app_.enterBackground();
    engine::Clock::instance().advance(901);
    app_.enterForeground();
    EXPECT_EQ(listener_->journal,
              (std::vector<std::string>{"background music on", "foreground scene old"}))
        << "the foreground message goes out before the restart decision";
    engine::Director* director = engine::Director::getInstance();
    // Between the restart and the next frame there is no running scene. The launch scene is
    // already created, as the run count shows, but it takes over only when a frame is played.
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the old scene is taken down at once";
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
        EXPECT_EQ(get_share_global_data()->get_temp_value("auth_auto", 0), 1);
    EXPECT_EQ(app_.get_application().get_background_time(), 0);
    EXPECT_FALSE(app_.get_application().get_music_playing());
    EXPECT_EQ(scene_update::get_run_count(), runs + 1);
    engine::testing::advanceFrames(1);
    EXPECT_NE(dynamic_cast<scene_update*>(director->getRunningScene()), nullptr);
    // One scene on the director's stack means that the launch scene replaced the old one and was
    // not put on top of it.
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(BackgroundForeground, SilentMusicIsNeitherResumedNorStopped) {
    // One trip on each side of the limit: after 10 seconds the game goes on, after 1000 it
    // restarts. Nothing was playing, so neither path may touch the music.
    for (int away : {10, 1000}) {
        SCOPED_TRACE(away);
        // Drops the calls of earlier steps, so that each round judges only its own trip.
        engine::AudioEngine::getInstance()->clearCalls();
        app_.enterBackground();
        engine::Clock::instance().advance(away);
        app_.enterForeground();
        for (const auto& c : engine::AudioEngine::getInstance()->calls()) {
            EXPECT_TRUE(c.op != "resumeBackgroundMusic" && c.op != "stopBackgroundMusic" &&
                        c.op != "pauseBackgroundMusic")
                << c.op;
        }
        engine::testing::advanceFrames(1);
    }
}

// The time away comes out as -5000, which is not above 900. Taken as an unsigned number it would
// be huge and would restart the game.
TEST_F(BackgroundForeground, ClockThatWentBackwardsGivesNoRestart) {
    engine::Clock::instance().setVirtual(1767225600);
    app_.enterBackground();
    engine::Clock::instance().setVirtual(1767225600 - 5000);
    app_.enterForeground();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene_);
}

// Hears "MSG_STOP_DOWNLOAD" and notes the scene id recorded at that moment.
class stop_download_listener : public engine::Ref {
public:
    // The scene id is read while the message is being delivered, so the list shows what had been
    // recorded by then and not the state after the scene is finished. It also holds one entry per
    // message, which reveals a repeated send.
    void on_stop(engine::Ref* object) {
        heard.push_back(get_share_global_data()->get_curr_scene());
        objects.push_back(object);
    }
    std::vector<int> heard;
    std::vector<engine::Ref*> objects;
};

// Starts each test from a reset engine with a virtual clock. The test leaves network work behind,
// so most of this fixture is about ending that work in the right order.
class LaunchScene : public services_test::fresh_folder_test {
protected:
    void SetUp() override {
        services_test::fresh_folder_test::SetUp();
        engine::testing::reset();
        engine::Clock::instance().setVirtual();
    }
    void TearDown() override {
        // The lobby is stopped before the login hosts are cleared, so no attempt is still running
        // when they change.
        get_share_game_lobby()->stop();
        class_game_lobby::set_login_hosts("", 0);
        engine::NotificationCenter::getInstance()->clear();
        engine::testing::reset();
        // The launch layer's init request may still be on its way: the
        // client drops it and the layer it holds.
        engine::network::HttpClient::destroyInstance();
        // Reset a second time, because the client has only now let go of the layer, after the
        // first reset was done.
        engine::testing::reset();
        services_test::fresh_folder_test::TearDown();
    }
};

TEST_F(LaunchScene, TakesDownThePreviousScenesWorkAndHangsItsRootLayer) {
    class_global_data* g = get_share_global_data();
    // The scene id, its parameters and the resource flag all get values that differ from the ones
    // expected later, so each reset by the launch scene can be seen.
    g->set_curr_scene(3);
    g->set_curr_scene_param(7, 9);
    g->set_resource_status(false);
    // A login of the previous scene still connecting (nothing listens there).
    class_game_lobby::set_login_hosts("127.0.0.1", testkit::held_closed_port());
    get_share_game_lobby()->action(class_game_lobby::kKindConfig, "", "", "", nullptr);
    // Makes sure that a login really is running; otherwise the 0 expected after create() would say
    // nothing.
    ASSERT_NE(get_share_game_lobby()->get_kind(), 0);

    stop_download_listener* listener = new stop_download_listener();
    get_share_game_observer()->insert_listener(listener, &stop_download_listener::on_stop, "MSG_STOP_DOWNLOAD");
    // Creating the scene is enough to trigger all that is checked below. It is never handed to the
    // director, and no frame is played.
    scene_update* scene = scene_update::create();
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(listener->heard, std::vector<int>{1}) << "sent at once, after scene id 1 was recorded";
    EXPECT_EQ(listener->objects, std::vector<engine::Ref*>{nullptr});
    EXPECT_EQ(get_share_game_lobby()->get_kind(), 0) << "the running login is dropped";
    EXPECT_EQ(g->get_curr_scene(), 1);
    EXPECT_EQ(g->get_last_scene(), 3);
    // Starting at -1 shows that the zeros were written by the getter and were not there before.
    int first = -1, second = -1;
    g->get_curr_scene_param(first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(g->get_resource_status());

    engine::ui::TouchGroup* root = dynamic_cast<engine::ui::TouchGroup*>(g->get_main_layer());
    ASSERT_NE(root, nullptr) << "the main layer is the scene's root touch-group layer";
    EXPECT_EQ(root->getParent(), scene);

    // Taken off the bus before the release, so no registration is left for a listener that may be
    // gone.
    get_share_game_observer()->delete_listener(listener, "MSG_STOP_DOWNLOAD");
    listener->release();
    // The scene never ran: its timers and actions go with it here.
    scene->cleanup();
}

}  // namespace
