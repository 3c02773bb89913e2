// settings_store: the one owner of the local database's SQLite connection.
//
// It opens "database.db" (moving a damaged file aside and starting a new
// one), creates the three tables in one transaction, keeps the cache of the
// named settings (table `config`: each key read from the database at most
// once per process, a default included), and writes every replacement as a
// delete and an insert in one transaction (a savepoint inside one already
// open). Game scripts never reach this connection (script_database.h). Busy is waited for within
// hall_sql::kBusyBoundMs per statement; every failure is logged with
// SQLite's own reason and reported to the caller.
//
// Thread safety: main thread only (one connection, no locks).
#pragma once

#include <map>
#include <optional>
#include <string>

struct sqlite3;

class settings_store {
public:
    settings_store() = default;
    ~settings_store();
    settings_store(const settings_store&) = delete;
    settings_store& operator=(const settings_store&) = delete;

    // Opens (or creates) the database at path, replacing any open one and
    // emptying the cache. False when there is no database afterwards:
    // settings then live in the cache only.
    bool open(const std::string& path);
    void close();
    bool has_database() const { return db_ != nullptr; }
    // The open connection (null without a database), for callers that add
    // their own guards around a statement.
    sqlite3* handle() const { return db_; }

    // The setting's text: the cache, else the database, else the default;
    // the answer is cached for the rest of the process.
    std::string get(const std::string& key, const std::string& default_value);
    // Caches the value and stores it; false (logged) when it could not be
    // stored. An empty key does nothing and gives false.
    bool set(const std::string& key, const std::string& value);

    // The first row's two columns of a select (a column that is null stays
    // empty); false without a database or a row.
    bool read_pair(const char* select_sql, std::optional<std::string>& first, std::optional<std::string>& second);
    // Replaces a table's rows: the delete (with first bound when it has a
    // parameter) and the insert of (first, second), as one transaction.
    // False with SQLite's reason in error.
    bool replace_rows(const char* delete_sql, const char* insert_sql, const std::string& first,
                      const std::string& second, std::string& error);
    // Runs the first statement of the text once; false (logged) when it
    // failed.
    bool execute(const std::string& statement);

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::string> cache_;
};
