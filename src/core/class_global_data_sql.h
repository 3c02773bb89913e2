// Internal header of the settings store: owners of SQLite statements and
// transactions used by class_global_data. Not for use outside core/.
//
// Every statement is prepared, bound, stepped once and finalized by its owner.
// A step that reports busy is repeated; the connection carries SQLite's busy
// time-out, so each repeat first waits inside SQLite (sleeping, not spinning)
// for the other writer to finish.
//
// Thread safety: one connection, used on the main thread only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace hall_sql {

// How long SQLite itself waits on a locked database before it reports busy.
constexpr int kBusyTimeoutMs = 2000;

// A prepared statement, finalized when the owner goes.
class statement {
public:
    statement(sqlite3* db, const char* sql);
    ~statement();
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    int parameter_count() const { return stmt_ != nullptr ? sqlite3_bind_parameter_count(stmt_) : 0; }
    // Binds a text parameter (index from 1); the text is copied by SQLite.
    void bind(int index, const std::string& text);
    // Steps once, repeating while SQLite reports busy (the time-out sleeps
    // between tries). Returns the final result code: SQLITE_ROW, SQLITE_DONE
    // or an error.
    int step();

    // Column readers for the current row. `is_null` tells a NULL column.
    bool is_null(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without parameters; the result code of its step
// (SQLITE_DONE on success). A statement that fails to prepare gives that
// preparation's code.
int exec(sqlite3* db, const char* sql);

// An immediate write transaction that rolls back unless committed. BEGIN
// IMMEDIATE takes the write lock first, so the statements inside cannot hit a
// deadlock with a second writer half-way.
class transaction {
public:
    explicit transaction(sqlite3* db);
    ~transaction();
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    bool began() const { return began_; }
    // True when the transaction is durable.
    bool commit();

private:
    sqlite3* db_;
    bool began_ = false;
    bool done_ = false;
};

}  // namespace hall_sql
