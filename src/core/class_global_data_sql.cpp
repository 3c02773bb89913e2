// Statement and transaction owners of the settings store.
#include "core/class_global_data_sql.h"

namespace hall_sql {

namespace {

bool is_busy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY;
}

}  // namespace

statement::statement(sqlite3* db, const char* sql) {
    if (db == nullptr) {
        return;
    }
    for (;;) {
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc == SQLITE_OK) {
            return;
        }
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        // Preparing reads the schema and may find the database locked.
        if (!is_busy(rc)) {
            return;
        }
    }
}

statement::~statement() {
    sqlite3_finalize(stmt_);
}

void statement::bind(int index, const std::string& text) {
    // Binding without a prepared statement does nothing, so callers may bind unchecked and learn
    // of the failure from step.
    if (stmt_ != nullptr) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

int statement::step() {
    if (stmt_ == nullptr) {
        return SQLITE_MISUSE;
    }
    for (;;) {
        int rc = sqlite3_step(stmt_);
        if (!is_busy(rc)) {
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
    // The text is fetched before the length because the fetch may convert the value, and the
    // length must be that of the converted text.
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    if (p == nullptr || n <= 0) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

int exec(sqlite3* db, const char* sql) {
    statement s(db, sql);
    if (!s.ok()) {
        return db == nullptr ? SQLITE_MISUSE : sqlite3_errcode(db);
    }
    return s.step();
}

transaction::transaction(sqlite3* db) : db_(db) {
    began_ = db_ != nullptr && exec(db_, "BEGIN IMMEDIATE;") == SQLITE_DONE;
}

transaction::~transaction() {
    if (began_ && !done_) {
        exec(db_, "ROLLBACK;");
    }
}

bool transaction::commit() {
    if (!began_ || done_) {
        return false;
    }
    int rc = exec(db_, "COMMIT;");
    if (rc == SQLITE_DONE) {
        done_ = true;
        return true;
    }
    return false;
}

}  // namespace hall_sql
