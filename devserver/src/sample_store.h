// SampleStore: the one SQLite database in which the bundled login, room and
// web servers keep every per-user change of the sample world, so that it
// survives their restart and servers of other processes pointed at the same
// folder see it.
//
// Tables (schema version kSchemaVersion, kept in PRAGMA user_version):
//   accounts(user_id PRIMARY KEY, body)       a login account as JSON
//   player_gold(user_id PRIMARY KEY, gold)    the gold of users who are no accounts
//   sessions(user_id PRIMARY KEY, token)      the last login token of each user
//   documents(user_id, kind, day, body)       a user's changed web document
//                                             (JSON) and the sample day it was written
//   rules_done(user_id, propid, type)         the once-only rules a user ran
//   clock(id = 0, day_offset)                 days the sample clock runs ahead
// Nothing is cached in memory: every read asks the database, so a change
// another process committed is seen by the next read.
//
// A store opens in memory (a server on its own, tests) or on a file
// (open_file): WAL, so that readers of other processes never wait for a
// writer, and a busy wait of kBusyTimeoutMs for the write lock. A file that
// is no database of this schema is moved aside (kBrokenSuffix, with its WAL
// and shared-memory files) and a new one is made.
//
// Transactions: a Transaction holds the store's lock and, the outermost one
// on the thread, BEGIN IMMEDIATE ... COMMIT; nested ones join it. Any failed
// statement, or a Transaction left without commit() (an exception), rolls
// the whole outermost transaction back: its changes all land or none does.
// A RequestScope (the web server opens one per request) makes the first
// Transaction of its thread begin one that lasts until the scope ends, so
// that a request is one transaction; a scope whose request failed
// (fail()) rolls it back.
//
// The sample clock: now() is the real time plus day_offset days; today() is
// the local day number of now() (days since 1970 in the servers' local
// time), which moves at the local midnight or by next_day().
//
// Thread safety: every member may be called from any thread; the lock is a
// recursive mutex, held by a Transaction until it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class SampleStore {
public:
    static constexpr const char* kFileName = "sample_state.sqlite";
    static constexpr const char* kBrokenSuffix = ".broken";
    static constexpr int kSchemaVersion = 1;
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr int64_t kSecondsPerDay = 86400;

    // An empty store in memory.
    SampleStore();
    ~SampleStore();
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    // Replaces the store with the database of file (made when missing);
    // note says in one line what was opened, or why a file was set aside.
    // fresh: the file is new (or replaced an unreadable one). False, with
    // the store left in memory, when no database can be made there.
    bool open_file(const std::string& file, std::string& note, bool& fresh);
    // The database file; empty in memory.
    std::string file() const;
    // Why the last statement failed; empty after a good one.
    std::string error() const;

    std::unique_lock<std::recursive_mutex> lock() const;

    class Transaction {
    public:
        explicit Transaction(SampleStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Ends this part well; the outermost one commits (false when the
        // commit or an earlier statement failed, all rolled back).
        bool commit();

    private:
        SampleStore& store_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool done_ = false;
    };

    class RequestScope {
    public:
        explicit RequestScope(SampleStore& store);
        ~RequestScope();
        RequestScope(const RequestScope&) = delete;
        RequestScope& operator=(const RequestScope&) = delete;
        // The request failed: what it changed is rolled back.
        void fail() { failed_ = true; }
        // Ends the request's transaction: true when what it changed landed
        // (or it changed nothing), false when it was rolled back.
        bool commit();

    private:
        friend class SampleStore;
        SampleStore& store_;
        RequestScope* outer_;
        std::unique_lock<std::recursive_mutex> lock_;  // held once begun
        bool begun_ = false;
        bool ended_ = false;
        bool failed_ = false;
    };

    // A value bound to a statement's parameter.
    struct Value {
        enum class Type { integer, text, null } type = Type::null;
        int64_t integer = 0;
        std::string text;
        Value() = default;
        Value(int64_t v) : type(Type::integer), integer(v) {}  // NOLINT: a parameter list reads as values
        Value(uint32_t v) : type(Type::integer), integer(v) {}  // NOLINT
        Value(int v) : type(Type::integer), integer(v) {}       // NOLINT
        Value(std::string v) : type(Type::text), text(std::move(v)) {}  // NOLINT
        Value(const char* v) : type(Type::text), text(v) {}              // NOLINT
    };
    using Row = std::vector<Value>;

    // Runs one statement inside a transaction (one of its own when none is
    // open), with params bound in order; each result row goes to row.
    // False when it failed (the transaction then rolls back).
    bool run(const char* sql, const std::vector<Value>& params = {},
             const std::function<void(const Row&)>& row = nullptr);
    // The first column of the first row; nullopt when there is none.
    std::optional<Value> one(const char* sql, const std::vector<Value>& params = {});

    // The sample clock (see above), and how far it runs ahead of the real
    // time (whole days, in seconds).
    int64_t now();
    int64_t ahead_seconds();
    int64_t today();
    // Moves the sample clock a day ahead; the new day.
    int64_t next_day();
    // The local day number of a time.
    static int64_t local_day(int64_t seconds);
    // The first second of the local day after seconds.
    static int64_t next_midnight(int64_t seconds);

private:
    bool open_locked(const std::string& path, std::string& why);
    bool make_schema_locked(std::string& why);
    void close_locked();
    bool step_locked(const char* sql, const std::vector<Value>& params, const std::function<void(const Row&)>& row);
    bool begin_locked();
    void end_locked(bool keep);

    mutable std::recursive_mutex mu_;
    sqlite3* db_ = nullptr;
    std::string file_;
    std::string error_;
    int depth_ = 0;       // Transactions open on the lock's holder
    bool failed_ = false;  // a statement of the open transaction failed
};

}  // namespace devserver
