// class_tools: the hall's static utilities.
//
// Every operation is static; the class holds no instances. Its only state is
// the z-order counter of get_index, the last identifier of get_guid, the cached
// device identifier and start count, the result buffers of the GBK and UTF-8
// conversions and the pending results of the host application.
//
// Thread safety: main thread only, unless an operation says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
}

#include "engine/ref.h"

// The member of a result target: called on the main thread with the answer's
// code and its data (a zero-terminated UTF-8 text, a record, or null).
using SEL_JavaResult = void (engine::Ref::*)(int, void*);
template <typename T>
SEL_JavaResult java_result_selector(void (T::*member)(int, void*)) {
    return static_cast<SEL_JavaResult>(member);
}

// The partner app's account as the host returns it.
struct struct_partner_account {
    std::string account;
    std::string password;
    std::string package_name;
};

class class_tools {
public:
    class_tools() = delete;

    // ---- Text and encoding utilities, MD5 digests, number and gold formats,
    // ---- zero-run packing (tools_text.cpp, tools_format.cpp, tools_pack.cpp)

    // Template filling. Every occurrence of key is replaced, left to right;
    // the inserted value is never searched again. An empty key changes nothing.
    static std::string string_replace_key(std::string text, std::string key, std::string value);
    static std::string string_replace_key_with_integer(std::string text, std::string key, int value);

    // False for an empty prefix/suffix or a text shorter than it.
    static bool string_start_with(std::string text, std::string prefix);
    static bool string_end_with(std::string text, std::string suffix);

    // UTF-8 characters of text (up to its first NUL), one sequence per element.
    // A lead byte whose sequence would run past the end takes the rest of the text.
    static void get_string_vector(std::string text, std::vector<std::string>& out);
    static int get_string_count(std::string text);

    // Character-class tests of the account and profile inputs (ASCII only).
    static bool is_special_characters(std::string text);
    static bool is_simple_characters(std::string text);
    static bool is_phone_characters(std::string text);
    static bool is_number_characters(std::string text);

    // GBK <-> UTF-8. The conversion stops at the first invalid or incomplete
    // sequence and returns what was converted before it. Each direction builds
    // its result in one process-wide buffer: not for two threads at once.
    static std::string utf2gbk(std::string text);
    static std::string gbk2utf(std::string text, bool convert);

    // Base64 (standard alphabet, "=" padding, no line breaks).
    static std::string base64_encode(const char* data, unsigned int length);
    static std::string base64_decode(const std::string& text);

    // URL coding: letters, digits and "-_.~" kept, space <-> "+", else "%XX".
    static std::string url_encode(std::string text);
    static std::string url_decode(std::string text);

    // Dotted IPv4 text <-> 32-bit number in network byte order (first number
    // in the lowest-addressed byte). ip2int gives 0xFFFFFFFF for a text that
    // is not an address.
    static unsigned int ip2int(std::string text);
    static std::string int2ip(unsigned int address);

    // Splits text at every separator and appends the pieces (empty ones
    // included) to out; returns their number. An empty separator gives 0.
    static int get_space_values(std::string text, std::vector<std::string>& out, std::string separator);

    // MD5 digests as 32 lower-case hexadecimal digits. md5 hashes the text up
    // to its first NUL. file_md5 gives "null" when the file cannot be opened
    // or a read fails.
    static std::string md5(std::string text);
    static std::string file_md5(std::string path);

    // Amount texts (UTF-8). Styles of number_to_string: 1 grouped by four
    // digits, 2 "W" above 99999, 3 "万" above 99999, any other plain "%lld".
    static std::string number_to_string(long long value, int style);
    static std::string format_gold_string(long long value);

    // Zero-run-length packing of fixed-size records: a zero run becomes
    // 0x00 n (n = 1..255). A null out only measures; out_size 0 is unbounded;
    // an output that would pass out_size gives 0. bytes_decode also gives 0
    // for a packed text that ends inside a zero-run item.
    static int bytes_encode(unsigned char* in, int in_size, unsigned char* out, int out_size);
    static int bytes_decode(unsigned char* in, int in_size, unsigned char* out, int out_size);

    // ---- Rule scripts and the script engine (tools_rules.cpp,
    // ---- tools_script_engine.cpp)
    // A rule is a short Lua text from the downloaded configuration. It runs
    // in the shared Lua state of the current script engine, inside a sandbox
    // table that keeps its globals from one evaluation to the next (a name
    // a rule set to nil stays nil) and reads every other global of the
    // state, except the file, process, module and code-loading functions
    // and the database function execute_sql; only
    // Lua text compiles (precompiled chunks are refused). A rule that does
    // not compile or fails is skipped; the Lua stack is left as it was.
    //
    // Runs "key=fallback" (fallback is a Lua expression), then the rule, and
    // gives the key's text (a string, or a number in Lua's format); else the
    // fallback text.
    static std::string get_rule_value(std::string rule, std::string key, std::string fallback);
    // The same with the decimal fallback; the key's text read as a leading
    // decimal integer, the fallback when the key has no text or it is empty.
    static int get_rule_value(std::string rule, std::string key, int fallback);
    // Set the string and number members of the JSON object values as
    // globals (texts first, then numbers, each in byte order of the names),
    // run the rule and read the key, which is cleared before (a rule that
    // fails or sets no key gives no answer): its truth value; its text, or
    // empty; its leading decimal integer, or -1.
    static bool get_rule_value_bool(std::string rule, std::string key, std::string values);
    // A show condition: like get_rule_value_bool with the key "result", but a
    // rule that does not compile or stops with an error is false even when
    // it set "result" before it stopped.
    static bool get_rule_condition(std::string rule, std::string values);
    static std::string get_rule_value_string(std::string rule, std::string key, std::string values);
    static int get_rule_value_int(std::string rule, std::string key, std::string values);
    // Replaces the current script engine by a fresh default Lua engine and
    // registers the script API's text, digest, time and identity functions
    // and execute_sql in its state.
    static void reset_script_engine();

private:
    // Result buffers of the two GBK conversions (one per direction). Each
    // thread has its own pair: the bundled servers convert on their own
    // threads while the hall converts on the main thread.
    static thread_local std::vector<char> gbk_to_utf_buffer_;
    static thread_local std::vector<char> utf_to_gbk_buffer_;
    static std::string iconv_convert(const std::string& text, const char* to, const char* from,
                                     std::vector<char>& buffer);

public:

    // ---- Start-up, storage locations, time, identifiers and counters
    // ---- (tools_lifecycle.cpp, tools_time.cpp; the platform bridge's
    // ---- start-up and per-tick step in platform/tools_platform.cpp)

    // Platform bridge: init() once at start-up before any bridge call,
    // reset() in every scene constructor, destroy() with the application
    // object, on_update() once per driver tick on the main thread.
    static void init();
    static void reset();
    static void destroy();
    static void on_update();
    // The host's device id; empty when it has none.
    static std::string get_mac();
    // Hands two texts to the host when its bridge supports it (true below
    // that bridge version, false when the method is missing).
    static bool send_data_to_android(std::string kind, std::string data);

    // ---- Platform bridge: calls into the host's Java helper class
    // ---- (platform/tools_java_calls.cpp)
    // Main thread only. Every call looks its static method up by name and
    // signature at each call (nothing is cached); a missing method, a class
    // that cannot be found, no Java VM or a Java exception gives the
    // operation's fallback. Gated methods are called only from their bridge
    // version on, which is asked again at every call. An operation with a
    // target stores it (retained until it is called, replaced or dropped by
    // reset) before it calls Java; its answer arrives at a later tick.

    // The host's bridge version; 0 when it has none.
    static int get_platform_version();
    // Shows the host's message box; "ok" calls the OK target, "cancel" the
    // cancel target, each with (tag, data). A new box replaces all six.
    static void show_messagebox(std::string text, std::string title, int kind, engine::Ref* ok_target,
                                SEL_JavaResult ok_member, engine::Ref* cancel_target,
                                SEL_JavaResult cancel_member, int tag, void* data);
    // The host's device name, asked once per process: "undefine" when the
    // host gives none, "undefine1" when it is longer than 32 bytes.
    static std::string get_device_name();
    static std::string get_phone_number();
    static bool get_wifi_status();
    static bool get_wifi_connect();
    // False for an empty name, without asking the host.
    static bool get_install_status(std::string name);
    static int get_curr_battery();
    // open_url is the usual link (the host's show_url); show_url opens it in
    // the host's own way (the host's open_url).
    static bool open_url(std::string url);
    static bool show_url(std::string url);
    static bool run_url(std::string url, engine::Ref* target, SEL_JavaResult member);
    static bool send_sms(std::string first, std::string second);
    // The answer's data is the path of the picture made.
    static bool create_custom_image(int width, int height, engine::Ref* target, SEL_JavaResult member);
    static bool copy_to_pasteboard(std::string text);
    static std::string read_from_pasteboard();
    static bool wechat_logon(engine::Ref* target, SEL_JavaResult member);
    // The channel login and logout answers reach their target once.
    static bool channel_logon(engine::Ref* target, SEL_JavaResult member);
    static bool channel_logout(engine::Ref* target, SEL_JavaResult member);
    static bool third_party_init();
    static bool channel_repair_order();
    // Shares through the WeChat SDK when this build offers it (module bit
    // 4); otherwise copies the message, opens WeChat and gives true with no
    // answer to come.
    static bool share_wechat(std::string title, std::string message, std::string picture, std::string link,
                             int scene, engine::Ref* target, SEL_JavaResult member);
    static bool share_wechat_image(std::string picture, int scene, engine::Ref* target, SEL_JavaResult member);
    static bool share_wechat_program(std::string title, std::string message, std::string picture,
                                     std::string link, std::string card_picture, std::string program_id,
                                     std::string program_page, int scene, engine::Ref* target,
                                     SEL_JavaResult member);
    static bool launch_wechat_program(std::string first, std::string second, engine::Ref* target,
                                      SEL_JavaResult member);
    static std::string get_phone_abi();
    // The answer's data is a struct_partner_account.
    static bool get_partner_app_account(engine::Ref* target, SEL_JavaResult member);
    static bool set_partner_app_account(std::string first, std::string second);
    static bool open_app_details();
    // Permission lists: {"permissions":["android.permission...", ...]}.
    static bool get_permissions_check(std::string list);
    static bool request_permissions(std::string list, engine::Ref* target, SEL_JavaResult member);
    static bool start_ads_kit(engine::Ref* target, SEL_JavaResult member);
    static void notice_game_start();
    static void notice_game_end();
    static bool bool_install_packagename(std::string name);
    static bool bool_delete_app_by_name(std::string name);
    static bool bool_install_plugin();
    static std::string get_phone_model();
    // "android" followed by the host's version text; empty without one.
    static std::string get_phone_version();

    // The engine's writable folder (ends with "/"), its "cache/" folder, and
    // the packaged resources' prefix (always empty: packaged files are named
    // relative to the search paths).
    static std::string get_document_path();
    static std::string get_cache_path();
    static std::string get_resources_path();

    // Server time in the local time zone: full year, month 1..12, day
    // 1..31, weekday 1..7 (Monday 1, Sunday 7), hour, minute, second.
    static bool get_current_time(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                                 int& second);
    // Device clock in milliseconds since 1970.
    static long long get_current_time();
    // Server date "%d%02d%02d", e.g. 20220608.
    static std::string get_current_date();
    // A new 32-digit lower-case hexadecimal id at every call: each is the
    // MD5 of the one before, the chain seeded once per process.
    static std::string get_guid();
    // The persistent device id (setting "qnudid"), 32 characters.
    static std::string get_identifier();
    // The z-order of the next popup: 101 first, then one more each call.
    static int get_index();
    // Number of starts including this one (setting "qnruncount"), read once.
    static unsigned int get_starts_count();
    // Asks the director to end the application; true.
    static bool exit_app();

    // ---- Files and folders (tools_files.cpp)
    // Paths are taken by value; the operations that open or change files turn
    // every "\\" into "/" first. file_exist, copy_file's source and
    // get_file_data go through the engine's file utilities (search paths and
    // packaged files); the rest works on the file system directly.

    // False for an empty path; else whether the engine finds the file.
    static bool file_exist(std::string path);
    // Copies from to to in chunks, then removes from. The old to is removed
    // first; a failure removes the partial to and keeps from. Two paths of
    // one file change nothing and give true.
    static bool move_file(std::string from, std::string to);
    // Writes the whole content of from (read through the engine) to to; the
    // old to is removed first and a failure leaves no to. Two paths of one
    // file change nothing and give true.
    static bool copy_file(std::string from, std::string to);
    // Removes one file; an empty or missing path does nothing.
    static void delete_file(std::string path);
    // Removes a folder with everything below it; symbolic links are removed,
    // never followed. 0 on success, -1 when the folder stays, 0 and nothing
    // removed when it cannot be opened (missing).
    static int delete_directory(std::string path);
    // Appends the path of every file below a folder, at every depth, in the
    // listing's order; out is not cleared. Links are listed, not walked.
    static void get_files(std::string path, std::vector<std::string>& out);
    // Creates every missing folder level (mode 0777 before the umask); true
    // when the folder exists at the end.
    static bool create_directory(std::string path);
    // Whole content through the engine; empty when unreadable.
    static std::string get_file_data(std::string path);
    // Size in bytes in the file system (low 32 bits); 0 when it cannot be opened.
    static unsigned int get_file_size(std::string path);
    // Text after the last "/" (empty when none or at the end).
    static std::string get_file_name(std::string path);
    // From the last "." to the end, dot included (separators not considered).
    static std::string get_file_extension(std::string path);
    // Text before the last "/"; empty when none or it is the first character.
    static std::string get_file_directory(std::string path);
    // ---- Sound, screenshots and the online log (tools_media.cpp)
    // Plays a sound effect once; the audio engine's effect id, or -1 (all
    // bits set) when the file does not exist.
    static unsigned int play_effect(std::string path);
    // Stops an effect; -1 is ignored.
    static void stop_effect(unsigned int id);
    // Plays background music in a loop; 1, or -1 when the file does not exist.
    static int play_music(std::string path);
    // Stops the background music (its data stays loaded).
    static void stop_music();
    // Renders node (anchor exactly (0.5, 0.5)) into a width x height PNG in
    // the cache folder's "image/" as "<guid>.png"; the file's full path, or
    // "" when nothing was saved (no partial file is left). The node is back
    // at its position afterwards in every case.
    static std::string save_screen_shot(engine::Node* node, float width, float height);
    // Sends one log line to URL template 96 ("{ID}", "{MSG}" URL-encoded);
    // fire and forget, nothing without the template.
    static void write_online_logs(int id, std::string message);
    // A logging hook that does nothing.
    static void winCCLog(std::string text);
};
