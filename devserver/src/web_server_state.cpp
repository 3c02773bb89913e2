// What the bundled web server keeps per sample user (see web_server_state.h).
#include "web_server_state.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "account_state.h"

namespace devserver {

namespace {

// The kinds below double as file name stems: document_locked() looks for "task_<user>.json" and
// then "task.json" in the web folder, and uses the same string in the key of changed_.
constexpr const char* kTaskKind = "task";
constexpr const char* kRealNameKind = "realname";
constexpr const char* kRealNameQueryKind = "queryrealname";
// Marks a user whose real name was verified in this run (the award is given once).
constexpr const char* kRealNameDoneKind = "realnamedone";
// The task lists of a task reply: "resdata" and the two beside it.
constexpr const char* kTaskLists[] = {"resdata", "week_tasks", "forever_tasks"};
// claim_task() pays out a task in this status only; kTaskClaimed is answered as already claimed,
// and every other status as not finished yet.
constexpr int kTaskClaimable = 2;
constexpr int kTaskClaimed = 4;  // the client lists a claimed task as 4
// The opening quote is part of the mark, so that fill_times() can replace the whole JSON string
// and leave a bare number in its place.
constexpr const char* kStartMark = "\"{START";
constexpr const char* kTextMark = ":text";
constexpr const char* kTextFormat = "%Y-%m-%d %H:%M:%S";
// The short form, to the minute, for the narrow places (a mail row's time).
constexpr const char* kMinuteMark = ":minute";
constexpr const char* kMinuteFormat = "%m-%d %H:%M";
// The longer format needs 19 characters and the terminating zero, so both formats fit. strftime
// returns 0 when a text does not fit, and time_text() then gives "".
constexpr size_t kTextSize = 32;

// False when the file cannot be opened, with out left as it was, or when the stream breaks while
// reading. Callers treat both as "no such file".
bool read_text(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// On failure error holds JsonCpp's report: load_rules() puts the file's path before it, while
// document_locked() drops it and answers null.
bool parse(const std::string& text, Json::Value& out, std::string& error) {
    Json::CharReaderBuilder reader;
    std::istringstream in(text);
    return Json::parseFromStream(reader, in, &out, &error);
}

}  // namespace

// Formats in the local time zone of the process. localtime_r fills the caller's own tm, so calls
// on several threads do not share a buffer. A time that cannot be converted gives "".
std::string WebState::time_text(int64_t seconds, bool to_the_minute) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    char text[kTextSize];
    const char* format = to_the_minute ? kMinuteFormat : kTextFormat;
    if (localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof text, format, &local) == 0) return "";
    return text;
}

namespace {

// The envelope of the answers made here: rescode 1 for an accepted request, 0 for a refusal whose
// reason is in resmsg. Callers add "resdata" themselves.
Json::Value reply(int rescode, const std::string& resmsg) {
    Json::Value out(Json::objectValue);
    out["rescode"] = rescode;
    out["resmsg"] = resmsg;
    return out;
}

// Appends the {"propid", "value"} entries of an optional array to out. A missing key is fine and
// adds nothing; a malformed entry fails the call after earlier entries were already appended, so
// the caller must discard out on false.
bool read_pairs(const Json::Value& rule, const char* key, std::vector<std::pair<int64_t, int64_t>>& out,
                std::string& error) {
    if (!rule.isMember(key)) return true;
    if (!rule[key].isArray()) {
        error = std::string("\"") + key + "\" is not an array";
        return false;
    }
    for (const Json::Value& entry : rule[key]) {
        if (!entry.isObject() || !entry["propid"].isInt64() || !entry["value"].isInt64()) {
            error = std::string("an entry of \"") + key + "\" lacks \"propid\" or \"value\"";
            return false;
        }
        out.emplace_back(entry["propid"].asInt64(), entry["value"].asInt64());
    }
    return true;
}

constexpr int64_t kSecondsPerDay = 86400;

// The first second of the next local day after now.
int64_t next_midnight(int64_t now) {
    const time_t t = static_cast<time_t>(now);
    tm local{};
    // Without a usable calendar the next day is taken to start 24 hours from now, so a daily rule
    // still ends.
    if (localtime_r(&t, &local) == nullptr) return now + kSecondsPerDay;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // The day may run past the end of the month: mktime normalizes it, so 31 January plus one
    // becomes 1 February.
    local.tm_mday += 1;
    // -1 lets mktime work out whether daylight saving applies at that midnight; keeping the flag
    // of now could shift the result by an hour on the day the clocks change.
    local.tm_isdst = -1;
    const time_t midnight = std::mktime(&local);
    return midnight == static_cast<time_t>(-1) ? now + kSecondsPerDay : static_cast<int64_t>(midnight);
}

// The group-prop fields a change names.
constexpr int kChangeValue = 1;
// Marks a change whose start and end values are end times of the prop, not amounts; run_rule()
// reports a daily rule's new end this way.
constexpr int kChangeEndTime = 3;

// One row of a rule reply's "changes". The caller must read the old value before it writes the new
// one, or both ends of the row would be equal.
Json::Value change(int64_t propid, int64_t from, int64_t to, int type = kChangeValue) {
    Json::Value out(Json::objectValue);
    out["propid"] = Json::Int64(propid);
    out["type"] = type;
    out["startvalue"] = Json::Int64(from);
    out["endvalue"] = Json::Int64(to);
    return out;
}

}  // namespace

WebState::WebState(std::string web_folder, int64_t start_time)
    : web_folder_(std::move(web_folder)), start_time_(start_time) {}

// Replaces quoted time marks in a JSON text before it is parsed. With start_time 1000,
// "{START+2h}" in quotes becomes the bare number 8200 (1000 + 2 * 3600), while a mark ending in
// :text or :minute stays a quoted string holding the formatted local time. An offset without a
// unit counts seconds.
std::string WebState::fill_times(const std::string& text, int64_t start_time) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    // at is the first character not yet copied to out. Each round copies up to the mark, then
    // moves at past the whole mark or, if it is malformed, past its opening quote only.
    for (size_t mark = text.find(kStartMark); mark != std::string::npos; mark = text.find(kStartMark, at)) {
        out.append(text, at, mark - at);
        // "{START" [+-digits [smhd]] "}\"" ; anything else stays as it is.
        size_t i = mark + std::char_traits<char>::length(kStartMark);
        int64_t offset = 0;
        bool ok = true;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            const bool minus = text[i] == '-';
            ++i;
            const size_t digits = i;
            // Digits are no longer taken once the offset is beyond the limit, so a long run of
            // them cannot grow the number further. The limit is tested again after the unit has
            // multiplied it: 90d is judged as 7776000 seconds, not as 90.
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && offset <= kMaxOffsetSeconds) {
                offset = offset * 10 + (text[i] - '0');
                ++i;
            }
            // A sign needs at least one digit after it; "{START+}" is not a mark and stays in the
            // text.
            ok = i > digits;
            if (ok && i < text.size()) {
                switch (text[i]) {
                case 's': ++i; break;
                case 'm': offset *= 60; ++i; break;
                case 'h': offset *= 3600; ++i; break;
                case 'd': offset *= 86400; ++i; break;
                default: break;
                }
            }
            ok = ok && offset <= kMaxOffsetSeconds;
            if (minus) offset = -offset;
        }
        // i is at most text.size() here, which compare() accepts: at the very end it compares an
        // empty rest, which does not match, so a cut-off mark falls through to the malformed case.
        const bool as_text = ok && text.compare(i, std::char_traits<char>::length(kTextMark), kTextMark) == 0;
        const bool as_minute =
            ok && !as_text && text.compare(i, std::char_traits<char>::length(kMinuteMark), kMinuteMark) == 0;
        if (as_text) i += std::char_traits<char>::length(kTextMark);
        if (as_minute) i += std::char_traits<char>::length(kMinuteMark);
        if (ok && text.compare(i, 2, "}\"") == 0) {
            if (as_text || as_minute) {
                out += "\"" + time_text(start_time + offset, as_minute) + "\"";
            } else {
                // Written without quotes, so that the parsed document holds a number that passes
                // isInt64().
                out += std::to_string(start_time + offset);
            }
            at = i + 2;
        } else {
            // Only the quote is copied now; the rest of the malformed mark follows with the next
            // append, so the text comes out unchanged and a later mark is still found.
            out += '"';
            at = mark + 1;
        }
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Replaces the rule table from the rules file. No web folder or no readable file means no rules
// and counts as success; a file that is there but malformed is an error.
bool WebState::load_rules(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before anything can fail, so after an error the table is empty and does not keep the
    // rules of an earlier load.
    rules_.clear();
    if (web_folder_.empty()) return true;
    const std::filesystem::path path = std::filesystem::path(web_folder_) / kRulesFile;
    std::string text;
    if (!read_text(path, text)) return true;
    Json::Value root;
    if (!parse(text, root, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    // isObject() has to come first: looking up a member by name is an error in JsonCpp when the
    // value is an array or a plain number.
    if (!root.isObject() || !root["rules"].isArray()) {
        error = path.string() + ": \"rules\" is not an array";
        return false;
    }
    // The rules are collected apart and moved into rules_ only after the last one has passed, so a
    // bad entry late in the file does not leave half a table.
    std::vector<WebRule> rules;
    for (const Json::Value& r : root["rules"]) {
        WebRule rule;
        if (!r.isObject() || !r["propid"].isInt64() || !r["type"].isInt64()) {
            error = path.string() + ": a rule lacks \"propid\" or \"type\"";
            return false;
        }
        rule.propid = r["propid"].asInt64();
        rule.type = r["type"].asInt64();
        rule.name = r["name"].asString();
        rule.once = r["once"].isBool() && r["once"].asBool();
        rule.daily = r["daily"].isBool() && r["daily"].asBool();
        // The codes and flags are optional: a code that is missing or not an integer leaves the
        // default of WebRule, and a missing flag counts as false.
        if (r["short_code"].isInt()) rule.short_code = r["short_code"].asInt();
        if (r["done_code"].isInt()) rule.done_code = r["done_code"].asInt();
        // The calls stop at the first failing key, so error still holds that key's reason when the
        // path and the rule's propid are put before it.
        if (!read_pairs(r, "cost", rule.cost, error) || !read_pairs(r, "gives", rule.gives, error) ||
            !read_pairs(r, "sets", rule.sets, error)) {
            error = path.string() + ": rule " + std::to_string(rule.propid) + ": " + error;
            return false;
        }
        rules.push_back(std::move(rule));
    }
    rules_ = std::move(rules);
    return true;
}

namespace {

// The props document of an account: {"rescode": 1, "resmsg": "",
// "resdata": {"lists": [{"propid", "value", "starttime", "endtime"}]}}.
Json::Value props_document(const LoginAccount& account) {
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    Json::Value& lists = out["resdata"]["lists"];
    // Set to an array at once, so that an account without props answers with an empty list and not
    // with null.
    lists = Json::Value(Json::arrayValue);
    for (const LoginProp& p : account.props) {
        Json::Value row(Json::objectValue);
        row["propid"] = p.id;
        row["value"] = Json::Int64(p.value);
        row["starttime"] = Json::Int64(p.start_time);
        row["endtime"] = Json::Int64(p.end_time);
        lists.append(row);
    }
    return out;
}

}  // namespace

void WebState::set_account_state(std::shared_ptr<AccountState> state) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_ = std::move(state);
}

// Returns a shared pointer by value: the caller's copy keeps the account state alive even if
// set_account_state() replaces it after the lock is released.
std::shared_ptr<AccountState> WebState::account_state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_;
}

// Finds a document in a fixed order: the account's props (for the props kind, when accounts_ knows
// the user), then a changed copy, then the user's own sample file, then the shared one. For user 7
// and kind "task" the files are task_7.json and task.json; user 0 has no file of its own. Null
// when none of them gives a document. mutex_ must be held.
Json::Value WebState::document_locked(uint32_t user, const std::string& kind) const {
    LoginAccount account;
    if (kind == kPropsKind && accounts_ && accounts_->find(user, account)) return props_document(account);
    const auto it = changed_.find({user, kind});
    if (it != changed_.end()) return it->second;
    Json::Value out;
    if (web_folder_.empty()) return out;
    const std::filesystem::path folder(web_folder_);
    std::string text;
    const bool found = (user != 0 && read_text(folder / (kind + "_" + std::to_string(user) + ".json"), text)) ||
                       read_text(folder / (kind + ".json"), text);
    std::string error;
    // A user's file that exists but does not parse gives null; the shared file is not tried in its
    // place. The times are filled relative to start_time_, so repeated reads of an unchanged file
    // give the same times.
    if (!found || !parse(fill_times(text, start_time_), out, error)) return Json::Value();
    return out;
}

Json::Value WebState::document(uint32_t user, const std::string& kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return document_locked(user, kind);
}

// The document hides the sample files of that user and kind until reset() drops it.
void WebState::set_document(uint32_t user, const std::string& kind, Json::Value document) {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_[{user, kind}] = std::move(document);
}

// Forgets changed documents and the once rules already run, including the marks of
// verify_real_name(), which live in changed_. The rule table and the account state stay as they
// are.
void WebState::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.clear();
    rules_done_.clear();
}

// Keeps the account state locked over a whole check-then-write sequence, so that another holder of
// it cannot change a prop between the check and the write. The mutex is recursive, so calls on
// this thread that lock it again do not block. Without accounts the returned lock is empty. Taken
// after mutex_; keep that order to avoid a deadlock.
std::unique_lock<std::recursive_mutex> WebState::hold_accounts_locked() const {
    return accounts_ ? accounts_->hold() : std::unique_lock<std::recursive_mutex>();
}

// Runs change with both locks held, which makes its reads and writes one step for other threads.
// The callback must work through the WebUserEdit it is given: calling a public method of WebState
// that locks mutex_ would deadlock. The edit object lives only until the callback returns.
Json::Value WebState::edit_user(uint32_t user, const std::function<Json::Value(WebUserEdit&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = hold_accounts_locked();
    WebUserEdit edit(*this, user);
    return change(edit);
}

// These members take no lock themselves; they rely on edit_user() holding mutex_ while the object
// exists.
Json::Value WebUserEdit::document(const std::string& kind) const { return state_.document_locked(user_, kind); }
Json::Value& WebUserEdit::edit(const std::string& kind) { return state_.edit_locked(user_, kind); }
int64_t WebUserEdit::prop(int64_t propid) const { return state_.prop_locked(user_, propid); }
void WebUserEdit::set_prop(int64_t propid, int64_t value) { state_.set_prop_locked(user_, propid, value); }
bool WebUserEdit::add_prop(int64_t propid, int64_t delta) { return state_.add_prop_locked(user_, propid, delta); }
// Adds all the deltas in order, or none. If the third of three fails, the second and then the
// first are taken back and false is returned. Negating a delta cannot overflow, since add_prop()
// refuses the smallest int64 value and such a delta never landed.
bool WebUserEdit::add_props(const std::vector<std::pair<int64_t, int64_t>>& deltas) {
    for (size_t i = 0; i < deltas.size(); ++i) {
        if (add_prop(deltas[i].first, deltas[i].second)) continue;
        // Undo the ones that landed, newest first: each undo lands, since
        // it restores a value the prop held a moment ago.
        while (i-- > 0) add_prop(deltas[i].first, -deltas[i].second);
        return false;
    }
    return true;
}
int64_t WebUserEdit::prop_end(int64_t propid) const { return state_.prop_end_locked(user_, propid); }
void WebUserEdit::set_prop_end(int64_t propid, int64_t end_time) { state_.set_prop_end_locked(user_, propid, end_time); }
int64_t WebUserEdit::start_time() const { return state_.start_time_; }

// The first edit copies the current document into changed_; later reads and edits then find that
// copy. The reference points into changed_, so changes through it are kept at once.
Json::Value& WebState::edit_locked(uint32_t user, const std::string& kind) {
    auto it = changed_.find({user, kind});
    if (it == changed_.end()) it = changed_.emplace(Key{user, kind}, document_locked(user, kind)).first;
    return it->second;
}

// The amount the user holds of a prop, from the first row with that id. A missing row, list or
// document counts as 0, so callers cannot tell "none" from "no entry".
int64_t WebState::prop_locked(uint32_t user, int64_t propid) {
    const Json::Value props = document_locked(user, kPropsKind);
    for (const Json::Value& p : props["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) return p["value"].asInt64();
    }
    return 0;
}

int64_t WebState::prop_end_locked(uint32_t user, int64_t propid) {
    const Json::Value props = document_locked(user, kPropsKind);
    for (const Json::Value& p : props["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) return p["endtime"].asInt64();
    }
    return 0;
}

// Writes to the account when update() accepts the user, otherwise to the changed props document. A
// prop the user does not have yet gets a row with value 0, so that the end time has a place to be
// kept.
void WebState::set_prop_end_locked(uint32_t user, int64_t propid, int64_t end_time) {
    // Account props have 32-bit ids. Without the range test a propid of 4294967296 would be cut to
    // 0 and change a different prop; such ids go to the document instead.
    if (accounts_ && propid >= 0 && propid <= std::numeric_limits<uint32_t>::max() &&
        accounts_->update(user, [&](LoginAccount& a) {
            for (LoginProp& p : a.props) {
                if (p.id != static_cast<uint32_t>(propid)) continue;
                p.end_time = end_time;
                return;
            }
            a.props.push_back(LoginProp{static_cast<uint32_t>(propid), 0, 0, end_time});
        })) {
        return;
    }
    // Writing back the value just read changes no amount, but it makes sure that the document is
    // well formed and has a row for the loop below to find.
    set_prop_locked(user, propid, prop_locked(user, propid));
    for (Json::Value& p : edit_locked(user, kPropsKind)["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) p["endtime"] = Json::Int64(end_time);
    }
}

void WebState::set_prop_locked(uint32_t user, int64_t propid, int64_t value) {
    if (accounts_ && propid >= 0 && propid <= std::numeric_limits<uint32_t>::max() &&
        accounts_->update(user, [&](LoginAccount& a) { AccountState::set_prop(a, static_cast<uint32_t>(propid), value); })) {
        return;
    }
    Json::Value& props = edit_locked(user, kPropsKind);
    // Without a sample file the document is null; it becomes a successful reply, so that the first
    // prop set for a user also yields a valid document.
    if (!props.isObject()) props = reply(1, "");
    Json::Value& lists = props["resdata"]["lists"];
    if (!lists.isArray()) lists = Json::Value(Json::arrayValue);
    for (Json::Value& p : lists) {
        if (p["propid"].asInt64() == propid) {
            p["value"] = Json::Int64(value);
            return;
        }
    }
    Json::Value entry(Json::objectValue);
    entry["propid"] = Json::Int64(propid);
    entry["value"] = Json::Int64(value);
    entry["starttime"] = 0;
    entry["endtime"] = 0;
    lists.append(entry);
}

// Refuses, changing nothing, when the sum overflows or falls below zero: holding 5, a delta of -5
// leaves 0 and is accepted, -7 is not. The smallest int64 value is refused outright because it has
// no positive counterpart for add_props() to undo it with.
bool WebState::add_prop_locked(uint32_t user, int64_t propid, int64_t delta) {
    int64_t value = 0;
    if (delta == std::numeric_limits<int64_t>::min() ||
        __builtin_add_overflow(prop_locked(user, propid), delta, &value) || value < 0) {
        return false;
    }
    set_prop_locked(user, propid, value);
    return true;
}

Json::Value WebState::claim_task(uint32_t user, int64_t task_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = hold_accounts_locked();
    // A working copy: a refusal further down simply drops it, and only a successful claim stores
    // it in changed_.
    Json::Value tasks = document_locked(user, kTaskKind);
    for (const char* list : kTaskLists) {
        // A list missing from the reply reads as null and has no entries to loop over. The first
        // task with the id decides the answer, whichever list it is in.
        for (Json::Value& task : tasks[list]) {
            if (!task.isObject() || task["task_id"].asInt64() != task_id) continue;
            const int status = task["status"].asInt();
            if (status == kTaskClaimed) return reply(0, "奖励已经领取");
            if (status != kTaskClaimable) return reply(0, "任务还没有完成");
            // The rewards are checked before any lands: all of them, or none.
            for (const Json::Value& award : task["reward"]) {
                int64_t sum = 0;
                const int64_t count = award["cnt"].asInt64();
                // A negative count, or one that would overflow what the user holds, refuses the
                // claim while the task's status and the props are still untouched.
                if (count < 0 || __builtin_add_overflow(prop_locked(user, award["id"].asInt64()), count, &sum)) {
                    return reply(0, "没有这个任务");
                }
            }
            task["status"] = kTaskClaimed;
            Json::Value out = reply(1, "");
            Json::Value& data = out["resdata"];
            data["status"] = kTaskClaimed;
            data["fundchange"] = Json::Value(Json::arrayValue);
            data["geted_award"]["prop_award"] = Json::Value(Json::arrayValue);
            for (const Json::Value& award : task["reward"]) {
                const int64_t id = award["id"].asInt64();
                const int64_t count = award["cnt"].asInt64();
                Json::Value fund(Json::objectValue);
                fund["fund_id"] = Json::Int64(id);
                fund["fund_count"] = Json::Int64(count);
                data["fundchange"].append(fund);
                data["geted_award"]["prop_award"].append(award);
                add_prop_locked(user, id, count);
            }
            // From here on the task reads as claimed, so a second claim is refused. The awards
            // were booked under the props kind or in the account, so storing this copy does not
            // overwrite them.
            changed_[{user, kTaskKind}] = tasks;
            return out;
        }
    }
    return reply(0, "没有这个任务");
}

// Runs the rule with this propid and type: collect the reasons against it in code, and only if
// there are none apply cost, gives and sets in that order. A refusal still has rescode 1; the
// client learns of it from a "code" other than 0 and an empty "changes". Only an unknown rule
// gives rescode 0.
Json::Value WebState::run_rule(uint32_t user, int64_t propid, int64_t type) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = hold_accounts_locked();
    const WebRule* rule = nullptr;
    for (const WebRule& r : rules_) {
        // The search goes on after a match, so the last of several rules with the same propid and
        // type wins. The pointer into rules_ stays valid because mutex_ is held to the end.
        if (r.propid == propid && r.type == type) rule = &r;
    }
    if (rule == nullptr) return reply(0, "没有这个规则");
    Json::Value out = reply(1, "");
    Json::Value& data = out["resdata"];
    data["changes"] = Json::Value(Json::arrayValue);
    // The codes are combined bit by bit, so one answer can carry several reasons: with a
    // short_code of 1 and a done_code of 2, a rule that is both done and too expensive gives 3.
    int code = 0;
    if (rule->once && rules_done_.count({user, {propid, type}}) != 0) code |= rule->done_code;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // A daily rule keeps its lock in the end time of its own propid: it is refused while now is
    // before that time and may run again from that very second.
    if (rule->daily && now < prop_end_locked(user, propid)) code |= rule->done_code;
    for (const auto& [id, value] : rule->cost) {
        if (prop_locked(user, id) < value) code |= rule->short_code;
    }
    // The rule table's numbers are checked before they are added: a rule
    // whose cost or gift would take a prop below zero or past the largest
    // value does not run.
    for (const auto& [id, value] : rule->cost) {
        int64_t left = 0;
        if (value < 0 || __builtin_sub_overflow(prop_locked(user, id), value, &left)) code |= rule->short_code;
    }
    for (const auto& [id, value] : rule->gives) {
        int64_t sum = 0;
        if (value < 0 || __builtin_add_overflow(prop_locked(user, id), value, &sum)) code |= rule->done_code;
    }
    data["code"] = code;
    if (code != 0) return out;
    // Reads the old amount for the change row before setting the new one. As each step sees the
    // result of the one before, a prop held at 5 with cost 2, gives 3 and sets 10 reports 5 to 3,
    // 3 to 6 and 6 to 10.
    auto apply = [&](int64_t id, int64_t to) {
        data["changes"].append(change(id, prop_locked(user, id), to));
        set_prop_locked(user, id, to);
    };
    for (const auto& [id, value] : rule->cost) apply(id, prop_locked(user, id) - value);
    for (const auto& [id, value] : rule->gives) apply(id, prop_locked(user, id) + value);
    for (const auto& [id, value] : rule->sets) apply(id, value);
    // Recorded only after the rule has run, so a refused attempt does not use up a once rule.
    if (rule->once) rules_done_.insert({user, {propid, type}});
    if (rule->daily) {
        const int64_t end = next_midnight(now);
        data["changes"].append(change(propid, prop_end_locked(user, propid), end, kChangeEndTime));
        set_prop_end_locked(user, propid, end);
    }
    return out;
}

// Plays the scripted verification reply. One whose rescode is not 1 is returned as it stands, with
// no award and nothing recorded, so the user can try again.
Json::Value WebState::verify_real_name(uint32_t user, const std::string& name, const std::string& number,
                                       int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = hold_accounts_locked();
    const Json::Value out = document_locked(user, kRealNameKind);
    if (!out.isObject() || out["rescode"].asInt() != 1) return out;
    // The award comes with the first verification only.
    LoginAccount account;
    // Either sign is enough: a real name in the account, or the mark in changed_, which also
    // covers users without an account. reset() removes the mark but not the account's name.
    const bool verified = (accounts_ && accounts_->find(user, account) && !account.real_name.empty()) ||
                          changed_.count({user, kRealNameDoneKind}) != 0;
    if (verified) return reply(0, "您已完成实名认证");
    changed_[{user, kRealNameDoneKind}] = Json::Value(true);
    for (const Json::Value& award : out["resdata"]["geted_award"]["prop_award"]) {
        // Malformed award entries are skipped and the rest still land; the verification itself
        // goes on.
        if (!award.isObject() || !award["id"].isInt64() || !award["cnt"].isInt64()) continue;
        add_prop_locked(user, award["id"].asInt64(), award["cnt"].asInt64());
    }
    if (accounts_) {
        const bool adult = AccountState::adult_number(number, now);
        accounts_->update(user, [&](LoginAccount& a) {
            // The adult right is cleared first, so that it depends on the new number alone and an
            // earlier grant does not survive a number that is not an adult's.
            a.rights &= ~AccountState::kRightAdult;
            a.rights |= AccountState::kRightRealName | (adult ? AccountState::kRightAdult : 0u);
            a.real_name = name;
            a.real_number = number;
        });
    }
    return out;
}

// The name and number stored in the account come first, in a reply built here; a user without them
// gets the sample document of the query kind, or null when there is none.
Json::Value WebState::real_name_of(uint32_t user) const {
    std::lock_guard<std::mutex> lock(mutex_);
    LoginAccount account;
    if (accounts_ && accounts_->find(user, account) && !account.real_name.empty()) {
        Json::Value out = reply(1, "");
        out["resdata"]["isThird"] = false;
        out["resdata"]["realname"] = account.real_name;
        out["resdata"]["realnum"] = account.real_number;
        return out;
    }
    return document_locked(user, kRealNameQueryKind);
}

}  // namespace devserver
