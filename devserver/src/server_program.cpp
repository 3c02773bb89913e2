/*
 * Binds command-line flags to variables of the caller, fills them from argv, and then holds the
 * calling thread until a signal or a deadline. Flags are registered through text, number or
 * seconds before parse runs. Each registration keeps a raw pointer, so the bound variable must
 * still exist when parse writes to it. The signal handler and the wait loop share one flag that is
 * never cleared, so a second wait after a signal returns at once.
 */
#include "server_program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace devserver {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

constexpr auto kStopCheckInterval = std::chrono::milliseconds(100);

}  // namespace

bool parse_program_number(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // "12x" stops at the x and "" converts nothing, so both fail; out is written only on success.
    if (end == text || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

ServerProgramOptions::ServerProgramOptions(std::string usage) : usage_(std::move(usage)) {}

void ServerProgramOptions::text(const char* flag, std::string& out) {
    Option option;
    option.flag = flag;
    option.text = &out;
    options_.push_back(option);
}

void ServerProgramOptions::number(const char* flag, long min, long max, long& out) {
    Option option;
    option.flag = flag;
    option.number = &out;
    option.min = min;
    option.max = max;
    options_.push_back(option);
}

void ServerProgramOptions::seconds(long& out) { number("--seconds", 0, kMaxServeSeconds, out); }

int ServerProgramOptions::parse(int argc, char** argv) const {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage_.c_str(), stdout);
            return 0;
        }
        const Option* found = nullptr;
        for (const Option& option : options_) {
            // The search runs on after a match, so a flag registered twice resolves to its last
            // registration.
            if (option.flag == argv[i]) found = &option;
        }
        bool ok = found != nullptr && i + 1 < argc;
        if (ok) {
            const char* value = argv[++i];
            if (found->text != nullptr) {
                *found->text = value;
            } else {
                ok = parse_program_number(value, found->min, found->max, *found->number);
            }
        }
        if (!ok) {
            std::fputs(usage_.c_str(), stderr);
            return 2;
        }
    }
    return -1;
}

void serve_until_stopped(long seconds) {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // With seconds at 0 or below the deadline is ignored and only the flag ends the loop.
    while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < until)) {
        std::this_thread::sleep_for(kStopCheckInterval);
    }
}

}  // namespace devserver
