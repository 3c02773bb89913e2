// The bundled servers' one database (see sample_store.h).
#include "sample_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace devserver {

namespace {

// The request scope of this thread, innermost first.
thread_local SampleStore::RequestScope* t_scope = nullptr;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts(user_id INTEGER PRIMARY KEY, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS player_gold(user_id INTEGER PRIMARY KEY, gold INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions(user_id INTEGER PRIMARY KEY, token TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS documents(user_id INTEGER NOT NULL, kind TEXT NOT NULL, day INTEGER NOT NULL,"
    " body TEXT NOT NULL, PRIMARY KEY(user_id, kind));"
    "CREATE TABLE IF NOT EXISTS rules_done(user_id INTEGER NOT NULL, propid INTEGER NOT NULL, type INTEGER NOT NULL,"
    " PRIMARY KEY(user_id, propid, type));"
    "CREATE TABLE IF NOT EXISTS clock(id INTEGER PRIMARY KEY CHECK(id = 0), day_offset INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO clock(id, day_offset) VALUES(0, 0);";

// Every statement the servers run, prepared once at open so that a file of
// another schema is found unreadable there rather than at a request.
constexpr const char* kProbes[] = {
    "SELECT user_id, body FROM accounts LIMIT 1",
    "SELECT user_id, gold FROM player_gold LIMIT 1",
    "SELECT user_id, token FROM sessions LIMIT 1",
    "SELECT user_id, kind, day, body FROM documents LIMIT 1",
    "SELECT user_id, propid, type FROM rules_done LIMIT 1",
    "SELECT day_offset FROM clock WHERE id = 0",
};

std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

SampleStore::SampleStore() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    std::string why;
    if (!open_locked(":memory:", why)) std::fprintf(stderr, "sample store: %s\n", why.c_str());
}

SampleStore::~SampleStore() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    close_locked();
}

void SampleStore::close_locked() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SampleStore::open_locked(const std::string& path, std::string& why) {
    close_locked();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!make_schema_locked(why)) {
        close_locked();
        return false;
    }
    return true;
}

bool SampleStore::make_schema_locked(std::string& why) {
    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        why = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    };
    // WAL: a reader in another server's process never waits for a writer;
    // NORMAL: a commit is not synced until the checkpoint, which still
    // keeps every committed transaction whole after a crash of the process.
    // The switch to WAL itself goes unsynced: on a new file it went through
    // a rollback journal with six syncs on the servers' start path (100 ms
    // and more each on a busy disk), and a file it left broken is set aside
    // and made again at the next open. The same holds for the schema of a
    // new file (the log's first frame and its folder were synced, 10 to 15 ms
    // on the start path): it holds nothing yet that a crash could take.
    // The level cannot change inside a transaction, so a new file is told
    // from its version before the transaction, and read again inside it.
    auto user_version = [&] {
        int version = -1;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        return version;
    };
    if (!exec("PRAGMA synchronous=OFF") || !exec("PRAGMA journal_mode=WAL")) return false;
    const bool fresh = user_version() == 0;
    if (!fresh && !exec("PRAGMA synchronous=NORMAL")) return false;
    if (!exec("BEGIN IMMEDIATE")) return false;
    const int version = user_version();
    sqlite3_stmt* statement = nullptr;
    bool ok = true;
    if (version != 0 && version != kSchemaVersion) {
        why = "its schema is version " + std::to_string(version) + ", not " + std::to_string(kSchemaVersion);
        ok = false;
    }
    ok = ok && exec(kSchema) && exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    for (const char* probe : kProbes) {
        if (!ok) break;
        statement = nullptr;
        ok = sqlite3_prepare_v2(db_, probe, -1, &statement, nullptr) == SQLITE_OK;
        if (!ok) why = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
    }
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT") && (!fresh || exec("PRAGMA synchronous=NORMAL"));
}

bool SampleStore::open_file(const std::string& file, std::string& note, bool& fresh) {
    namespace fs = std::filesystem;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    std::error_code ec;
    fresh = !fs::exists(file, ec);
    std::string why;
    if (open_locked(file, why)) {
        file_ = file;
        note = fresh ? file + " is new" : "read " + file;
        return true;
    }
    // Not a database of this schema: kept aside, so that nothing in it is
    // lost, and a new one made in its place.
    const std::string aside = file + kBrokenSuffix;
    fs::rename(file, aside, ec);
    note = file + " cannot be read (" + one_line(why) + "); ";
    if (ec) {
        note += "it stays as it is and the state lasts only while the servers run";
        open_locked(":memory:", why);
        file_.clear();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        fs::rename(file + suffix, aside + suffix, ignored);
    }
    note += "kept as " + aside;
    fresh = true;
    if (!open_locked(file, why)) {
        note += "; no new one can be made (" + one_line(why) + "), the state lasts only while the servers run";
        open_locked(":memory:", why);
        file_.clear();
        return false;
    }
    file_ = file;
    return true;
}

std::string SampleStore::file() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return file_;
}

std::string SampleStore::error() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return error_;
}

std::unique_lock<std::recursive_mutex> SampleStore::lock() const { return std::unique_lock<std::recursive_mutex>(mu_); }

bool SampleStore::begin_locked() {
    failed_ = false;
    if (db_ == nullptr) {
        failed_ = true;
        return false;
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error_ = std::string("cannot begin a transaction: ") + sqlite3_errmsg(db_);
        std::fprintf(stderr, "sample store: %s\n", error_.c_str());
        failed_ = true;
        return false;
    }
    return true;
}

void SampleStore::end_locked(bool keep) {
    if (db_ == nullptr || sqlite3_get_autocommit(db_) != 0) return;
    if (keep && !failed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    if (keep && !failed_) {
        error_ = std::string("cannot commit: ") + sqlite3_errmsg(db_);
        std::fprintf(stderr, "sample store: %s\n", error_.c_str());
        failed_ = true;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

SampleStore::Transaction::Transaction(SampleStore& store) : store_(store), lock_(store.mu_) {
    // A request scope of this thread on this store holds the outermost
    // transaction: begun here, at its first use, and ended with the scope.
    for (RequestScope* scope = t_scope; scope != nullptr && store_.depth_ == 0; scope = scope->outer_) {
        if (&scope->store_ != &store_ || scope->begun_) continue;
        scope->lock_ = std::unique_lock<std::recursive_mutex>(store_.mu_);
        scope->begun_ = true;
        ++store_.depth_;
        store_.begin_locked();
    }
    if (store_.depth_++ == 0) store_.begin_locked();
}

SampleStore::Transaction::~Transaction() {
    // Left without commit(): something failed on the way, and all goes.
    if (!done_) store_.failed_ = true;
    if (--store_.depth_ == 0) store_.end_locked(done_);
}

bool SampleStore::Transaction::commit() {
    done_ = true;
    // The outermost commits now (its destructor then finds nothing open).
    if (store_.depth_ == 1) store_.end_locked(true);
    return !store_.failed_;
}

SampleStore::RequestScope::RequestScope(SampleStore& store) : store_(store), outer_(t_scope) { t_scope = this; }

SampleStore::RequestScope::~RequestScope() {
    t_scope = outer_;
    commit();
}

bool SampleStore::RequestScope::commit() {
    if (!begun_ || ended_) return !failed_;
    ended_ = true;
    if (failed_) store_.failed_ = true;
    if (--store_.depth_ == 0) store_.end_locked(!failed_);
    const bool ok = !store_.failed_;
    if (lock_.owns_lock()) lock_.unlock();
    return ok;
}

bool SampleStore::step_locked(const char* sql, const std::vector<Value>& params,
                              const std::function<void(const Row&)>& row) {
    if (db_ == nullptr || failed_) return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        failed_ = true;
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const Value& v = params[i];
        if (v.type == Value::Type::integer) sqlite3_bind_int64(statement, at, v.integer);
        else if (v.type == Value::Type::text) sqlite3_bind_text(statement, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(statement, at);
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!row) continue;
        Row values;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c))); break;
            case SQLITE_NULL: values.emplace_back(); break;
            default: {
                const unsigned char* text = sqlite3_column_text(statement, c);
                values.emplace_back(std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                                                static_cast<size_t>(sqlite3_column_bytes(statement, c))));
            }
            }
        }
        row(values);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        error_ = sqlite3_errmsg(db_);
        std::fprintf(stderr, "sample store: %s: %s\n", sql, error_.c_str());
        failed_ = true;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool SampleStore::run(const char* sql, const std::vector<Value>& params, const std::function<void(const Row&)>& row) {
    Transaction transaction(*this);
    const bool ok = step_locked(sql, params, row);
    return transaction.commit() && ok;
}

std::optional<SampleStore::Value> SampleStore::one(const char* sql, const std::vector<Value>& params) {
    std::optional<Value> out;
    run(sql, params, [&out](const Row& row) {
        if (!out && !row.empty()) out = row[0];
    });
    return out;
}

int64_t SampleStore::ahead_seconds() {
    const std::optional<Value> offset = one("SELECT day_offset FROM clock WHERE id = 0");
    return offset && offset->type == Value::Type::integer ? offset->integer * kSecondsPerDay : 0;
}

int64_t SampleStore::now() { return static_cast<int64_t>(std::time(nullptr)) + ahead_seconds(); }

int64_t SampleStore::today() { return local_day(now()); }

int64_t SampleStore::next_day() {
    run("UPDATE clock SET day_offset = day_offset + 1 WHERE id = 0");
    return today();
}

int64_t SampleStore::local_day(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return seconds / kSecondsPerDay;
    const int64_t shifted = seconds + static_cast<int64_t>(local.tm_gmtoff);
    return shifted >= 0 ? shifted / kSecondsPerDay : (shifted - kSecondsPerDay + 1) / kSecondsPerDay;
}

int64_t SampleStore::next_midnight(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return seconds + kSecondsPerDay;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_mday += 1;
    local.tm_isdst = -1;
    const time_t midnight = std::mktime(&local);
    return midnight == static_cast<time_t>(-1) ? seconds + kSecondsPerDay : static_cast<int64_t>(midnight);
}

}  // namespace devserver
