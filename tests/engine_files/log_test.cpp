/*
 * Checks the developer log, whose lines go to a sink, and the file log, which stamps each line
 * with the clock's time. The sink tests collect lines in memory and compare them with the expected
 * text. The file tests run on a virtual clock, so the expected stamp can be computed beside the
 * write, and read the log back from a temporary folder. Sink, clock and running file log are
 * global to the process, so each fixture resets what it changed in TearDown. Both halves also
 * write from several threads and check that no line is lost or mixed with another.
 */
#include "engine/log.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/clock.h"
#include "files_test_support.h"

namespace {

using files_test::readFile;
using files_test::TempDir;

// getline drops the break, and a break at the very end adds no empty line: "a\nb\n" gives two
// lines. An extra break in the middle does show up, as an empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

class DeveloperLog : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink captures this, so it has to go before the fixture is destroyed.
    void TearDown() override { engine::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(DeveloperLog, WritesOneLinePerCall) {
    engine::log("QNLobby:quzlog>> set prop failed:id(%d) value(%lld)", 100000, 5LL);
    engine::logWithPrefix("开始静默下载。gameid：%d", 7);
    engine::log("ends with a break\n");
    // logLine takes no format: "% t" has to come out unchanged.
    engine::logLine("plain % text");
    // With the "!" the line has 5001 characters and must arrive uncut.
    std::string longText(5000, 'z');
    engine::log("%s!", longText.c_str());
    // An ASSERT, because the checks below index into lines.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "QNLobby:quzlog>> set prop failed:id(100000) value(5)");
    EXPECT_EQ(lines[1], "quzlog>>开始静默下载。gameid：7");
    EXPECT_EQ(lines[2], "ends with a break");
    EXPECT_EQ(lines[3], "plain % text");
    EXPECT_EQ(lines[4], longText + "!");
}

TEST_F(DeveloperLog, LinesFromManyThreadsStayWhole) {
    std::mutex seenMutex;
    std::vector<std::string> seen;
    // Replaces the fixture's sink. It refers to locals of this test, so all threads are joined
    // before the body ends.
    engine::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(line);
    });
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each thread fills its lines with its own letter, thread 3 with 'd', so a piece of
            // another thread's line would stand out.
            for (int i = 0; i < kLines; ++i) engine::log("thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
    // The order of lines between threads is left open. Each line is rebuilt from the two numbers
    // it starts with and must match in full.
    for (const std::string& line : seen) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        EXPECT_EQ(line, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(100, static_cast<char>('a' + t)));
    }
}

class FileLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        // Virtual time moves only when a test advances it, so the stamp of a write and a
        // stampNow() beside it agree exactly.
        engine::Clock::instance().setVirtual();
    }
    void TearDown() override {
        // Runs before tmp is destroyed, so the log file is closed by the time its folder is
        // removed.
        engine::FileLog::stop();
        engine::Clock::instance().setReal();
    }
    // The prefix expected before each line, in local time. It takes 22 characters, such as
    // "[2026-01-01 08:00:00] ", and so fits the buffer.
    static std::string stampNow() {
        std::time_t seconds = static_cast<std::time_t>(engine::Clock::instance().epochSeconds());
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
        return stamp;
    }
    TempDir tmp;
};

TEST_F(FileLogTest, StartCreatesTheFileAndAppendsStampedLines) {
    const std::string folder = tmp / "w/logs";
    EXPECT_EQ(engine::FileLog::currentPath(), "");
    engine::FileLog::write("before start");  // dropped

    // Neither "w" nor "w/logs" exists yet; start has to create both.
    ASSERT_TRUE(engine::FileLog::start(folder, "10001.20260101080000"));
    const std::string first = folder + "/10001.20260101080000";
    EXPECT_EQ(engine::FileLog::currentPath(), first);
    struct stat st;
    EXPECT_EQ(::stat(first.c_str(), &st), 0);  // exists before any line

    const std::string stamp1 = stampNow();
    engine::FileLog::write("file check fail => file(%s) md5(%s) md5(%s)", "a.lua", "x", "y");
    // 61 seconds change the minute as well as the second, so the two stamps differ.
    engine::Clock::instance().advance(61);
    const std::string stamp2 = stampNow();
    // The text brings its own break; a second one added by the log would show as an empty line.
    engine::FileLog::append("second\n");
    // Read while the log is open and without a flush, so both lines must have reached the file
    // already.
    EXPECT_EQ(splitLines(readFile(first)),
              (std::vector<std::string>{stamp1 + "file check fail => file(a.lua) md5(x) md5(y)", stamp2 + "second"}));

    // A new start closes the old file; stop forgets the path.
    ASSERT_TRUE(engine::FileLog::start(folder + "/", "10001.20260101090000"));
    // The folder was given with a final '/', which must not be doubled in the path.
    EXPECT_EQ(engine::FileLog::currentPath(), folder + "/10001.20260101090000");
    engine::FileLog::write("third");
    engine::FileLog::stop();
    EXPECT_EQ(engine::FileLog::currentPath(), "");
    EXPECT_FALSE(engine::FileLog::isRunning());
    engine::FileLog::write("after stop");
    // Still two lines: "third" went to the new file and "after stop" nowhere.
    EXPECT_EQ(splitLines(readFile(first)).size(), 2u);
    EXPECT_EQ(splitLines(readFile(folder + "/10001.20260101090000")),
              (std::vector<std::string>{stamp2 + "third"}));

    // Starting again on an existing file appends to it.
    ASSERT_TRUE(engine::FileLog::start(folder, "10001.20260101080000"));
    engine::FileLog::write("fourth");
    EXPECT_EQ(splitLines(readFile(first)).size(), 3u);
}

TEST_F(FileLogTest, BadFolderOrNameLeavesTheLogStopped) {
    files_test::writeFile(tmp / "afile", "x");
    struct Case {
        std::string folder;
        std::string name;
    };
    // "afile" is a regular file and can't hold a log. The names with ".." would lead out of the
    // log folder.
    const Case cases[] = {
        {"", "name"}, {tmp / "logs", ""}, {tmp / "afile", "name"}, {tmp / "logs", "../escape"}, {tmp / "logs", ".."},
    };
    for (const Case& c : cases) {
        // A log is running before each bad start, so the checks below show that a failed start
        // also stops the earlier log.
        ASSERT_TRUE(engine::FileLog::start(tmp / "ok", "running"));
        EXPECT_FALSE(engine::FileLog::start(c.folder, c.name)) << c.folder << " " << c.name;
        EXPECT_EQ(engine::FileLog::currentPath(), "");
        EXPECT_FALSE(engine::FileLog::isRunning());
    }
    struct stat st;
    // "../escape" below "logs" would have landed here.
    EXPECT_NE(::stat((tmp / "escape").c_str(), &st), 0);
}

TEST_F(FileLogTest, AppendsFromManyThreadsStayWhole) {
    ASSERT_TRUE(engine::FileLog::start(tmp / "logs", "threads"));
    constexpr int kThreads = 6;
    constexpr int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) engine::FileLog::write("t%d i%d %s", t, i, std::string(200, 'k').c_str());
        });
    }
    for (auto& th : threads) th.join();
    engine::FileLog::flush();
    std::vector<std::string> lines = splitLines(readFile(engine::FileLog::currentPath()));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    // One stamp serves all 900 lines, because the virtual clock is not advanced in this test.
    const std::string stamp = stampNow();
    for (const std::string& line : lines) {
        ASSERT_EQ(line.compare(0, stamp.size(), stamp), 0) << line;
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str() + stamp.size(), "t%d i%d", &t, &i), 2) << line;
        EXPECT_EQ(line, stamp + "t" + std::to_string(t) + " i" + std::to_string(i) + " " + std::string(200, 'k'));
    }
}

}  // namespace
