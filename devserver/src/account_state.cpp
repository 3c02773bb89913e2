// The shared state of the sample accounts (see account_state.h).
#include "account_state.h"

#include <json/json.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>

#include "config_zips.h"
#include "login_server.h"

namespace devserver {

namespace {

// The birth date sits at characters 6 to 13, counted from 0, so it can be read only from a number
// of at least 14 characters. The minimum of 15 below covers that, and compare() would throw for a
// start position past the end.
constexpr size_t kBirthAt = 6;
constexpr size_t kBirthSize = 8;
constexpr size_t kMinNumberWithBirth = 15;
// Three ints of at most 11 characters plus the terminator come to 34, so the date text fits
// whatever localtime_r yields.
constexpr size_t kDateTextSize = 48;

// The member names must stay in step with LoginServer::load_accounts, because read_file() loads
// the saved file through it.
Json::Value account_json(const LoginAccount& a) {
    Json::Value o(Json::objectValue);
    o["account"] = a.account;
    o["salt"] = a.salt;
    o["hash"] = a.password_hash;
    o["iterations"] = a.iterations;
    o["user_id"] = a.user_id;
    o["nickname"] = a.nickname;
    o["phone"] = a.phone;
    o["face_sex"] = a.face_sex;
    o["vip"] = a.vip;
    o["face_id"] = a.face_id;
    o["rights"] = a.rights;
    o["master_rights"] = a.master_rights;
    o["logon_count"] = a.logon_count;
    o["unfinished_site"] = a.unfinished_site;
    o["head_frame"] = a.head_frame;
    o["grade"] = a.grade;
    Json::Value props(Json::arrayValue);
    for (const LoginProp& p : a.props) {
        Json::Value row(Json::objectValue);
        row["id"] = p.id;
        // The casts pick jsoncpp's 64-bit integer type, so large values such as gold keep their
        // full range.
        row["value"] = Json::Int64(p.value);
        row["start"] = Json::Int64(p.start_time);
        row["end"] = Json::Int64(p.end_time);
        props.append(row);
    }
    o["props"] = props;
    o["real_name"] = a.real_name;
    o["real_number"] = a.real_number;
    return o;
}

// Writes all of text to fd; false with errno set when a write fails.
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write() may take just part of the text, so the loop goes on from what was accepted; a
        // call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The "sessions" member of a state file's root; an absent one is none.
bool sessions_of(const Json::Value& root, std::map<uint32_t, std::string>& out, std::string& error) {
    // Indexing a const Json::Value yields a null value for an absent member and adds nothing,
    // which is how a file without sessions passes.
    const Json::Value& list = root["sessions"];
    if (!list.isNull() && !list.isArray()) {
        error = "member \"sessions\" is not an array";
        return false;
    }
    for (const Json::Value& s : list) {
        if (!s.isObject() || !s["user_id"].isUInt() || !s["token"].isString()) {
            error = "a session lacks \"user_id\" or \"token\"";
            return false;
        }
        // A user id listed twice keeps its last token. Entries are stored as they are checked, so
        // after a failure out may hold the earlier ones; both callers pass a local map for that
        // reason.
        out[s["user_id"].asUInt()] = s["token"].asString();
    }
    return true;
}

// a + b, stopped at 0 and at the largest value instead of passing them.
int64_t bounded_sum(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Signed overflow is undefined in C++, hence the builtin. A sum can overflow only when both
    // values have the same sign, so the sign of b tells which end was passed. Without overflow,
    // 100 and -250 give -150, which becomes 0.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64_t>::max() : 0;
    return sum < 0 ? 0 : sum;
}

// Tells a missing prop from one whose value is 0, which prop() cannot: gold() needs this to give
// start_gold in the first case and 0 in the second.
bool has_prop(const LoginAccount& account, uint32_t id) {
    for (const LoginProp& p : account.props) {
        if (p.id == id) return true;
    }
    return false;
}

}  // namespace

// Until keep_in() names a file the state lives in memory, and save_locked() succeeds without
// writing.
AccountState::AccountState(std::vector<LoginAccount> samples) : accounts_(std::move(samples)) {}

std::string AccountState::file() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return file_;
}

std::string AccountState::write_error() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return write_error_;
}

// Expects mu_ to be held, as keep_in() does. Accounts, players and sessions are first read into
// locals, and the members change once the whole file has passed its checks, so a file refused here
// leaves the state as it was.
bool AccountState::read_file(const std::string& path, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "its size cannot be read";
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::vector<LoginAccount> read;
    // The login server's loader takes the accounts from the file; the text is then parsed a second
    // time below for the players and sessions.
    if (!LoginServer::load_accounts(path, read, error)) return false;
    std::string text;
    Json::Value root;
    std::string parse_error;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!read_whole_file(path, text) ||
        !reader->parse(text.data(), text.data() + text.size(), &root, &parse_error) || !root.isObject()) {
        error = "it cannot be read again";
        return false;
    }
    std::map<uint32_t, int64_t> players;
    const Json::Value& list = root["players"];
    if (!list.isNull() && !list.isArray()) {
        error = "member \"players\" is not an array";
        return false;
    }
    for (const Json::Value& p : list) {
        if (!p.isObject() || !p["user_id"].isUInt() || !p["gold"].isInt64()) {
            error = "a player lacks \"user_id\" or \"gold\"";
            return false;
        }
        players[p["user_id"].asUInt()] = p["gold"].asInt64();
    }
    std::map<uint32_t, std::string> sessions;
    if (!sessions_of(root, sessions, error)) return false;
    // The file's accounts replace the samples of the same user id; samples
    // it lacks (added to the sample data since) stay.
    for (const LoginAccount& a : read) {
        bool replaced = false;
        for (LoginAccount& mine : accounts_) {
            if (mine.user_id != a.user_id) continue;
            mine = a;
            replaced = true;
        }
        if (!replaced) accounts_.push_back(a);
    }
    // Unlike the accounts, which are merged, the gold and sessions are replaced as a whole by the
    // file's.
    player_gold_ = std::move(players);
    sessions_ = std::move(sessions);
    return true;
}

bool AccountState::keep_in(const std::string& file, std::string& note) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // Set before anything is read, since save_locked() at the end writes to file_.
    file_ = file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        note = "account state: " + file + " is new, starting from the sample accounts";
    } else {
        std::string error;
        const std::vector<LoginAccount> samples = accounts_;
        if (read_file(file, error)) {
            note = "account state: read " + file + " (" + std::to_string(accounts_.size()) + " accounts)";
        } else {
            accounts_ = samples;
            player_gold_.clear();
            // The parser's message may run over lines: the note is one.
            for (char& c : error) {
                // Only line breaks are replaced; the rest of the message reaches the note
                // unchanged.
                if (c == '\n' || c == '\r') c = ' ';
            }
            // The unreadable file is kept aside, so that nothing in it is
            // lost; the samples are written in its place.
            const std::string aside = file + kCorruptSuffix;
            // Must come before save_locked(), whose own rename would otherwise replace the
            // unreadable file with the samples.
            std::filesystem::rename(file, aside, ec);
            note = "account state: " + file + " cannot be read (" + error + "); " +
                   (ec ? std::string("it stays as it is") : "kept as " + aside) + ", starting from the sample accounts";
            if (ec) {
                // Not moved aside: leave it for the developer to look at
                // and keep this run's state in memory.
                file_.clear();
                return true;
            }
        }
    }
    // Saving at once puts samples the file lacked into it and shows at start whether the path can
    // be written. After a failure file_ stays set, so the next change tries again.
    if (!save_locked()) {
        note += "; " + write_error_;
        return false;
    }
    return true;
}

// The caller holds mu_. The text goes to a temporary file beside the target, is synced and then
// renamed over it, so a failure at any step before that leaves the previous file in place, and a
// reader in another process sees the old or the new content, not a mix.
bool AccountState::save_locked() {
    if (file_.empty()) return true;
    Json::Value root(Json::objectValue);
    // Created as an array up front so that an empty list is written as [] and not left out.
    root["accounts"] = Json::Value(Json::arrayValue);
    for (const LoginAccount& a : accounts_) root["accounts"].append(account_json(a));
    root["players"] = Json::Value(Json::arrayValue);
    for (const auto& [user, gold] : player_gold_) {
        Json::Value p(Json::objectValue);
        p["user_id"] = user;
        p["gold"] = Json::Int64(gold);
        root["players"].append(p);
    }
    root["sessions"] = Json::Value(Json::arrayValue);
    for (const auto& [user, token] : sessions_) {
        Json::Value s(Json::objectValue);
        s["user_id"] = user;
        s["token"] = token;
        root["sessions"].append(s);
    }
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    const std::string text = Json::writeString(writer, root) + "\n";

    const std::string temp = file_ + kTempSuffix;
    // Reads errno, so it has to run before another call can change it; the failure paths below
    // save errno around close() and unlink() to report the original cause.
    auto fail = [&](const char* step) {
        write_error_ = "cannot " + std::string(step) + " " + temp + ": " + std::strerror(errno) +
                       "; changes last only while the servers run";
        std::fprintf(stderr, "account state: %s\n", write_error_.c_str());
        return false;
    };
    // O_TRUNC clears what an interrupted run may have left under the temporary name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    // Without the sync, a system crash soon after the rename could leave the new name on data that
    // had not reached the disk.
    if (!write_all(fd, text) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail("write");
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("close");
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("rename");
    }
    // Clears an earlier failure, because this write holds the whole state, including changes that
    // were not saved then.
    write_error_.clear();
    return true;
}

// Returns a copy, so later changes do not show in it and the caller needs no lock to walk it.
std::vector<LoginAccount> AccountState::accounts() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return accounts_;
}

// On false, out is left as the caller passed it.
bool AccountState::find(uint32_t user_id, LoginAccount& out) const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    for (const LoginAccount& a : accounts_) {
        if (a.user_id != user_id) continue;
        out = a;
        return true;
    }
    return false;
}

void AccountState::add(const LoginAccount& account) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    bool replaced = false;
    for (LoginAccount& a : accounts_) {
        if (a.user_id != account.user_id) continue;
        a = account;
        replaced = true;
    }
    if (!replaced) accounts_.push_back(account);
    save_locked();
}

// The change runs under the lock on the stored account itself. It must not add() a new user id:
// growing accounts_ may move the elements and leave its reference dangling. True means the account
// was found; a failed write shows in write_error().
bool AccountState::update(uint32_t user_id, const std::function<void(LoginAccount&)>& change, LoginAccount* after) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    for (LoginAccount& a : accounts_) {
        if (a.user_id != user_id) continue;
        change(a);
        if (after != nullptr) *after = a;
        save_locked();
        return true;
    }
    return false;
}

void AccountState::open_session(uint32_t user_id, const std::string& token) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // One token is kept per user, so a new login ends the previous session.
    sessions_[user_id] = token;
    save_locked();
}

bool AccountState::check_session(uint32_t user_id, const std::string& token) const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    const auto it = sessions_.find(user_id);
    return it != sessions_.end() && !token.empty() && it->second == token;
}

uint32_t AccountState::session_owner(const std::string& token) const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (token.empty()) return 0;
    // Sessions are keyed by user, so finding one by token means a walk over the map.
    for (const auto& [user, mine] : sessions_) {
        if (mine == token) return user;
    }
    return 0;
}

// Static and lock-free: it works from the file alone, and the rename in save_locked() makes sure
// it opens a complete one. out is replaced only on success, so a caller's earlier sessions survive
// a failed read.
bool AccountState::read_sessions(const std::string& file, std::map<uint32_t, std::string>& out, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        error = ec ? "its size cannot be read" : "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::string text;
    Json::Value root;
    std::string parse_error;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!read_whole_file(file, text) ||
        !reader->parse(text.data(), text.data() + text.size(), &root, &parse_error) || !root.isObject()) {
        error = "it is no JSON object";
        return false;
    }
    std::map<uint32_t, std::string> sessions;
    if (!sessions_of(root, sessions, error)) return false;
    out = std::move(sessions);
    return true;
}

// The mutex is recursive so that the holder's own calls can lock it again; other threads wait. The
// returned lock must be released before this object is destroyed.
std::unique_lock<std::recursive_mutex> AccountState::hold() const { return std::unique_lock<std::recursive_mutex>(mu_); }

int64_t AccountState::gold(uint32_t user_id, int64_t start_gold) const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    for (const LoginAccount& a : accounts_) {
        // For an account the search ends here, and an entry for the same user in player_gold_ is
        // not looked at.
        if (a.user_id == user_id) return has_prop(a, kPropGold) ? prop(a, kPropGold) : start_gold;
    }
    // find() rather than operator[], so that asking for a user's gold does not create an entry.
    const auto it = player_gold_.find(user_id);
    return it == player_gold_.end() ? start_gold : it->second;
}

int64_t AccountState::add_gold(uint32_t user_id, int64_t delta, int64_t start_gold) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    int64_t now = 0;
    bool account = false;
    for (LoginAccount& a : accounts_) {
        if (a.user_id != user_id) continue;
        now = bounded_sum(has_prop(a, kPropGold) ? prop(a, kPropGold) : start_gold, delta);
        set_prop(a, kPropGold, now);
        account = true;
    }
    if (!account) {
        // emplace() leaves an existing entry alone, so start_gold counts only the first time: from
        // 1000, a delta of -300 stores 700, and a later +50 gives 750 whatever start_gold is
        // passed.
        const auto it = player_gold_.emplace(user_id, start_gold).first;
        it->second = bounded_sum(it->second, delta);
        now = it->second;
    }
    save_locked();
    return now;
}

int64_t AccountState::prop(const LoginAccount& account, uint32_t id) {
    for (const LoginProp& p : account.props) {
        if (p.id == id) return p.value;
    }
    return 0;
}

void AccountState::set_prop(LoginAccount& account, uint32_t id, int64_t value) {
    for (LoginProp& p : account.props) {
        if (p.id != id) continue;
        // An existing prop keeps its start and end times; a new one is added below with both at 0.
        p.value = value;
        return;
    }
    account.props.push_back(LoginProp{id, value, 0, 0});
}

bool AccountState::adult_number(const std::string& number, int64_t now) {
    if (number.size() < kMinNumberWithBirth) return false;
    // The 18 years are taken off now and the birth date is compared with the resulting day, so no
    // age is computed.
    const time_t cutoff = static_cast<time_t>(now - kAdultSeconds);
    tm local{};
    if (localtime_r(&cutoff, &local) == nullptr) return false;
    char text[kDateTextSize];
    std::snprintf(text, sizeof text, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Both sides are eight digits, year first, so text order is date order. With a cutoff of
    // 20060305, a birth date of 20060304 passes and 20060305 itself does not.
    return number.compare(kBirthAt, kBirthSize, text) < 0;
}

}  // namespace devserver
