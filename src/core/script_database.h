// script_database: the database of the game scripts' own statements.
//
// Game scripts (and rules) run SQL through execute_sql. Their statements go
// to a database of their own, "script_data.db" beside the hall's database,
// never to the hall's: a script cannot see, change, drop or lock the hall's
// settings and accounts, cannot put a trigger on them, and a transaction it
// leaves open holds only its own database. The file is opened on the first
// statement. On that connection ATTACH and DETACH are refused (no statement
// reaches another file, the hall's above all), PRAGMA takes no values, and
// the schema cannot be written by hand. A transaction is the script
// engine's that began it: the first statement of another engine rolls back
// one left open, so no script inherits another's.
//
// Thread safety: main thread only (one connection, no locks).
#pragma once

#include <string>

struct sqlite3;

class script_database {
public:
    script_database() = default;
    ~script_database();
    script_database(const script_database&) = delete;
    script_database& operator=(const script_database&) = delete;

    // The folder (ending in "/", or empty for the working folder) the file
    // goes into; an open connection to another place is closed.
    void place_in(const std::string& folder);
    // The database file's path ("" before place_in).
    const std::string& path() const { return path_; }
    void close();

    // Runs the first statement of the text once for the script engine
    // numbered owner; false (logged) when it failed or was refused. Busy
    // is waited for as on the hall's database.
    bool execute(const std::string& statement, long long owner);

private:
    bool open();

    sqlite3* db_ = nullptr;
    std::string path_;
    bool placed_ = false;
    // The engine of the last statement.
    long long owner_ = 0;
};
