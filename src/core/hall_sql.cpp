// Statement and transaction owners of the settings store.
#include "core/hall_sql.h"

#include <chrono>

namespace hall_sql {

namespace {

using steady = std::chrono::steady_clock;

steady::time_point busy_deadline() { return steady::now() + std::chrono::milliseconds(kBusyBoundMs); }

}  // namespace

std::string error_text(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(rc);
}

statement::statement(sqlite3* db, const char* sql) {
    if (db == nullptr) {
        return;
    }
    const steady::time_point deadline = busy_deadline();
    for (;;) {
        prepare_rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (prepare_rc_ == SQLITE_OK) {
            return;
        }
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        // Preparing reads the schema and may find the database locked.
        if (!is_busy(prepare_rc_) || steady::now() >= deadline) {
            return;
        }
    }
}

statement::~statement() {
    sqlite3_finalize(stmt_);
}

void statement::bind(int index, const std::string& text) {
    if (stmt_ != nullptr) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

int statement::step() {
    if (stmt_ == nullptr) {
        return prepare_rc_ == SQLITE_OK ? SQLITE_MISUSE : prepare_rc_;
    }
    const steady::time_point deadline = busy_deadline();
    for (;;) {
        int rc = sqlite3_step(stmt_);
        if (!is_busy(rc) || steady::now() >= deadline) {
            return rc;
        }
        sqlite3_reset(stmt_);
    }
}

bool statement::is_null(int column) const {
    return stmt_ == nullptr || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string statement::text(int column) const {
    if (stmt_ == nullptr) {
        return std::string();
    }
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    if (p == nullptr || n <= 0) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

int exec(sqlite3* db, const char* sql) {
    if (db == nullptr) {
        return SQLITE_MISUSE;
    }
    statement s(db, sql);
    return s.step();
}

transaction::transaction(sqlite3* db) : db_(db) {
    if (db_ == nullptr) {
        error_ = "no database";
        return;
    }
    nested_ = sqlite3_get_autocommit(db_) == 0;
    const int rc = exec(db_, nested_ ? "SAVEPOINT hall_write;" : "BEGIN IMMEDIATE;");
    began_ = rc == SQLITE_DONE;
    if (!began_) {
        error_ = error_text(db_, rc);
    }
}

transaction::~transaction() {
    if (!began_ || done_) {
        return;
    }
    if (nested_) {
        // Undo the savepoint's writes and drop it; the enclosing transaction
        // goes on.
        exec(db_, "ROLLBACK TO hall_write;");
        exec(db_, "RELEASE hall_write;");
    } else if (sqlite3_get_autocommit(db_) == 0) {
        exec(db_, "ROLLBACK;");
    }
}

bool transaction::commit() {
    if (!began_ || done_) {
        return false;
    }
    const int rc = exec(db_, nested_ ? "RELEASE hall_write;" : "COMMIT;");
    if (rc == SQLITE_DONE) {
        done_ = true;
        return true;
    }
    if (error_.empty()) {
        error_ = error_text(db_, rc);
    }
    return false;
}

}  // namespace hall_sql
