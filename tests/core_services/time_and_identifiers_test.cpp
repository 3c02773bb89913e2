// Calendar values of the server time, the identifier chain, the persistent
// device identifier, the start count and the z-order counter.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "services_test_support.h"

namespace {

bool is_lower_hex32(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

class TimeAndIdentifiers : public services_test::fresh_folder_test {
protected:
    void SetUp() override {
        services_test::fresh_folder_test::SetUp();
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        services_test::fresh_folder_test::TearDown();
    }
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(TimeAndIdentifiers, CalendarOfTheServerTime) {
    struct row {
        int64_t epoch;
        int year, month, day, weekday, hour, minute, second;
        const char* date;
    };
    const row rows[] = {
        {1654646400 + 3723, 2022, 6, 8, 3, 1, 2, 3, "20220608"},  // Wednesday
        {1654387200, 2022, 6, 5, 7, 0, 0, 0, "20220605"},         // Sunday
        {1654473600 + 86399, 2022, 6, 6, 1, 23, 59, 59, "20220606"},  // Monday
        {1767225600, 2026, 1, 1, 4, 0, 0, 0, "20260101"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.date);
        engine::Clock::instance().setVirtual(r.epoch);
        get_share_global_data()->set_server_time(static_cast<int32_t>(r.epoch));  // no offset
        int y, mo, d, w, h, mi, s;
        EXPECT_TRUE(class_tools::get_current_time(y, mo, d, w, h, mi, s));
        EXPECT_EQ(y, r.year);
        EXPECT_EQ(mo, r.month);
        EXPECT_EQ(d, r.day);
        EXPECT_EQ(w, r.weekday);
        EXPECT_EQ(h, r.hour);
        EXPECT_EQ(mi, r.minute);
        EXPECT_EQ(s, r.second);
        EXPECT_EQ(class_tools::get_current_date(), r.date);
        EXPECT_EQ(class_tools::get_current_time(), r.epoch * 1000);
    }
    // A server clock one day ahead moves the calendar, not the millisecond clock.
    engine::Clock::instance().setVirtual(1654646400);
    get_share_global_data()->set_server_time(1654646400 + 86400);
    EXPECT_EQ(class_tools::get_current_date(), "20220609");
    EXPECT_EQ(class_tools::get_current_time(), 1654646400LL * 1000);
    get_share_global_data()->set_server_time(1654646400);
}

// The server time is unsigned 32-bit seconds: a server clock past 2^31 (a
// negative 32-bit field in the login record) stays positive, and the sum
// wraps at 2^32 rather than leaving the 32-bit range.
TEST_F(TimeAndIdentifiers, ServerTimeIsUnsigned32BitSeconds) {
    struct row {
        int64_t device_at_login;
        uint32_t server_at_login;
        double later;
        int64_t expected;
    };
    const row rows[] = {
        {1000, 0x90000000u, 10, 0x9000000ALL},
        {1000, 0xFFFFFFF0u, 32, 0x10},
        {1654646400, 1654646400u + 60, 1, 1654646461},
        {0x100000010LL, 5, 3, 8},  // a device clock past 2^32
    };
    class_global_data* g = get_share_global_data();
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        engine::Clock::instance().setVirtual(r.device_at_login);
        g->set_server_time(static_cast<int32_t>(r.server_at_login));
        engine::Clock::instance().advance(r.later);
        EXPECT_EQ(g->get_server_time(), r.expected);
    }
    g->set_server_time(0);
    engine::Clock::instance().setVirtual();
    g->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
}

TEST_F(TimeAndIdentifiers, GuidsFormAnMd5Chain) {
    std::set<std::string> seen;
    std::string previous = class_tools::get_guid();
    ASSERT_TRUE(is_lower_hex32(previous));
    seen.insert(previous);
    for (int i = 0; i < 20; ++i) {  // all within one virtual millisecond
        const std::string next = class_tools::get_guid();
        EXPECT_TRUE(is_lower_hex32(next));
        EXPECT_EQ(next, class_tools::md5(previous));
        EXPECT_TRUE(seen.insert(next).second);
        previous = next;
    }
}

// The first value of a process is 101 whatever ran before, so the check
// runs in a fresh process: this test binary started again on this test
// alone (with a marker in its environment), not a fork that would inherit
// the counter.
TEST_F(TimeAndIdentifiers, IndexStartsAt101) {
    if (std::getenv("HALL_INDEX_CHILD") != nullptr) {
        EXPECT_EQ(class_tools::get_index(), 101);
        EXPECT_EQ(class_tools::get_index(), 102);
        return;
    }
    class_tools::get_index();  // this process has handed out values already
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("HALL_INDEX_CHILD", "1", 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, 1);
        ::execl(self, self, "--gtest_filter=TimeAndIdentifiers.IndexStartsAt101", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh process saw another first value";
    const int next = class_tools::get_index();
    EXPECT_EQ(class_tools::get_index(), next + 1);
}

// The identifier and the start count are cached once per process, so each
// case runs as a process of its own on the test's database.
TEST_F(TimeAndIdentifiers, DeviceIdentifierSurvivesRestartsAndReplacesABadOne) {
    const std::string db = db_path();
    auto start = [&](const std::function<int()>& body) {
        int status = services_test::run_in_child([&] {
            get_share_global_data()->open_database(db);
            _exit(body());
        });
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    };
    ASSERT_TRUE(services_test::exec_sql(db, "create table config(key text, value text);"
                                            "insert into config values('qnudid', '0123456789abcdef0123456789abcde');"));
    EXPECT_EQ(start([] {
                  const std::string id = class_tools::get_identifier();
                  if (!is_lower_hex32(id)) return 1;
                  if (id == "0123456789abcdef0123456789abcde") return 2;
                  return class_tools::get_identifier() == id ? 0 : 3;
              }),
              0);
    const auto stored = services_test::query_column(db, "select value from config where key='qnudid'");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(is_lower_hex32(stored[0]));
    const std::string expected = stored[0];
    EXPECT_EQ(start([&] { return class_tools::get_identifier() == expected ? 0 : 1; }), 0);

    // The start count is read once: later changes of the setting do not move it.
    ASSERT_TRUE(services_test::exec_sql(db, "insert into config values('qnruncount', '4');"));
    EXPECT_EQ(start([] {
                  if (class_tools::get_starts_count() != 4) return 1;
                  get_share_global_data()->set_config_value("qnruncount", 9LL);
                  return class_tools::get_starts_count() == 4 ? 0 : 2;
              }),
              0);
}

}  // namespace
