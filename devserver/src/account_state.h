// AccountState: the one state of the sample accounts that the bundled login,
// room and web servers share: each account's login data, its props (prop 1
// is the gold, 2 the ingots, 8 the bank), its rights, its real name and its
// password digest, the gold of the users who are no accounts (the room's
// table mates) and the last login token of each user. An award, a round's
// result or a verification changes it here, and every server reads it from
// here.
//
// It lives in a SampleStore (sample_store.h), in memory until keep_in()
// ties it to the store's database file in a state folder: the file's
// accounts are kept, samples it lacks (added to the sample data since) are
// added, and every change is committed there at once, so that a second
// launch, or a server of another process given the same folder, sees it.
// An unreadable file is kept aside (kBrokenSuffix) and the samples start
// again. The web server keeps its users' documents in the same store.
//
// Gold never goes below zero or past the largest 64-bit value: add_gold
// stops at either end.
//
// Thread safety: every member may be called from any thread. The store's
// lock is taken last: nothing is called back while it is held, but
// update()'s change. hold() keeps the lock over a caller's read and the
// change it decides, so that another server's change on the same account
// waits.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "sample_store.h"

namespace devserver {

struct LoginProp {
    uint32_t id = 0;
    int64_t value = 0;
    int64_t start_time = 0;
    int64_t end_time = 0;
};

struct LoginAccount {
    std::string account;
    // PBKDF2-HMAC-SHA256 of the password with the salt: both lower-case hex.
    std::string salt;
    std::string password_hash;
    int iterations = 0;
    uint32_t user_id = 0;
    std::string nickname;  // UTF-8; sent as GBK
    std::string phone;
    uint8_t face_sex = 0;
    uint8_t vip = 0;
    uint16_t face_id = 0;
    uint32_t rights = 0;
    uint32_t master_rights = 0;
    uint32_t logon_count = 0;
    uint32_t unfinished_site = 0;
    uint16_t head_frame = 1;
    uint8_t grade = 0;
    std::vector<LoginProp> props;
    // The verified real name and ID-card number (UTF-8); empty until then.
    std::string real_name;
    std::string real_number;
};

class AccountState {
public:
    static constexpr const char* kFileName = SampleStore::kFileName;
    static constexpr const char* kBrokenSuffix = SampleStore::kBrokenSuffix;
    static constexpr uint32_t kPropGold = 1;
    static constexpr uint32_t kRightRealName = 0x80000;
    static constexpr uint32_t kRightAdult = 0x100000;
    // The adult age of the ID-card rule: 18 years of 365 days.
    static constexpr int64_t kAdultSeconds = 567648000;

    explicit AccountState(std::vector<LoginAccount> samples = {});
    AccountState(const AccountState&) = delete;
    AccountState& operator=(const AccountState&) = delete;

    // Ties the state to the store's database file (see above); note says
    // in one line what was read, or why the samples are used. False when
    // no database can be made there (the state then lasts only while the
    // process runs).
    bool keep_in(const std::string& file, std::string& note);
    // The file the state is kept in; empty for a state in memory.
    std::string file() const;
    // Why the last write failed; empty after a good one.
    std::string write_error() const;
    // The store the state lives in, which the web server's documents share.
    std::shared_ptr<SampleStore> store() const { return store_; }

    std::vector<LoginAccount> accounts() const;
    // The account of user_id; false when there is none.
    bool find(uint32_t user_id, LoginAccount& out) const;
    // Adds an account made on first use (a visitor's, say); an account of
    // the same user id is replaced.
    void add(const LoginAccount& account);
    // Changes the account of user_id and writes the state; after, when set,
    // receives the account as changed. False when there is no such account.
    bool update(uint32_t user_id, const std::function<void(LoginAccount&)>& change, LoginAccount* after = nullptr);

    // Records the login token the login server gave the user (replacing
    // the one before) and writes the state.
    void open_session(uint32_t user_id, const std::string& token);
    // Whether token is the last login token given to the user; never for
    // an empty token.
    bool check_session(uint32_t user_id, const std::string& token) const;
    // The user whose last login token token is; 0 when none (or empty).
    uint32_t session_owner(const std::string& token) const;
    // The lock over the state in this process, held until the returned
    // lock goes: find() and update() may be called while it is held, by the
    // same thread. (A SampleStore::Transaction is the step that servers of
    // other processes wait for too.)
    std::unique_lock<std::recursive_mutex> hold() const;

    // The gold of a user: an account's prop 1 (start_gold when it has none),
    // else the gold kept for that user, else start_gold.
    int64_t gold(uint32_t user_id, int64_t start_gold) const;
    // Adds delta to that gold and writes the state; the new gold, which
    // stops at 0 and at the largest 64-bit value instead of passing them.
    int64_t add_gold(uint32_t user_id, int64_t delta, int64_t start_gold);

    // Prop helpers of one account (a missing prop has the value 0).
    static int64_t prop(const LoginAccount& account, uint32_t id);
    static void set_prop(LoginAccount& account, uint32_t id, int64_t value);
    // Whether an ID-card number names a person of at least 18 years at
    // now: its birth date (8 characters from the 7th) before the date of
    // now less kAdultSeconds in the local calendar.
    static bool adult_number(const std::string& number, int64_t now);

private:
    // Adds the samples the store lacks.
    void add_samples();
    void write(const LoginAccount& account);

    const std::vector<LoginAccount> samples_;
    const std::shared_ptr<SampleStore> store_;
};

// An account as the account files write it (see LoginServer::load_accounts)
// and back; false with a reason for a member of the wrong type (the
// credentials may be missing, as for an account a server was given).
Json::Value account_json(const LoginAccount& account);
bool read_account_json(const Json::Value& object, LoginAccount& out, std::string& error);

}  // namespace devserver
