// class_global_web_data: the lobby's shared data from the web API.
//
// Tasks, the exchange catalogue, notices, mails, discount products and sale
// windows, the month token, the returning-player sign-in, the piggy bank and
// the daily matches. Each request is a GET of a URL template chosen by id;
// each reply is read in the web reply envelope
//   {"rescode": 1 success / other failure (absent: 0),
//    "resmsg": text shown on failure, "resdata": payload}
// and, on success, replaces the cached records of its kind wholesale and
// posts that kind's MSG_WEB_ message. A failed transfer or a body that is not
// JSON (or is larger than kMaxReplyBytes) changes and shows nothing; a
// failure code keeps the data and shows the toast "%s(%d)" (exceptions: the
// task list is silent, the notice list is emptied and shown in a system
// message box, discounts also set discount_state 3).
//
// Replies are outside input: a member of the wrong JSON type reads as absent;
// nothing throws. Request addresses carry the session and are never logged.
//
// The cached records belong to one user: a request or reply of another user
// than the cached one empties every per-user cache first (see
// check_user), and logout() empties them too.
//
// Thread safety: main thread only; requests are sent from it and the HTTP
// client delivers replies on it. No lock.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "web/struct_match_data.h"
#include "web/struct_exchange_data.h"
#include "web/struct_mail_data.h"
#include "web/struct_notice_data.h"
#include "web/struct_item_count.h"

// One task of the task list.
struct struct_task_data {
    int task_id = 0;
    int task_logo = 0;
    std::string task_logo_url;
    int status = 0;  // 1 in progress, 2 reward claimable
    std::string task_name;
    std::string task_desc;
    int curr_count = 0;  // never above complete_count
    int complete_count = 0;
    int task_model = 0;
    std::string reward_name;
    std::string task_url;
    int complete_kindid = 0;
    std::string units;
    std::string btn_name;
    int active = 0;
    uint32_t label = 0;
    uint32_t sonLabel = 0;
    std::vector<struct_item_count> reward;
};

// One discount product of the shop.
struct struct_product_discount {
    struct_product_discount() = default;
    int id = 0;
    std::string name;
    std::string desc;
    std::string info;
    int price = 0;
    int type = 0;
    int stock = 0;  // never below 0
    int stock_total = 0;
    std::map<int, int> funds;
    std::map<int, int> funds_status;
    bool can_buy = false;
};

// The sale window and stock of one product.
struct struct_discount_info {
    int id = 0;
    int starttime = 0;
    int endtime = 0;
    int expiretime = 0;
    int purchase_times = 0;
    int purchased_times = 0;
    int stock = 0;
    int stock_max = 0;
};

// One level of a month-token track. state: 1 received or nothing to claim,
// 2 claimable, 3 above the player's level, 4 paid track closed and level
// reached, 5 paid track closed and level above the player's.
struct struct_token_data {
    int level = 0;
    int id = 0;
    int cnt = 0;
    bool only_status = false;
    int state = 0;
};

// One award of the returning-player sign-in.
struct struct_sign_award {
    int id = 0;
    int cnt = 0;
    bool only_status = false;
};

class class_global_web_data : public engine::Ref {
public:
    // A reply body above this size counts as not JSON.
    static constexpr size_t kMaxReplyBytes = 1u << 20;
    // Levels of each month-token track.
    static constexpr int kTokenLevels = 30;
    // Mails kept whatever they carry; later ones only with an award.
    static constexpr size_t kMailsKept = 40;
    // A stored read-mail list this long is pruned to the listed mails.
    static constexpr size_t kReadMailsPruneFrom = 20;
    // The group prop of the newer piggy bank.
    static constexpr int kMoneyBoxPropId = 220020;
    // The activity of the returning-player sign-in.
    static constexpr int kSignActivityId = 20;

    // Reply handlers, one per request kind.
    enum class reply_kind {
        task,
        task_award,
        exchange,
        notice,
        mail,
        discount,
        discount_info2,
        discount_draw,
        monthtoken,
        sign,
        money_box,
        money_reset,
        rule_award,
        match,
        redpoint,
    };
    static constexpr int kReplyKinds = 15;

    class_global_web_data();

    // ---- Cached records (read directly by the lobby and the popups) ----
    bool task_loaded = false;
    std::vector<struct_exchange_data> exchange_list;
    std::vector<struct_notice_data> notice_list;
    std::vector<struct_mail_data> mail_list;
    std::map<int, int> read_mail_ids;  // mail id -> status
    std::vector<struct_task_data> task_list;
    int discount_state = 0;  // 0 never requested, 1 requested, 2 loaded, 3 failed
    uint32_t limited_time_start = 0;
    uint32_t limited_time_end = 0;
    // Below 1: seconds until the sale starts (negated); else seconds left;
    // 0 once the window has ended, so that the shop asks again.
    int limited_time_expires = 0;
    bool can_draw = false;
    int lottery_id = 0;
    std::vector<struct_product_discount> recommend_list;
    std::vector<struct_product_discount> limited_time_list;
    std::map<int, struct_discount_info> discount_info_map;
    int token_level = 0;
    int token_received_normal = 0;
    int token_received_high = 0;
    int token_recharge_amount = 0;
    int token_recharge_limit = 0;
    int token_exp_now = 0;
    int token_exp_total = 0;
    int token_day_win_exp = 0;
    int token_expired_days = 0;
    std::vector<struct_token_data> token_normal_list;
    std::vector<struct_token_data> token_high_list;
    bool sign_signed = false;
    int sign_times = 0;
    std::vector<struct_sign_award> sign_awards;
    std::map<int, std::vector<struct_match_data>> match_lists;  // game id -> matches
    int money_box_now = 0;
    int money_box_max = 1;
    int money_box_expires = 0;
    int money_box_product_id = 0;

    // ---- The service ----
    // The lobby's requests, all at once: tasks; discount windows and draw
    // (second word bit 0x200000) or the discount catalogue; notices; mails;
    // exchange; month token; daily matches; red points; the group-prop
    // piggy bank (same bit) or the older one.
    void request_web_data();
    // Nothing to do: the requests are driven by their replies.
    void update();
    void request_redpoint();
    void request_rule_award(int prop_id, int type, int param3, int param4, int target);

    // ---- Tasks ----
    void request_task_data();
    int select_task_data(int task_id, struct_task_data& out);
    void update_task_data(int task_id, int status);
    void request_task_award(int task_id);
    void check_and_save_task_data(Json::Value task);

    // ---- Exchange, notices, mails ----
    void request_exchange_data();
    int select_exchange_data_by_cost_prop(int prop_id, struct_exchange_data& out);
    int have_exhange_data_tips();
    void request_notice_data();
    int have_notice_data_tips();
    void request_mail_data();
    int init_read_mail_ids();
    int save_read_mail_ids();
    int change_mail_status_by_id(int mail_id, int status);
    int delete_mail_data_by_id(int mail_id);
    int get_mail_data_tips_status();

    // ---- Discounts and month token ----
    void request_discount_info();
    void request_discount_info2();
    void request_discount_draw_info();
    void request_monthtoken();
    int have_monthtoken_data_tips();
    int have_monthtoken_data_award();
    // The "{IDS}" text of the discount-window request for the server day now:
    // that weekday's recommended ids, then the limited-time ids, joined by ",".
    std::string get_discount_ids_text() const;

    // ---- Sign-in, piggy banks, daily matches ----
    void request_sign_info();
    void request_money_box_info();
    void request_money_reset_info();
    void request_match_lists();
    void save_match_lists(struct_match_data match);

    // ---- Users ----
    // Empties every per-user cache (when user_id differs from the user the
    // cache holds) and makes user_id the cache's owner.
    void check_user(uint32_t user_id);
    // Logout: empties every per-user cache; the next user starts afresh.
    void logout();
    uint32_t cached_user_id() const { return cached_user_id_; }

    // How many exchange reloads were asked for since the last reset (tests).
    int exchange_requests() const { return exchange_requests_; }
    void reset_requests() { exchange_requests_ = 0; }

    // Handles one reply as the HTTP client would hand it over: transfer_ok
    // false for a failed transfer; param is the request's own value (the
    // task id of a claim); user_id the user who sent the request (a reply of
    // another user than the current one is dropped). Used by the reply
    // callbacks, the tests and the fuzz target.
    void handle_reply(reply_kind kind, bool transfer_ok, const std::string& body, int param, uint32_t user_id);

    // The reward popup: UIAward::ShowAward of a reward object, or
    // UIAward::ShowNewAward of a change list (is_new); true when it showed
    // something. Every call is also recorded, oldest first.
    static bool show_award(const Json::Value& value, bool is_new);
    struct award_call {
        bool is_new;
        Json::Value value;
    };
    static const std::vector<award_call>& award_calls();
    static void clear_award_calls();

private:
    void send(int url_id, const std::string& url, reply_kind kind, int param);
    void clear_user_caches();
    // Reply handlers on a parsed envelope (rescode already read).
    void on_task(const Json::Value& root, int code, const std::string& msg);
    void on_task_award(const Json::Value& root, int code, const std::string& msg, int task_id);
    void on_exchange(const Json::Value& root, int code, const std::string& msg);
    void on_notice(const Json::Value& root, int code, const std::string& msg);
    void on_mail(const Json::Value& root, int code, const std::string& msg);
    void on_discount(const Json::Value& root, int code, const std::string& msg);
    void on_discount_info2(const Json::Value& root, int code, const std::string& msg);
    void on_discount_draw(const Json::Value& root, int code, const std::string& msg);
    void on_monthtoken(const Json::Value& root, int code, const std::string& msg);
    void on_sign(const Json::Value& root, int code, const std::string& msg);
    void on_money_box(const Json::Value& root, int code, const std::string& msg);
    void on_money_reset(const Json::Value& root, int code, const std::string& msg);
    void on_rule_award(const Json::Value& root, int code, const std::string& msg);
    void on_match(const Json::Value& root, int code, const std::string& msg);
    void on_redpoint(const Json::Value& root, int code, const std::string& msg);

    uint32_t cached_user_id_ = 0;
    int exchange_requests_ = 0;
};

// The service, created on first use, never freed.
class_global_web_data* get_share_global_web_data();
