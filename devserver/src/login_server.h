// LoginServer: the bundled login server on the packet protocol (main 9000).
//
// It answers the hall's login client on a PacketServer of its own:
//
//   client                         server
//   9001 zip MD5s              ->  9102/9101.../9103 per zip whose MD5 differs, 9104
//   9002                       ->  9201 versions
//   9003                       ->  9202 login-method word
//   9011/9010/9013/9016/9012/9014 (login kinds 102..106)
//                              ->  9301 login record + award JSON, or 9302 refusal
//   9004                       ->  9203 module word, 9204 payment word,
//                                  9319 module2 word, 9205 game items,
//                                  9206 route list, 9213 (the prop-list request)
//   9009 device name, 9005         (the client's answers to 9204 and 9319:
//                                  nothing more is sent for them)
//   9020                       ->  9214 (tag 123), 9215 prop rows, 9216 (tag 123)
//
// The zips are the largest answer: a configuration request that arrives
// while the connection still has output to write, or beyond
// kMaxConfigRequests on one connection, closes the connection instead of
// queueing the zips again.
//
// The accounts live in an AccountState (account_state.h), which a room and
// a web server beside this one may share: every login reads the account as
// it is there now, and with award_adds_props the login award's "register"
// props (its gold) go into the account as the award is sent, so that the
// prop list of that login and every later one shows them.
//
// Accounts keep only a salted PBKDF2-HMAC-SHA256 digest of their password;
// a wrong password is refused with 9302, code kCodeWrongPassword and
// kTextWrongPassword (sent as GBK). Visitor, WeChat and phone logins get an
// account of their own, made on first use and kept in memory.
//
// The three configuration zips come from the options, as bytes or built at
// start from a folder with the subfolders "0", "1" and "2", whose files go
// into "0.zip", "1.zip" and "2.zip" under their own names.
//
// Tests script the exchange with a hook that sees every request first and
// may answer, delay, drop or close instead of the server (answer() gives the
// server's own reply at any time).
//
// Thread safety: start/stop on one thread; the hook and the handlers run on
// the server's thread; the accessors may be called from any thread.
#pragma once

#include <array>
#include <ctime>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <memory>

#include "account_state.h"
#include "bundled_packet_server.h"
#include "worker_pool.h"

namespace devserver {

// Feature words of one account; an unset word is the server's.
struct LoginAccountWords {
    bool has_module = false, has_payment = false, has_module2 = false;
    uint32_t module_word = 0, payment_word = 0, module2_word = 0;
};

struct LoginServerOptions {
    uint16_t port = 0;  // 0: an ephemeral port
    // Keep-alive interval to every connection; 0 sends none.
    int keepalive_interval_ms = 10000;
    // Zip bytes by index; an empty one is built from the readable documents
    // of config_folder (see config_zips.h) when that is set, else never sent.
    std::array<std::vector<uint8_t>, 3> zips;
    std::string config_folder;
    uint32_t min_version = 0;
    uint32_t newest_version = 0;
    uint32_t review_version = 0;
    uint32_t auth_word = 0xFFFFFFFFu;
    uint32_t module_word = 0xFFFFFFFFu;
    uint32_t payment_word = 0xFFFFFFFFu;
    uint32_t module2_word = 0xFFFFFFFFu;
    std::string game_items_json = "{\"game\":[]}";  // body of 9205
    std::string route_list_json = "[]";             // body of 9206
    // Behind the login record (texts in GBK); "{}" when there is no award,
    // empty sends nothing behind the record.
    std::string award_json = "{}";
    // Whether sending the award adds its "register" props to the account
    // (the bundled server's award does); otherwise the award only shows.
    bool award_adds_props = false;
    // Idle time-out, connection cap, log bound, output bound and packet
    // rate (see bundled_packet_server.h). The output bound is raised at
    // start to hold one whole transfer of the zips.
    PacketServerLimits limits;
    std::vector<LoginAccount> accounts;
    // The state the accounts live in, shared with the room and web servers
    // beside this one; none: the server keeps one of its own in memory,
    // started from accounts.
    std::shared_ptr<AccountState> account_state;
    // Verification codes of the phone login by phone number.
    std::map<std::string, std::string> phone_codes;
    // Props of accounts made on first use (visitor, WeChat, phone).
    std::vector<LoginProp> new_account_props;
    // Feature words of single accounts, by account name, in place of the
    // module, payment and module2 words above (the auth word goes out
    // before the login and is everyone's).
    std::map<std::string, LoginAccountWords> account_words;
};

class LoginServer : public BundledPacketServer<LoginServer> {
public:
    static constexpr int kMain = 9000;
    static constexpr int32_t kCodeWrongPassword = 1;
    static constexpr const char* kTextWrongPassword = "账号或密码错误";
    static constexpr int32_t kCodeWrongCode = 3;
    static constexpr const char* kTextWrongCode = "验证码错误";
    static constexpr int32_t kCodeBadRequest = 4;
    static constexpr const char* kTextBadRequest = "请求无效";
    static constexpr int kPbkdf2Iterations = 10000;
    // Configuration requests one connection may make (a login makes one).
    static constexpr int kMaxConfigRequests = 4;

    explicit LoginServer(LoginServerOptions options = {});
    ~LoginServer();
    LoginServer(const LoginServer&) = delete;
    LoginServer& operator=(const LoginServer&) = delete;

    // Builds missing zips from the folder and listens. False (with a reason
    // in error()) when a zip cannot be built or the port not bound.
    bool start();

    // The hook (set_hook) sees every packet of main 9000 first; true when it
    // dealt with the packet, so that the server does not answer it.
    // answer() is the server's own answer to a request, as if no hook had
    // taken it.
    void answer(ConnId conn, int sub, const std::vector<uint8_t>& body);

    // Zips sent so far (one per 9102 .. 9103 transfer), over all connections.
    size_t zips_sent() const;

    // The zip bytes served for an index (0..2).
    std::vector<uint8_t> zip(int index) const;
    // Accounts as they are now (those made on first use included).
    std::vector<LoginAccount> accounts() const;
    // The state the accounts live in.
    std::shared_ptr<AccountState> account_state() const { return state_; }

    // Reads an account file: {"accounts": [{"account", "salt", "hash",
    // "iterations", "user_id", "nickname", "phone", "face_sex", "vip",
    // "face_id", "rights", "master_rights", "logon_count",
    // "unfinished_site", "head_frame", "grade", "props": [{"id", "value",
    // "start", "end"}]}]}. A time may be written relative to start_time as
    // the web server's sample files do ("{START+365d}"), so that the sample
    // rights never go stale. False with a reason when the file cannot be
    // read or a member has the wrong type.
    static bool load_accounts(const std::string& path, std::vector<LoginAccount>& out, std::string& error,
                              int64_t start_time = std::time(nullptr));
    // The feature words, game items and sample phone codes of a data file:
    // {"auth_word", "module_word", "payment_word", "module2_word": numbers,
    //  "game_items": the 9205 body as an object, "phone_codes": {number: code},
    //  "accounts": {account name: {"module_word", "payment_word",
    //  "module2_word"}}}.
    // Each member is optional; a missing file leaves everything as it is.
    static bool load_features(const std::string& path, LoginServerOptions& options, std::string& error);
    // Options of the bundled server on port 9002: the accounts of
    // <data>/accounts.json, the zips of the folder <data>/config (when it
    // exists) and the sample login award (kSampleAward, its texts in GBK).
    // False with a reason when the accounts cannot be read.
    static bool bundled_options(const std::string& data_folder, LoginServerOptions& out, std::string& error);
    static constexpr uint16_t kBundledPort = 9002;
    // The bundled server's login award (UTF-8 here; sent in GBK).
    static constexpr const char* kSampleAward =
        "{\"register\":{\"prop\":[{\"id\":1,\"cnt\":2000}],\"command\":\"open:welfare\","
        "\"btnname\":\"领取\",\"title\":\"新手礼包\",\"message\":\"欢迎来到游戏大厅\"}}";
    // An account with a fresh random salt and the digest of password.
    static LoginAccount make_account(const std::string& account, const std::string& password, uint32_t user_id,
                                     const std::string& nickname);
    static bool check_password(const LoginAccount& account, const std::string& password);
    // A zip of every regular file of a folder (flat, by file name, sorted).
    static bool zip_folder(const std::string& folder, std::vector<uint8_t>& out, std::string& error);
    // A zip of named entries, for tests.
    static bool zip_entries(const std::vector<std::pair<std::string, std::string>>& entries, std::vector<uint8_t>& out,
                            std::string& error);

    // Whether token is the last login token this server issued to user_id
    // (any thread), as its account state keeps it. The bundled room server
    // checks its logons with it.
    bool check_token(uint32_t user_id, const std::string& token) const;
    // Gives the account of user_id a new password (any thread): the next
    // login with it must use that one. False when no account has that id.
    bool set_password(uint32_t user_id, const std::string& password);

private:
    struct Session {
        uint32_t user_id = 0;
        std::string account;
        std::string password;  // as the client sent it, echoed in the record
    };

    void on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body);
    void send_zips(ConnId conn, const std::vector<uint8_t>& body);
    void send_word(ConnId conn, int sub, uint32_t word);
    void on_login(ConnId conn, int sub, const std::vector<uint8_t>& body);
    void refuse(ConnId conn, int32_t code, const std::string& text);
    void send_record(ConnId conn, const LoginAccount& account, const std::string& password);
    void send_props(ConnId conn);
    int find_or_make(const std::string& account, const std::string& phone);
    // The connection's logged-in account's words, or the server's.
    LoginAccountWords words_of(ConnId conn) const;

    LoginServerOptions options_;
    std::array<std::string, 3> digests_;
    mutable std::mutex mu_;
    std::shared_ptr<AccountState> state_;
    // The props the login award gives (its "register" props), by id.
    std::vector<std::pair<uint32_t, int64_t>> award_props_;
    // The state's accounts as the login being answered found them.
    std::vector<LoginAccount> accounts_;
    std::map<ConnId, Session> sessions_;
    std::map<ConnId, int> config_requests_;  // per open connection
    uint32_t next_user_id_ = 900000;
    size_t zips_sent_ = 0;
    // Logins waiting for a verifier thread at most; beyond, the packet
    // thread checks the password itself.
    static constexpr size_t kMaxQueuedLogins = 256;
    // The threads that check passwords (one per core), made at start. Last,
    // so that it is joined before the members its jobs use go.
    std::unique_ptr<WorkerPool> verifiers_;
};

}  // namespace devserver
