// class_global_web_data: the requests and reply handlers of welfare and
// tasks (the task list and task awards, the month token) and their
// look-ups and red-dot predicates.
#include <json/value.h>

#include <cstdint>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "net/class_game_room.h"
#include "web/class_global_web_data.h"
#include "web/webjson.h"
#include "web/web_data_internal.h"

namespace {

using hall_reply::kRescodeSuccess;
using web_data_internal::g;
using web_data_internal::post;
using web_data_internal::read_items;
constexpr int kGameAny = 0;
constexpr int kGameHall = 100;
constexpr int kGameScene = 4;
constexpr int kPropGold = 1;
constexpr int kFirstPropId = 1000;  // fund ids above 999 are props

// A mask of a task: below 1 passes, else every bit must be in the word.
bool mask_passes(int mask, uint32_t word) {
    if (mask < 1) return true;
    const uint32_t bits = static_cast<uint32_t>(mask);
    return (bits & word) == bits;
}

}  // namespace

// ---- Tasks ------------------------------------------------------------------

void class_global_web_data::request_task_data() {
    // Another user's caches go before this request marks its state.
    check_user(g()->self_user_data.user_id);
    task_loaded = false;
    // In a game the list is that of the room's current game.
    const int game_id = g()->get_curr_scene() == kGameScene ? get_share_game_room()->get_game_data().id : 0;
    const std::string url =
        class_tools::string_replace_key_with_integer(g()->make_url(web_api::kTask), "{GAMEID}", game_id);
    send(web_api::kTask, url, reply_kind::task, 0);
}

void class_global_web_data::on_task(const Json::Value& root, int code, const std::string&) {
    task_loaded = true;
    if (code != kRescodeSuccess) return;
    task_list.clear();
    for (const char* key : {"resdata", "week_tasks", "forever_tasks"}) {
        const Json::Value& list = webjson::get_array(root, key);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) check_and_save_task_data(list[i]);
    }
    post("MSG_WEB_TASK_DATA_UPDATA");
    post("MSG_GROWTH_FUND_RELOAD_TIP");
}

void class_global_web_data::check_and_save_task_data(Json::Value task) {
    using webjson::get_int;
    using webjson::get_text;
    if (!task.isObject()) return;
    const int kind = get_int(task, "complete_kindid");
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
        if (webjson::has(style, "sonLabel")) t.sonLabel = webjson::get_uint(style, "sonLabel");
    }
    read_items(webjson::member(task, "reward"), t.reward);
    if (t.curr_count > t.complete_count) t.curr_count = t.complete_count;
    task_list.push_back(std::move(t));
}

int class_global_web_data::select_task_data(int task_id, struct_task_data& out) {
    for (const auto& t : task_list) {
        if (t.task_id == task_id) {
            out = t;
            return 1;
        }
    }
    return 0;
}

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
    send(web_api::kTaskAward, url, reply_kind::task_award, task_id);
}

void class_global_web_data::on_task_award(const Json::Value& root, int code, const std::string& msg, int task_id) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = webjson::member(root, "resdata");
    update_task_data(task_id, webjson::get_int(data, "status"));
    const Json::Value& funds = webjson::get_array(data, "fundchange");
    for (Json::ArrayIndex i = 0; i < funds.size(); ++i) {
        const Json::Value& f = funds[i];
        const int id = webjson::get_int(f, "fund_id");
        const int count = webjson::get_int(f, "fund_count");
        if (id >= kFirstPropId) {
            const auto prop = static_cast<uint32_t>(id);
            g()->set_prop_value_by_id(prop, static_cast<int64_t>(g()->get_prop_count_by_id(prop)) + count);
        } else if (id == kPropGold) {
            g()->set_self_gold(g()->get_self_gold() + count);
        }
    }
    const Json::Value& shown = webjson::has(data, "geted_award") ? webjson::member(data, "geted_award") : data;
    if (!show_award(shown, false)) webjson::toast("领取奖励成功");
    g()->update_user_data();
}

// ---- Month token ----------------------------------------------------------------------

void class_global_web_data::request_monthtoken() {
    send(web_api::kMonthToken, g()->make_url(web_api::kMonthToken), reply_kind::monthtoken, 0);
}

void class_global_web_data::on_monthtoken(const Json::Value& root, int code, const std::string& msg) {
    using webjson::get_int;
    using webjson::member;
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    const Json::Value& data = member(root, "resdata");
    token_level = get_int(data, "level");
    token_received_normal = get_int(member(data, "received_level"), "normal");
    token_received_high = get_int(member(data, "received_level"), "high");
    token_recharge_amount = get_int(data, "rechanage_amount");
    token_recharge_limit = get_int(data, "rechanage_amount_limit");
    token_exp_now = get_int(member(data, "exp"), "now");
    token_exp_total = get_int(member(data, "exp"), "total");
    token_day_win_exp = get_int(data, "day_winexperience");
    token_expired_days = get_int(data, "expired_days");
    const bool paid_closed = token_recharge_amount < token_recharge_limit;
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
            t.state = j <= received ? 1 : j <= token_level ? 2 : 3;
            if (paid && paid_closed) t.state = j <= token_level ? 4 : 5;
            if (!listed && t.state == 2) t.state = 1;
            out.push_back(t);
        }
    };
    fill(member(data, "award_normal"), token_received_normal, false, token_normal_list);
    fill(member(data, "award_high"), token_received_high, true, token_high_list);
    post("MSG_WEB_TOKEN_DATA_UPDATA");
}

int class_global_web_data::have_monthtoken_data_tips() {
    for (const auto& t : token_normal_list) {
        if (t.state == 2) return 1;
    }
    if (token_recharge_amount < token_recharge_limit) return token_level >= 1 ? 1 : 0;
    for (const auto& t : token_high_list) {
        if (t.state == 2) return 1;
    }
    return 0;
}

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
