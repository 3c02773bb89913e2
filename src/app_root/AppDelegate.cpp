// The application object: start-up sequence, background and foreground.
#include "app_root/AppDelegate.h"

#include <curl/curl.h>

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/periodic_driver.h"
#include "core/scene_road.h"
#include "core/screen_notices.h"
#include "core/script_engine_hooks.h"
#include "core/script_host_port.h"
#include "engine/audio_engine.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "features/social/UIGameBugle.h"
#include "features/tester/UIServer.h"
#include "features/tester/tester_support.h"
#include "features/user/user_account_popups.h"
#include "features/user/user_rule_console.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "game/script_host.h"
#include "game/widget_bindings.h"
#include "net/class_game_action.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "scenes/lobby/lobby_noble_banner.h"
#include "scenes/lobby/scene_room.h"
#include "scenes/logon/UIChangePassword.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/UIPhoneBind.h"
#include "scenes/logon/UIRealName.h"
#include "scenes/logon/scene_logon.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "web/class_game_download.h"
#include "web/class_global_web_data.h"
#include "web/scene_update.h"

namespace {

// The design height is fixed, so layouts can count on 640 units vertically; only the width follows
// the shape of the screen.
constexpr float kDesignHeight = 640.0f;
constexpr int kMinDesignWidth = 960;
constexpr double kFrameInterval = 1.0 / 60.0;
constexpr const char kResourcesSearchPath[] = "../../Resources";
constexpr const char kViewName[] = "game hall";
// The frame of a view the host has not set up (desktop runs without one).
constexpr float kDefaultFrameWidth = 1280.0f;
// Used only when the director has no view yet. Through design_size_for_frame this 1280 x 720 frame
// gives a design size of 1137 x 640.
constexpr float kDefaultFrameHeight = 720.0f;

// Holds the starter in a function-local static, which is built on first use. An installer that
// runs during static initialisation of another source file therefore finds a constructed object,
// whatever the load order. The reference lets callers test, replace or run the one shared
// function.
std::function<void()>& action_client_starter() {
    static std::function<void()> starter;
    return starter;
}

// Wall-clock time in whole seconds. Both ends of a stay in the background are read through here,
// so their difference is in the same unit as kRestartAfterSeconds.
int64_t device_clock() {
    return engine::Clock::instance().epochSeconds();
}

// A new launch scene, initialised and handed to the autorelease pool.
scene_update* make_launch_scene() {
    // The pool holds the new scene, so callers pass it to the director without releasing it
    // themselves, and they must handle a null result.
    scene_update* scene = engine::createAutoreleased<scene_update>();
    if (scene == nullptr) return nullptr;
    return scene;
}

}  // namespace

// Builds the table once, on the first call, and returns the same vector afterwards. The install
// steps are lambdas without captures, which is what lets them convert to the plain function
// pointer in floor_wiring. Row order is installation order, so a new row belongs beside the others
// of its floor.
const std::vector<floor_wiring>& AppDelegate::floor_wirings() {
    static const std::vector<floor_wiring> wirings = {
        {"platform", "driver ticker: the payment verdicts", [] {
             // The tick's elapsed time is dropped because on_update takes no argument; the
             // download ticker further down is the one that passes it on.
             periodic_driver::set_ticker(periodic_driver::ticker::payment, [](float) { class_payment::on_update(); });
         }},
        {"platform", "driver ticker: the host bridge's answers", [] {
             periodic_driver::set_ticker(periodic_driver::ticker::host, [](float) { class_tools::on_update(); });
         }},
        {"net", "page tracker: the reports go to the user-action client", [] {
             // The client is made on the first report.
             class_action_manager::set_report_sink(
                 [](std::string page_name, int context_id, std::string context_text, std::string guid,
                    std::string parent_guid, std::string path_guid, std::string action_name, int action_value,
                    std::string action_text) {
                     // The shared client is fetched inside the sink, not while the sink is being
                     // installed, so loading the library does not create it. The strings arrive by
                     // value and are moved on, which saves a second copy of each.
                     get_share_game_action()->send_action(std::move(page_name), context_id, std::move(context_text),
                                                          std::move(guid), std::move(parent_guid),
                                                          std::move(path_guid), std::move(action_name), action_value,
                                                          std::move(action_text));
                 });
         }},
        {"ui", "driver ticker: the next waiting view", [] {
             periodic_driver::set_ticker(periodic_driver::ticker::views, [](float) { UIBaseView::on_update(); });
         }},
        {"ui", "screen notices: the toast", [] {
             screen_notices::set_hint_shower(
                 [](std::string text, bool swallow) { UIHinting::ShowHinting(std::move(text), swallow); });
         }},
        {"ui", "screen notices: the busy overlay", [] {
             screen_notices::set_loading_shower([](bool show, std::string text, bool swallow) {
                 UILoading::ShowLoading(show, std::move(text), swallow);
             });
         }},
        {"web", "driver ticker: the download service", [] {
             periodic_driver::set_ticker(periodic_driver::ticker::downloads,
                                         [](float dt) { get_share_game_download()->update(dt); });
         }},
        {"web", "reward popup: an exchange ticket asks for the catalogue again", [] {
             // The shared web data is looked up when the refresh is asked for, so filling the port
             // at load time does not touch it.
             UIAward::set_exchange_refresh([] { get_share_global_web_data()->request_exchange_data(); });
         }},
        {"web", "room client: the installed package version of its logon", [] {
             class_game_room::set_package_version_reader(
                 [](int game_id) { return get_share_global_data()->get_local_game_version(game_id); });
         }},
        {"features", "user centre: the props page's group props reach a console a tester started", [] {
             user_rule_console::install([](engine::Ref* target, user_rule_console::rule_answer handler, int prop,
                                           int type, int param3, int param4) {
                 // The console is looked up on each call, since it may have been opened or closed
                 // since the port was filled. The false result tells the caller that no console
                 // took the rule; true means it was passed to run_rule.
                 UIServer* console = UIServer::Running();
                 if (console == nullptr) return false;
                 console->run_rule(target, handler, prop, type, param3, param4);
                 return true;
             });
         }},
        {"scenes", "scene road: the login scene", [] {
             scene_road::set_scene_maker(scene_road::stop::logon,
                                         []() -> engine::Scene* { return engine::createAutoreleased<scene_logon>(); });
         }},
        {"scenes", "scene road: the lobby", [] {
             scene_road::set_scene_maker(scene_road::stop::lobby,
                                         []() -> engine::Scene* { return engine::createAutoreleased<scene_room>(); });
         }},
        {"scenes", "user centre: the real-name, password and phone popups", [] {
             // The openers are collected in a local object and installed together, so the port
             // receives the complete set in one step.
             user_account_popups::openers openers;
             openers.show_real_name = [] { UIShowRealName::ShowRealName(); };
             openers.fill_real_name = [] { UIRealName::ShowRealName(false); };
             openers.change_password = UIChangePassword::ShowChangePassword;
             openers.bind_phone = UIPhoneBind::ShowPhoneBind;
             openers.change_phone = UIPhoneChange::ShowPhoneChange;
             user_account_popups::install(openers);
         }},
        {"scenes", "tester tools: the account form", [] {
             tester_support::install_logon_opener(
                 [](class_uilogon_callback* listener) { UILogon::ShowLogon(listener); });
         }},
        {"scenes", "game bugle strip: the lobby's noble banner panel", [] {
             UIGameBugle::banner_maker maker;
             maker.make = []() -> engine::ui::Widget* { return UINobleEnterPanel::create(); };
             maker.show = [](engine::ui::Widget* panel, int level, const std::string& name) {
                 // The strip knows the panel only as a Widget, so the concrete type is recovered
                 // here. A null panel or one of another class fails the cast and is ignored.
                 if (auto* banner = dynamic_cast<UINobleEnterPanel*>(panel)) banner->show(level, name);
             };
             UIGameBugle::set_banner_maker(std::move(maker));
         }},
        {"game", "script engine: the widget bindings and the script API of a fresh state", [] {
             script_engine_hooks hooks;
             // The lambda reads global_bind_assistant when the engine is reset, not when the hook
             // is installed, so the pointer's value at load time does not matter.
             hooks.engine_reset = [] { global_bind_assistant->on_engine_reset(); };
             hooks.open_widgets = hall_bind::open_widget_bindings;
             hooks.register_api = hall_bind::register_api_globals;
             set_script_engine_hooks(std::move(hooks));
         }},
        {"game", "script host: start, stop and calls of the running script", [] {
             script_host_port::host host;
             host.start = hall_script_host::start;
             host.stop = hall_script_host::stop;
             host.call_function = hall_script_host::call_function;
             host.call_numbers = hall_script_host::call_numbers;
             script_host_port::install(std::move(host));
         }},
        {"game", "room client: the game scene of a seated table", [] {
             // The maker gives back two results: the scene as return value and its game layer
             // through the frame reference. If the scene cannot be created both are null, so frame
             // never keeps an earlier value.
             class_game_room::set_game_scene_maker([](int game_id, class_frame_callback*& frame) -> engine::Scene* {
                 scene_game* scene = scene_game::create(game_id);
                 frame = scene != nullptr ? scene->get_game_layer() : nullptr;
                 return scene;
             });
         }},
    };
    return wirings;
}

namespace {

// The ports are filled when the library loads, before anything can call
// through them.
struct floor_wiring_at_load {
    // Runs during static initialisation, when the order between source files is not fixed. An
    // install step should therefore only store functions, and must not rely on a namespace-scope
    // object of another file being constructed already.
    floor_wiring_at_load() {
        for (const floor_wiring& wiring : AppDelegate::floor_wirings()) wiring.install();
    }
} const wired_at_load;

}  // namespace

// libcurl's global set-up has to come before other use of the library, so it sits here, ahead of
// the launch sequence that starts the network client.
AppDelegate::AppDelegate() {
    curl_global_init(CURL_GLOBAL_ALL);
    // Step 10 of the start-up connects the user-action client, unless a
    // starter of another kind was installed.
    if (!action_client_starter()) {
        // Fills the gap only: a starter installed before this object was constructed is kept.
        action_client_starter() = [] { get_share_game_action()->start_server(); };
    }
}

// Balances the curl_global_init of the constructor, so no transfer may still be running when this
// object is destroyed.
AppDelegate::~AppDelegate() {
    curl_global_cleanup();
    class_tools::destroy();
}

// Takes effect if called before step 10. An empty function set after construction makes that step
// do nothing, while one set before construction is replaced by the default.
void AppDelegate::set_action_client_starter(std::function<void()> starter) {
    action_client_starter() = std::move(starter);
}

// Scales the frame to a height of 640 and keeps the width, but not below 960. A 1280 x 720 frame
// gives 1280 * 640 / 720 = 1137.8, cut to 1137. A 1024 x 768 frame gives 853, which is raised to
// 960.
engine::Size AppDelegate::design_size_for_frame(const engine::Size& frame) {
    // A frame without height would divide by zero below, so it gets the smallest design size, 960
    // x 640.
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
    // A host that has already made its view keeps it; otherwise a default one is created, because
    // the design size below is computed from the view's frame.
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
    // Has to come before the configuration values below are read and written, since it opens the
    // database.
    global->init();

    // 6-7. Count the start; the first start keeps its time.
    global->set_config_value("qnruncount", global->get_config_value("qnruncount", 0LL) + 1);
    // Zero stands for "not recorded yet", so later starts find a non-zero value and leave the
    // first time alone.
    if (global->get_config_value("qnFirstStartTime", 0LL) == 0) {
        global->set_config_value("qnFirstStartTime", static_cast<long long>(global->get_server_time()));
    }

    // 8-10. Platform bridge, payment hand-over, user-action client.
    class_tools::init();
    class_payment::init();
    // Calling an empty std::function throws, hence the test. In the call below, the first pair of
    // parentheses fetches the function and the second runs it.
    if (action_client_starter()) {
        action_client_starter()();
    }

    // 11-12.
    global->backup_search_path();
    // Set before the launch scene is made; the restart in on_enter_foreground sets the same value,
    // so both ways into that scene begin alike.
    global->set_temp_value("auth_auto", 1);

    // 13. The launch scene.
    scene_update* scene = make_launch_scene();
    // Without a scene nothing is run, yet launching still reports success.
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
    // Remembered so that the return resumes only music that was paused here; music that was
    // already silent stays silent.
    music_playing_ = audio->isBackgroundMusicPlaying();
    if (music_playing_) {
        audio->pauseBackgroundMusic();
    }
    background_time_ = static_cast<int32_t>(device_clock());
    return true;
}

// Chooses between resuming and restarting. Leaving at second 1000 and returning at 1900 is exactly
// 900 s, which is not more than the limit, so the music resumes; returning at 1901 restarts from
// the launch scene.
bool class_application::on_enter_foreground() {
    get_share_game_observer()->send("MSG_ENTER_FOREGROUND", nullptr);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // A clock that went backwards gives a negative difference: no restart.
    if (background_time_ != 0 && device_clock() - background_time_ > kRestartAfterSeconds) {
        // The music was only paused on the way out. A restart does not continue it, so it is
        // stopped for good before the flag is cleared.
        if (music_playing_) {
            audio->stopBackgroundMusic(false);
        }
        music_playing_ = false;
        // With the time back at 0 the test above fails, so another foreground call without a new
        // stay in the background cannot restart again.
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
        // Leaves before the resume step, which belongs to short absences only.
        return true;
    }
    if (music_playing_) {
        audio->resumeBackgroundMusic();
    }
    return true;
}
