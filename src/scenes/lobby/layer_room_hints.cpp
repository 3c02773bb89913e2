// What the lobby shows first: the hints after a login (start-up work, then
// the automatic popups in their fixed order, limited by the hint count) and
// the hints after a game (the visit report, then a reconnect offer, a
// rename request, the customer bubble and the relief offer).
//
// Popups go to the wait-visible queue of UIBaseView unless a step shows
// them at once; the once-a-day steps store today's date as soon as they run.
#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/file_utils.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "features/activity/UIRegression.h"
#include "features/shop/UIFightFail.h"
#include "features/shop/UIMonthExpireHint.h"
#include "features/shop/UIPay.h"
#include "features/social/UIBugle.h"
#include "features/user/UIChangeName.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/logon/UIAccountDestroy.h"
#include "scenes/logon/UIRealName.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIUpdateHint.h"
#include "web/class_global_web_data.h"

namespace {

// Popups that test the hint count come only while it is at most this.
constexpr int kMaxHintCount = 4;

using feature_bits::kModule2NewShop;
using feature_bits::kModule2Newbie;
using feature_bits::kModule2Oracle;
using feature_bits::kModule2RealName;
using feature_bits::kModuleActivity;
using feature_bits::kModuleActivityPopup;
using feature_bits::kModuleExchange;
using feature_bits::kModuleLuckWheel;
using feature_bits::kModuleLuckWheelPopup;
using feature_bits::kModuleRealName;
using feature_bits::kModuleShop;
using feature_bits::kModuleUpdateHint;
constexpr uint32_t kRightVerified = 0x80000;
constexpr uint32_t kRightAdult = 0x100000;

constexpr uint32_t kMonthCardFirst = 101007;
constexpr uint32_t kMonthCardLast = 101010;
constexpr uint32_t kLuckWheel = 101019;
constexpr uint32_t kAccountDeletion = 101021;
constexpr uint32_t kNewbiePeriod = 101022;
constexpr uint32_t kReturningPlayer = 101023;
constexpr uint32_t kOracleOld = 101028;
constexpr uint32_t kOracleGroupProp = 220030;
constexpr int64_t kOracleMaxGold = 29999;
constexpr int64_t kMonthExpireWindow = 86400;

constexpr int kPartnerChannel = 21;
constexpr int kRenameProp = 1031;
constexpr int kStatusPlaying = 5;
constexpr int kTaskClaimable = 2;
constexpr float kCustomerBubbleDelay = 2.0f;

// Channels whose real-name hint offers only the exit button.
bool exit_only_channel(int channel) {
    for (int c : {3, 4, 8, 10, 13, 16, 17, 24, 27}) {
        if (c == channel) return true;
    }
    return false;
}

std::string user_key(const std::string& prefix) {
    return prefix + std::to_string(get_share_global_data()->self_user_data.user_id);
}

// A once-a-day step: true when its date setting differs from today, and
// then today is stored at once.
bool runs_today(const std::string& prefix, const std::string& today) {
    class_global_data* global = get_share_global_data();
    const std::string key = user_key(prefix);
    if (global->get_config_value(key, std::string("0")) == today) return false;
    global->set_config_value(key, today);
    return true;
}

// The day of the month (1 to 31) of the server time in local time.
int server_day_of_month() {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    return day;
}

void queue(UIBaseView* view) { UIBaseView::insertWaitVisible(view); }

// The discount configuration of the shop's group-prop page. A member of the
// wrong type reads as absent; a file that is missing, empty or not JSON
// leaves the held configuration as it was.
void load_discount_config() {
    class_global_data* global = get_share_global_data();
    const std::string path =
        global->get_common_file(global->get_resource_id(), "common/shop/discount/discont_config.json");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return;
    const std::string text = files->getStringFromFile(path);
    Json::Value root;
    if (text.empty() || !parse_json_text(text, root) || !root.isObject()) return;

    global->discount_config_lottery_id = 0;
    if (root["lotteryId"].isInt()) global->discount_config_lottery_id = root["lotteryId"].asInt();

    global->discount_config_week.clear();
    const Json::Value& recommend = root["recommend"];
    if (recommend.isArray()) {
        for (const Json::Value& entry : recommend) {
            if (!entry.isObject() || !entry["day"].isInt()) continue;
            std::vector<int32_t> products;
            const Json::Value& ids = entry["products"];
            if (ids.isArray()) {
                for (const Json::Value& id : ids) {
                    if (id.isInt()) products.push_back(id.asInt());
                }
            }
            global->discount_config_week[entry["day"].asInt()] = products;
        }
    }

    global->discount_config_limited.clear();
    const Json::Value& limited = root["limit_time"];
    if (limited.isArray()) {
        for (const Json::Value& id : limited) {
            if (id.isInt()) global->discount_config_limited.push_back(id.asInt());
        }
    }
}

}  // namespace

void layer_room::on_do_hint_from_logon() {
    class_global_data* global = get_share_global_data();
    int count = 0;
    last_hint_count_ = 0;

    // 1. Payment and Java preliminaries.
    UIPay::Instance();
    class_tools::channel_repair_order();
    global->send_data_to_android("room_init", "");

    // 2. Push client: lobby entered after a login.
    class_game_push* push = get_share_game_push();
    push->start_server();
    push->send_action(1, 0, 0, 0, 0);

    // 3. Discount configuration.
    load_discount_config();

    // 4. Horn texts 5, 6 and 7.
    for (int id : {5, 6, 7}) {
        const std::string text = global->get_local_message(id);
        if (text.empty()) continue;
        while (push->message_history.size() >= class_game_push::kHistorySize) push->message_history.pop_front();
        struct_push_message entry;
        entry.text = text;
        push->message_history.push_back(entry);
        bugle_->play(text, 1, "");
    }

    // 5. Real name.
    if (global->have_module(kModuleRealName) && global->have_module2(kModule2RealName)) {
        if (!global->select_user_right(kRightVerified)) {
            queue(UIRealName::Instance());
            count = 1;
        } else if (!global->select_user_right(kRightAdult) && global->get_area_id() == 1) {
            UIRealNameHint::ShowRealNameHint(exit_only_channel(global->get_channel_id()));
        }
    }

    // 6. Login award (not counted).
    login_award_queued_ = false;
    if (!global->logon_award.props.empty() || !global->logon_award.statuses.empty()) {
        UIAward* award = UIAward::Instance();
        if (award != nullptr) award->set_award_data(global->logon_award);
        global->logon_award = struct_award_data();
        login_award_queued_ = true;
        queue(award);
    }

    // 7. A game left unfinished: its code is used once.
    if (global->self_user_data.unfinished_site != 0) {
        const uint32_t code = global->self_user_data.unfinished_site;
        global->self_user_data.unfinished_site = 0;
        const int game = static_cast<int>(code / 1000);
        const int room = static_cast<int>(code % 1000);
        struct_game_data record;
        struct_room_data room_record;
        if (global->get_game_data(game) && global->get_game_data(record, game) &&
            global->get_room_data(room_record, game, room)) {
            UIMessageBox::ShowMessageBox("您的上局游戏还没有结束，是否继续？", "提示", 1, "确定", "取消", this,
                                         messagebox_selector(&layer_room::on_btn_messagebox_enter), nullptr, nullptr,
                                         static_cast<int>(code), nullptr);
            ++count;
        }
    }

    // 8. An old partner app: only its removal box on this login.
    if (global->get_area_id() == 1 && global->get_channel_id() == kPartnerChannel) {
        const std::string package = global->get_config_value("partner_packagename", std::string());
        if (!package.empty()) {
            if (class_tools::bool_install_packagename(package)) {
                UIMessageBox::ShowMessageBox("系统检测到存在老旧版本APP，是否立即卸载？", "提示", 1, "确定", "取消",
                                             this, messagebox_selector(&layer_room::on_btn_messagebox_delete_app),
                                             nullptr, nullptr, 0, nullptr);
                last_hint_count_ = count;
                return;
            }
            global->set_config_value("partner_packagename", "");
        }
    }

    // 9. Account deletion pending.
    if (global->get_group_prop_state_by_id(kAccountDeletion) == 1) {
        UIAccountRestart::ShowAccountRestart();
        ++count;
    }

    // 10. Update hint.
    if (!global->is_newest_version() && global->have_module(kModuleUpdateHint)) {
        queue(UIUpdateHint::Instance());
        ++count;
    }

    // 11. Luck wheel.
    if (global->have_module(kModuleLuckWheel) && global->have_module(kModuleLuckWheelPopup) &&
        global->get_group_prop_state_by_id(kLuckWheel) != 1) {
        queue(UILuckWheel::Instance());
        ++count;
    }

    // 12. Package dot; 13. today.
    on_update_tip_package(nullptr);
    const std::string today = class_tools::get_current_date();

    // 14. Activity.
    if (runs_today("last_popups_time_activity_", today) && global->have_module(kModuleActivity) &&
        global->have_module(kModuleActivityPopup) && count <= kMaxHintCount) {
        queue(UIActivity::Instance(""));
        ++count;
    }

    // 15. Newbie tasks.
    if (runs_today("last_popups_time_newbietask_", today) && global->have_module2(kModule2Newbie) &&
        count <= kMaxHintCount && global->get_group_prop_state_by_id(kNewbiePeriod) == 1) {
        queue(UINewbieTaskEx::Instance());
        ++count;
    }

    // 16. Returning-player sign-in.
    if (runs_today("last_popups_time_regression_", today) &&
        global->get_group_prop_state_by_id(kReturningPlayer) == 1) {
        get_share_global_web_data()->request_sign_info();
        if (count <= kMaxHintCount) {
            queue(UIRegression::Instance());
            ++count;
        }
    }

    // 17. Fortune draw: not on a day whose login brought the award.
    if (!login_award_queued_ && global->have_module2(kModule2Oracle)) {
        const std::string key = user_key("last_popups_time_oracle_");
        if (global->get_config_value(key, std::string("0")) != today) {
            if (global->have_module2(kModule2NewShop)) {
                // Marked only by the day of the month. Only a running
                // purchase of the day stops the draw: a kept one that has
                // ended (or not yet begun) does not.
                if (global->get_group_prop_state_by_id(kOracleGroupProp) != class_global_data::kPropActive &&
                    count <= kMaxHintCount &&
                    global->get_self_gold() <= kOracleMaxGold) {
                    const int day = server_day_of_month();
                    const std::string day_key = user_key("qiuqian_auto_");
                    if (global->get_config_value(day_key, 0LL) != day) {
                        global->set_config_value(day_key, day);
                        queue(UIOracleNew::Instance());
                        ++count;
                    }
                }
            } else {
                const int state = global->get_group_prop_state_by_id(kOracleOld);
                if (state == 0 || state == 3) {
                    global->set_config_value(key, today);
                    if (count <= kMaxHintCount) {
                        queue(UIOracle::Instance());
                        ++count;
                    }
                }
            }
        }
    }

    // 18. Growth tasks: the first claimable task of label 1, by day of month.
    {
        const int day = server_day_of_month();
        const std::vector<struct_task_data> tasks = get_share_global_web_data()->task_list;
        for (const struct_task_data& task : tasks) {
            if (task.label != 1 || task.status != kTaskClaimable) continue;
            const std::string day_key = user_key("growup_task_");
            if (count <= kMaxHintCount && global->get_config_value(day_key, 0LL) != day) {
                global->set_config_value(day_key, day);
                queue(UITask::Instance());
                UITask::set_open_first_group(true);
                ++count;
            }
            break;
        }
    }

    // 19. Month-card expiry (shown at once, not counted). Among equal
    // remainders the later card wins; a card whose end time is 0 never ends.
    if (runs_today("last_popups_time_monthexpire_", today)) {
        int64_t best = kMonthExpireWindow;
        int chosen = 0;
        const int64_t now = global->get_server_time();
        for (uint32_t id = kMonthCardFirst; id <= kMonthCardLast; ++id) {
            if (global->get_group_prop_state_by_id(id) != 1) continue;
            const int64_t end = global->get_group_prop_endtime_by_id(id);
            if (end == 0) continue;
            const int64_t rest = end - now;
            if (rest <= best) {
                best = rest;
                chosen = static_cast<int>(id);
            }
        }
        if (chosen != 0 && count <= kMaxHintCount) UIMonthExpireHint::ShowMonthExpireHint(chosen);
    }

    // 20. Prop dot of the user centre.
    if (runs_today("last_popups_time_", today) && global->have_module(kModuleExchange) && prop_baseline_ >= 1) {
        global->set_config_value(user_key("qndata_show_prop_"), "1");
    }
    last_hint_count_ = count;
}

void layer_room::on_do_hint_from_game() {
    class_global_data* global = get_share_global_data();
    class_game_room* room_client = get_share_game_room();

    // 1. The visit report, its gold change clamped to 32 bits; the
    // statistics start again.
    const struct_room_data room = room_client->get_room_data();
    const int64_t change = std::clamp<int64_t>(room_client->gold_change, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    get_share_game_push()->send_action(4, room.gameid, room.roomid, static_cast<int>(change), room_client->lose_streak);
    room_client->win_streak = 0;
    room_client->lose_streak = 0;
    room_client->gold_change = 0;
    class_tools::notice_game_end();

    // 2. The own table was still playing: offer to go back (types 0 and 1).
    if (room_client->self_status == kStatusPlaying) {
        const struct_room_data again = room_client->get_room_data();
        struct_game_data record;
        if (global->get_game_data(record, again.gameid) && record.type <= 1) {
            UIMessageBox::ShowMessageBox("您有对局正在进行中，不进入游戏会有笨笨的机器人代打哦，会扣除金币",
                                         "您有对局未完成", 1, "放弃游戏", "立即重连", nullptr, nullptr, this,
                                         messagebox_selector(&layer_room::on_btn_messagebox_enter),
                                         again.gameid * 1000 + again.roomid, nullptr);
            return;
        }
    }

    // 3. A guest name: the rename popup, once a day.
    const std::string today = class_tools::get_current_date();
    if (runs_today("last_popups_time_changenickname_", today)) {
        const std::string guest = class_tools::string_replace_key_with_integer(
            "yk{ID}", "{ID}", static_cast<int>(global->self_user_data.user_id));
        if (global->get_prop_count_by_id(kRenameProp) != 0 && global->self_user_data.nickname == guest) {
            queue(UIChangeName::Instance());
            return;
        }
    }

    // 4. Customer bubble, 5. relief offer.
    scheduleOnce(&layer_room::on_scheduleonce_customer_bubble, kCustomerBubbleDelay);
    if (!global->get_config_value("qn_fight_fail", std::string()).empty() && global->have_module(kModuleShop)) {
        queue(UIFightFail::Instance());
    }
}
