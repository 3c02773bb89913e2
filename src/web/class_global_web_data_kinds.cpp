// class_global_web_data: the requests and reply handlers of each data kind
// (tasks, exchange, notices, mails, discounts, month token, sign-in, piggy
// banks, daily matches, red points, the scripts' rule operation) and their
// look-ups and red-dot predicates.
#include <json/value.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <string>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tools_json.h"
#include "core/web_api.h"
#include "engine/value.h"
#include "web/class_global_web_data.h"

#include "core/web_reply.h"
#include "net/class_game_room.h"
#include "web/class_global_web_data_json.h"

namespace {

using hall_reply::kRescodeSuccess;
constexpr int kGameAny = 0;
constexpr int kGameHall = 100;
// Compared with the current scene in request_task_data to tell whether the player is in a game.
constexpr int kGameScene = 4;
constexpr int kPropGold = 1;
constexpr int kFirstPropId = 1000;  // fund ids above 999 are props
// A bit within resdata.code, tested with &, so other bits may be set beside it.
constexpr int kRuleRefusedToday = 0x2;   // rule operation: today's reward already taken
constexpr int kMoneyResetRefused = 0x1;  // group-prop piggy bank: nothing to change
constexpr const char* kDefaultNoticeButton = "我知道了";

// Posts with a null payload; the overload below passes a text. Listeners of a message sent both
// ways, such as MSG_WEB_TASK_DATA_UPDATA, must cope with either.
void post(const char* name) { get_share_game_observer()->post(name, nullptr); }

void post(const char* name, const std::string& text) {
    get_share_game_observer()->post(name, engine::String::create(text));
}

class_global_data* g() { return get_share_global_data(); }

// Builds the config key of the current user. The format must contain exactly one %d and the result
// must fit 63 characters, or snprintf cuts it. Reader and writer must pass the same format, as the
// mail functions do with mails_%d.
std::string user_key(const char* format) {
    char key[64];
    std::snprintf(key, sizeof key, format, static_cast<int>(g()->self_user_data.user_id));
    return key;
}

// A mask of a task: below 1 passes, else every bit must be in the word.
bool mask_passes(int mask, uint32_t word) {
    if (mask < 1) return true;
    // Example: a mask of 6 against a word of 2 gives 2, which is not 6, so the task is rejected;
    // against a word of 7 it gives 6 and passes. A mask with the top bit set is negative as an int
    // and has already passed above.
    const uint32_t bits = static_cast<uint32_t>(mask);
    return (bits & word) == bits;
}

// Appends to out without clearing it, so callers pass a fresh record's list. Anything that is not
// an array adds nothing, and entries that are not objects are skipped.
void read_items(const Json::Value& array, std::vector<struct_item_count>& out) {
    if (!array.isArray()) return;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& e = array[i];
        if (!e.isObject()) continue;
        out.push_back({webjson::get_int(e, "id"), webjson::get_int(e, "cnt")});
    }
}

// Shared by both product lists of on_discount. Only limited-time products carry stock; for
// recommended ones stock and stock_total stay 0, which there does not mean sold out.
struct_product_discount read_product(const Json::Value& e, bool limited) {
    struct_product_discount p;
    p.id = webjson::get_int(e, "id");
    p.name = webjson::get_text(e, "name");
    p.desc = webjson::get_text(e, "desc");
    p.info = webjson::get_text(e, "info");
    p.price = webjson::get_int(e, "price");
    p.can_buy = webjson::get_bool(e, "can_buy");
    p.type = webjson::get_int(e, "type");
    webjson::read_id_counts(webjson::member(e, "funds"), p.funds);
    webjson::read_id_counts(webjson::member(e, "funds_status"), p.funds_status);
    if (limited) {
        // A negative stock from the server is held at 0: a reply of -2 is stored as 0.
        p.stock = std::max(0, webjson::get_int(e, "stock"));
        p.stock_total = webjson::get_int(e, "stock_total");
    }
    return p;
}

// Narrows by saturation instead of wrapping. The difference of two 32-bit times can reach about
// 4.29 billion either way, twice what an int holds, and wrapping would flip its sign and thus its
// meaning in limited_time_expires.
int clamp_int(int64_t v) { return static_cast<int>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v))); }


}  // namespace

// ---- Red points and the rule operation ----------------------------------

void class_global_web_data::request_redpoint() {
    send(web_api::kRedpoint, g()->make_url(web_api::kRedpoint), reply_kind::redpoint, 0);
}

// Caches nothing: each entry whose redpoint flag is set is turned straight into a message, and
// entries without the flag post nothing, so an existing dot is not cleared from here.
void class_global_web_data::on_redpoint(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& list = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        // The key becomes part of the command text; a key of mail is posted as redpoint:mail.
        if (webjson::get_bool(e, "redpoint")) post("MSG_DO_TASK", "redpoint:" + webjson::get_text(e, "key"));
    }
}

// Fills the rule template with the caller's five values. request_money_reset_info uses the same
// template with fixed values but another reply kind, because its answer must not open the reward
// popup.
void class_global_web_data::request_rule_award(int prop_id, int type, int param3, int param4, int target) {
    std::string url = g()->make_url(web_api::kRule);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", prop_id);
    url = class_tools::string_replace_key_with_integer(url, "{TYPE}", type);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM3}", param3);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM4}", param4);
    url = class_tools::string_replace_key_with_integer(url, "{TARGET}", target);
    send(web_api::kRule, url, reply_kind::rule_award, 0);
}

void class_global_web_data::on_rule_award(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // Already claimed today counts as a success reply with a flag in its code. The user data is
    // requested again, and the changes are neither applied nor shown.
    if (webjson::has(data, "code") && (webjson::get_int(data, "code") & kRuleRefusedToday) != 0) {
        g()->request_user_data();
        webjson::toast("今日奖励已经领取");
        return;
    }
    const Json::Value& changes = webjson::get_array(data, "changes");
    // With no changes there is nothing to apply or show, and the user data is not requested
    // either.
    if (changes.empty()) return;
    // The cached props are updated first, so they already hold the new values when the reward
    // popup opens; the request for user data follows.
    g()->change_group_prop_data_by_list(changes);
    show_award(changes, true);
    g()->request_user_data();
}

// ---- Tasks ------------------------------------------------------------------

void class_global_web_data::request_task_data() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    // Set after check_user, which may empty the caches, and before sending. It stays false until
    // on_task handles a reply.
    task_loaded = false;
    // In a game the list is that of the room's current game.
    const int game_id = g()->get_curr_scene() == kGameScene ? get_share_game_room()->get_game_data().id : 0;
    const std::string url =
        class_tools::string_replace_key_with_integer(g()->make_url(web_api::kTask), "{GAMEID}", game_id);
    send(web_api::kTask, url, reply_kind::task, 0);
}

void class_global_web_data::on_task(const Json::Value& root, int code, const std::string&) {
    // Set for a failure code too: task_loaded means that the server has answered, not that the
    // list is fresh. After a failure the previous tasks remain.
    task_loaded = true;
    if (code != kRescodeSuccess) return;
    task_list.clear();
    // week_tasks and forever_tasks are members of the envelope beside resdata, not inside it. The
    // loop order is the order of task_list; a missing list adds nothing.
    for (const char* key : {"resdata", "week_tasks", "forever_tasks"}) {
        const Json::Value& list = webjson::get_array(root, key);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) check_and_save_task_data(list[i]);
    }
    post("MSG_WEB_TASK_DATA_UPDATA");
    post("MSG_GROWTH_FUND_RELOAD_TIP");
}

// Filters one task and appends it to task_list. A task is dropped without notice when its game is
// unknown to the client or when one of its four masks asks for a bit that the matching module word
// lacks. Duplicate ids are not merged; the look-ups then find the first.
void class_global_web_data::check_and_save_task_data(Json::Value task) {
    using webjson::get_int;
    using webjson::get_text;
    if (!task.isObject()) return;
    const int kind = get_int(task, "complete_kindid");
    // The two special kinds belong to no single game and skip the look-up; any other kind must be
    // a game that the global data knows.
    if (kind != kGameAny && kind != kGameHall && !g()->get_game_data(kind)) return;
    if (!mask_passes(get_int(task, "authmask"), g()->get_module_auth())) return;
    if (!mask_passes(get_int(task, "modulemask1"), g()->get_module())) return;
    if (!mask_passes(get_int(task, "modulemask2"), g()->get_module2())) return;
    if (!mask_passes(get_int(task, "paymask"), g()->get_module_payment())) return;
    struct_task_data t;
    t.task_id = get_int(task, "task_id");
    t.task_logo = get_int(task, "task_logo");
    t.task_logo_url = get_text(task, "task_logo_url");
    t.status = get_int(task, "status");
    t.task_name = get_text(task, "task_name");
    t.task_desc = get_text(task, "task_desc");
    t.curr_count = get_int(task, "curr_count");
    t.complete_count = get_int(task, "complete_count");
    t.task_model = get_int(task, "task_model");
    t.reward_name = get_text(task, "reward_name");
    t.task_url = get_text(task, "task_url");
    t.complete_kindid = kind;
    t.units = get_text(task, "units");
    t.btn_name = get_text(task, "btn_name");
    t.active = get_int(task, "active");
    const Json::Value& style = webjson::member(task, "style");
    if (style.isObject()) {
        t.label = webjson::get_uint(style, "label");
        // An absent sonLabel keeps the field's initial 0.
        if (webjson::has(style, "sonLabel")) t.sonLabel = webjson::get_uint(style, "sonLabel");
    }
    read_items(webjson::member(task, "reward"), t.reward);
    // Keeps progress from running past its goal: 7 of 5 is stored as 5 of 5. There is no lower
    // limit, so a negative count passes through.
    if (t.curr_count > t.complete_count) t.curr_count = t.complete_count;
    task_list.push_back(std::move(t));
}

// Gives the caller a copy, so changing out does not change the cached task. On 0, out is
// untouched.
int class_global_web_data::select_task_data(int task_id, struct_task_data& out) {
    for (const auto& t : task_list) {
        if (t.task_id == task_id) {
            out = t;
            return 1;
        }
    }
    return 0;
}

// Id 0 means no particular task: the message goes out without a payload and no status changes. For
// a known id the payload is the id as text, so a listener can refresh that one entry. An unknown
// id changes and posts nothing.
void class_global_web_data::update_task_data(int task_id, int status) {
    if (task_id == 0) {
        post("MSG_WEB_TASK_DATA_UPDATA");
        return;
    }
    for (auto& t : task_list) {
        if (t.task_id == task_id) {
            t.status = status;
            post("MSG_WEB_TASK_DATA_UPDATA", std::to_string(task_id));
            return;
        }
    }
}

void class_global_web_data::request_task_award(int task_id) {
    const std::string url =
        class_tools::string_replace_key_with_integer(g()->make_url(web_api::kTaskAward), "{TASKID}", task_id);
    // The task id travels as the request's param and comes back to on_task_award, which does not
    // look for an id in the reply.
    send(web_api::kTaskAward, url, reply_kind::task_award, task_id);
}

// Applies a claimed reward in three steps: the task's new status, the fund changes added to the
// local counts, then the popup. The user data is updated last, after the local counts have
// changed.
void class_global_web_data::on_task_award(const Json::Value& root, int code, const std::string& msg, int task_id) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // Posts the task message at once, so its listeners run before the funds below are added; they
    // must not expect the new gold or prop counts yet.
    update_task_data(task_id, webjson::get_int(data, "status"));
    const Json::Value& funds = webjson::get_array(data, "fundchange");
    for (Json::ArrayIndex i = 0; i < funds.size(); ++i) {
        const Json::Value& f = funds[i];
        // fund_count is a difference, not a new total: 100 gold and a fund_count of 20 give 120.
        const int id = webjson::get_int(f, "fund_id");
        const int count = webjson::get_int(f, "fund_count");
        if (id >= kFirstPropId) {
            const auto prop = static_cast<uint32_t>(id);
            // Widened to 64 bits before adding, so that a large count plus the reward does not
            // overflow an int.
            g()->set_prop_value_by_id(prop, static_cast<int64_t>(g()->get_prop_count_by_id(prop)) + count);
        } else if (id == kPropGold) {
            g()->set_self_gold(g()->get_self_gold() + count);
        }
    }
    // Without a geted_award member the whole resdata is offered to the popup. When the popup finds
    // nothing to show, the toast below still confirms the claim.
    const Json::Value& shown = webjson::has(data, "geted_award") ? webjson::member(data, "geted_award") : data;
    if (!show_award(shown, false)) webjson::toast("领取奖励成功");
    g()->update_user_data();
}

// ---- Exchange -----------------------------------------------------------------

void class_global_web_data::request_exchange_data() {
    // Incremented before the address is built, so the count covers requests whose transfer later
    // fails.
    ++exchange_requests_;
    std::string url = g()->make_url(web_api::kExchange);
    url = class_tools::string_replace_key_with_integer(url, "{WITHOUTTICKET}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{ONLYTICKET}", 0);
    send(web_api::kExchange, url, reply_kind::exchange, 0);
}

// Replaces the whole catalogue with the items of every group in resdata, kept in reply order and
// without their group. The message follows the last insertion, so listeners see the complete list.
void class_global_web_data::on_exchange(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    exchange_list.clear();
    const Json::Value& groups = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < groups.size(); ++i) {
        const Json::Value& items = webjson::get_array(groups[i], "exchanges");
        for (Json::ArrayIndex j = 0; j < items.size(); ++j) {
            const Json::Value& e = items[j];
            if (!e.isObject()) continue;
            // Each item is parsed by struct_exchange_data itself; this loop only guarantees that
            // it is handed an object.
            exchange_list.push_back(struct_exchange_data::read(e));
        }
    }
    post("MSG_WEB_EXCHANGE_DATA_UPDATA");
}

// Catalogue order decides when several items cost the same prop: the first one wins. A return of 0
// means none was found and out holds whatever the caller put there.
int class_global_web_data::select_exchange_data_by_cost_prop(int prop_id, struct_exchange_data& out) {
    for (const auto& x : exchange_list) {
        if (x.cost_config.count(prop_id) != 0) {
            out = x;
            return 1;
        }
    }
    return 0;
}

// Red-dot test over the cached catalogue; an empty catalogue gives 0. Affordability is asked of
// each item at the time of the call, so the answer can change without a new reply.
int class_global_web_data::have_exhange_data_tips() {
    for (const auto& x : exchange_list) {
        if (!x.is_ticket_only() && x.is_affordable()) return 1;
    }
    return 0;
}

// ---- Notices --------------------------------------------------------------------

void class_global_web_data::request_notice_data() {
    send(web_api::kNotice, g()->make_url(web_api::kNotice), reply_kind::notice, 0);
}

void class_global_web_data::on_notice(const Json::Value& root, int code, const std::string& msg) {
    // Emptied before the code is looked at, so a failure leaves no notices, unlike the other
    // lists, which survive one.
    notice_list.clear();
    if (code != kRescodeSuccess) {
        // The longest text, a ten-digit negative code in brackets, takes 13 characters and the
        // final zero, so 32 bytes are enough.
        char number[32];
        std::snprintf(number, sizeof number, "(%d)", code);
        class_tools::show_messagebox(msg + number, "提示", 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        return;
    }
    const Json::Value& list = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (!e.isObject()) continue;
        struct_notice_data n;
        n.id = webjson::get_int(e, "id");
        n.status = 0;
        n.title = webjson::get_text(e, "title");
        n.content = webjson::get_text(e, "content");
        n.create_time = webjson::get_text(e, "create_time");
        n.btn_action = webjson::get_text(e, "btn_action");
        n.btn_name = webjson::get_text(e, "btn_name");
        // Gives a notice without button text a default label, so that its button is not blank.
        if (n.btn_name.empty()) n.btn_name = kDefaultNoticeButton;
        notice_list.push_back(std::move(n));
    }
    // Both messages come after the list is complete, because have_notice_data_tips compares that
    // list with the ids already seen.
    post("MSG_WEB_NOTICE_DATA_UPDATA");
    post("MSG_UPDATE_TIP_NOTICE");
}

int class_global_web_data::have_notice_data_tips() {
    Json::Value seen_list;
    // A stored text that does not parse counts as unseen and lights the dot, even with no notices
    // cached. Valid JSON that is not an array yields an empty set instead, so the dot then depends
    // on there being a notice.
    if (!parse_json_text(g()->get_config_value(user_key("notices_%d"), "[]"), seen_list)) return 1;
    std::set<int> seen;
    if (seen_list.isArray()) {
        for (Json::ArrayIndex i = 0; i < seen_list.size(); ++i) seen.insert(webjson::to_int(seen_list[i]));
    }
    for (const auto& n : notice_list) {
        // One notice whose id is not in the stored list is enough. The comparison is by id alone,
        // so a notice edited under its old id stays seen.
        if (seen.count(n.id) == 0) return 1;
    }
    return 0;
}

// ---- Mails ------------------------------------------------------------------------

void class_global_web_data::request_mail_data() {
    send(web_api::kMail, g()->make_url(web_api::kMail), reply_kind::mail, 0);
}

// Order matters here: mail_list must be complete before init_read_mail_ids, which prunes against
// it, and the read ids must be loaded before the messages, whose listeners may ask for the tip
// status.
void class_global_web_data::on_mail(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    mail_list.clear();
    const Json::Value& mails = webjson::get_array(webjson::member(root, "resdata"), "mails");
    for (Json::ArrayIndex i = 0; i < mails.size(); ++i) {
        const Json::Value& e = mails[i];
        if (!e.isObject()) continue;
        struct_mail_data m;
        // The title, message and both button fields arrive URL-encoded; the remaining fields are
        // taken as they are.
        m.title = class_tools::url_decode(webjson::get_text(e, "title"));
        m.message = class_tools::url_decode(webjson::get_text(e, "message"));
        m.logtime = webjson::get_text(e, "logtime");
        m.mailid = webjson::get_int(e, "mailid");
        m.status = webjson::get_int(e, "status");
        m.btn_action = class_tools::url_decode(webjson::get_text(e, "btn_action"));
        m.btn_name = class_tools::url_decode(webjson::get_text(e, "btn_name"));
        read_items(webjson::member(e, "prop_award"), m.prop_award);
        read_items(webjson::member(e, "status_award"), m.status_award);
        // i is the position in the reply, so skipped entries count towards the limit too.
        // Positions 0 to 39 are kept whatever they hold; the mail at position 40 or later needs a
        // prop_award or status_award entry.
        if (i < kMailsKept || !m.prop_award.empty() || !m.status_award.empty()) mail_list.push_back(std::move(m));
    }
    init_read_mail_ids();
    post("MSG_WEB_MAIL_DATA_UPDATA");
    post("MSG_UPDATE_TIP_MAIL", "mail");
}

// Loads the read marks of the current user from the config. Text that is not a JSON array returns
// before the clear and leaves the marks in memory alone. The result is 1 in both cases, so it does
// not tell them apart.
int class_global_web_data::init_read_mail_ids() {
    Json::Value stored;
    if (!parse_json_text(g()->get_config_value(user_key("mails_%d"), "[]"), stored) || !stored.isArray()) return 1;
    read_mail_ids.clear();
    std::set<int> listed;
    for (const auto& m : mail_list) listed.insert(m.mailid);
    // With 19 stored entries all are kept; with 20 or more, those whose mail is no longer listed
    // are dropped. That bounds the list's growth. The pruning happens in memory and reaches the
    // config at the next save_read_mail_ids.
    const bool prune = stored.size() >= kReadMailsPruneFrom;
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
        const Json::Value& e = stored[i];
        if (!e.isObject()) continue;
        const int id = webjson::get_int(e, "id");
        if (prune && listed.count(id) == 0) continue;
        // When an id is stored twice, the later entry wins.
        read_mail_ids[id] = webjson::get_int(e, "status");
    }
    return 1;
}

// Writes the marks as a JSON array under the key that init_read_mail_ids reads; for 7 with status
// 1 the text is [{"id":7,"status":1}]. Numbers need no escaping, so it is joined by hand. An empty
// map is stored as [].
int class_global_web_data::save_read_mail_ids() {
    std::string text = "[";
    for (const auto& entry : read_mail_ids) {
        // A size above 1 means that an entry already follows the opening bracket.
        if (text.size() > 1) text += ",";
        text += "{\"id\":" + std::to_string(entry.first) + ",\"status\":" + std::to_string(entry.second) + "}";
    }
    text += "]";
    g()->set_config_value(user_key("mails_%d"), text);
    return 1;
}

// Changes the listed mail and its read mark together, since the tip status looks at both. This is
// in memory only; save_read_mail_ids makes the mark last. An unlisted id returns 0 and leaves no
// mark.
int class_global_web_data::change_mail_status_by_id(int mail_id, int status) {
    for (auto& m : mail_list) {
        if (m.mailid == mail_id) {
            m.status = status;
            read_mail_ids[mail_id] = status;
            post("MSG_UPDATE_TIP_MAIL");
            return 1;
        }
    }
    return 0;
}

// Removes the first mail with this id from the cached list. Nothing is sent to the server, and the
// mail's read mark stays in read_mail_ids.
int class_global_web_data::delete_mail_data_by_id(int mail_id) {
    for (auto it = mail_list.begin(); it != mail_list.end(); ++it) {
        if (it->mailid == mail_id) {
            // erase invalidates the iterator, so the function must return here and not go on with
            // the loop.
            mail_list.erase(it);
            post("MSG_WEB_MAIL_DATA_UPDATA");
            post("MSG_UPDATE_TIP_MAIL");
            return 1;
        }
    }
    return 0;
}

// Returns 4 when a mail of status 0 has no read mark, 2 when all such mails are marked but one
// still carries an award, and 0 otherwise. An unmarked mail outranks an award, hence the early
// return.
int class_global_web_data::get_mail_data_tips_status() {
    bool award = false;
    for (const auto& m : mail_list) {
        // Any status other than 0 takes a mail out of the count, award or not.
        if (m.status != 0) continue;
        if (!m.prop_award.empty() || !m.status_award.empty()) award = true;
        if (read_mail_ids.count(m.mailid) == 0) return 4;
    }
    return award ? 2 : 0;
}

// ---- Discounts ----------------------------------------------------------------------

void class_global_web_data::request_discount_info() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    // discount_state is shared by all three discount requests, so it reflects the latest request
    // or reply among them rather than one particular kind.
    discount_state = 1;
    send(web_api::kDiscount, g()->make_url(web_api::kDiscount), reply_kind::discount, 0);
}

// Fills both product lists, the sale window and the draw from the catalogue reply. On a failure
// only discount_state changes, so the previous products stay readable beside state 3.
void class_global_web_data::on_discount(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    const Json::Value& data = webjson::member(root, "resdata");
    recommend_list.clear();
    const Json::Value& recommend = webjson::get_array(data, "recommend");
    for (Json::ArrayIndex i = 0; i < recommend.size(); ++i) {
        if (recommend[i].isObject()) recommend_list.push_back(read_product(recommend[i], false));
    }
    limited_time_list.clear();
    const Json::Value& limited = webjson::get_array(data, "limited_time");
    for (Json::ArrayIndex i = 0; i < limited.size(); ++i) {
        if (limited[i].isObject()) limited_time_list.push_back(read_product(limited[i], true));
    }
    limited_time_start = webjson::get_uint(data, "limited_time_start");
    limited_time_end = webjson::get_uint(data, "limited_time_end");
    // Taken as the server sends it, whereas on_discount_info2 works the value out from the window
    // and the server time.
    limited_time_expires = webjson::get_int(data, "limited_time_expires");
    can_draw = webjson::get_bool(data, "can_draw");
    lottery_id = webjson::get_int(webjson::member(data, "lottery"), "id");
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}

// Example: recommended ids 11 and 12 for the weekday and a limited-time id 30 give 11,12,30. A
// weekday without an entry leaves just the limited-time ids, and with neither the text is empty.
// An id in both lists appears twice.
std::string class_global_web_data::get_discount_ids_text() const {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    std::vector<int32_t> ids;
    auto it = g()->discount_config_week.find(weekday);
    // Copies the weekday's ids, so that appending the limited ones does not alter the
    // configuration.
    if (it != g()->discount_config_week.end()) ids = it->second;
    ids.insert(ids.end(), g()->discount_config_limited.begin(), g()->discount_config_limited.end());
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(ids[i]);
    }
    return text;
}

void class_global_web_data::request_discount_info2() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    discount_state = 1;
    const std::string url =
        class_tools::string_replace_key(g()->make_url(web_api::kDiscountInfo), "{IDS}", get_discount_ids_text());
    send(web_api::kDiscountInfo, url, reply_kind::discount_info2, 0);
}

// Stores the window and stock of each product by id and derives one common sale window from them.
// The products themselves are not part of this reply, and the recommended and limited-time lists
// are left alone.
void class_global_web_data::on_discount_info2(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    discount_info_map.clear();
    const Json::Value& items = webjson::get_array(webjson::member(root, "resdata"), "items");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        const Json::Value& e = items[i];
        if (!e.isObject()) continue;
        struct_discount_info d;
        d.id = webjson::get_int(e, "id");
        d.starttime = webjson::get_int(e, "starttime");
        d.endtime = webjson::get_int(e, "endtime");
        d.expiretime = webjson::get_int(e, "expiretime");
        d.purchase_times = webjson::get_int(e, "purchase_times");
        d.purchased_times = webjson::get_int(e, "purchased_times");
        d.stock = webjson::get_int(e, "stock");
        d.stock_max = webjson::get_int(e, "stock_max");
        // There is one window for all items: the last item with a non-zero start sets it, and
        // likewise for the end. If no item gives a time, the earlier value stays and is used in
        // the calculation below.
        if (d.starttime != 0) limited_time_start = static_cast<uint32_t>(d.starttime);
        if (d.endtime != 0) limited_time_end = static_cast<uint32_t>(d.endtime);
        // An id repeated in the reply keeps its last entry.
        discount_info_map[d.id] = d;
    }
    // Seconds relative to the window, in 64 bits: negative before it, the
    // time left within it, 0 once it has ended.
    const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(g()->get_server_time()));
    // Widened before subtracting, because unsigned 32-bit arithmetic would turn a time before the
    // start into a huge positive number.
    const int64_t start = limited_time_start;
    const int64_t end = limited_time_end;
    if (now < start) {
        // Example with a window from 5000 to 8000: at 4000 this stores -1000, at 6000 the next
        // branch stores 2000, at 8000 it stores 0, and so does any later time.
        limited_time_expires = clamp_int(now - start);
    } else if (now <= end) {
        limited_time_expires = clamp_int(end - now);
    } else {
        limited_time_expires = 0;
    }
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}

void class_global_web_data::request_discount_draw_info() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    discount_state = 1;
    // The draw is chosen by the configured lottery id, not by lottery_id, which on_discount fills
    // from its reply.
    const std::string url = class_tools::string_replace_key_with_integer(g()->make_url(web_api::kDiscountDraw), "{ID}",
                                                                         g()->discount_config_lottery_id);
    send(web_api::kDiscountDraw, url, reply_kind::discount_draw, 0);
}

void class_global_web_data::on_discount_draw(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        discount_state = 3;
        webjson::toast_failure(msg, code);
        return;
    }
    discount_state = 2;
    // The server reports that the limit is reached, so the flag is inverted. The products and the
    // sale window are not touched by this reply.
    can_draw = !webjson::get_bool(webjson::member(root, "resdata"), "is_limit");
    post("MSG_WEB_DISCOUNT_DATA_UDATA");
}

// ---- Month token ----------------------------------------------------------------------

void class_global_web_data::request_monthtoken() {
    send(web_api::kMonthToken, g()->make_url(web_api::kMonthToken), reply_kind::monthtoken, 0);
}

// Reads the player's progress first and then derives both tracks from it; the level, the received
// levels and the recharge amounts must be set before fill runs, as the states depend on them.
void class_global_web_data::on_monthtoken(const Json::Value& root, int code, const std::string& msg) {
    using webjson::get_int;
    using webjson::member;
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = member(root, "resdata");
    token_level = get_int(data, "level");
    // The received levels are high-water marks, one per track: 3 means that levels 1 to 3 have
    // been received.
    token_received_normal = get_int(member(data, "received_level"), "normal");
    token_received_high = get_int(member(data, "received_level"), "high");
    token_recharge_amount = get_int(data, "rechanage_amount");
    token_recharge_limit = get_int(data, "rechanage_amount_limit");
    token_exp_now = get_int(member(data, "exp"), "now");
    token_exp_total = get_int(member(data, "exp"), "total");
    token_day_win_exp = get_int(data, "day_winexperience");
    token_expired_days = get_int(data, "expired_days");
    // The paid track opens once the amount reaches the limit; equal values count as open, and so
    // does a limit of 0 with an amount of 0.
    const bool paid_closed = token_recharge_amount < token_recharge_limit;
    // Builds one track of kTokenLevels entries, whatever the reply lists, so level n sits at index
    // n - 1. Levels without an award keep id 0 and cnt 0.
    auto fill = [&](const Json::Value& awards, int received, bool paid, std::vector<struct_token_data>& out) {
        out.clear();
        for (int j = 1; j <= kTokenLevels; ++j) {
            const std::string key = std::to_string(j);
            struct_token_data t;
            t.level = j;
            const bool listed = webjson::has(awards, key.c_str());
            if (listed) {
                const Json::Value& a = member(awards, key.c_str());
                t.id = get_int(a, "id");
                t.cnt = get_int(a, "cnt");
                t.only_status = webjson::get_bool(a, "onlyStatus");
            }
            // Example: at level 5 with 3 received, levels 1 to 3 get state 1, levels 4 and 5 get
            // state 2, and levels 6 to 30 get state 3.
            t.state = j <= received ? 1 : j <= token_level ? 2 : 3;
            // A closed paid track overrides the states above, received levels included: at level
            // 5, levels 1 to 5 become 4 and the rest 5.
            if (paid && paid_closed) t.state = j <= token_level ? 4 : 5;
            // A reached level without an award has nothing to claim, so it must not stay at 2, or
            // the red-dot checks would keep reporting it. This comes after the override because it
            // applies to state 2 alone.
            if (!listed && t.state == 2) t.state = 1;
            out.push_back(t);
        }
    };
    fill(member(data, "award_normal"), token_received_normal, false, token_normal_list);
    fill(member(data, "award_high"), token_received_high, true, token_high_list);
    post("MSG_WEB_TOKEN_DATA_UPDATA");
}

// Differs from have_monthtoken_data_award while the paid track is closed: here reaching level 1 is
// enough for a tip, even with nothing claimable.
int class_global_web_data::have_monthtoken_data_tips() {
    for (const auto& t : token_normal_list) {
        if (t.state == 2) return 1;
    }
    // With the track closed, no paid level has state 2, so the list below could not light the dot.
    if (token_recharge_amount < token_recharge_limit) return token_level >= 1 ? 1 : 0;
    for (const auto& t : token_high_list) {
        if (t.state == 2) return 1;
    }
    return 0;
}

// Reports claimable awards only, so a closed paid track adds nothing.
int class_global_web_data::have_monthtoken_data_award() {
    for (const auto& t : token_normal_list) {
        if (t.state == 2) return 1;
    }
    if (token_recharge_amount < token_recharge_limit) return 0;
    for (const auto& t : token_high_list) {
        if (t.state == 2) return 1;
    }
    return 0;
}

// ---- Sign-in ------------------------------------------------------------------------------

void class_global_web_data::request_sign_info() {
    const std::string url = class_tools::string_replace_key_with_integer(g()->make_url(web_api::kRegression),
                                                                         "{ACTIVITYID}", kSignActivityId);
    send(web_api::kRegression, url, reply_kind::sign, 0);
}

// Merges a success reply into the cached sign-in: each of the three parts is replaced only if it
// arrived with the right type, so a partial reply leaves the others as they were.
void class_global_web_data::on_sign(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    const Json::Value& signed_value = webjson::member(data, "signed");
    if (signed_value.isBool()) sign_signed = signed_value.asBool();
    int64_t times = 0;
    if (webjson::to_int64(webjson::member(data, "signin_times"), times)) sign_times = webjson::get_int(data, "signin_times");
    const Json::Value& outer = webjson::member(data, "awards");
    // The inner awards is an array of days, each an array of awards. A wrong type at either outer
    // level ends up as not an array, and the cached awards are kept.
    const Json::Value& days = webjson::member(outer, "awards");
    if (days.isArray()) {
        sign_awards.clear();
        for (Json::ArrayIndex d = 0; d < days.size(); ++d) {
            const Json::Value& day = days[d];
            if (!day.isArray()) continue;
            for (Json::ArrayIndex i = 0; i < day.size(); ++i) {
                const Json::Value& a = day[i];
                if (!a.isObject()) continue;
                // Appended in day order without the day itself, so two awards on the first day
                // push the second day's award to index 2.
                sign_awards.push_back({webjson::get_int(a, "id"), webjson::get_int(a, "cnt"),
                                       webjson::get_bool(a, "onlyStatus")});
            }
        }
    }
    post("MSG_WEB_REGRESSION_SIGN_UPDATA");
}

// ---- Piggy banks --------------------------------------------------------------------------

void class_global_web_data::request_money_box_info() {
    send(web_api::kMoneyBox, g()->make_url(web_api::kMoneyBox), reply_kind::money_box, 0);
}

void class_global_web_data::on_money_box(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // Tests for a number before storing, so that an absent member does not replace the cached
    // amount with a default.
    auto set_if = [&](const char* key, int& target) {
        int64_t n = 0;
        if (webjson::to_int64(webjson::member(data, key), n)) target = webjson::get_int(data, key);
    };
    set_if("now", money_box_now);
    set_if("max", money_box_max);
    set_if("expires", money_box_expires);
    set_if("openProductid", money_box_product_id);
    post("MSG_WEB_MONEY_BOX");
}

// The five values are fixed for this operation; only the prop id is a named constant shared
// through the class.
void class_global_web_data::request_money_reset_info() {
    std::string url = g()->make_url(web_api::kRule);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", kMoneyBoxPropId);
    url = class_tools::string_replace_key_with_integer(url, "{TYPE}", 1);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM3}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM4}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{TARGET}", 0);
    send(web_api::kRule, url, reply_kind::money_reset, 0);
}

void class_global_web_data::on_money_reset(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // With the refusal bit set nothing is applied and no message is posted. A reply without a code
    // member goes on to the changes.
    if (webjson::has(data, "code") && (webjson::get_int(data, "code") & kMoneyResetRefused) != 0) return;
    g()->change_group_prop_data_by_list(webjson::get_array(data, "changes"));
    // Both piggy banks post this same message, so a listener cannot tell from it which one
    // changed.
    post("MSG_WEB_MONEY_BOX");
}

// ---- Daily matches --------------------------------------------------------------------------

void class_global_web_data::request_match_lists() {
    const std::string url =
        class_tools::string_replace_key_with_integer(g()->make_url(web_api::kDailyMatch), "{GAMEID}", 0);
    send(web_api::kDailyMatch, url, reply_kind::match, 0);
}

void class_global_web_data::on_match(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    // Accepts resdata.lists or, when that member is missing, resdata itself as the array of
    // matches.
    const Json::Value& list = webjson::has(data, "lists") ? webjson::member(data, "lists") : data;
    match_lists.clear();
    // Returns after the clear, so a payload that is not an array leaves match_lists empty.
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (!e.isObject()) continue;
        struct_match_data m;
        read_match_data(e, match_read_mode::lenient, m);
        save_match_lists(std::move(m));
    }
}

// Takes the match by value, so a caller can move it in as on_match does or pass a copy. Repeated
// matches are appended, not replaced; the clear in on_match is what keeps reloads from piling up.
void class_global_web_data::save_match_lists(struct_match_data match) {
    match_lists[match.game_id].push_back(std::move(match));
}
