// class_global_data: the settings store on "database.db", the stored account,
// the account list, the login-server address, temporary values and the sound
// settings.
//
// Every statement is prepared, bound, stepped once and finalized. A value that
// replaces another (a setting, the stored account, the login address) is
// written as a delete and an insert inside one transaction, so a crash between
// the two loses nothing: either the old row or the new one is there.
#include <json/json.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "core/class_global_data.h"
#include "core/class_global_data_cipher.h"
#include "core/class_global_data_sql.h"
#include "core/class_tools.h"
#include "core/tools_json.h"
#include "engine/audio_engine.h"
#include "engine/log.h"

namespace {

constexpr const char kDatabaseFile[] = "database.db";
constexpr const char kAccountList[] = "qn_accountlist";
constexpr const char kMusicVolume[] = "float_music_volume";
constexpr const char kEffectsVolume[] = "float_effects_volume";
constexpr const char kPersonality[] = "int_personality";

constexpr const char* kCreateTables[] = {
    "create table lobby(address text, port text);",
    "create table accouts(username text, password text);",
    "create table config(key text, value text);",
};

// Leading decimal digits with an optional sign; 0 when there are none.
long long leading_int64(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::string write_json(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string member_text(const Json::Value& element, const char* name) {
    if (!element.isObject()) return std::string();
    const Json::Value& v = element[name];
    return v.isString() ? v.asString() : std::string();
}

int32_t member_int(const Json::Value& element, const char* name) {
    if (!element.isObject()) return 0;
    const Json::Value& v = element[name];
    return v.isInt() ? v.asInt() : 0;
}

Json::Value account_to_json(const struct_account_history& r) {
    Json::Value o(Json::objectValue);
    o["account"] = r.account;
    o["password"] = r.password;
    o["nickname"] = r.nickname;
    o["last_time"] = r.last_time;
    return o;
}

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

void class_global_data::init_sql() {
    open_database(class_tools::get_document_path() + kDatabaseFile);
}

void class_global_data::open_database(const std::string& path) {
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // The cache mirrors the database it was read from.
    config_cache_.clear();
    sqlite3* db = nullptr;
    open_result result = open_once(path, db);
    if (result == open_result::damaged) {
        const std::string kept = set_aside(path);
        if (kept.empty()) {
            engine::logWithPrefix("database %s cannot be moved aside; settings live in memory only", path.c_str());
            return;
        }
        engine::logWithPrefix("damaged database kept as %s; a new one is made", kept.c_str());
        result = open_once(path, db);
    }
    if (result == open_result::ready) {
        db_ = db;
    } else if (result == open_result::damaged) {
        engine::logWithPrefix("database %s cannot be made again; settings live in memory only", path.c_str());
    }
}

bool class_global_data::replace_rows(const char* delete_sql, const char* insert_sql, const std::string& first,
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

std::string class_global_data::get_config_value(const std::string& key, const std::string& default_value) {
    auto it = config_cache_.find(key);
    if (it != config_cache_.end()) {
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
    config_cache_.emplace(key, result);
    return result;
}

long long class_global_data::get_config_value(const std::string& key, long long default_value) {
    return leading_int64(get_config_value(key, std::to_string(default_value)));
}

void class_global_data::set_config_value(const std::string& key, const std::string& value) {
    if (key.empty()) {
        return;
    }
    config_cache_[key] = value;
    if (db_ == nullptr) {
        return;
    }
    std::string error;
    if (!replace_rows("delete from config where key=?;", "insert into config(key, value) values(?, ?);", key,
                      value, error)) {
        engine::logWithPrefix("setting %s not stored: %s", key.c_str(), error.c_str());
    }
}

void class_global_data::set_config_value(const std::string& key, long long value) {
    set_config_value(key, std::to_string(value));
}

void class_global_data::get_local_accout(std::string& account, std::string& password) {
    if (db_ != nullptr) {
        hall_sql::statement s(db_, "select username, password from accouts order by rowid limit 1;");
        if (s.step() == SQLITE_ROW) {
            if (!s.is_null(0)) {
                account = s.text(0);
            }
            if (!s.is_null(1)) {
                const std::string sealed = s.text(1);
                std::string clear;
                if (sealed.empty()) {
                    password.clear();
                } else if (hall_cipher::open_password(sealed, clear)) {
                    password = clear;
                } else {
                    engine::logWithPrefix("the stored password cannot be opened; it must be entered again");
                    password.clear();
                }
            }
        }
    }
    if (!beta_account.empty()) {
        account = beta_account;
    }
    if (!beta_password.empty()) {
        password = beta_password;
    }
}

void class_global_data::set_local_accout(const std::string& account, const std::string& password) {
    if (db_ == nullptr) {
        return;
    }
    const std::string sealed = hall_cipher::seal_password(password);
    if (sealed.empty() && !password.empty()) {
        engine::logWithPrefix("no application key: the account is stored without its password");
    }
    std::string error;
    if (!replace_rows("delete from accouts;", "insert into accouts(username, password) values(?, ?);", account,
                      sealed, error)) {
        engine::logWithPrefix("stored account not written: %s", error.c_str());
    }
}

bool class_global_data::get_account_list(std::vector<struct_account_history>& out) {
    out.clear();
    const std::string text = get_config_value(kAccountList, std::string());
    if (text.empty()) {
        return true;
    }
    Json::Value root;
    if (!parse_json_text(text, root) || !root.isArray()) {
        return false;
    }
    for (const Json::Value& element : root) {
        struct_account_history r;
        r.account = member_text(element, "account");
        r.password = member_text(element, "password");
        r.nickname = member_text(element, "nickname");
        r.last_time = member_int(element, "last_time");
        out.push_back(r);
    }
    return true;
}

std::string class_global_data::open_password(const std::string& sealed) {
    std::string clear;
    hall_cipher::open_password(sealed, clear);
    return clear;
}

void class_global_data::set_account_to_list(const std::string& account, const std::string& password,
                                            const std::string& nickname) {
    std::vector<struct_account_history> list;
    if (!get_account_list(list)) {
        // A list that does not parse is neither repaired nor extended.
        return;
    }
    const int32_t now = static_cast<int32_t>(get_server_time());
    const std::string sealed = hall_cipher::seal_password(password);
    bool found = false;
    for (struct_account_history& r : list) {
        if (r.account == account) {
            r.password = sealed;
            r.nickname = nickname;
            r.last_time = now;
            found = true;
        }
    }
    if (!found) {
        struct_account_history r;
        r.account = account;
        r.password = sealed;
        r.nickname = nickname;
        r.last_time = now;
        list.push_back(r);
    }
    Json::Value root(Json::arrayValue);
    for (const struct_account_history& r : list) {
        root.append(account_to_json(r));
    }
    set_config_value(kAccountList, write_json(root));
}

int class_global_data::delete_account_list(const std::string& account) {
    const std::string text = get_config_value(kAccountList, std::string());
    if (text.empty()) {
        return 1;
    }
    Json::Value root;
    if (!parse_json_text(text, root) || !root.isArray()) {
        return 1;
    }
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& element : root) {
        if (member_text(element, "account") != account) {
            kept.append(element);
        }
    }
    set_config_value(kAccountList, write_json(kept));
    return 1;
}

void class_global_data::get_lobby_address(std::string& host, int& port) {
    if (db_ != nullptr) {
        hall_sql::statement s(db_, "select address, port from lobby order by rowid limit 1;");
        if (s.step() == SQLITE_ROW) {
            if (!s.is_null(0)) {
                host = s.text(0);
            }
            if (!s.is_null(1)) {
                port = static_cast<int>(leading_int64(s.text(1)));
            }
        }
    }
    if (!beta_address.empty()) {
        host = beta_address;
    }
    if (beta_port != 0) {
        port = beta_port;
    }
}

void class_global_data::set_lobby_address(const std::string& host, int port) {
    if (db_ == nullptr) {
        return;
    }
    std::string error;
    if (!replace_rows("delete from lobby;", "insert into lobby(address, port) values(?, ?);", host,
                      std::to_string(port), error)) {
        engine::logWithPrefix("login address not stored: %s", error.c_str());
    }
}

int class_global_data::get_temp_value(const std::string& key, int default_value) const {
    auto it = temp_int_values_.find(key);
    return it == temp_int_values_.end() ? default_value : it->second;
}

void class_global_data::set_temp_value(const std::string& key, int value) {
    temp_int_values_[key] = value;
}

std::string class_global_data::get_temp_value(const std::string& key, const std::string& default_value) const {
    auto it = temp_text_values_.find(key);
    return it == temp_text_values_.end() ? default_value : it->second;
}

void class_global_data::set_temp_value(const std::string& key, const std::string& value) {
    temp_text_values_[key] = value;
}

void class_global_data::read_setting_data() {
    setting_data_.music_volume = std::strtof(get_config_value(kMusicVolume, std::string("1")).c_str(), nullptr);
    setting_data_.effects_volume = std::strtof(get_config_value(kEffectsVolume, std::string("1")).c_str(), nullptr);
    setting_data_.personality = static_cast<int32_t>(get_config_value(kPersonality, 0LL));
    apply_volumes();
}

// At start-up the music volume goes to the audio engine first, then the
// effects volume (the settings page's set_setting_data gives them the other
// way round).
void class_global_data::apply_volumes() const {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(setting_data_.music_volume);
    audio->setEffectsVolume(setting_data_.effects_volume);
}

void class_global_data::set_setting_data(const struct_setting_data& data) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(data.effects_volume);
    audio->setBackgroundMusicVolume(data.music_volume);
    // Volumes are stored by their integer part: the settings page sets 0 or
    // 1, which survive a restart; a script's fraction holds for this run only.
    if (data.music_volume != setting_data_.music_volume) {
        set_config_value(kMusicVolume, std::to_string(static_cast<long long>(data.music_volume)));
    }
    if (data.effects_volume != setting_data_.effects_volume) {
        set_config_value(kEffectsVolume, std::to_string(static_cast<long long>(data.effects_volume)));
    }
    if (data.personality != setting_data_.personality) {
        set_config_value(kPersonality, static_cast<long long>(data.personality));
    }
    setting_data_ = data;
}

void class_global_data::execute_sql(const std::string& statement) {
    if (statement.empty() || db_ == nullptr) {
        return;
    }
    // A game script's statement; its result is not returned. Only the first
    // statement of the text is prepared and run.
    hall_sql::statement s(db_, statement.c_str());
    const int rc = s.step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        engine::logWithPrefix("script statement failed: %s", hall_sql::error_text(db_, rc).c_str());
    }
}
