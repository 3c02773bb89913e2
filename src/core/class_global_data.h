// class_global_data: the hall's process-wide state object.
//
// Reached through get_share_global_data(), created on first use and never
// destroyed while the process runs. It holds the build parameters of the
// packaged "config.xml", the settings store on the local database
// "database.db" with its in-memory cache and the temporary values, the own
// user, the feature words, rights and versions, the scene bookkeeping and the
// periodic driver (update).
//
// Implementation files: class_global_data.cpp (object, build parameters,
// identity), class_global_data_settings.cpp (settings store, accounts),
// class_global_data_driver.cpp (driver, scenes, operation stack),
// class_global_data_masks.cpp (versions, rights, feature words); the script
// host's start and stop in script_host_port.cpp; the device id and the data
// for the host in platform/global_data_host.cpp, beside the bridge they call.
// Its state lives in components with their own headers: the settings store
// (settings_store.h), the game scripts' database (script_database.h), the
// feature words (feature_words.h), the own values and props (own_props.h) and
// the configuration record sets (config_records.h); the hub holds each behind
// a pointer, and the members that keep their old names are references into
// them. A user of a component's own interface includes its header.
//
// Thread safety: main thread only; no member is locked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/struct_award_data.h"
#include "core/struct_config_records.h"
#include "core/struct_own_values.h"
#include "engine/node.h"

// The components that hold the hub's state, each behind a pointer, so that
// a change of one recompiles its own users only.
struct config_records;
struct feature_words;
class own_props;
class script_database;
class settings_store;

namespace Json {
class Value;
}

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace engine {
namespace ui {
class Layout;
}
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

class layer_game;

// The own user, filled by the login replies.
struct struct_global_user_data {
    uint32_t user_id = 0;
    std::string account;
    std::string nickname;
    // The password in clear, kept in memory while the process runs only.
    std::string password;
    // Lower-case hexadecimal MD5 of the password.
    std::string password_md5;
    uint32_t user_right = 0;
    uint32_t member = 0;  // VIP id
    uint32_t logon_count = 0;
    uint32_t face_id = 0;
    uint32_t face_sex = 0;
    std::string phone;
    std::string session;
    uint32_t master_right = 0;
    uint32_t reserved = 0;
    // Site code of a game left unfinished (game id = code / 1000), 0 for none.
    uint32_t unfinished_site = 0;
    uint32_t head_frame = 1;
    uint32_t grade = 0;
    uint32_t guide_fail_times = 0;
};

// Parameters of the analytics SDK ("umeng_*" of "config.xml").
struct struct_umeng_data {
    std::string app_key;
    std::string channel;
    std::string message_secret;
};

// Parameters of the WeChat SDK ("wechat_*").
struct struct_wechat_data {
    std::string app_id;
    std::string mch_id;
    std::string app_key;
    std::string links;
};

// Parameters of the channel SDK ("channel_*").
struct struct_channel_data {
    std::string app_id;
    std::string app_key;
    std::string pay_id;
    std::string pay_key;
};

// Sound and push settings of the settings page.
struct struct_setting_data {
    float music_volume = 0.0f;
    float effects_volume = 0.0f;
    int32_t personality = 0;  // targeted pushes: 0 off, 1 on
};

// One entry of the account list (setting "qn_accountlist"). The password is
// the sealed text as stored; open it with class_global_data::open_password
// only to log in.
struct struct_account_history {
    std::string account;
    std::string password;
    std::string nickname;
    int32_t last_time = 0;
};

// Base-information records: little-endian, zero-filled.
//   offset size field
//   0      4    client kind, uint32, always 2
//   4      4    area id
//   8      4    channel id
//   12     4    app id
//   16     4    version (get_version())
//   20     4    package id            (56-byte record only)
//   24     32   keyword, zero-terminated, cut to 31 bytes (56-byte record only)
using struct_base_info = std::array<unsigned char, 20>;
using struct_base_info2 = std::array<unsigned char, 56>;

class class_global_data : public engine::Node {
    // Components that hold the hub's state (declared first: the members
    // below that keep their old names are references into them).
    std::unique_ptr<own_props> props_;         // own values and props
    std::unique_ptr<config_records> records_;  // configuration record sets

public:
    class_global_data();
    ~class_global_data() override;

    // ---- Start-up -------------------------------------------------------
    // Opens the database, reads "config.xml", sets the beta marker, applies
    // the stored volumes, empties the login award and sets the local feature
    // words. Returns true.
    bool init() override;

    // Applies the build parameters of a "config.xml" text (bytes before the
    // first "<" are skipped). False, and nothing applied, when the text is not
    // well-formed XML.
    bool load_build_parameters(const std::string& text);

    // ---- Build parameters and identity -------------------------------------
    int get_area_id() const { return area_id_; }
    int get_channel_id() const { return channel_id_; }
    int get_app_id() const { return app_id_; }
    std::string get_keyword() const { return keyword_; }
    int get_package_id() const { return package_id_; }
    std::string get_package_name() const { return package_name_; }
    // The tester version when it is not 0, else the build version.
    int get_version() const;
    std::string get_app_name() const;
    struct_umeng_data get_umeng_data() const { return umeng_data_; }
    struct_wechat_data get_wechat_data() const { return wechat_data_; }
    struct_channel_data get_channel_data() const { return channel_data_; }
    struct_base_info get_base_info() const;
    struct_base_info2 get_base_info2() const;
    // The host's device id, asked again while it is empty.
    std::string get_mac();
    // Empty in this system: no platform permission is needed to log in.
    std::string get_permissions() const { return std::string(); }
    // Only "room_init" is handled: passes {"userid":<own user id>}.
    void send_data_to_android(const std::string& kind, const std::string& data);
    void backup_search_path();
    void restore_search_path();
    const std::vector<std::string>& get_saved_search_paths() const { return search_paths_; }

    // Device clock corrected by the offset measured at the last login, as
    // unsigned 32-bit seconds (0 to 2^32 - 1).
    int64_t get_server_time() const;
    // Records the server clock of a login record (the device clock is taken now).
    void set_server_time(int32_t server_time);

    // ---- Settings store and local database ------------------------------------
    void init_sql();
    // Opens (or creates) the database at path; used by init_sql with the
    // writable folder's "database.db".
    void open_database(const std::string& path);
    bool has_database() const;

    std::string get_config_value(const std::string& key, const std::string& default_value);
    std::string get_config_value(const std::string& key, const char* default_value) {
        return get_config_value(key, std::string(default_value != nullptr ? default_value : ""));
    }
    long long get_config_value(const std::string& key, long long default_value);
    long long get_config_value(const std::string& key, int default_value) {
        return get_config_value(key, static_cast<long long>(default_value));
    }
    void set_config_value(const std::string& key, const std::string& value);
    void set_config_value(const std::string& key, const char* value) {
        set_config_value(key, std::string(value != nullptr ? value : ""));
    }
    void set_config_value(const std::string& key, long long value);
    void set_config_value(const std::string& key, int value) {
        set_config_value(key, static_cast<long long>(value));
    }

    // The stored account of the automatic login, the password opened for the
    // login; the tester account and password, when set, win. Both stay as
    // given when nothing is stored.
    void get_local_accout(std::string& account, std::string& password);
    // Replaces the stored account (password sealed at rest).
    void set_local_accout(const std::string& account, const std::string& password);
    void set_account_to_list(const std::string& account, const std::string& password, const std::string& nickname);
    int delete_account_list(const std::string& account);
    // The account list in stored order, passwords sealed. False when the
    // stored text is not a JSON array (out is then empty).
    bool get_account_list(std::vector<struct_account_history>& out);
    // Opens a sealed password of the account list; empty when it does not open.
    static std::string open_password(const std::string& sealed);

    // The login-server address (table `lobby`); the tester address and port win.
    void get_lobby_address(std::string& host, int& port);
    void set_lobby_address(const std::string& host, int port);

    int get_temp_value(const std::string& key, int default_value) const;
    void set_temp_value(const std::string& key, int value);
    std::string get_temp_value(const std::string& key, const std::string& default_value) const;
    std::string get_temp_value(const std::string& key, const char* default_value) const {
        return get_temp_value(key, std::string(default_value != nullptr ? default_value : ""));
    }
    void set_temp_value(const std::string& key, const std::string& value);
    void set_temp_value(const std::string& key, const char* value) {
        set_temp_value(key, std::string(value != nullptr ? value : ""));
    }

    struct_setting_data get_setting_data() const { return setting_data_; }
    void set_setting_data(const struct_setting_data& data);

    // Runs one statement of a game script; no result.
    void execute_sql(const std::string& statement);
    // execute_sql for game scripts: the statement runs on the scripts' own
    // database beside the hall's (script_database.h), never on the hall's;
    // no result either way. owner numbers the calling script engine: a
    // transaction that another engine left open is rolled back first.
    void execute_script_sql(const std::string& statement, long long owner);

    // ---- Periodic driver and scene bookkeeping ----------------------------------
    // The driver: one tick of every service, in a fixed order.
    void update(float dt) override;

    // Steps of the driver served by services that plug in when they exist.
    enum class driver_step {
        push,      // push client
        room,      // game-room client
        lobby,     // login-server client
        auxi,      // auxiliary client
        web_data,  // web-data service hook
        action,    // user-action client
        count
    };
    using driver_hook = std::function<void(float)>;
    // Installs (or, with an empty function, removes) the service of a step.
    static void set_driver_hook(driver_step step, driver_hook hook);
    // The services that every tick serves whether or not anyone used them
    // yet have their tickers in core/periodic_driver.h.

    void set_curr_scene(int id);
    int get_curr_scene() const { return curr_scene_; }
    int get_last_scene() const { return last_scene_; }
    void set_curr_scene_param(int first, int second);
    void get_curr_scene_param(int& first, int& second) const;
    // The layer popups hang on. It is held weakly: the layer carries a watch
    // as its user object, and when the layer is destroyed the watch clears
    // it here, so a popup asked for after its scene is gone finds no main
    // layer instead of a freed one. (A layer that carries a user object of
    // its own is not watched; its setter clears it.)
    void set_main_layer(engine::Node* layer);
    engine::Node* get_main_layer() const { return main_layer_; }
    // Clears the main layer when it is still `layer`.
    void forget_main_layer(const engine::Node* layer) {
        if (main_layer_ == layer) main_layer_ = nullptr;
    }
    void set_game_frame(layer_game* layer) { game_frame_ = layer; }
    layer_game* get_game_frame() const { return game_frame_; }
    void set_resource_status(bool status) { resource_status_ = status; }
    bool get_resource_status() const { return resource_status_; }

    // The script host (core/script_host_port.h, filled by the game floor):
    // starts the script of an installed package on a host layout and returns
    // its handle (1001, 1002, ...); the stop acts for the running handle, or
    // for any script with 0.
    int start_script_engine(int game_id, engine::ui::Layout* host, std::string text);
    void stop_script_engine(int handle);

    void push_operation(int local, int param1, int param2);
    bool pop_operation(int& local, int& param1, int& param2);
    bool pop_operation();
    bool select_operation(int& local, int& param1, int& param2) const;
    int count_operation() const { return static_cast<int>(operations_.size()); }
    void clear_operation() { operations_.clear(); }

    // ---- Versions, rights and feature words -------------------------------------
    bool is_old_version() const;
    bool is_newest_version() const;
    bool is_checking_version() const;
    void set_versions(uint32_t minimum, uint32_t newest, int32_t review);

    void add_user_right(uint32_t bits);
    void remove_user_right(uint32_t bits);
    bool select_user_right(uint32_t bits) const;
    void add_master_right(uint32_t bits);
    void remove_master_right(uint32_t bits);
    bool select_master_right(uint32_t bits) const;

    bool have_module(uint32_t mask) const;
    bool have_module2(uint32_t mask) const;
    bool have_module_auth(uint32_t mask) const;
    bool have_module_payment(uint32_t mask) const;
    bool have_local_module(uint32_t mask) const;
    bool have_local_module2(uint32_t mask) const;
    bool have_local_module_auth(uint32_t mask) const;
    bool have_local_module_payment(uint32_t mask) const;
    uint32_t get_module() const;
    uint32_t get_module2() const;
    uint32_t get_module_auth() const;
    uint32_t get_module_payment() const;
    // The words of the login server (its messages set them at each login).
    void set_server_words(uint32_t auth, uint32_t module, uint32_t module2, uint32_t payment);
    void set_server_module_auth(uint32_t word);
    void set_server_module(uint32_t word);
    void set_server_module2(uint32_t word);
    void set_server_module_payment(uint32_t word);
    // Sets the four local words from the area, the channel and the app id.
    void set_local_module();

    uint32_t get_min_version() const { return min_version_; }
    uint32_t get_newest_version() const { return newest_version_; }
    int32_t get_review_version() const { return review_version_; }
    uint32_t get_local_module_auth_word() const;
    uint32_t get_local_module_word() const;
    uint32_t get_local_module2_word() const;
    uint32_t get_local_module_payment_word() const;
    uint32_t get_server_module_auth_word() const;
    uint32_t get_server_module_word() const;
    uint32_t get_server_module2_word() const;
    uint32_t get_server_module_payment_word() const;

    // ---- Records that later services fill ------------------------------------------
    // The newest package version of a game from the configuration; 0 unknown.
    int get_newest_game_version(int game_id) const;
    // Rewrites the end time of an existing timed right of the own prop map
    // (an id below 100000 names the right of that prop, id + 100000); an id
    // without an entry changes nothing. True when an entry was rewritten.
    bool set_status_time_by_id(uint32_t id, int64_t end_time);
    // The base values of the rule scripts: identity and version, own user
    // values and rights, the four feature words, the server-time calendar
    // values and the props, as styled JSON text, one member per line
    // (class_global_data_rule_values.cpp). Reads only.
    std::string get_base_lua_data() const;

    // ---- Public members ------------------------------------------------------------
    // The own user of the last login.
    struct_global_user_data self_user_data;
    // The award of the login record, shown once by the lobby.
    struct_award_data logon_award;
    // Tester overrides, memory only, written by the tester panel.
    std::string beta_address;
    int32_t beta_port = 0;
    int32_t beta_version = 0;
    std::string beta_account;
    std::string beta_password;
    // The login-server host of the last successful login of this process
    // (the test-server mode of the tester tools needs it); empty before one.
    std::string logon_host;
    // Seconds, kept for the lobby's silent downloads.
    float silence_download_time = 0.0f;
    // The own value and prop map, ascending id.
    std::map<uint32_t, struct_prop_info>& prop_map;
    // Newest package versions by game id (configuration "game_version").
    std::map<int32_t, struct_version_data>& game_versions;
    // Discount configuration of the shop, written after login by the lobby:
    // the luck-bag id (0 for none), weekday (1 Monday .. 7 Sunday) -> product
    // ids in file order, and the flash-sale product ids in file order.
    int32_t discount_config_lottery_id = 0;
    std::map<int32_t, std::vector<int32_t>> discount_config_week;
    std::vector<int32_t> discount_config_limited;

private:
    bool any_beta_override() const;
    void apply_beta_marker();
    void read_setting_data();
    void apply_volumes() const;

    // Build parameters.
    int32_t version_ = 0;
    int32_t app_id_ = 0;
    std::string keyword_;
    int32_t area_id_ = 1;
    int32_t channel_id_ = 0;
    int32_t package_id_ = 0;
    std::string package_name_;
    std::string device_id_;

    // The database connection, the settings cache and the transactions.
    std::unique_ptr<settings_store> settings_;
    // The game scripts' own database, beside the hall's.
    std::unique_ptr<script_database> script_sql_;

    int32_t server_time_at_login_ = 0;
    int32_t device_time_at_login_ = 0;

    int32_t curr_scene_ = 0;
    int32_t last_scene_ = 0;
    int32_t scene_param1_ = 0;
    int32_t scene_param2_ = 0;
    layer_game* game_frame_ = nullptr;
    engine::Node* main_layer_ = nullptr;

    uint32_t min_version_ = 0;
    uint32_t newest_version_ = 0;
    int32_t review_version_ = 0;
    // The build's and the login server's feature words.
    std::unique_ptr<feature_words> words_;

    std::map<std::string, std::string> temp_text_values_;
    std::map<std::string, int> temp_int_values_;

    std::vector<std::string> search_paths_;
    bool resource_status_ = true;
    std::vector<std::string> operations_;  // oldest first

    struct_umeng_data umeng_data_;
    struct_wechat_data wechat_data_;
    struct_channel_data channel_data_;
    struct_setting_data setting_data_;

    // ==== Configuration records (struct_config_records.h), URL templates, own
    // ==== values and props, look-ups and service addresses
    // ==== (class_global_data_urls.cpp, _props.cpp, _lookups.cpp, _address.cpp)
public:
    // ---- URL templates, package locations, message texts ----
    // The template of a URL id as stored; empty when the id has none. Never
    // adds an entry.
    std::string get_url_data(int id) const;
    // Fills the common placeholders "{KINDID}", "{APPID}", "{AREAID}",
    // "{CHANNELID}", "{KEYWORD}", "{VERSION}", "{USERID}", "{ACCOUNTS}",
    // "{ACCOUNT}", "{PASSWORD}", "{PASSWORDMD5}", "{SESSION}", "{PACKAGE}" in
    // this order, every occurrence; other placeholders stay for the caller.
    // In a template that is an address (it starts with "http://" or
    // "https://") text values are percent-encoded (all but letters, digits
    // and "-_.~"), so a value cannot add query fields; any other text (a
    // share text, a notice) gets them raw. The result may carry the password
    // or session: never log it.
    std::string make_url(const std::string& text) const;
    // make_url of the template of the id (up to its first NUL); empty when
    // the id has none.
    std::string make_url(int id) const;
    // Raw template 38, or the game download address when it is empty,
    // followed by "/games/<id>/".
    std::string get_game_download_url(int game_id) const;
    void set_game_download_url(const std::string& address) { game_download_address_ = address; }
    // cache folder + "download/<id>/": where downloads of a package are staged.
    std::string get_game_download_path(int game_id) const;
    // writable folder + "games/<id>/": the installed package.
    std::string get_game_install_path(int game_id) const;
    // "<id>/": the package shipped inside the app, found by the search paths.
    std::string get_game_package_path(int game_id) const;
    // get_game_install_path(package_id) + name; no check that it exists.
    std::string get_common_file(int package_id, const std::string& name) const;
    // The common resource package.
    static constexpr int kResourcePackageId = 7000;
    int get_resource_id() const { return kResourcePackageId; }
    // Texts of common_messages and local_messages; empty when absent.
    std::string get_common_message(int id) const;
    std::string get_local_message(int id) const;

    // ---- Own values, props, timed rights and group props ----
    // Group-prop states, computed from the two times and the server time.
    static constexpr int kPropNone = 0;
    static constexpr int kPropActive = 1;
    static constexpr int kPropNotStarted = 2;
    static constexpr int kPropEnded = 3;
    // User values (ids up to 999): 0 for a larger id or no entry. The setter
    // changes an existing entry only.
    int64_t get_user_data_value(int id) const;
    void set_user_data_value(int id, int64_t value);
    int64_t get_self_gold() const { return get_user_data_value(1); }
    int64_t get_self_ingot() const { return get_user_data_value(2); }
    int64_t get_self_charm() const { return get_user_data_value(3); }
    int64_t get_self_bank_gold() const { return get_user_data_value(8); }
    void set_self_gold(int64_t value) { set_user_data_value(1, value); }
    void set_self_ingot(int64_t value) { set_user_data_value(2, value); }
    void set_self_charm(int64_t value) { set_user_data_value(3, value); }
    void set_self_bank_gold(int64_t value) { set_user_data_value(8, value); }
    uint32_t get_user_right() const { return self_user_data.user_right; }
    // Posts "MSG_UPDATE_SELF_DATA" (queued, no object).
    void update_user_data();
    int get_group_prop_state_by_id(uint32_t id) const;
    // The state; the entry is copied into out when there is one.
    int get_group_prop_data_by_id(uint32_t id, struct_prop_info& out) const;
    int64_t get_group_prop_value_by_id(uint32_t id) const;
    int64_t get_group_prop_starttime_by_id(uint32_t id) const;
    int64_t get_group_prop_endtime_by_id(uint32_t id) const;
    // Low 32 bits of the value of an active entry, else 0.
    int32_t get_prop_count_by_id(uint32_t id) const;
    // Whole hours left of an active timed right (a prop id 1001..99999 means
    // its right, id + 100000); a rest of 60 s or more counts as an hour.
    uint32_t get_prop_status_left_time(uint32_t id) const;
    // Ids up to 99999: sets (or creates) the value, 1. Larger ids: logged, 0.
    int set_prop_value_by_id(uint32_t id, int64_t value);
    // 0 and nothing changed when end_time < start_time; else creates or
    // overwrites the entry, 1.
    int set_group_prop_data(uint32_t id, int64_t value, int64_t start_time, int64_t end_time);
    // 0 when the addressed field already held the end value, else 1 (a
    // missing entry is created first).
    int change_group_prop_data(const struct_prop_change& change);
    // Applies a JSON array of {"propid","type","startvalue","endvalue"} in
    // order: 0 for an empty array or a value that is not an array, else 1.
    // An element that is not such an object is skipped (and logged).
    int change_group_prop_data_by_list(const Json::Value& list);
    int change_group_prop_data_by_list(const std::vector<struct_prop_change>& list);
    // 0..4: the highest active VIP right 101007..101010.
    int get_self_vip() const;
    // Noble level of the own VIP experience (user value 12) or of a value:
    // the id of the last noble_table entry whose minpay it reaches, else 0.
    int get_self_noble() const;
    int get_curr_noble_by_experience(uint32_t experience) const;
    struct_level_data get_level_data(int64_t gold) const;
    struct_level_data get_self_level_data() const { return get_level_data(get_self_gold()); }
    // The code of the ingot product (type 2) that covers the missing ingots
    // with the least surplus (below 99999), the first on ties; else empty.
    std::string select_payment_id(int missing_ingots) const;
    // Pictures in the installed package 5000: "prop_<id>.png" and
    // "status_<n>.png" (n = id - 100000 for ids 100000..200000).
    std::string get_prop_filename_by_id(uint32_t id) const;
    std::string get_status_filename_by_id(uint32_t id) const;

    // ---- Configuration look-ups ----
    // Each copies the first matching record into out and returns true; out
    // is left unchanged when nothing matches.
    bool get_game_data(struct_game_data& out, int game_id) const;
    bool get_room_data(struct_room_data& out, int game_id, int room_id) const;
    bool get_node_data(struct_node_data& out, int node_id) const;
    bool get_guide_data(struct_guide_data& out, int guide_id) const;
    bool get_friendsite_data(struct_friendsite& out, int game_id) const;
    bool get_product_data_by_alias(struct_product_data& out, std::string alias) const;
    bool get_product_data_by_id(struct_product_data& out, std::string id) const;
    bool get_product_data_by_price(struct_product_data& out, int type, int price) const;
    bool get_product_config_by_id(struct_product_config& out, int id) const;
    bool get_prop_describe_by_id(uint32_t id, struct_prop_describe& out) const;
    // A prop id 1001..99999 finds the description of its right, id + 100000.
    bool get_status_describe_by_id(uint32_t id, struct_status_describe& out) const;
    bool get_noble_data_by_id(uint32_t id, struct_noble_data& out) const;
    bool get_share_data(int id, struct_share_data& out) const;
    bool get_broken_data(int grade, struct_broken_guide& out) const;
    // The newest-version record of a package from game_versions.
    bool get_newest_game_version(int game_id, struct_version_data& out) const;
    // Whether a game is offered: listed in game_list and in a game-item
    // group (any group with feature bit 32 or second-word bit 512, else the
    // first group).
    bool get_game_data(int game_id) const;
    // Empties out, copies the game ids of the group; returns their number.
    int get_rule_data(std::vector<int>& out, int group_id) const;
    // Appends the sites of a game (rooms of kinds up to 4, fields from each
    // site's first room) in ascending site id; returns out's size. A game not
    // in game_list returns 0 and leaves out as it was.
    int get_site_data(std::vector<struct_site_data>& out, int game_id) const;
    // One site (rooms of any kind, fields from its last room); true when a
    // room was found.
    bool get_site_data(struct_site_data& out, int game_id, int site_id) const;
    // The bankruptcy guide to offer on a site: the first configured grade
    // from grade upward that the site accepts. False when none: out then
    // holds the guide of grade itself (unchanged when grade has none).
    bool get_broken_data_by_site(int grade, struct_site_data site, struct_broken_guide& out) const;
    // 1 "金币", 2 "元宝", else the prop description's name; empty when none.
    std::string get_prop_name_by_id(uint32_t id) const;
    std::string get_status_name_by_id(uint32_t id) const;

    // ---- Service addresses ----
    // The action server: setting "action_address" (default: the built-in
    // host template with a random number 1..16) and "action_port" (9005).
    void get_action_address(std::string& host, int& port);
    void set_action_address(const std::string& host, int port);
    // update_address_v60 when it is not empty, else update_address.
    std::string get_update_address() const;
    std::string get_update_hint() const { return update_hint; }
    std::string get_share_address() const { return share_address; }
    std::string get_share_private_address() const { return share_private_address; }
    // Expanded with make_url; empty when not configured.
    std::string get_manualpay_address() const;
    // The customer-service page, else the setting "customer_url", expanded.
    std::string get_feedback_address();
    void set_feedback_address(const std::string& address) { feedback_address = address; }
    // Terms of service and privacy policy: the fixed pages of app 998, else
    // the stored address, else the setting "serverterms_url", expanded.
    std::string get_server_address();
    void set_server_address(const std::string& address) { server_address_ = address; }
    std::string get_policy_address();
    void set_policy_address(const std::string& address) { policy_address_ = address; }
    int32_t get_policy_version() const { return policy_version_; }
    void set_policy_version(int32_t version) { policy_version_ = version; }

    // ---- Configuration record sets: filled by the configuration parsers
    // ---- (the route list also by the login client), read by the look-ups.
    // ---- The names are references into records(), one part per document.
    config_records& records();
    const config_records& records() const;
    own_props& props();
    const own_props& props() const;
    std::map<int32_t, std::string>& common_messages;  // "message_v40", "message_v50"
    std::map<int32_t, std::string>& local_messages;  // package "message"
    std::string& manualpay_address;  // "manualpayurl"
    std::string& feedback_address;  // "feedbackurl", set_feedback_address
    std::string& share_private_address;  // "private_shareurl"
    std::string& recharge_address;  // "recharge"
    std::vector<struct_pushservices_data>& push_services;
    std::vector<struct_share_data>& share_list;
    std::map<int32_t, struct_prop_describe>& prop_describes;
    std::vector<struct_product_config>& product_configs;
    std::vector<struct_prop_product>& prop_products;
    std::map<int32_t, std::string>& url_map;  // "http_address": URL id -> template
    std::map<int32_t, struct_broken_guide>& broken_guides;
    std::vector<struct_status_describe>& status_describes;
    std::vector<struct_noble_data>& noble_table;
    std::vector<struct_game_item>& game_items;
    std::string& update_address;  // "updateurl"
    std::string& update_address_v60;  // "updateurl_v60"
    std::string& share_address;  // "shareurl"
    std::string& update_hint;  // "updatehint"
    std::vector<struct_product_data>& products;
    std::vector<struct_game_data>& game_list;
    std::vector<struct_room_data>& room_list;
    std::vector<std::string>& route_list;
    std::vector<struct_friendsite>& friendsite_list;
    std::vector<struct_node_data>& node_list;
    std::vector<struct_guide_data>& guide_list;

private:
    // Server time as the group-prop states compare it (zero-extended 32 bits).
    int64_t prop_now() const;

    std::string game_download_address_;
    std::string server_address_;
    std::string policy_address_;
    int32_t policy_version_ = 0;
    // ==== end of configuration records, URLs, props, look-ups, addresses ====

    // ==== Own-data refresh, head pictures and the push action predicate
    // ==== (class_global_data_userdata.cpp)
public:
    // Fetches the own values and props again: one GET of URL 146 with
    // "{MINID}" 0 and "{MAXID}" 1000000, answered by on_http_user_data on the
    // main thread. Nothing is shown or reported on failure. Overlapping
    // requests are not merged; each is numbered in the order it is sent, and
    // a reply to an older request than the one whose reply was applied last
    // is dropped, so that replies landing out of order never put back values
    // a later reply already replaced. Only the order of sending counts, not
    // the order in which the requests reach the server or the replies land.
    void request_user_data();
    // Ends the session of the own user (log-out, account switch, any other
    // road back to the launch scene): the user record with its rights, the
    // own values and props and the login award are emptied, and an own-data
    // reply still on its way is dropped when it lands, so that nothing of
    // one user holds for whoever logs in next.
    void forget_self_user();
    // The reply: stores each element of "resdata"."lists" in the prop map
    // (an element that is not an object, or whose fields are not numbers, is
    // skipped), posts "MSG_PROP_HAS_CHANGED" when a prop of 1001..1500 or
    // 200000..210000 is new or rose (with a name), grants master right 0x20
    // from noble level 3, then posts "MSG_UPDATE_SELF_DATA". A failed
    // transfer, a text that is not JSON, "rescode" other than 1 or an
    // envelope of the wrong shape changes nothing and posts nothing.
    void on_http_user_data(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // The server head picture (raw URL 54 with "{PNGNAME}" = "<user>-<face>.png"
    // and "{STYLE}" "simplify" below 160 points, else "original") when the
    // face id is not 0; else a default picture of the common resource
    // package by sex and size.
    std::string get_head_url(int user_id, int face_id, int sex, int size) const;
    // The same for the own user; without a custom head always the smallest
    // default picture of the own sex.
    std::string get_self_head_url(int size) const;
    // Whether a pushed message's action ("verb:arguments") can be carried out
    // now in this build and state. Changes nothing.
    bool try_do_action(std::string command) const;

private:
    // The number of the last own-data request sent, and of the request
    // whose reply was applied last (0: none).
    uint64_t user_data_sent_ = 0;
    uint64_t user_data_applied_ = 0;
    // ==== end of own-data refresh, head pictures, action predicate ====
public:
    // ---- Installed packages (web/class_global_data_packages.cpp) ----
    // The "version" of the installed "list.xml" of a package; 0 when it is
    // missing, not well-formed or has no version.
    int get_local_game_version(int game_id);
    // Installs the copy of a package shipped inside the app when it is newer
    // than the installed one: changed files first, the manifest last, only
    // when every file arrived. Always 1.
    int install(int game_id);
    // Drops the installed manifest when an installed file differs from it.
    void verification(int game_id);
    // Relative path -> expected MD5 of the files listed below node. Names
    // that would leave the package folder are left out and counted in
    // *refused when given.
    void install_list_node(rapidxml::xml_node<char>* node, std::string prefix, std::map<std::string, std::string>& table,
                           int* refused = nullptr);
};

// The process-wide state object, created on first call, never destroyed.
class_global_data* get_share_global_data();
