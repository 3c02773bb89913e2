// The desktop runner: plays the part of the phone's host. It makes the
// drawing surface (the view with its frame size), creates the application
// object, runs the director's loop in real time for a bounded time or until
// the director ends, and sends the application to the background and back
// when asked (by option or by SIGUSR1 / SIGUSR2).
//
// It can also save what the screen shows: a screenshot at the end of the run,
// and one each time another scene starts running. With --popup it opens
// popups of the popup table over the lobby, one after another, saves a
// picture of each and ends.
//
// It exits 2 on a bad command line and 1, with one line that says why, when
// it cannot do its job: a bundled server cannot start, the writable folder
// cannot be written, the launch shows its network box, the scripted
// player's login is refused or its road stops short of what the options ask.
//
// The bundled servers take their built-in ports unless asked for free ones
// (--free-ports, the hall's init host, login hosts and action address
// pointed at them), so that several runs share a machine. The console gets
// a line per stage of the road; --verbose adds the lines of every step, the
// servers' ports, the hall's own log and the Java host's lines.
//
//   hall_runner [--frame 1280x720] [--seconds N] [--background-at S] [--foreground-at S]
//               [--writable DIR] [--screenshot FILE.png] [--shots DIR] [--shot-at S]...
//               [--no-java] [--no-servers] [--free-ports] [--next-day] [--servers-at HOST:PORT]
//               [--trust-ca FILE]
//               [--gallery] [--kit NAME] [--player ACCOUNT[:PASSWORD] | --player none]
//               [--round GAME | --round none] [--popup NAME[,NAME...] | --popup all] [--verbose]
//               [--paced-events]
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bundled_servers.h"
#include "app_root/AppDelegate.h"
#include "gallery.h"
#include "kit_screen.h"
#include "popup_table.h"
#include "popup_tour.h"
#include "core/class_global_data.h"
#include "engine/application.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/jni_helper.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "net/class_game_action.h"
#include "net/class_game_lobby.h"
#include "net/class_game_push.h"
#include "net/class_socket.h"
#include "web/class_game_download.h"
#include "web/class_game_update.h"
#include "scripted_player.h"
#include "scenes/lobby/scene_room.h"
#include "web/layer_update.h"
#include "web/scene_update.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIPopups.h"

namespace {

constexpr float kDefaultFrameWidth = 1280.0f;
constexpr float kDefaultFrameHeight = 720.0f;
constexpr double kDefaultSeconds = 50.0;  // without the scripted player
// Without --seconds the scripted player's road sets the run's length: it
// ends this long after the player is done (back in the lobby, the last
// picture taken), within kRoadBoundSeconds of real time however slowly the
// machine draws; the player's own waits are bounded well inside it.
constexpr double kDoneLingerSeconds = 1.0;
constexpr double kRoadBoundSeconds = 300.0;
// A new scene is shot once it has run this long (the lobby fades in) and its
// popups have been still for kShotStillSeconds (none mid pop-in); one whose
// popups never rest is shot after kShotLatestSeconds.
constexpr double kShotSettleSeconds = 1.5;
constexpr double kShotStillSeconds = 0.3;
constexpr double kShotLatestSeconds = 6.0;
constexpr float kMaxFrameSide = 16384.0f;
// A kit view's screenshot is taken this long after the start: its pop-in
// and the toast's fade-in are over, the toast has not begun to leave.
constexpr double kKitShotSeconds = 1.0;
// Exit statuses: a bad command line; a run that did not do its job (a
// bundled server's port is taken, the writable folder cannot be written,
// the login failed, the road stopped short, a picture is missing).
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

struct RunnerOptions {
    float frameWidth = kDefaultFrameWidth;
    float frameHeight = kDefaultFrameHeight;
    double seconds = kDefaultSeconds;
    double backgroundAt = -1.0;  // negative: never
    double foregroundAt = -1.0;
    std::string writablePath;   // empty: the engine's default
    std::string screenshotPath; // empty: none at the end
    std::string shotsFolder;    // empty: none on scene changes
    std::vector<double> shotTimes;  // extra shots into the shots folder, seconds
    bool java = true;           // start the Java VM with the host's helper class
    bool gallery = false;       // show the engine's widget gallery instead of the hall
    std::string kit;            // show one view of the widget kit instead of the hall
    bool servers = true;        // start the bundled local servers
    bool freePorts = false;     // on free ports, the hall pointed at them (else their built-in ones)
    bool nextDay = false;       // the bundled servers' sample clock moves a day ahead at the start
    bool verbose = false;       // every line: the servers', the hall's log, the Java host's
    bool pacedEvents = false;   // a line for each event a connection's tick takes
    std::string serversAt;      // the init host of bundled servers left running; empty: the built-in one
    std::string trustCa;        // a CA file the hall trusts (that of a web server left running)
    bool player = true;         // the scripted player logs in on the login screen
    std::string playerAccount = "demo1";
    std::string playerPassword = "hall-demo-1";
    int playerGame = 106;       // the game whose round the player plays after the login; 0: none
    bool secondsGiven = false;
    bool untilPlayerDone = false;  // no --seconds: the run ends with the player's road
    std::vector<const popup_row*> popups;  // --popup: the popups to open in the lobby, in order
};

void printUsage() {
    std::printf(
        "usage: hall_runner [--frame WxH] [--seconds N] [--background-at S] [--foreground-at S]\n"
        "                   [--writable DIR] [--screenshot FILE] [--shots DIR] [--no-java] [--no-servers]\n"
        "                   [--free-ports] [--next-day] [--servers-at HOST:PORT] [--trust-ca FILE]\n"
        "                   [--gallery] [--kit NAME] [--shot-at S]... [--player ACCOUNT[:PASSWORD] | --player none]\n"
        "                   [--round GAME | --round none] [--popup NAME[,NAME...] | --popup all] [--verbose]\n"
        "                   [--paced-events]\n"
        "  --frame WxH          size of the drawing surface in pixels (default 1280x720)\n"
        "  --seconds N          stop after N seconds of real time (0 = until the end; default: as long as\n"
        "                       the player's road, at most 300 s; without the player's round 50)\n"
        "  --background-at S    send the application to the background after S seconds\n"
        "  --foreground-at S    bring it back after S seconds\n"
        "  --writable DIR       the application's writable folder (database, downloads)\n"
        "  --screenshot FILE    save a PNG of the last frame\n"
        "  --shots DIR          save a PNG of each scene that runs, once it has settled, of the\n"
        "                       lobby once the player has closed its popups, and of the table\n"
        "                       with the round's verdict\n"
        "  --shot-at S          also save one into the shots folder after S seconds (repeatable)\n"
        "  --no-java            run without the Java host\n"
        "  --no-servers         do not start the bundled local servers\n"
        "  --free-ports         start them on free ports and point the hall at them (default: their\n"
        "                       built-in ports, as the hall's embedded addresses name them)\n"
        "  --next-day           move the bundled servers' sample clock a day ahead before the hall\n"
        "                       starts: the day's sign-ins, flop, tasks, luck bag and awards turn over\n"
        "                       (the clock stays ahead in the writable folder's sample store)\n"
        "  --servers-at HOST:P  use bundled servers left running: their HTTPS init host\n"
        "                       (as 127.0.0.1:8443); implies --no-servers\n"
        "  --trust-ca FILE      the hall trusts this CA (the ca.pem in a running web server's\n"
        "                       --state folder)\n"
        "  --gallery            show a screen of the engine's widgets instead of the hall\n"
        "  --kit NAME           show one view of the widget kit instead of the hall\n"
        "  --player A[:P]       the scripted player logs in with account A, password P; a sample\n"
        "                       account alone (demo1 to demo4) logs in with its sample password\n"
        "                       (default demo1); --player none: no player\n"
        "  --round GAME         then it plays a round of that game and comes back to the\n"
        "                       lobby (default 106); --round none: it stays in the lobby\n"
        "  --popup NAMES        after the login and the lobby's hints, open each popup named\n"
        "                       (comma-separated, or all) in turn, save popup_NAME.png in the\n"
        "                       shots folder 1.5 s after it opened (or the --screenshot FILE\n"
        "                       for one name), close it; then end (no round is played)\n"
        "  --verbose            also print every step: the servers' ports, each progress figure,\n"
        "                       the hall's own log and the Java host's lines (default: a line per stage)\n"
        "  --paced-events       also print a line for each event a server connection's tick takes\n"
        "                       (one a tick each), with the frame: the road bench counts these waits\n"
        "  SIGUSR1 / SIGUSR2    background / foreground at any time\n");
}

// "none" (0), or a game id from 1 to 99999.
bool parseRound(const char* text, int* game) {
    if (std::string(text) == "none") {
        *game = 0;
        return true;
    }
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 99999) {
        return false;
    }
    *game = static_cast<int>(v);
    return true;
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

// "none", a sample account (its sample password), or ACCOUNT:PASSWORD (both
// non-empty; the password may hold ':').
bool parsePlayer(const char* text, RunnerOptions* options) {
    const std::string value = text;
    if (value == "none") {
        options->player = false;
        return true;
    }
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) {
        const std::string password = sample_password(value);
        if (password.empty()) {
            std::fprintf(stderr, "hall_runner: \"%s\" is no sample account; give ACCOUNT:PASSWORD\n", value.c_str());
            return false;
        }
        options->player = true;
        options->playerAccount = value;
        options->playerPassword = password;
        return true;
    }
    if (colon == 0 || colon + 1 == value.size()) {
        return false;
    }
    options->player = true;
    options->playerAccount = value.substr(0, colon);
    options->playerPassword = value.substr(colon + 1);
    return true;
}

// "all", or NAME[,NAME...] of the popup table; an unknown name is refused
// with the list of the known ones.
bool parsePopups(const char* text, RunnerOptions* options) {
    options->popups.clear();
    const std::string value = text;
    if (value == "all") {
        for (const popup_row& row : popup_table()) {
            options->popups.push_back(&row);
        }
        return true;
    }
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            comma = value.size();
        }
        const std::string name = value.substr(start, comma - start);
        const popup_row* row = find_popup_row(name);
        if (row == nullptr) {
            std::fprintf(stderr, "hall_runner: unknown popup \"%s\"; known popups: %s\n", name.c_str(),
                         popup_names().c_str());
            return false;
        }
        options->popups.push_back(row);
        start = comma + 1;
    }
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
        if (arg == "--no-java") {
            options->java = false;
            continue;
        }
        if (arg == "--no-servers") {
            options->servers = false;
            continue;
        }
        if (arg == "--free-ports") {
            options->freePorts = true;
            continue;
        }
        if (arg == "--next-day") {
            options->nextDay = true;
            continue;
        }
        if (arg == "--paced-events") {
            options->pacedEvents = true;
            continue;
        }
        if (arg == "--verbose") {
            options->verbose = true;
            continue;
        }
        if (arg == "--gallery") {
            options->gallery = true;
            continue;
        }
        if (arg == "--player") {
            ok = (v = value("--player")) && parsePlayer(v, options);
        } else if (arg == "--round") {
            ok = (v = value("--round")) && parseRound(v, &options->playerGame);
        } else if (arg == "--frame") {
            ok = (v = value("--frame")) && parseFrame(v, &options->frameWidth, &options->frameHeight);
        } else if (arg == "--seconds") {
            ok = (v = value("--seconds")) && parseSeconds(v, &options->seconds);
            options->secondsGiven = true;
        } else if (arg == "--popup") {
            ok = (v = value("--popup")) && parsePopups(v, options);
        } else if (arg == "--background-at") {
            ok = (v = value("--background-at")) && parseSeconds(v, &options->backgroundAt);
        } else if (arg == "--foreground-at") {
            ok = (v = value("--foreground-at")) && parseSeconds(v, &options->foregroundAt);
        } else if (arg == "--kit") {
            ok = (v = value("--kit")) && createKitApplication(v) != nullptr;
            if (ok) {
                options->kit = v;
            } else if (v) {
                std::string names;
                for (const std::string& n : kitScreenNames()) names += " " + n;
                std::fprintf(stderr, "hall_runner: kit views:%s\n", names.c_str());
            }
        } else if (arg == "--shot-at") {
            double at = 0.0;
            ok = (v = value("--shot-at")) && parseSeconds(v, &at);
            if (ok) {
                options->shotTimes.push_back(at);
            }
        } else if (arg == "--servers-at") {
            ok = (v = value("--servers-at")) && *v != '\0' && std::strpbrk(v, "/ ") == nullptr;
            if (ok) {
                options->serversAt = v;
                options->servers = false;
            }
        } else if (arg == "--trust-ca") {
            ok = (v = value("--trust-ca")) && *v != '\0';
            if (ok) {
                options->trustCa = v;
            }
        } else if (arg == "--writable" || arg == "--screenshot" || arg == "--shots") {
            std::string* target = arg == "--writable"     ? &options->writablePath
                                  : arg == "--screenshot" ? &options->screenshotPath
                                                          : &options->shotsFolder;
            ok = (v = value(arg.c_str())) && *v != '\0';
            if (ok) {
                *target = v;
            }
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
    if (options->freePorts && !options->servers) {
        std::fprintf(stderr, "hall_runner: --free-ports starts the bundled servers; not with --no-servers or --servers-at\n");
        return false;
    }
    if (options->nextDay && !options->servers) {
        std::fprintf(stderr, "hall_runner: --next-day moves the bundled servers' clock; not with --no-servers or --servers-at\n");
        return false;
    }
    // The scripted player's road, not a fixed time, sets a default run's
    // length (a slow machine takes longer over the same road).
    if (options->player && options->playerGame > 0 && !options->secondsGiven && !options->gallery &&
        options->kit.empty() && options->popups.empty()) {
        options->seconds = kRoadBoundSeconds;
        options->untilPlayerDone = true;
    }
    // A kit view's picture ends a run without --seconds.
    if (!options->kit.empty() && !options->screenshotPath.empty() && !options->secondsGiven) {
        options->seconds = 0.0;
    }
    if (!options->popups.empty()) {
        if (!options->screenshotPath.empty() && options->popups.size() != 1) {
            std::fprintf(stderr, "hall_runner: --screenshot takes the picture of one popup; use --shots DIR\n");
            return false;
        }
        // The tour ends the run (its waits are bounded); no round is played.
        if (!options->secondsGiven) {
            options->seconds = 0.0;
        }
        options->playerGame = 0;
    }
    return true;
}

// The one place that picks the application object.
std::unique_ptr<engine::Application> createApplication(const RunnerOptions& options) {
    if (options.gallery) {
        return createGalleryApplication();
    }
    if (!options.kit.empty()) {
        return createKitApplication(options.kit);
    }
    // The app's packaged files ("config.xml" and the shipped common
    // package), staged by the build.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(HALL_RUNNER_RESOURCES);
    return std::make_unique<AppDelegate>();
}

std::atomic<int> g_signalRequest{0};  // 1 background, 2 foreground
// --verbose: the lines of every step, not only those of each stage.
bool g_verbose = false;

// Local references of one JNI walk, deleted on every way out.
class JavaLocalRefs {
public:
    explicit JavaLocalRefs(JNIEnv* env) : env_(env) {}
    ~JavaLocalRefs() {
        for (jobject ref : held_) {
            if (ref != nullptr) env_->DeleteLocalRef(ref);
        }
    }
    JavaLocalRefs(const JavaLocalRefs&) = delete;
    JavaLocalRefs& operator=(const JavaLocalRefs&) = delete;
    template <typename T>
    T add(T ref) {
        held_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> held_;
};

// The Java host says each call it takes on its standard error; without
// --verbose those lines are left out: System.err goes to a stream that
// drops them. A step that fails leaves the host as it was.
void quietJavaHost() {
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr) {
        return;
    }
    JavaLocalRefs refs(env);
    jclass outputClass = refs.add(env->FindClass("java/io/OutputStream"));
    jclass printClass = refs.add(env->FindClass("java/io/PrintStream"));
    jclass systemClass = refs.add(env->FindClass("java/lang/System"));
    if (outputClass == nullptr || printClass == nullptr || systemClass == nullptr) {
        engine::JniHelper::clearException(env);
        return;
    }
    jmethodID nullStream = env->GetStaticMethodID(outputClass, "nullOutputStream", "()Ljava/io/OutputStream;");
    jmethodID printInit = env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;)V");
    jmethodID setErr = env->GetStaticMethodID(systemClass, "setErr", "(Ljava/io/PrintStream;)V");
    if (nullStream == nullptr || printInit == nullptr || setErr == nullptr) {
        engine::JniHelper::clearException(env);
        return;
    }
    jobject sink = refs.add(env->CallStaticObjectMethod(outputClass, nullStream));
    jobject quiet = sink != nullptr ? refs.add(env->NewObject(printClass, printInit, sink)) : nullptr;
    if (quiet != nullptr) {
        env->CallStaticVoidMethod(systemClass, setErr, quiet);
    }
    engine::JniHelper::clearException(env);
}

// The phone's host is a Java activity that loads libhall.so; here the runner
// starts the Java VM in-process with the host's helper class on its class
// path, and the class loads this process's own copy of the library.
// quiet: the host's own lines are left out from its first call on.
bool startJavaHost(bool quiet) {
    JavaVM* vm = engine::jni::startJvm(HALL_HOST_JAR, {"-Dhall.native.library=" HALL_NATIVE_LIBRARY});
    if (!vm) {
        std::fprintf(stderr, "hall_runner: the Java VM did not start; running without the Java host\n");
        return false;
    }
    if (quiet) {
        quietJavaHost();
    }
    int version = 0;
    if (!engine::JniHelper::callStaticIntMethod(version, HALL_JAVA_HELPER_CLASS, "get_plugin_version", "()I")) {
        std::fprintf(stderr, "hall_runner: the host class %s is missing\n", HALL_JAVA_HELPER_CLASS);
        return false;
    }
    if (g_verbose) {
        std::printf("hall_runner: Java host %s, bridge version %d\n", HALL_JAVA_HELPER_CLASS, version);
    }
    return true;
}


bool saveScreenshot(const std::string& path) {
    if (engine::Renderer::captureScene(path)) {
        std::printf("hall_runner: screenshot %s\n", path.c_str());
        return true;
    }
    std::fprintf(stderr, "hall_runner: could not save the screenshot %s\n", path.c_str());
    return false;
}

// "scene_update" -> "003_scene_update.png" in the shots folder.
std::string shotPath(const std::string& folder, int index, const std::string& scene) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", index);
    std::string name;
    for (char c : scene) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += plain ? c : '_';
    }
    return folder + "/" + prefix + name + ".png";
}

// Package updates in the log: one line per package each time its share of
// the bytes to fetch reaches the next step, one when it ends, with the
// updater's code; and one line per failed transfer and per upload. A package
// is many files, and a line per file (or per file and half second) buried
// everything else on a first run's console.
constexpr int kPackageLogStepPercent = 25;
constexpr int kFullPercent = 100;

struct PackageLog {
    int game = 0;
    int loggedPercent = -1;
};

void installTransferLog() {
    class_game_download::set_finish_listener([](bool upload, int id, const std::string& url, int code) {
        if (code == 0 && (!upload || !g_verbose)) {
            return;
        }
        // 1002 is a 200 answer with nothing sent: the login client's log
        // of an earlier run that wrote nothing into it. It stays and goes
        // up again at the next login; nothing is lost.
        const char* why = code == class_game_download::kNoBytes ? " (an empty file: nothing to send)" : "";
        std::printf("hall_runner: %s %d finished, code %d%s: %s\n", upload ? "upload" : "download", id, code, why,
                    url.c_str());
    });
    class_game_update::set_finish_listener([](int game, int code) {
        if (code == 0) {
            std::printf("hall_runner: package %d updated\n", game);
        } else {
            std::printf("hall_runner: package %d not updated, code %d\n", game, code);
        }
    });
}

void logPackageProgress(PackageLog& log) {
    class_game_update* update = get_share_game_update();
    const int game = update->get_running_game();
    if (game != log.game) {
        log = PackageLog();
        log.game = game;
    }
    const int total = update->get_total_size();
    if (game == 0 || total <= 0) {
        return;
    }
    const int64_t done = update->get_done_size();
    const int percent = static_cast<int>(done * kFullPercent / total);
    const int step = percent / kPackageLogStepPercent * kPackageLogStepPercent;
    if (step > log.loggedPercent) {
        // The start of each package's update; its quarters with --verbose.
        if (log.loggedPercent < 0 || g_verbose) {
            std::printf("hall_runner: package %d: %d%% of %d bytes\n", game, step, total);
        }
        log.loggedPercent = step;
    }
}

// The writable folder holds the database, the downloads and the logs: it is
// made when missing and a probe file is written and removed (a permission
// check alone would pass for root on a read-only folder).
bool writableFolderWorks(const std::string& folder, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    const std::string probe = folder + "/.hall_runner_probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    const bool written = ::write(fd, "1", 1) == 1;
    if (!written) {
        *why = std::strerror(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return written;
}

// The phone's writable folder holds the native library the app runs: the
// launch scene compares its MD5 with the init reply's, the tester pages show
// it. The runner puts the library it runs there under the build's file name,
// again whenever the build's library differs in size or is newer.
// The copy is written under a temporary name and renamed, so that no reader
// meets half a library. A failure is reported and the run goes on (the hall
// then finds no library, as on a device without one).
void placeNativeLibrary(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path source = HALL_NATIVE_LIBRARY;
    const fs::path target = fs::path(folder) / layer_update::native_library_name();
    std::error_code ec;
    const uintmax_t size = fs::file_size(source, ec);
    if (ec) {
        std::fprintf(stderr, "hall_runner: the native library %s cannot be read: %s\n", source.c_str(),
                     ec.message().c_str());
        return;
    }
    const fs::file_time_type built = fs::last_write_time(source, ec);
    std::error_code placed_ec;
    const bool same_size = fs::file_size(target, placed_ec) == size && !placed_ec;
    const bool current = same_size && !ec && fs::last_write_time(target, placed_ec) >= built && !placed_ec;
    if (current) {
        return;
    }
    // A hard link where the folders share a file system (a library of a
    // hundred megabytes in every test run's folder adds up), else a copy.
    const fs::path part = target.string() + ".part";
    fs::remove(part, placed_ec);
    fs::create_hard_link(source, part, ec);
    if (ec && !fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec)) {
        std::fprintf(stderr, "hall_runner: the native library cannot be copied to %s: %s\n", part.c_str(),
                     ec.message().c_str());
        fs::remove(part, placed_ec);
        return;
    }
    fs::rename(part, target, ec);
    if (ec) {
        std::fprintf(stderr, "hall_runner: the native library cannot be placed at %s: %s\n", target.c_str(),
                     ec.message().c_str());
        fs::remove(part, placed_ec);
        return;
    }
    if (g_verbose) {
        std::printf("hall_runner: native library placed at %s\n", target.c_str());
    }
}

// A shown popup over the running scene is opening, closing or moving.
bool popupsMoving() {
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* popup = dynamic_cast<UIPopups*>(view);
        if (popup == nullptr || !UIBaseView::is_under_main(popup)) {
            continue;
        }
        // The pop-in and the close scale the popup's panel.
        const bool moving = popup->getNumberOfRunningActions() > 0 ||
                            (popup->get_back() != nullptr && popup->get_back()->getNumberOfRunningActions() > 0);
        if (!moving) {
            continue;
        }
        bool shown = true;
        for (engine::Node* n = popup; n != nullptr; n = n->getParent()) {
            shown = shown && n->isVisible();
        }
        if (shown) {
            return true;
        }
    }
    return false;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves the next picture of the shots folder; one that is the same as the
// picture before it is removed again, so that no picture is kept twice.
void saveShot(const std::string& folder, int* shots, const std::string& scene, std::string* lastBytes) {
    const std::string path = shotPath(folder, *shots + 1, scene);
    if (!saveScreenshot(path)) {
        return;
    }
    std::string bytes = fileBytes(path);
    if (!bytes.empty() && bytes == *lastBytes) {
        std::remove(path.c_str());
        if (g_verbose) {
            std::printf("hall_runner: %s is the picture before it again: not kept\n", path.c_str());
        }
        return;
    }
    ++*shots;
    *lastBytes = std::move(bytes);
}

// The popups showing over the running scene at the end ("none" when none).
std::string shownPopups() {
    std::string names;
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* popup = dynamic_cast<UIPopups*>(view);
        if (popup == nullptr || !UIBaseView::is_under_main(popup)) {
            continue;
        }
        bool shown = true;
        for (engine::Node* n = popup; n != nullptr; n = n->getParent()) {
            shown = shown && n->isVisible();
        }
        if (shown) {
            names += (names.empty() ? "" : " ") + popup->getDescription();
        }
    }
    return names.empty() ? "none" : names;
}

void onSignal(int sig) { g_signalRequest.store(sig == SIGUSR1 ? 1 : 2); }

// The stage of a launch status text: the text without its figures.
std::string launchStage(const std::string& status) {
    std::string stage;
    for (char c : status) {
        if (c < '0' || c > '9') stage += c;
    }
    return stage;
}

}  // namespace

int main(int argc, char** argv) {
    // One whole line at a time, so that the runner's lines and the log lines
    // on standard error never cut into each other when both go to one pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RunnerOptions options;
    bool helpShown = false;
    if (!parseOptions(argc, argv, &options, &helpShown)) {
        return kExitUsage;
    }
    if (helpShown) {
        return 0;
    }
    g_verbose = options.verbose;
    if (options.pacedEvents) {
        class_socket::set_event_observer([](int kind) {
            std::printf("hall_runner: socket event %d in frame %llu\n", kind,
                        static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));
        });
    }
    // The hall's own log lines (and the engine's) with --verbose only.
    if (!options.verbose) {
        engine::setLogSink([](const std::string&) {});
    }

    engine::Clock::instance().setReal();
    if (!options.writablePath.empty()) {
        engine::FileUtils::getInstance()->setWritablePath(options.writablePath);
    }
    if (!options.shotsFolder.empty() && !engine::FileUtils::getInstance()->createDirectory(options.shotsFolder)) {
        std::fprintf(stderr, "hall_runner: cannot create %s\n", options.shotsFolder.c_str());
        return kExitUsage;
    }
    if (!options.gallery) {
        const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        std::string why;
        if (!writableFolderWorks(writable, &why)) {
            std::fprintf(stderr, "hall_runner: the writable folder %s cannot be written: %s\n", writable.c_str(),
                         why.c_str());
            return kExitFailed;
        }
        placeNativeLibrary(writable);
    }
    engine::Director* director = engine::Director::getInstance();
    // The host makes the drawing surface before the application starts.
    director->setOpenGLView(engine::GLView::createWithFrameSize(
        "hall", engine::Size(options.frameWidth, options.frameHeight)));
    if (options.untilPlayerDone) {
        std::printf("hall_runner: frame %.0f x %.0f, until the player's road is done (at most %.0f s)\n",
                    options.frameWidth, options.frameHeight, options.seconds);
    } else if (options.seconds > 0) {
        std::printf("hall_runner: frame %.0f x %.0f, for %.1f s\n", options.frameWidth,
                    options.frameHeight, options.seconds);
    } else {
        std::printf("hall_runner: frame %.0f x %.0f, until the director ends\n", options.frameWidth,
                    options.frameHeight);
    }

    if (options.java) {
        startJavaHost(!options.verbose);
    }
    BundledServers servers;
    if (options.servers && !options.gallery && options.kit.empty()) {
        servers.start(HALL_SOURCE_DIR "/devserver/data",
                      engine::FileUtils::getInstance()->getWritablePath() + "webserver/",
                      options.freePorts ? BundledPorts::free : BundledPorts::fixed, options.verbose);
        // The hall trusts the bundled HTTPS server's own CA.
        if (!servers.web_ca_file().empty()) {
            engine::network::HttpClient::getInstance()->setSslCaFilename(servers.web_ca_file());
        }
        // The hall would meet a refused connection where that server
        // belongs: the run stops before the hall starts.
        if (!servers.failure().empty()) {
            std::fprintf(stderr, "hall_runner: a bundled server cannot start (%s); is another one running?%s\n",
                         servers.failure().c_str(), options.freePorts ? "" : " (--free-ports avoids it)");
            servers.stop();
            return kExitFailed;
        }
        // On free ports the hall's init host and login hosts lead to this
        // run's servers; the init reply names the login and action servers.
        if (options.freePorts) {
            layer_update::set_init_host(servers.init_host());
            class_game_lobby::set_login_hosts("127.0.0.1", servers.login_port());
            // The action client connects at the start, before the init
            // reply names its server: the stored address is this run's.
            const int actionPort = servers.action_port();
            AppDelegate::set_action_client_starter([actionPort] {
                get_share_global_data()->set_action_address("127.0.0.1", actionPort);
                get_share_game_action()->start_server();
            });
        }
        if (options.nextDay) {
            std::printf("hall_runner: the sample clock is a day ahead: %s\n", servers.next_day().c_str());
        }
        std::printf("hall_runner: bundled servers started%s: init host %s, login server 127.0.0.1:%u\n",
                    options.freePorts ? " on free ports" : "", servers.init_host().c_str(),
                    static_cast<unsigned>(servers.login_port()));
    }

    // Bundled servers left running (build/devserver/*): their init host and
    // the CA their web server made.
    if (!options.serversAt.empty()) {
        layer_update::set_init_host(options.serversAt);
        std::printf("hall_runner: init host %s\n", options.serversAt.c_str());
    }
    if (!options.trustCa.empty()) {
        if (::access(options.trustCa.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "hall_runner: the CA file %s cannot be read: %s\n", options.trustCa.c_str(),
                         std::strerror(errno));
            return kExitFailed;
        }
        engine::network::HttpClient::getInstance()->setSslCaFilename(options.trustCa);
        std::printf("hall_runner: the hall trusts the CA %s\n", options.trustCa.c_str());
    }

    std::signal(SIGUSR1, onSignal);
    std::signal(SIGUSR2, onSignal);

    std::unique_ptr<engine::Application> app = createApplication(options);
    bool backgroundSent = false;
    bool foregroundSent = false;
    std::string lastScene;
    std::string pendingShot;  // a scene that started running and is not shot yet
    double pendingSince = 0.0;
    int shots = 0;
    std::string lastShotBytes;
    double popupsStillSince = 0.0;  // when the shown popups last moved
    std::vector<bool> timedShotsTaken(options.shotTimes.size(), false);
    std::string launchStatus;
    std::string launchStatusStage;
    PackageLog packageLog;
    if (!options.gallery) {
        installTransferLog();
    }
    std::unique_ptr<scripted_player> player;
    if (options.player && !options.gallery && options.kit.empty()) {
        player = std::make_unique<scripted_player>(options.playerAccount, options.playerPassword,
                                                   options.playerGame);
    }
    std::unique_ptr<popup_tour> tour;
    if (!options.popups.empty() && !options.gallery && options.kit.empty()) {
        tour = std::make_unique<popup_tour>(options.popups, options.shotsFolder, options.screenshotPath);
    }
    // A kit view's picture is taken while the view shows; without --seconds
    // the run ends with it.
    const bool kitShot = !options.kit.empty() && !options.screenshotPath.empty();
    bool kitShotTaken = false;
    bool kitShotSaved = false;
    std::string playerFailure;
    double playerDoneAt = -1.0;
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
        if (!options.gallery) {
            logPackageProgress(packageLog);
        }
        if (player) {
            // While a new scene waits for its picture, the player does not
            // act: the picture shows the scene as it came, its popups
            // included. A player that began closing popups that came late
            // (the lobby's after-game popups, 1.5 to 2 s after the lobby)
            // left that picture to be taken of the lobby without them.
            const engine::Scene* running = director->getRunningScene();
            const bool sceneShotPending =
                !pendingShot.empty() && running != nullptr && running->getDescription() == pendingShot;
            const int clearBefore = player->clear_lobbies();
            const int verdictsBefore = player->verdicts();
            player->tick(elapsed, !sceneShotPending);
            // The lobby with its hints' popups closed, before the player
            // taps on: the picture of the lobby itself.
            if (player->clear_lobbies() != clearBefore && !options.shotsFolder.empty()) {
                saveShot(options.shotsFolder, &shots, "scene_room_clear", &lastShotBytes);
            }
            // The table with the round's verdict, before the player leaves.
            if (player->verdicts() != verdictsBefore && !options.shotsFolder.empty()) {
                saveShot(options.shotsFolder, &shots, "scene_game_verdict", &lastShotBytes);
            }
            if (playerFailure.empty() && !player->failure().empty()) {
                playerFailure = player->failure();
                director->end();  // the road ends here
            } else if (options.untilPlayerDone && player->done()) {
                if (playerDoneAt < 0.0) playerDoneAt = elapsed;
                if (elapsed - playerDoneAt >= kDoneLingerSeconds) app->stop();
            }
        }
        if (kitShot && !kitShotTaken && elapsed >= kKitShotSeconds) {
            kitShotTaken = true;
            kitShotSaved = saveScreenshot(options.screenshotPath);
            if (!options.secondsGiven) {
                director->end();
            }
        }
        engine::Scene* scene = director->getRunningScene();
        std::string name = scene ? scene->getDescription() : std::string();
        // A new scene is shot once it has settled (its fade-in and first
        // pop-ins have run); one left sooner is not shot.
        if (!pendingShot.empty() && popupsMoving()) {
            popupsStillSince = elapsed;
        }
        // With the scripted player the lobby is shot once the popups its
        // hints bring have come (their web replies can take longer than the
        // settling time), or once the player stops waiting for them.
        const bool lobbyCame = player == nullptr || player->lobby_came(elapsed);
        if (!pendingShot.empty() && pendingShot == name && elapsed - pendingSince >= kShotSettleSeconds &&
            ((lobbyCame && elapsed - popupsStillSince >= kShotStillSeconds) ||
             elapsed - pendingSince >= kShotLatestSeconds)) {
            saveShot(options.shotsFolder, &shots, name, &lastShotBytes);
            pendingShot.clear();
        }
        if (name != lastScene) {
            pendingShot.clear();
        }
        if (name != lastScene && !name.empty()) {
            std::printf("hall_runner: running scene %s\n", name.c_str());
            if (!options.shotsFolder.empty()) {
                pendingShot = name;
                pendingSince = elapsed;
            }
        }
        lastScene = name;
        if (tour) {
            tour->tick(elapsed, dynamic_cast<scene_room*>(scene) != nullptr && (!player || player->done()));
        }
        // The launch layer's status line (update progress): once per stage
        // (a text whose figures alone change, "...(14%)" to "...(15%)", is
        // one stage), every change with --verbose.
        if (auto* launch = dynamic_cast<scene_update*>(scene)) {
            if (launch->get_layer() != nullptr && launch->get_layer()->get_status() != nullptr &&
                launch->get_layer()->get_status()->getString() != launchStatus) {
                launchStatus = launch->get_layer()->get_status()->getString();
                const std::string stage = launchStage(launchStatus);
                if (stage != launchStatusStage || options.verbose) {
                    std::printf("hall_runner: launch status: %s\n", launchStatus.c_str());
                }
                launchStatusStage = stage;
            }
        }
        for (size_t i = 0; i < options.shotTimes.size(); ++i) {
            if (!timedShotsTaken[i] && !options.shotsFolder.empty() && elapsed >= options.shotTimes[i]) {
                timedShotsTaken[i] = true;
                saveShot(options.shotsFolder, &shots, name, &lastShotBytes);
            }
        }
    });
    if (tour) {
        // The tour saved its pictures itself.
        if (!tour->finished()) {
            std::fprintf(stderr, "hall_runner: the popup tour did not finish in %.1f s\n", options.seconds);
        }
        if ((!tour->finished() || tour->failures() > 0) && rc == 0) {
            rc = 1;
        }
    } else if (kitShotTaken) {
        if (!kitShotSaved && rc == 0) {
            rc = kExitFailed;
        }
    } else if (!options.screenshotPath.empty() && !saveScreenshot(options.screenshotPath) && rc == 0) {
        rc = kExitFailed;  // the screenshot asked for is missing
    }

    engine::Scene* scene = director->getRunningScene();
    std::printf("hall_runner: %llu frames run, scene at the end: %s%s\n",
                static_cast<unsigned long long>(director->getTotalFrames()),
                scene ? scene->getDescription().c_str() : "none",
                director->isEnded() ? " (director ended)" : "");
    if (auto* lobby = dynamic_cast<scene_room*>(scene)) {
        std::printf("hall_runner: lobby game list: %s\n", lobby->describe_game_list().c_str());
    }
    if (!options.gallery && options.kit.empty()) {
        std::printf("hall_runner: popups at the end: %s\n", shownPopups().c_str());
    }
    // The road the options ask for: a player that could not go on fails the
    // run; one not done when the run ends fails it unless the run was asked
    // to be that short (--seconds).
    if (player && !tour && rc == 0) {
        if (!playerFailure.empty()) {
            std::fprintf(stderr, "hall_runner: the run stops: %s\n", playerFailure.c_str());
            rc = kExitFailed;
        } else if (!player->done()) {
            const std::string shown = scripted_player::shown_message_text();
            const std::string line = player->where() + (shown.empty() ? "" : " (the screen shows \"" + shown + "\")");
            if (options.secondsGiven && options.seconds > 0.0) {
                std::printf("hall_runner: the run ended after %.1f s: %s\n", options.seconds, line.c_str());
            } else {
                std::fprintf(stderr, "hall_runner: the run stops short: %s\n", line.c_str());
                rc = kExitFailed;
            }
        }
    }
    // Stop the user-action and push clients, so that no receive thread of
    // their connection attempts outlives the run, and the transfers; then
    // take the scenes down while the application object still exists.
    get_share_game_action()->stop_server();
    get_share_game_push()->stop_server(true);
    engine::network::HttpClient::destroyInstance();
    director->reset();
    app.reset();
    servers.stop();
    return rc;
}
