// The settings store on "database.db" (see settings_store.h).
#include "core/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/hall_sql.h"
#include "engine/log.h"

namespace {

constexpr const char* kCreateTables[] = {
    "create table lobby(address text, port text);",
    "create table accouts(username text, password text);",
    "create table config(key text, value text);",
};

}  // namespace

namespace {

enum class open_result { ready, failed, damaged };

// SQLite's answers for a file that is not a database or whose pages are
// broken.
bool is_damage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Opens the file and checks that it is a sound database; busy is waited for
// within the bound, as for any statement.
open_result open_once(const std::string& path, sqlite3*& out) {
    out = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hall_sql::kBusyBoundMs);
    sqlite3* db = nullptr;
    for (;;) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            break;
        }
        const std::string why = hall_sql::error_text(db, rc);
        sqlite3_close(db);
        db = nullptr;
        if (hall_sql::is_busy(rc) && std::chrono::steady_clock::now() < deadline) {
            continue;
        }
        engine::logWithPrefix("database %s cannot be opened (%s); settings live in memory only", path.c_str(),
                              why.c_str());
        return open_result::failed;
    }
    sqlite3_busy_timeout(db, hall_sql::kBusyTimeoutMs);
    bool damaged = false;
    std::string why;
    {
        // A file that is not a database fails here at once; a damaged one
        // answers with something other than "ok".
        hall_sql::statement check(db, "pragma quick_check;");
        const int rc = check.step();
        damaged = is_damage(rc) || (rc == SQLITE_ROW && check.text(0) != "ok");
        why = rc == SQLITE_ROW ? check.text(0) : hall_sql::error_text(db, rc);
    }
    if (damaged) {
        engine::logWithPrefix("database %s is damaged: %s", path.c_str(), why.c_str());
        sqlite3_close(db);
        return open_result::damaged;
    }
    // Commits go through a write-ahead log: a replacement is then one sync of
    // the log instead of the rollback journal's four (the journal, its
    // folder, the database, the journal again; 5 to 20 ms on the main thread
    // for each setting the launch and the login store). Each commit is still
    // on the disk when it returns (synchronous stays full).
    {
        hall_sql::statement wal(db, "pragma journal_mode=wal;");
        if (wal.step() != SQLITE_ROW || wal.text(0) != "wal") {
            engine::logWithPrefix("database %s keeps its rollback journal", path.c_str());
        }
    }
    hall_sql::exec(db, "pragma synchronous=full;");
    // The three tables in one transaction: a start cut short leaves either
    // all of them or none.
    std::string failure;
    {
        hall_sql::transaction tx(db);
        if (!tx.began()) {
            failure = tx.error();
        } else {
            for (const char* sql : kCreateTables) {
                const int rc = hall_sql::exec(db, sql);
                // "table ... already exists" is the usual answer after the
                // first start; the statement's failure leaves the
                // transaction open.
                if (rc != SQLITE_DONE && failure.empty() &&
                    std::string(sqlite3_errmsg(db)).find("already exists") == std::string::npos) {
                    failure = hall_sql::error_text(db, rc);
                }
            }
            if (!tx.commit() && failure.empty()) {
                failure = tx.error();
            }
        }
    }
    if (!failure.empty()) {
        // The connection stays: each later statement tries again within its
        // own bound and fails on its own.
        engine::logWithPrefix("database %s: tables not created (%s)", path.c_str(), failure.c_str());
    }
    out = db;
    return open_result::ready;
}

// Moves a damaged database (and its journal files) aside under a new name,
// so its bytes are kept for a look later; the name that was used, or empty
// when the file could not be moved.
std::string set_aside(const std::string& path) {
    std::string target;
    for (int n = 0; n < 100; ++n) {
        target = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        if (n > 0) {
            target += "-" + std::to_string(n);
        }
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            break;
        }
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        return std::string();
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        std::rename(side.c_str(), (target + suffix).c_str());
    }
    return target;
}

}  // namespace

settings_store::~settings_store() { close(); }

void settings_store::close() {
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool settings_store::open(const std::string& path) {
    close();
    // The cache mirrors the database it was read from.
    cache_.clear();
    sqlite3* db = nullptr;
    open_result result = open_once(path, db);
    if (result == open_result::damaged) {
        const std::string kept = set_aside(path);
        if (kept.empty()) {
            engine::logWithPrefix("database %s cannot be moved aside; settings live in memory only", path.c_str());
            return false;
        }
        engine::logWithPrefix("damaged database kept as %s; a new one is made", kept.c_str());
        result = open_once(path, db);
    }
    if (result == open_result::ready) {
        db_ = db;
    } else if (result == open_result::damaged) {
        engine::logWithPrefix("database %s cannot be made again; settings live in memory only", path.c_str());
    }
    return db_ != nullptr;
}

std::string settings_store::get(const std::string& key, const std::string& default_value) {
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        return it->second;
    }
    std::string result = default_value;
    if (db_ != nullptr) {
        hall_sql::statement s(db_, "select value from config where key=?;");
        s.bind(1, key);
        if (s.step() == SQLITE_ROW && !s.is_null(0)) {
            result = s.text(0);
        }
    }
    // The first answer holds for the rest of the process, a default too.
    cache_.emplace(key, result);
    return result;
}

bool settings_store::set(const std::string& key, const std::string& value) {
    if (key.empty()) {
        return false;
    }
    cache_[key] = value;
    if (db_ == nullptr) {
        return false;
    }
    std::string error;
    if (!replace_rows("delete from config where key=?;", "insert into config(key, value) values(?, ?);", key, value,
                      error)) {
        engine::logWithPrefix("setting %s not stored: %s", key.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool settings_store::read_pair(const char* select_sql, std::optional<std::string>& first,
                               std::optional<std::string>& second) {
    first.reset();
    second.reset();
    if (db_ == nullptr) {
        return false;
    }
    hall_sql::statement s(db_, select_sql);
    if (s.step() != SQLITE_ROW) {
        return false;
    }
    if (!s.is_null(0)) {
        first = s.text(0);
    }
    if (!s.is_null(1)) {
        second = s.text(1);
    }
    return true;
}

bool settings_store::replace_rows(const char* delete_sql, const char* insert_sql, const std::string& first,
                                     const std::string& second, std::string& error) {
    hall_sql::transaction tx(db_);
    if (!tx.began()) {
        error = tx.error();
        return false;
    }
    {
        hall_sql::statement del(db_, delete_sql);
        // The key-scoped delete of a setting takes the key; the table-wide
        // deletes take nothing.
        if (del.parameter_count() > 0) {
            del.bind(1, first);
        }
        const int rc = del.step();
        if (rc != SQLITE_DONE) {
            // Read before the transaction's rollback replaces it.
            error = hall_sql::error_text(db_, rc);
            return false;
        }
    }
    {
        hall_sql::statement ins(db_, insert_sql);
        ins.bind(1, first);
        ins.bind(2, second);
        const int rc = ins.step();
        if (rc != SQLITE_DONE) {
            error = hall_sql::error_text(db_, rc);
            return false;
        }
    }
    if (!tx.commit()) {
        error = tx.error();
        return false;
    }
    return true;
}

bool settings_store::execute(const std::string& statement) {
    if (statement.empty() || db_ == nullptr) {
        return false;
    }
    // Only the first statement of the text is prepared and run.
    hall_sql::statement s(db_, statement.c_str());
    const int rc = s.step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        engine::logWithPrefix("script statement failed: %s", hall_sql::error_text(db_, rc).c_str());
        return false;
    }
    return true;
}
