// Internal header of the settings store: owners of SQLite statements and
// transactions used by class_global_data. Not for use outside core/.
//
// Every statement is prepared, bound, stepped once and finalized by its owner.
// A step that reports busy is repeated until kBusyBoundMs have passed since
// the statement's first try; the connection carries a short SQLite busy
// time-out, so each repeat first waits inside SQLite (sleeping, not spinning)
// for the other writer. A lock that is never released ends in SQLITE_BUSY,
// which the caller treats as any other failure.
//
// Thread safety: one connection, used on the main thread only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace hall_sql {

// How long one statement (or the opening of the database) may wait for a
// lock held by another connection, in all.
constexpr int kBusyBoundMs = 3000;
// How long SQLite itself waits on a locked database before it reports busy
// and the statement owner tries again.
constexpr int kBusyTimeoutMs = 100;

// True for SQLite's busy result (also its extended forms).
inline bool is_busy(int rc) { return (rc & 0xFF) == SQLITE_BUSY; }

// The connection's error text, or SQLite's text of rc when the connection
// holds none (an open that failed, a statement that was never prepared).
std::string error_text(sqlite3* db, int rc);

// A prepared statement, finalized when the owner goes.
class statement {
public:
    statement(sqlite3* db, const char* sql);
    ~statement();
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Result code of the preparation (SQLITE_OK when it is prepared).
    int prepare_result() const { return prepare_rc_; }
    int parameter_count() const { return stmt_ != nullptr ? sqlite3_bind_parameter_count(stmt_) : 0; }
    // Binds a text parameter (index from 1); the text is copied by SQLite.
    void bind(int index, const std::string& text);
    // Steps once, repeating while SQLite reports busy within kBusyBoundMs.
    // Returns the final result code: SQLITE_ROW, SQLITE_DONE or an error
    // (SQLITE_BUSY when the bound ran out). A statement that did not
    // prepare gives its preparation's code.
    int step();

    // Column readers for the current row. `is_null` tells a NULL column.
    bool is_null(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepare_rc_ = SQLITE_MISUSE;
};

// Runs one statement without parameters; the result code of its step
// (SQLITE_DONE on success). A statement that fails to prepare gives that
// preparation's code.
int exec(sqlite3* db, const char* sql);

// A write transaction that rolls back unless committed. Outside a
// transaction it is BEGIN IMMEDIATE (the write lock first, so the statements
// inside cannot meet a second writer half-way). Inside an open one it is a
// savepoint, released into the enclosing transaction.
class transaction {
public:
    explicit transaction(sqlite3* db);
    ~transaction();
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    bool began() const { return began_; }
    bool nested() const { return nested_; }
    // True when the writes are committed (or, nested, released into the
    // enclosing transaction).
    bool commit();
    // The error text of the first failure of the transaction's own
    // statements (beginning, committing), read before any rollback.
    const std::string& error() const { return error_; }

private:
    sqlite3* db_;
    bool began_ = false;
    bool nested_ = false;
    bool done_ = false;
    std::string error_;
};

}  // namespace hall_sql
