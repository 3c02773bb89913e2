// The application object that the engine starts, and its lifecycle state.
//
// The engine calls the application object three times in the life of the
// process: when launching has finished (the start-up sequence: view and design
// resolution, search path, the global state object with its database and
// build parameters, the start count, the platform bridge and the payment
// hand-over, the user-action client, the saved search paths, the launch
// scene), and each time the application goes to the background and comes back.
// Coming back after more than 900 s away restarts the road from a new launch
// scene, so that update and login run again.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/application.h"
#include "engine/geometry.h"
#include "engine/ref.h"

// One port of a lower floor filled by a higher one: the floor whose code
// fills it, what the port carries, and the step that fills it.
struct floor_wiring {
    const char* floor;
    const char* port;
    void (*install)();
};

// Background and foreground handling.
class class_application : public engine::Ref {
public:
    // More than this many seconds away restarts at the launch scene.
    static constexpr int64_t kRestartAfterSeconds = 900;

    class_application() = default;

    bool on_enter_background();
    bool on_enter_foreground();

    int32_t get_background_time() const { return background_time_; }
    bool get_music_playing() const { return music_playing_; }

private:
    // Device clock when the application went to the background; 0 when it is
    // not in the background or the return was handled.
    int32_t background_time_ = 0;
    // Whether background music was playing when it went.
    bool music_playing_ = false;
};

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    class_application& get_application() { return application_; }

    // The design size for a frame: height 640, width the larger of 960 and
    // the frame width scaled to that height (truncated).
    static engine::Size design_size_for_frame(const engine::Size& frame);

    // Starts the user-action client at step 10 of the start-up; installed by
    // that client (nothing runs while none is installed).
    static void set_action_client_starter(std::function<void()> starter);

    // Every port through which a lower floor reaches a higher one (the
    // periodic driver's tickers, the screen notices, the scene road, the
    // script host, ...), in the order the library fills them when it loads:
    // lowest filling floor first, then as listed. A lower floor calls only
    // through these, so that no floor links against one above it.
    static const std::vector<floor_wiring>& floor_wirings();

private:
    class_application application_;
};
