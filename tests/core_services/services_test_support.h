// Shared helpers of the core-services tests: a fresh writable folder per test
// (set as the engine's writable path), the virtual clock, raw SQLite reads of
// the database, and a child process for "another start" or a crash.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/file_utils.h"
#include "kit/closed_port.h"
#include "kit/temp_folder.h"

namespace services_test {

using testkit::temp_folder;

// A test with its own writable folder and the virtual clock.
class fresh_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        engine::FileUtils::getInstance()->setWritablePath(folder_.path());
        engine::Clock::instance().setVirtual();
    }
    void TearDown() override { engine::Clock::instance().setReal(); }
    std::string db_path() const { return folder_.path() + "database.db"; }
    const std::string& folder() const { return folder_.path(); }

    temp_folder folder_{"hall-services"};
    // A launch scene (made at a start or a restart) asks a port held closed
    // for its init reply, never the built-in init host.
    testkit::closed_init_host init_host_;
};

// Every value of column 0 of a query on a database file (a connection of its
// own, as a second process would read it).
inline std::vector<std::string> query_column(const std::string& db_file, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.push_back(t != nullptr ? reinterpret_cast<const char*>(t) : "<null>");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

inline bool exec_sql(const std::string& db_file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(db_file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Runs body in a child process and returns its wait status. The child ends
// with _exit(0) unless body ends it first (for example with SIGKILL).
inline int run_in_child(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace services_test
