// What the bundled web server keeps per sample user (see web_server_state.h).
#include "web_server_state.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "account_state.h"
#include "sample_store.h"

namespace devserver {

namespace {

constexpr const char* kTaskKind = "task";
constexpr const char* kRealNameKind = "realname";
constexpr const char* kRealNameQueryKind = "queryrealname";
// Marks a user whose real name was verified in this run (the award is given once).
constexpr const char* kRealNameDoneKind = "realnamedone";
// The new nickname of a user who has no account.
constexpr const char* kNicknameKind = "nickname";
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
    : web_folder_(std::move(web_folder)), start_time_(start_time), accounts_(std::make_shared<AccountState>()) {}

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

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// A day-bound kind and how its stored document starts a new day, given the
// sample document of the user.
struct DayTurn {
    const char* kind;
    void (*turn)(Json::Value& stored, const Json::Value& sample);
};

void back_to_sample(Json::Value& stored, const Json::Value& sample) { stored = sample; }

const DayTurn kDayTurns[] = {
    // The returning-player sign-in: the days signed stay, today's is open.
    {"regression",
     [](Json::Value& stored, const Json::Value&) {
         if (stored.isObject() && stored["resdata"].isObject()) stored["resdata"]["signed"] = false;
     }},
    // The daily flop: the digits opened stay, the day's sign-in is open.
    {"flop",
     [](Json::Value& stored, const Json::Value&) {
         if (stored.isObject() && stored["resdata"].isObject()) stored["resdata"]["current_status"] = 0;
     }},
    // The daily tasks start again; the week's and the lasting ones stay.
    {kTaskKind,
     [](Json::Value& stored, const Json::Value& sample) {
         if (stored.isObject() && sample.isObject()) stored["resdata"] = sample["resdata"];
     }},
    {"luckbag", back_to_sample},
    {"discount", back_to_sample},
    {"discountdraw", back_to_sample},
    {"oracle", back_to_sample},
};

using Row = SampleStore::Row;
using Value = SampleStore::Value;

}  // namespace

void WebState::set_account_state(std::shared_ptr<AccountState> state) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_ = state ? std::move(state) : std::make_shared<AccountState>();
}

// Returns a shared pointer by value: the caller's copy keeps the account state alive even if
// set_account_state() replaces it after the lock is released.
std::shared_ptr<AccountState> WebState::account_state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_;
}

SampleStore& WebState::store() const { return *account_state()->store(); }

int64_t WebState::now() const { return store().now(); }
int64_t WebState::today() const { return store().today(); }
int64_t WebState::next_day() { return store().next_day(); }

std::vector<WebRule> WebState::rules() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rules_;
}

Json::Value WebState::sample_document(uint32_t user, const std::string& kind) const {
    Json::Value out;
    if (web_folder_.empty()) return out;
    const std::filesystem::path folder(web_folder_);
    std::string text;
    const bool found = (user != 0 && read_text(folder / (kind + "_" + std::to_string(user) + ".json"), text)) ||
                       read_text(folder / (kind + ".json"), text);
    std::string error;
    if (!found || !parse(fill_times(text, start_time_), out, error)) return Json::Value();
    return out;
}

Json::Value WebState::stored_document(SampleStore& store, uint32_t user, const std::string& kind) const {
    std::optional<int64_t> day;
    std::string body;
    store.run("SELECT day, body FROM documents WHERE user_id = ? AND kind = ?", {user, kind}, [&](const Row& row) {
        day = row[0].integer;
        body = row[1].text;
    });
    Json::Value out;
    std::string error;
    if (!day || !parse(body, out, error)) return sample_document(user, kind);
    if (*day < store.today()) {
        for (const DayTurn& turn : kDayTurns) {
            if (kind == turn.kind) turn.turn(out, sample_document(user, kind));
        }
    }
    return out;
}

Json::Value WebState::document(uint32_t user, const std::string& kind) const {
    const std::shared_ptr<AccountState> accounts = account_state();
    LoginAccount account;
    if (kind == kPropsKind && accounts->find(user, account)) return props_document(account);
    return stored_document(*accounts->store(), user, kind);
}

void WebState::set_document(uint32_t user, const std::string& kind, Json::Value document) {
    SampleStore& store = this->store();
    store.run("INSERT OR REPLACE INTO documents(user_id, kind, day, body) VALUES(?, ?, ?, ?)",
              {user, kind, store.today(), compact(document)});
}

void WebState::reset() {
    SampleStore& store = this->store();
    SampleStore::Transaction transaction(store);
    store.run("DELETE FROM documents");
    store.run("DELETE FROM rules_done");
    transaction.commit();
}

Json::Value WebState::edit_user(uint32_t user, const std::function<Json::Value(WebUserEdit&)>& change) {
    const std::shared_ptr<AccountState> accounts = account_state();
    // A step that throws leaves the transaction without its commit: what it
    // changed is rolled back.
    SampleStore::Transaction transaction(*accounts->store());
    WebUserEdit edit(*this, accounts, user);
    Json::Value out = change(edit);
    edit.flush();
    transaction.commit();
    return out;
}

bool WebUserEdit::account(LoginAccount& out) const { return accounts_->find(user_, out); }

Json::Value WebUserEdit::document(const std::string& kind) const {
    LoginAccount a;
    if (kind == WebState::kPropsKind && account(a)) return props_document(a);
    const auto it = edited_.find(kind);
    if (it != edited_.end()) return it->second;
    return state_.stored_document(*accounts_->store(), user_, kind);
}

Json::Value& WebUserEdit::edit(const std::string& kind) {
    auto it = edited_.find(kind);
    if (it == edited_.end()) it = edited_.emplace(kind, document(kind)).first;
    return it->second;
}

void WebUserEdit::flush() {
    SampleStore& store = *accounts_->store();
    const int64_t day = store.today();
    for (const auto& [kind, document] : edited_) {
        store.run("INSERT OR REPLACE INTO documents(user_id, kind, day, body) VALUES(?, ?, ?, ?)",
                  {user_, kind, day, compact(document)});
    }
    edited_.clear();
}

int64_t WebUserEdit::prop(int64_t propid) const {
    const Json::Value props = document(WebState::kPropsKind);
    for (const Json::Value& p : props["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) return p["value"].asInt64();
    }
    return 0;
}

int64_t WebUserEdit::prop_end(int64_t propid) const {
    const Json::Value props = document(WebState::kPropsKind);
    for (const Json::Value& p : props["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) return p["endtime"].asInt64();
    }
    return 0;
}

void WebUserEdit::set_prop(int64_t propid, int64_t value) {
    if (propid >= 0 && propid <= std::numeric_limits<uint32_t>::max() &&
        accounts_->update(user_, [&](LoginAccount& a) { AccountState::set_prop(a, static_cast<uint32_t>(propid), value); })) {
        return;
    }
    Json::Value& props = edit(WebState::kPropsKind);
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

void WebUserEdit::set_prop_end(int64_t propid, int64_t end_time) {
    if (propid >= 0 && propid <= std::numeric_limits<uint32_t>::max() &&
        accounts_->update(user_, [&](LoginAccount& a) {
            for (LoginProp& p : a.props) {
                if (p.id != static_cast<uint32_t>(propid)) continue;
                p.end_time = end_time;
                return;
            }
            a.props.push_back(LoginProp{static_cast<uint32_t>(propid), 0, 0, end_time});
        })) {
        return;
    }
    set_prop(propid, prop(propid));
    for (Json::Value& p : edit(WebState::kPropsKind)["resdata"]["lists"]) {
        if (p["propid"].asInt64() == propid) p["endtime"] = Json::Int64(end_time);
    }
}

bool WebUserEdit::add_prop(int64_t propid, int64_t delta) {
    int64_t value = 0;
    if (delta == std::numeric_limits<int64_t>::min() || __builtin_add_overflow(prop(propid), delta, &value) ||
        value < 0) {
        return false;
    }
    set_prop(propid, value);
    return true;
}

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

int64_t WebUserEdit::start_time() const { return state_.start_time_; }
int64_t WebUserEdit::now() const { return accounts_->store()->now(); }
int64_t WebUserEdit::today() const { return accounts_->store()->today(); }

void WebUserEdit::rename(const std::string& nickname, int64_t sex) {
    const uint8_t face_sex = static_cast<uint8_t>(sex == 1 ? 1 : 0);
    if (accounts_->update(user_, [&](LoginAccount& a) {
            a.nickname = nickname;
            a.face_sex = face_sex;
        })) {
        return;
    }
    Json::Value& record = edit(kNicknameKind);
    record = Json::Value(Json::objectValue);
    record["nickname"] = nickname;
    record["sex"] = Json::Int64(face_sex);
}

Json::Value WebState::claim_task(uint32_t user, int64_t task_id) {
    return edit_user(user, [task_id](WebUserEdit& edit) {
        Json::Value tasks = edit.document(kTaskKind);
        for (const char* list : kTaskLists) {
            for (Json::Value& task : tasks[list]) {
                if (!task.isObject() || task["task_id"].asInt64() != task_id) continue;
                const int status = task["status"].asInt();
                if (status == kTaskClaimed) return reply(0, "奖励已经领取");
                if (status != kTaskClaimable) return reply(0, "任务还没有完成");
                // The rewards are checked before any lands: all of them, or none.
                for (const Json::Value& award : task["reward"]) {
                    int64_t sum = 0;
                    const int64_t count = award["cnt"].asInt64();
                    if (count < 0 || __builtin_add_overflow(edit.prop(award["id"].asInt64()), count, &sum)) {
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
                    edit.add_prop(id, count);
                }
                edit.edit(kTaskKind) = tasks;
                return out;
            }
        }
        return reply(0, "没有这个任务");
    });
}

Json::Value WebState::run_rule(uint32_t user, int64_t propid, int64_t type) {
    const std::vector<WebRule> table = rules();
    const WebRule* rule = nullptr;
    for (const WebRule& r : table) {
        if (r.propid == propid && r.type == type) rule = &r;
    }
    if (rule == nullptr) return reply(0, "没有这个规则");
    SampleStore& store = this->store();
    return edit_user(user, [&](WebUserEdit& edit) {
        Json::Value out = reply(1, "");
        Json::Value& data = out["resdata"];
        data["changes"] = Json::Value(Json::arrayValue);
        int code = 0;
        if (rule->once && store.one("SELECT 1 FROM rules_done WHERE user_id = ? AND propid = ? AND type = ?",
                                    {user, propid, type})) {
            code |= rule->done_code;
        }
        const int64_t now = edit.now();
        if (rule->daily && now < edit.prop_end(propid)) code |= rule->done_code;
        for (const auto& [id, value] : rule->cost) {
            if (edit.prop(id) < value) code |= rule->short_code;
        }
        // The rule table's numbers are checked before they are added: a rule
        // whose cost or gift would take a prop below zero or past the largest
        // value does not run.
        for (const auto& [id, value] : rule->cost) {
            int64_t left = 0;
            if (value < 0 || __builtin_sub_overflow(edit.prop(id), value, &left)) code |= rule->short_code;
        }
        for (const auto& [id, value] : rule->gives) {
            int64_t sum = 0;
            if (value < 0 || __builtin_add_overflow(edit.prop(id), value, &sum)) code |= rule->done_code;
        }
        data["code"] = code;
        if (code != 0) return out;
        auto apply = [&](int64_t id, int64_t to) {
            data["changes"].append(change(id, edit.prop(id), to));
            edit.set_prop(id, to);
        };
        for (const auto& [id, value] : rule->cost) apply(id, edit.prop(id) - value);
        for (const auto& [id, value] : rule->gives) apply(id, edit.prop(id) + value);
        for (const auto& [id, value] : rule->sets) apply(id, value);
        if (rule->once) {
            store.run("INSERT OR IGNORE INTO rules_done(user_id, propid, type) VALUES(?, ?, ?)", {user, propid, type});
        }
        if (rule->daily) {
            const int64_t end = SampleStore::next_midnight(now);
            data["changes"].append(change(propid, edit.prop_end(propid), end, kChangeEndTime));
            edit.set_prop_end(propid, end);
        }
        return out;
    });
}

Json::Value WebState::verify_real_name(uint32_t user, const std::string& name, const std::string& number,
                                       int64_t now) {
    return edit_user(user, [&](WebUserEdit& edit) {
        const Json::Value out = edit.document(kRealNameKind);
        if (!out.isObject() || out["rescode"].asInt() != 1) return out;
        // The award comes with the first verification only.
        LoginAccount account;
        const bool has_account = edit.account(account);
        const bool verified = (has_account && !account.real_name.empty()) ||
                              !edit.document(kRealNameDoneKind).isNull();
        if (verified) return reply(0, "您已完成实名认证");
        edit.edit(kRealNameDoneKind) = Json::Value(true);
        for (const Json::Value& award : out["resdata"]["geted_award"]["prop_award"]) {
            if (!award.isObject() || !award["id"].isInt64() || !award["cnt"].isInt64()) continue;
            edit.add_prop(award["id"].asInt64(), award["cnt"].asInt64());
        }
        if (has_account) {
            const bool adult = AccountState::adult_number(number, now);
            edit.accounts_->update(user, [&](LoginAccount& a) {
                a.rights &= ~AccountState::kRightAdult;
                a.rights |= AccountState::kRightRealName | (adult ? AccountState::kRightAdult : 0u);
                a.real_name = name;
                a.real_number = number;
            });
        }
        return out;
    });
}

Json::Value WebState::real_name_of(uint32_t user) const {
    const std::shared_ptr<AccountState> accounts = account_state();
    LoginAccount account;
    if (accounts->find(user, account) && !account.real_name.empty()) {
        Json::Value out = reply(1, "");
        out["resdata"]["isThird"] = false;
        out["resdata"]["realname"] = account.real_name;
        out["resdata"]["realnum"] = account.real_number;
        return out;
    }
    return document(user, kRealNameQueryKind);
}

}  // namespace devserver
