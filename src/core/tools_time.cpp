// class_tools: calendar values of the server time, the millisecond clock,
// identifiers and the z-order counter.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/CMD5.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"

namespace {

// Fixed salt of the identifier chain's seed (28 lower-case letters and digits).
constexpr const char kGuidSalt[] = "q7hall3core9seed2x5m8k4w1n6p";
static_assert(sizeof(kGuidSalt) - 1 == 28, "salt of 28 characters");

constexpr int kFirstIndex = 101;

int g_index = kFirstIndex - 1;
std::string g_guid;

std::string md5_hex(const std::string& text) {
    std::string copy = text;  // EncryptData takes a writable zero-terminated text
    char out[33] = {0};
    CMD5Encrypt::EncryptData(&copy[0], out);
    return std::string(out);
}

bool server_tm(std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(get_share_global_data()->get_server_time());
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

bool class_tools::get_current_time(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                                   int& second) {
    std::tm tm{};
    server_tm(tm);
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
    hour = tm.tm_hour;
    minute = tm.tm_min;
    second = tm.tm_sec;
    return true;
}

long long class_tools::get_current_time() {
    return static_cast<long long>(engine::Clock::instance().epochMillis());
}

std::string class_tools::get_current_date() {
    std::tm tm{};
    server_tm(tm);
    char text[32];
    std::snprintf(text, sizeof(text), "%d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

std::string class_tools::get_guid() {
    if (g_guid.empty()) {
        // Seeded once per process from the clock, the random generator, the
        // build identity, the salt and two addresses of this process.
        std::string seed;
        char number[32];
        std::snprintf(number, sizeof(number), "%lld", get_current_time());
        seed += number;
        std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(std::rand()));
        seed += number;
        class_global_data* global = get_share_global_data();
        seed += global->get_keyword();
        seed += kGuidSalt;
        seed += global->get_package_name();
        std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&seed)));
        seed += number;
        std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(global)));
        seed += number;
        g_guid = md5_hex(seed);
    }
    g_guid = md5_hex(g_guid);
    return g_guid;
}

int class_tools::get_index() {
    return ++g_index;
}
