// The desktop runner: plays the part of the phone's host. It makes the
// drawing surface (the view with its frame size), creates the application
// object, runs the director's loop in real time for a bounded time or until
// the director ends, and sends the application to the background and back
// when asked (by option or by SIGUSR1 / SIGUSR2).
//
//   hall_runner [--frame 1280x720] [--seconds 5] [--background-at S] [--foreground-at S]
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/AppDelegate.h"
#include "engine/application.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"

namespace {

constexpr float kDefaultFrameWidth = 1280.0f;
constexpr float kDefaultFrameHeight = 720.0f;
constexpr double kDefaultSeconds = 5.0;
constexpr float kMaxFrameSide = 16384.0f;

struct RunnerOptions {
    float frameWidth = kDefaultFrameWidth;
    float frameHeight = kDefaultFrameHeight;
    double seconds = kDefaultSeconds;
    double backgroundAt = -1.0;  // negative: never
    double foregroundAt = -1.0;
};

void printUsage() {
    std::printf(
        "usage: hall_runner [--frame WxH] [--seconds N] [--background-at S] [--foreground-at S]\n"
        "  --frame WxH          size of the drawing surface in pixels (default 1280x720)\n"
        "  --seconds N          stop after N seconds of real time (default 5; 0 = until the end)\n"
        "  --background-at S    send the application to the background after S seconds\n"
        "  --foreground-at S    bring it back after S seconds\n"
        "  SIGUSR1 / SIGUSR2    background / foreground at any time\n");
}

bool parseSeconds(const char* text, double* out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0.0)) {
        return false;
    }
    *out = v;
    return true;
}

bool parseFrame(const char* text, float* w, float* h) {
    char* end = nullptr;
    long width = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) {
        return false;
    }
    const char* rest = end + 1;
    long height = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || width <= 0 || height <= 0 || width > kMaxFrameSide ||
        height > kMaxFrameSide) {
        return false;
    }
    *w = static_cast<float>(width);
    *h = static_cast<float>(height);
    return true;
}

// Returns false (after a message) on a bad command line.
bool parseOptions(int argc, char** argv, RunnerOptions* options, bool* helpShown) {
    *helpShown = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "hall_runner: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            printUsage();
            *helpShown = true;
            return true;
        }
        const char* v = nullptr;
        bool ok = false;
        if (arg == "--frame") {
            ok = (v = value("--frame")) && parseFrame(v, &options->frameWidth, &options->frameHeight);
        } else if (arg == "--seconds") {
            ok = (v = value("--seconds")) && parseSeconds(v, &options->seconds);
        } else if (arg == "--background-at") {
            ok = (v = value("--background-at")) && parseSeconds(v, &options->backgroundAt);
        } else if (arg == "--foreground-at") {
            ok = (v = value("--foreground-at")) && parseSeconds(v, &options->foregroundAt);
        } else {
            std::fprintf(stderr, "hall_runner: unknown option %s\n", arg.c_str());
            printUsage();
            return false;
        }
        if (!ok) {
            if (v) {
                std::fprintf(stderr, "hall_runner: bad value for %s: %s\n", arg.c_str(), v);
            }
            return false;
        }
    }
    return true;
}

// Until the hall's own application class is plugged in below, the runner
// runs an empty scene through this stand-in.
class EmptyApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(engine::Scene::create());
        std::printf("hall_runner: launched, running an empty scene\n");
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
        std::printf("hall_runner: application entered the background\n");
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
        std::printf("hall_runner: application returns to the foreground\n");
    }
};

// The one place that picks the application object: the hall's application
// class goes here once it exists.
std::unique_ptr<engine::Application> createApplication() {
    // The app's packaged files ("config.xml" and the other resources).
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(HALL_SOURCE_DIR "/assets/resources/");
    return std::make_unique<AppDelegate>();
}

std::atomic<int> g_signalRequest{0};  // 1 background, 2 foreground

void onSignal(int sig) { g_signalRequest.store(sig == SIGUSR1 ? 1 : 2); }

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    bool helpShown = false;
    if (!parseOptions(argc, argv, &options, &helpShown)) {
        return 2;
    }
    if (helpShown) {
        return 0;
    }

    engine::Clock::instance().setReal();
    engine::Director* director = engine::Director::getInstance();
    // The host makes the drawing surface before the application starts.
    director->setOpenGLView(engine::GLView::createWithFrameSize(
        "hall", engine::Size(options.frameWidth, options.frameHeight)));
    if (options.seconds > 0) {
        std::printf("hall_runner: frame %.0f x %.0f, for %.1f s\n", options.frameWidth,
                    options.frameHeight, options.seconds);
    } else {
        std::printf("hall_runner: frame %.0f x %.0f, until the director ends\n", options.frameWidth,
                    options.frameHeight);
    }

    std::signal(SIGUSR1, onSignal);
    std::signal(SIGUSR2, onSignal);

    std::unique_ptr<engine::Application> app = createApplication();
    bool backgroundSent = false;
    bool foregroundSent = false;
    std::string lastScene;
    int rc = app->run(options.seconds, [&](double elapsed) {
        int request = g_signalRequest.exchange(0);
        if (request == 1) {
            app->enterBackground();
        } else if (request == 2) {
            app->enterForeground();
        }
        if (!backgroundSent && options.backgroundAt >= 0.0 && elapsed >= options.backgroundAt) {
            backgroundSent = true;
            app->enterBackground();
        }
        if (!foregroundSent && options.foregroundAt >= 0.0 && elapsed >= options.foregroundAt &&
            (options.backgroundAt < 0.0 || backgroundSent)) {
            foregroundSent = true;
            app->enterForeground();
        }
        engine::Scene* scene = director->getRunningScene();
        std::string name = scene ? scene->getDescription() : std::string();
        if (name != lastScene && !name.empty()) {
            std::printf("hall_runner: running scene %s\n", name.c_str());
        }
        lastScene = name;
    });

    engine::Scene* scene = director->getRunningScene();
    std::printf("hall_runner: %llu frames run, scene at the end: %s%s\n",
                static_cast<unsigned long long>(director->getTotalFrames()),
                scene ? scene->getDescription().c_str() : "none",
                director->isEnded() ? " (director ended)" : "");
    // Take the scenes down while the application object still exists.
    director->reset();
    app.reset();
    return rc;
}
