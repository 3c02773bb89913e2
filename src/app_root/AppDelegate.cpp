// The application object: start-up sequence, background and foreground.
#include "app_root/AppDelegate.h"

#include <curl/curl.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/audio_engine.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "net/class_game_action.h"
#include "platform/class_payment.h"
#include "web/scene_update.h"

namespace {

constexpr float kDesignHeight = 640.0f;
constexpr int kMinDesignWidth = 960;
constexpr double kFrameInterval = 1.0 / 60.0;
constexpr const char kResourcesSearchPath[] = "../../Resources";
constexpr const char kViewName[] = "game hall";
// The frame of a view the host has not set up (desktop runs without one).
constexpr float kDefaultFrameWidth = 1280.0f;
constexpr float kDefaultFrameHeight = 720.0f;

std::function<void()>& action_client_starter() {
    static std::function<void()> starter;
    return starter;
}

int64_t device_clock() {
    return engine::Clock::instance().epochSeconds();
}

// A new launch scene, initialised and handed to the autorelease pool.
scene_update* make_launch_scene() {
    scene_update* scene = engine::createAutoreleased<scene_update>();
    if (scene == nullptr) return nullptr;
    return scene;
}

}  // namespace

AppDelegate::AppDelegate() {
    curl_global_init(CURL_GLOBAL_ALL);
    // Step 10 of the start-up connects the user-action client, unless a
    // starter of another kind was installed.
    if (!action_client_starter()) {
        action_client_starter() = [] { get_share_game_action()->start_server(); };
    }
}

AppDelegate::~AppDelegate() {
    curl_global_cleanup();
    class_tools::destroy();
}

void AppDelegate::set_action_client_starter(std::function<void()> starter) {
    action_client_starter() = std::move(starter);
}

engine::Size AppDelegate::design_size_for_frame(const engine::Size& frame) {
    if (frame.height <= 0.0f) {
        return engine::Size(static_cast<float>(kMinDesignWidth), kDesignHeight);
    }
    const float scaled = frame.width * (kDesignHeight / frame.height);
    const int width = static_cast<int>(scaled);
    return engine::Size(static_cast<float>(width > kMinDesignWidth ? width : kMinDesignWidth), kDesignHeight);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();

    // 1-2. The view and the design resolution (whole design area shown).
    engine::GLView* view = director->getOpenGLView();
    if (view == nullptr) {
        view = engine::GLView::createWithFrameSize(kViewName, engine::Size(kDefaultFrameWidth, kDefaultFrameHeight));
        director->setOpenGLView(view);
    }
    const engine::Size design = design_size_for_frame(view->getFrameSize());
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);

    // 3-4. Search path, statistics off, 60 frames a second.
    engine::FileUtils::getInstance()->addSearchPath(kResourcesSearchPath);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    // 5. Database, build parameters, volumes, local feature words.
    class_global_data* global = get_share_global_data();
    global->init();

    // 6-7. Count the start; the first start keeps its time.
    global->set_config_value("qnruncount", global->get_config_value("qnruncount", 0LL) + 1);
    if (global->get_config_value("qnFirstStartTime", 0LL) == 0) {
        global->set_config_value("qnFirstStartTime", static_cast<long long>(global->get_server_time()));
    }

    // 8-10. Platform bridge, payment hand-over, user-action client.
    class_tools::init();
    class_payment::init();
    if (action_client_starter()) {
        action_client_starter()();
    }

    // 11-12.
    global->backup_search_path();
    global->set_temp_value("auth_auto", 1);

    // 13. The launch scene.
    scene_update* scene = make_launch_scene();
    if (scene != nullptr) {
        director->runWithScene(scene);
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    application_.on_enter_background();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    application_.on_enter_foreground();
}

bool class_application::on_enter_background() {
    // Listeners (the game layer) hear it before anything else changes.
    get_share_game_observer()->send("MSG_ENTER_BACKGROUND", nullptr);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    music_playing_ = audio->isBackgroundMusicPlaying();
    if (music_playing_) {
        audio->pauseBackgroundMusic();
    }
    background_time_ = static_cast<int32_t>(device_clock());
    return true;
}

bool class_application::on_enter_foreground() {
    get_share_game_observer()->send("MSG_ENTER_FOREGROUND", nullptr);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // A clock that went backwards gives a negative difference: no restart.
    if (background_time_ != 0 && device_clock() - background_time_ > kRestartAfterSeconds) {
        if (music_playing_) {
            audio->stopBackgroundMusic(false);
        }
        music_playing_ = false;
        background_time_ = 0;
        get_share_global_data()->set_temp_value("auth_auto", 1);
        // Take the old scene down now rather than at the next frame, then
        // queue the new launch scene to run from the next frame.
        engine::Director* director = engine::Director::getInstance();
        director->removeRunningScene();
        scene_update* scene = make_launch_scene();
        if (scene != nullptr) {
            director->pushScene(scene);
        }
        return true;
    }
    if (music_playing_) {
        audio->resumeBackgroundMusic();
    }
    return true;
}
