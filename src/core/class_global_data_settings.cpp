// class_global_data: the settings, the stored account, the account list, the
// login-server address, temporary values and the sound settings, on the
// settings store (settings_store.h), which owns the database.
//
// A value that replaces another (a setting, the stored account, the login
// address) is written as a delete and an insert inside one transaction, so a
// crash between the two loses nothing: either the old row or the new one is
// there.
#include <json/json.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_cipher.h"
#include "core/hall_json.h"
#include "core/hall_number.h"
#include "core/script_database.h"
#include "core/settings_store.h"
#include "engine/audio_engine.h"
#include "engine/log.h"

namespace {

constexpr const char kDatabaseFile[] = "database.db";
constexpr const char kAccountList[] = "qn_accountlist";
constexpr const char kMusicVolume[] = "float_music_volume";
constexpr const char kEffectsVolume[] = "float_effects_volume";
constexpr const char kPersonality[] = "int_personality";

long long leading_int64(const std::string& text) { return hall_number::leading_int64(text); }

std::string write_json(const Json::Value& value) {
    return hall_json::write_compact(value, true);
}

// JsonCpp does not allow lookup by name on an array, number or text, so the object check comes
// first. A missing member reads as null and so gives the same empty text as a member of another
// type.
std::string member_text(const Json::Value& element, const char* name) {
    if (!element.isObject()) return std::string();
    const Json::Value& v = element[name];
    return v.isString() ? v.asString() : std::string();
}

// isInt holds only for whole numbers that fit 32 bits, so asInt cannot throw here: 3000000000,
// 12.5 or "12" in quotes all read as 0.
int32_t member_int(const Json::Value& element, const char* name) {
    if (!element.isObject()) return 0;
    const Json::Value& v = element[name];
    return v.isInt() ? v.asInt() : 0;
}

// The member names must match those get_account_list reads. The password goes out as the entry
// holds it, which is the sealed form; nothing is sealed here.
Json::Value account_to_json(const struct_account_history& r) {
    Json::Value o(Json::objectValue);
    o["account"] = r.account;
    o["password"] = r.password;
    o["nickname"] = r.nickname;
    o["last_time"] = r.last_time;
    return o;
}

}  // namespace

void class_global_data::init_sql() {
    open_database(class_tools::get_document_path() + kDatabaseFile);
}

void class_global_data::open_database(const std::string& path) {
    settings_->open(path);
    const size_t slash = path.rfind('/');
    script_sql_->place_in(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

bool class_global_data::has_database() const {
    return settings_->has_database();
}

std::string class_global_data::get_config_value(const std::string& key, const std::string& default_value) {
    return settings_->get(key, default_value);
}

// The default travels as decimal text through the text overload, so a stored value and the default
// are parsed by the same code.
long long class_global_data::get_config_value(const std::string& key, long long default_value) {
    return leading_int64(get_config_value(key, std::to_string(default_value)));
}

void class_global_data::set_config_value(const std::string& key, const std::string& value) {
    settings_->set(key, value);
}

void class_global_data::set_config_value(const std::string& key, long long value) {
    set_config_value(key, std::to_string(value));
}

void class_global_data::get_local_accout(std::string& account, std::string& password) {
    std::optional<std::string> stored_account, sealed;
    if (settings_->read_pair("select username, password from accouts order by rowid limit 1;", stored_account,
                            sealed)) {
        if (stored_account) {
            account = *stored_account;
        }
        if (sealed) {
            std::string clear;
            if (sealed->empty()) {
                password.clear();
            } else if (hall_cipher::open_password(*sealed, clear)) {
                password = clear;
            } else {
                engine::logWithPrefix("the stored password cannot be opened; it must be entered again");
                password.clear();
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
    if (!settings_->has_database()) {
        return;
    }
    const std::string sealed = hall_cipher::seal_password(password);
    if (sealed.empty() && !password.empty()) {
        engine::logWithPrefix("no application key: the account is stored without its password");
    }
    std::string error;
    if (!settings_->replace_rows("delete from accouts;", "insert into accouts(username, password) values(?, ?);", account,
                      sealed, error)) {
        engine::logWithPrefix("stored account not written: %s", error.c_str());
    }
}

// True with an empty list means nothing is stored yet; false means the stored text is not a JSON
// array. set_account_to_list relies on the difference: it starts a new list in the first case and
// writes nothing in the second. Passwords stay sealed in the entries.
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
    // Each element gives one entry, so an element that is not an object becomes an entry with
    // empty texts and time 0.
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

// Opens one sealed password as get_account_list hands it out. The success flag is not passed on to
// the caller.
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
    // The time is narrowed to 32 bits because last_time is written and read back as a 32-bit JSON
    // integer.
    const int32_t now = static_cast<int32_t>(get_server_time());
    const std::string sealed = hall_cipher::seal_password(password);
    bool found = false;
    // The loop does not stop at the first match, so duplicates of an account all get the same new
    // values. A known account keeps its place; a new one goes to the end.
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
    // The whole array is rebuilt from the entries, so a stored element keeps only the four members
    // that account_to_json writes.
    Json::Value root(Json::arrayValue);
    for (const struct_account_history& r : list) {
        root.append(account_to_json(r));
    }
    set_config_value(kAccountList, write_json(root));
}

// The result is 1 on every path, also when nothing was stored or nothing matched, so it says
// nothing about a removal.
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
    // Filters the raw JSON elements instead of going through struct_account_history, so the kept
    // ones retain members this code does not know. All duplicates of the account go. An element
    // without a readable account counts as an empty name and is dropped only when the argument is
    // empty too.
    for (const Json::Value& element : root) {
        if (member_text(element, "account") != account) {
            kept.append(element);
        }
    }
    set_config_value(kAccountList, write_json(kept));
    return 1;
}

void class_global_data::get_lobby_address(std::string& host, int& port) {
    std::optional<std::string> stored_host, stored_port;
    if (settings_->read_pair("select address, port from lobby order by rowid limit 1;", stored_host, stored_port)) {
        if (stored_host) {
            host = *stored_host;
        }
        if (stored_port) {
            port = static_cast<int>(leading_int64(*stored_port));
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
    if (!settings_->has_database()) {
        return;
    }
    std::string error;
    if (!settings_->replace_rows("delete from lobby;", "insert into lobby(address, port) values(?, ?);", host,
                      std::to_string(port), error)) {
        engine::logWithPrefix("login address not stored: %s", error.c_str());
    }
}

// Numbers and texts live in separate maps, so one key can hold both, and setting one leaves the
// other alone. Neither map is written to the settings store here.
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

// Without stored values both volumes start at 1 and the personality at 0. A stored volume that
// does not begin with a number reads as 0, which is silence.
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
        // The cast cuts towards zero: 1.0 is stored as "1", while 0.7 is stored as "0" and comes
        // back as 0 from read_setting_data.
        set_config_value(kMusicVolume, std::to_string(static_cast<long long>(data.music_volume)));
    }
    if (data.effects_volume != setting_data_.effects_volume) {
        set_config_value(kEffectsVolume, std::to_string(static_cast<long long>(data.effects_volume)));
    }
    if (data.personality != setting_data_.personality) {
        set_config_value(kPersonality, static_cast<long long>(data.personality));
    }
    // Must stay last: the comparisons above need the previous values to tell which settings
    // changed and have to be written.
    setting_data_ = data;
}

void class_global_data::execute_sql(const std::string& statement) {
    // A game script's statement; its result is not returned.
    settings_->execute(statement);
}

void class_global_data::execute_script_sql(const std::string& statement, long long owner) {
    script_sql_->execute(statement, owner);
}
