// The shared state of the sample accounts (see account_state.h).
#include "account_state.h"

#include <json/json.h>

#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>

namespace devserver {

namespace {

// The birth date is the eight characters from offset 6, written as year, month and day;
// adult_number compares exactly this slice.
constexpr size_t kBirthAt = 6;
constexpr size_t kBirthSize = 8;
// The slice ends at 6 + 8 = 14, so a number of this length holds it whole.
constexpr size_t kMinNumberWithBirth = 15;
// Three ints of at most 11 characters each and the closing null take 34 bytes, so even odd dates
// fit.
constexpr size_t kDateTextSize = 48;

}  // namespace

// The result is the body column of the accounts table. parse_account reads it back through
// read_account_json, so the keys on both sides must stay the same.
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

namespace {

// a + b, stopped at 0 and at the largest value instead of passing them.
int64_t bounded_sum(int64_t a, int64_t b) {
    int64_t sum = 0;
    // A sum can only overflow when both values have the same sign, so the sign of b tells the
    // direction: the largest value plus 1 stays the largest value. Without overflow, 100 and -250
    // give -150, which becomes 0.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64_t>::max() : 0;
    return sum < 0 ? 0 : sum;
}

// Tells a missing prop from one whose value is 0, since prop() returns 0 for both.
bool has_prop(const LoginAccount& account, uint32_t id) {
    for (const LoginProp& p : account.props) {
        if (p.id == id) return true;
    }
    return false;
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// False covers both text that is not JSON and JSON that is no account; the error text is dropped.
bool parse_account(const std::string& text, LoginAccount& out) {
    Json::Value root;
    std::string error;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &root, &error) &&
           read_account_json(root, out, error);
}

using Row = SampleStore::Row;
using Value = SampleStore::Value;

}  // namespace

// The samples go in at once, so lookups find them before keep_in() names a file.
AccountState::AccountState(std::vector<LoginAccount> samples)
    : samples_(std::move(samples)), store_(std::make_shared<SampleStore>()) {
    add_samples();
}

void AccountState::add_samples() {
    SampleStore::Transaction transaction(*store_);
    for (const LoginAccount& a : samples_) {
        // OR IGNORE leaves an account already stored under this user_id as it is, so gold changed
        // in an earlier run survives and only absent samples are added.
        store_->run("INSERT OR IGNORE INTO accounts(user_id, body) VALUES(?, ?)",
                    {a.user_id, compact(account_json(a))});
    }
    transaction.commit();
}

std::string AccountState::file() const { return store_->file(); }

std::string AccountState::write_error() const { return store_->error(); }

// The note is filled in whatever the outcome, while the returned value is only that of
// open_file(): replacing unreadable accounts does not turn it false.
bool AccountState::keep_in(const std::string& file, std::string& note) {
    bool fresh = false;
    std::string opened;
    const bool kept = store_->open_file(file, opened, fresh);
    // Every account must read back; a store holding one that does not is
    // as unreadable as a file of another kind.
    bool readable = true;
    store_->run("SELECT body FROM accounts", {}, [&readable](const Row& row) {
        LoginAccount a;
        // Once false it stays false, so one bad row condemns the table; an empty table counts as
        // readable.
        readable = readable && row.size() == 1 && parse_account(row[0].text, a);
    });
    if (!readable) {
        // Drops the readable accounts as well, but leaves the sessions and player_gold tables
        // alone.
        store_->run("DELETE FROM accounts");
        opened += "; an account in it cannot be read, the sample accounts replace them";
        fresh = true;
    }
    // Needed on every path: it fills a new or just emptied table and adds samples that a kept one
    // lacks. It comes before the count so that the note includes them.
    add_samples();
    if (fresh) {
        note = "sample store: " + opened + ", starting from the sample accounts";
    } else {
        const std::optional<Value> count = store_->one("SELECT COUNT(*) FROM accounts");
        note = "sample store: " + opened + " (" + std::to_string(count ? count->integer : 0) + " accounts)";
    }
    return kept;
}

std::vector<LoginAccount> AccountState::accounts() const {
    std::vector<LoginAccount> out;
    store_->run("SELECT body FROM accounts ORDER BY user_id", {}, [&out](const Row& row) {
        LoginAccount a;
        // A row that does not parse is left out of the list.
        if (parse_account(row[0].text, a)) out.push_back(std::move(a));
    });
    return out;
}

bool AccountState::find(uint32_t user_id, LoginAccount& out) const {
    const std::optional<Value> body = store_->one("SELECT body FROM accounts WHERE user_id = ?", {user_id});
    return body && parse_account(body->text, out);
}

// Replaces the whole body, so a caller changing one field must read and write inside one
// transaction, as update() and add_gold() do.
void AccountState::write(const LoginAccount& account) {
    store_->run("INSERT OR REPLACE INTO accounts(user_id, body) VALUES(?, ?)",
                {account.user_id, compact(account_json(account))});
}

void AccountState::add(const LoginAccount& account) { write(account); }

bool AccountState::update(uint32_t user_id, const std::function<void(LoginAccount&)>& change, LoginAccount* after) {
    SampleStore::Transaction transaction(*store_);
    LoginAccount a;
    if (!find(user_id, a)) {
        transaction.commit();
        return false;
    }
    // The callback runs with the transaction still open.
    change(a);
    // Undoes a changed id, which would otherwise write the account over another user's row.
    a.user_id = user_id;
    write(a);
    if (after != nullptr) *after = a;
    transaction.commit();
    return true;
}

// A user has one session: after logging in with token "a" and then "b", check_session() refuses
// "a".
void AccountState::open_session(uint32_t user_id, const std::string& token) {
    store_->run("INSERT OR REPLACE INTO sessions(user_id, token) VALUES(?, ?)", {user_id, token});
}

bool AccountState::check_session(uint32_t user_id, const std::string& token) const {
    if (token.empty()) return false;
    const std::optional<Value> mine = store_->one("SELECT token FROM sessions WHERE user_id = ?", {user_id});
    return mine && mine->text == token;
}

// Returns 0 when no session carries the token.
uint32_t AccountState::session_owner(const std::string& token) const {
    if (token.empty()) return 0;
    const std::optional<Value> user = store_->one("SELECT user_id FROM sessions WHERE token = ? LIMIT 1", {token});
    return user && user->type == Value::Type::integer ? static_cast<uint32_t>(user->integer) : 0;
}

// The store stays locked for as long as the caller keeps the returned lock; the mutex is
// recursive, so the same thread may lock it again.
std::unique_lock<std::recursive_mutex> AccountState::hold() const { return store_->lock(); }

int64_t AccountState::gold(uint32_t user_id, int64_t start_gold) const {
    SampleStore::Transaction transaction(*store_);
    LoginAccount a;
    int64_t out = start_gold;
    if (find(user_id, a)) {
        // An account without the gold prop yields start_gold; player_gold is consulted only for
        // users with no account. Nothing is stored here.
        if (has_prop(a, kPropGold)) out = prop(a, kPropGold);
    } else if (const std::optional<Value> gold =
                   store_->one("SELECT gold FROM player_gold WHERE user_id = ?", {user_id})) {
        out = gold->integer;
    }
    transaction.commit();
    return out;
}

int64_t AccountState::add_gold(uint32_t user_id, int64_t delta, int64_t start_gold) {
    SampleStore::Transaction transaction(*store_);
    LoginAccount a;
    int64_t now = 0;
    if (find(user_id, a)) {
        // start_gold counts only until a balance is stored: with 1000 and a delta of -300, 700 is
        // written; a later -900 starts from 700 and stops at 0.
        now = bounded_sum(has_prop(a, kPropGold) ? prop(a, kPropGold) : start_gold, delta);
        set_prop(a, kPropGold, now);
        write(a);
    } else {
        const std::optional<Value> gold = store_->one("SELECT gold FROM player_gold WHERE user_id = ?", {user_id});
        now = bounded_sum(gold ? gold->integer : start_gold, delta);
        store_->run("INSERT OR REPLACE INTO player_gold(user_id, gold) VALUES(?, ?)", {user_id, now});
    }
    transaction.commit();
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
        // The start and end times of an existing prop are kept; one appended below gets 0 for
        // both.
        p.value = value;
        return;
    }
    account.props.push_back(LoginProp{id, value, 0, 0});
}

bool AccountState::adult_number(const std::string& number, int64_t now) {
    if (number.size() < kMinNumberWithBirth) return false;
    const time_t cutoff = static_cast<time_t>(now - kAdultSeconds);
    tm local{};
    if (localtime_r(&cutoff, &local) == nullptr) return false;
    char text[kDateTextSize];
    std::snprintf(text, sizeof text, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Digits of equal width sort as dates do. With a cutoff of 20060510, a birth date of 20060509
    // passes and 20060510 itself does not.
    return number.compare(kBirthAt, kBirthSize, text) < 0;
}

}  // namespace devserver
