// What the bundled web server keeps per sample user, so that a claim, a
// purchase or a rule changes what the user's next requests read, across
// restarts of the servers.
//
// A user's document of a kind ("task", "userprops", ...) starts as the
// sample file of <web folder>: "<kind>_<userid>.json" when it exists, else
// "<kind>.json". Until a request changes it, the file is read at every
// request (edits show at once); once changed, the changed document is kept
// in the store (sample_store.h, the account state's) and served until
// reset() goes back to the files. Each step of edit_user is one
// transaction: the documents it changed and the props it moved land
// together, or, when the step throws, none of them.
//
// The sample day: a changed document of a day-bound kind written on an
// earlier day of the sample clock (SampleStore::today) turns over when it
// is read: the returning-player sign-in ("regression") may be signed
// again, the daily flop ("flop") opens its next digit, the daily tasks
// (the task document's "resdata") start again from the sample, and the
// luck bag, the discount draws and the older fortune draw ("luckbag",
// "discount", "discountdraw", "oracle") are the samples again.
//
// Times in the sample files are written relative to the server's start,
// so that a sale that ends in two hours does so on any day: a JSON text
// "{START}", "{START+<n>}" or "{START-<n>}" stands for the number of
// seconds since 1970 of the start plus or minus n, where n is a count of
// seconds, or of minutes, hours or days with the suffix m, h or d
// ("{START+2h}"). With ":text" before the brace ("{START-3d:text}") it
// stands for the text "YYYY-MM-DD HH:MM:SS" of that time in the server's
// local time instead. reset() keeps the start.
//
// The rule table (<web folder>/rules.json) is read at start:
//   {"rules": [{"propid", "type", "name",
//     "cost":  [{"propid", "value"}],   props taken; too few: refusal
//     "gives": [{"propid", "value"}],   props added
//     "sets":  [{"propid", "value"}],   props set
//     "once": true,                     a second run is refused
//     "daily": true,                    a run sets the rule prop's end time
//                                       to the sample clock's next local
//                                       midnight; a run before that end
//                                       time is refused
//     "short_code", "done_code"}]}      refusal bits (default 1 and 2)
// A rule that runs answers the group-prop changes it made.
//
// With an account state (account_state.h, shared with the login and room
// servers beside this one), the props of a user who has an account there
// are that account's, and every request's reads and changes of them are one
// transaction of the account state's store, so that a round's gold the room
// server adds between a read and its change is not lost: the props document
// shows them, and a claim, a rule or a verification's award changes them
// there. Without one, the state keeps an account state of no accounts of
// its own, in memory, for its documents and the sessions tests open. A real-name verification
// then sets the account's real-name right (and its adult right when the
// ID-card number names an adult) and keeps the name, which the query
// answers.
//
// Thread safety: every member may be called from any thread.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class AccountState;
struct LoginAccount;
class SampleStore;

struct WebRule {
    int64_t propid = 0;
    int64_t type = 0;
    std::string name;
    std::vector<std::pair<int64_t, int64_t>> cost;   // prop id, value
    std::vector<std::pair<int64_t, int64_t>> gives;  // prop id, value added
    std::vector<std::pair<int64_t, int64_t>> sets;   // prop id, value set
    bool once = false;
    bool daily = false;
    int short_code = 1;
    int done_code = 2;
};

class WebState;

// One user's documents and props, changed under the state's lock: what a
// route of a feature area hands to WebState::edit_user, so that its reads
// and changes are one step that no other request interleaves.
class WebUserEdit {
public:
    uint32_t user() const { return user_; }
    // The user's document of a kind as the next request would read it; null when none.
    Json::Value document(const std::string& kind) const;
    // The user's document of a kind, to change in place: the change is what
    // the user's next requests read.
    Json::Value& edit(const std::string& kind);
    // A prop's value (0 when the user has none) and its new value; with an
    // account state the props are the account's.
    int64_t prop(int64_t propid) const;
    void set_prop(int64_t propid, int64_t value);
    // Adds delta (negative: takes) to a prop's value; false, changing
    // nothing, when the value would fall below zero or pass the largest
    // 64-bit value, so that no balance goes negative or wraps.
    bool add_prop(int64_t propid, int64_t delta);
    // Adds each (prop id, delta) in turn: all land, or, when one would fall
    // below zero or wrap, none does (false).
    bool add_props(const std::vector<std::pair<int64_t, int64_t>>& deltas);
    // A prop's end time (0 when the user has none) and its new end time.
    int64_t prop_end(int64_t propid) const;
    void set_prop_end(int64_t propid, int64_t end_time);
    // Seconds since 1970 that the sample times' "{START}" stands for.
    int64_t start_time() const;
    // The sample clock (SampleStore::now) and its local day number.
    int64_t now() const;
    int64_t today() const;
    // Gives the user a new nickname and sex: an account's record (the next
    // login carries them), else the user's "nickname" document.
    void rename(const std::string& nickname, int64_t sex);

private:
    friend class WebState;
    WebUserEdit(WebState& state, std::shared_ptr<AccountState> accounts, uint32_t user)
        : state_(state), accounts_(std::move(accounts)), user_(user) {}
    // Whether the user has an account (copied into account).
    bool account(LoginAccount& out) const;
    // Writes the documents this step changed to the store.
    void flush();
    WebState& state_;
    const std::shared_ptr<AccountState> accounts_;
    const uint32_t user_;
    // The documents this step read to change, by kind: what its reads see.
    std::map<std::string, Json::Value> edited_;
};

class WebState {
public:
    // The sample documents' kind of the user's props.
    static constexpr const char* kPropsKind = "userprops";
    static constexpr const char* kRulesFile = "rules.json";
    // Largest relative offset a sample time may name: 100 years.
    static constexpr int64_t kMaxOffsetSeconds = 100LL * 366 * 86400;

    // web_folder: the sample files ("" serves nothing); start_time: seconds
    // since 1970 that "{START}" stands for.
    WebState(std::string web_folder, int64_t start_time);

    // Reads the rule table; false with a reason when the file is there but
    // bad. No file: no rules.
    bool load_rules(std::string& error);

    int64_t start_time() const { return start_time_; }

    // The user's document of a kind; null when there is none.
    Json::Value document(uint32_t user, const std::string& kind) const;
    // Sets it (tests script the state with it).
    void set_document(uint32_t user, const std::string& kind, Json::Value document);
    // Back to the sample files for every user.
    void reset();

    // Runs change on the user's state as one transaction of the store (a
    // part of the request's, within a route) and gives back its answer (the
    // reply of the route that asked); when change throws, nothing it changed
    // lands. change must not call back into this state.
    Json::Value edit_user(uint32_t user, const std::function<Json::Value(WebUserEdit&)>& change);

    // Claims a task's reward for the user: the reply of the claim route.
    Json::Value claim_task(uint32_t user, int64_t task_id);
    // Runs a rule for the user: the reply of the rule route.
    Json::Value run_rule(uint32_t user, int64_t propid, int64_t type);
    // Verifies the user's real name: the reply of the verification route
    // (its sample document; null when there is none), whose award props are
    // added; now (seconds since 1970) decides the adult right.
    Json::Value verify_real_name(uint32_t user, const std::string& name, const std::string& number, int64_t now);
    // The reply of the real-name query: the verified name of the user's
    // account, else the sample document.
    Json::Value real_name_of(uint32_t user) const;

    // The accounts the props and verifications reach, in whose store the
    // documents are kept; by default one of no accounts, in memory.
    void set_account_state(std::shared_ptr<AccountState> state);
    std::shared_ptr<AccountState> account_state() const;
    // The store of the documents (the account state's).
    SampleStore& store() const;
    // The sample clock (SampleStore::now), its local day and its move a
    // day ahead (the new day).
    int64_t now() const;
    int64_t today() const;
    int64_t next_day();

    // The sample text with its relative times filled in.
    static std::string fill_times(const std::string& text, int64_t start_time);
    // "YYYY-MM-DD HH:MM:SS" of a time in the local time zone ("MM-DD HH:MM"
    // to the minute).
    static std::string time_text(int64_t seconds, bool to_the_minute = false);

private:
    friend class WebUserEdit;

    // The user's stored document of a kind (turned over when written on an
    // earlier sample day), else the sample file's; null when neither.
    Json::Value stored_document(SampleStore& store, uint32_t user, const std::string& kind) const;
    Json::Value sample_document(uint32_t user, const std::string& kind) const;
    std::vector<WebRule> rules() const;

    const std::string web_folder_;
    const int64_t start_time_;
    mutable std::mutex mutex_;  // over accounts_ and rules_
    std::vector<WebRule> rules_;
    std::shared_ptr<AccountState> accounts_;
};

}  // namespace devserver
