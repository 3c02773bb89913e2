// The scripts' own database (see script_database.h).
#include "core/script_database.h"

#include <sqlite3.h>

#include "core/hall_sql.h"
#include "engine/log.h"

namespace {

constexpr const char kScriptDatabaseFile[] = "script_data.db";

int script_authorizer(void*, int action, const char*, const char* second, const char*, const char*) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            // Reading a pragma is harmless; giving it a value is not.
            return second != nullptr ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_OK;
    }
}

}  // namespace

script_database::~script_database() { close(); }

void script_database::close() {
    if (db_ != nullptr) {
        // Closing drops whatever transaction a script left open.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void script_database::place_in(const std::string& folder) {
    const std::string path = folder + kScriptDatabaseFile;
    // Naming the same place again keeps the connection, and with it a transaction in progress.
    if (placed_ && path == path_) return;
    close();
    path_ = path;
    placed_ = true;
}

bool script_database::open() {
    if (db_ != nullptr) return true;
    if (!placed_) return false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; the error text is read from
        // it before it is closed.
        engine::logWithPrefix("script database %s cannot be opened: %s", path_.c_str(),
                              hall_sql::error_text(db, rc).c_str());
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, hall_sql::kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, script_authorizer, nullptr);
    // Stored only after the limits are set, so no script statement runs on a connection without
    // them.
    db_ = db;
    return true;
}

bool script_database::execute(const std::string& statement, long long owner) {
    if (statement.empty() || !open()) return false;
    if (owner != owner_) {
        // Autocommit is off, that is 0, only inside a transaction. The rollback comes before the
        // new owner's statement, which would otherwise join that transaction.
        if (sqlite3_get_autocommit(db_) == 0) {
            engine::logWithPrefix("a transaction a stopped script left open is rolled back");
            hall_sql::exec(db_, "ROLLBACK;");
        }
        owner_ = owner;
    }
    // Only the first statement of the text is prepared and run.
    hall_sql::statement s(db_, statement.c_str());
    const int rc = s.step();
    // A row counts as success: a query is stepped once and its rows are not returned.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        engine::logWithPrefix("script statement failed: %s", hall_sql::error_text(db_, rc).c_str());
        return false;
    }
    return true;
}
