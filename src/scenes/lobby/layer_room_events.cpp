// The lobby layer's events: the bus observers that keep the bars' dots and
// bubbles current, the room notices, the friend-room look-up answer of the
// auxiliary server, the ten push events and the enter box's button.
//
// Replies and pushes are outside input: a member of the wrong JSON type
// reads as absent and nothing throws.
#include <json/value.h>

#include <string>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/value.h"
#include "engine/ui/image_view.h"
#include "features/activity/UIActionGuide.h"
#include "features/activity/UIMoneyRain.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestPush.h"
#include "features/social/UIBugle.h"
#include "features/social/UISystemNotice.h"
#include "features/user/UINobleLevelUp.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "net/class_game_enter.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_noble_banner.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIGameUpdate.h"
#include "web/class_global_web_data.h"
#include "web/scene_update.h"

namespace {

// Feature bits of the observers and pushes.
using feature_bits::kModuleBugle;
using feature_bits::kModuleMessage;
using feature_bits::kModuleNotice;
using feature_bits::kModuleTask;

// Group props.
constexpr uint32_t kNewbiePeriod = 101022;
constexpr uint32_t kReturningPlayer = 101023;


constexpr int kSceneLogin = 2;
constexpr int kSceneGame = 4;
constexpr int kTaskClaimable = 2;
constexpr uint32_t kMaxTaskLabel = 255;
constexpr int kMaxSignTimes = 6;
constexpr int kLookupKind = 102;
constexpr int kSeatedCodeFirst = 103;  // codes from here: still seated in game x 1000 + 100 + room
// These are bit values tested with &, so one status can carry both; 6 means unread mail and a
// waiting award together.
constexpr int kMailBitUnread = 4;
constexpr int kMailBitAward = 2;

const char* const kSeatedElsewhere = "您的帐号正在其他房间游戏，请稍后再试...";
// {TITLE} is filled in by on_push_contest_data, so the placeholder must keep this exact spelling
// in both places.
const char* const kContestFailed =
    "抱歉，您报名的“{TITLE}”因人数未满足开赛条件而开启失败，您的报名消耗将通过邮件返还，请查收。";

void hide_loading() { UILoading::ShowLoading(false, "", true); }

// A local version equal to or above the newest one counts as current; only a lower one sends the
// player to the update box.
bool outdated(int game) {
    class_global_data* global = get_share_global_data();
    return global->get_local_game_version(game) < global->get_newest_game_version(game);
}

// The text travels over the bus as MSG_DO_TASK, which bus_handler maps to on_do_task, so commands
// built here take the same route as those posted elsewhere.
void post_task(const std::string& text) {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(text));
}

// Member readers that treat a member of another type as absent.
bool int_member(const Json::Value& object, const char* key, int& out) {
    // The type is checked before the look-up because JsonCpp does not accept a string key on an
    // array, number or string. A missing key on an object yields a null value, which the next type
    // test rejects.
    if (!object.isObject()) return false;
    const Json::Value& v = object[key];
    if (!v.isInt()) return false;
    // The output is written only on success, so a caller's preset default survives an absent or
    // mistyped member.
    out = v.asInt();
    return true;
}

// An empty string counts as present; only a missing or non-string member returns false and leaves
// the output alone.
bool string_member(const Json::Value& object, const char* key, std::string& out) {
    if (!object.isObject()) return false;
    const Json::Value& v = object[key];
    if (!v.isString()) return false;
    out = v.asString();
    return true;
}

// Appends the user id so that accounts sharing a device keep separate flags: user 42 gives
// "qndata_show_prop_42".
std::string user_key(const char* prefix) {
    return prefix + std::to_string(get_share_global_data()->self_user_data.user_id);
}

void box(const std::string& text) {
    UIMessageBox::ShowMessageBox(text, "提示", 0, "确定", "", nullptr, nullptr, nullptr, nullptr, 0, nullptr);
}

}  // namespace

// Maps an event name to the member function that handles it. The match is exact and
// case-sensitive, and an unlisted name gets on_bus_message, so the result is never null.
void (layer_room::*layer_room::bus_handler(const std::string& name))(engine::Ref*) {
    using handler = void (layer_room::*)(engine::Ref*);
    // The names are keys shared with whoever posts the events, so spellings such as UPDATA and
    // UDATA must stay as they are; a corrected one would silently divert its event to
    // on_bus_message.
    static const std::pair<const char*, handler> table[] = {
        {"MSG_UPDATE_SELF_DATA", &layer_room::on_update_user_data},
        {"MSG_WEB_TASK_DATA_UPDATA", &layer_room::on_update_task_data},
        {"MSG_WEB_DISCOUNT_DATA_UDATA", &layer_room::on_update_tip_shop},
        {"MSG_WEB_EXCHANGE_DATA_UPDATA", &layer_room::on_update_tip_exchange},
        {"MSG_WEB_MAIL_DATA_UPDATA", &layer_room::on_update_mail_data},
        {"MSG_WEB_NOTICE_DATA_UPDATA", &layer_room::on_update_notice_data},
        {"MSG_WEB_REGRESSION_SIGN_UPDATA", &layer_room::on_update_regression_data},
        {"MSG_UPDATE_TIP_NOTICE", &layer_room::on_update_tip_notice},
        {"MSG_UPDATE_TIP_MAIL", &layer_room::on_update_tip_mail},
        {"MSG_UPDATE_TIP_ACTIVITY", &layer_room::on_update_tip_active},
        {"MSG_UPDATE_TIP_PACKAGE", &layer_room::on_update_tip_package},
        {"MSG_PAY_SUCCESS", &layer_room::on_update_pay_success},
        {"MSG_INGOT_PAY_SUCCESS", &layer_room::on_update_ingot_pay_success},
        {"MSG_SWITCH_ACCOUNT", &layer_room::on_switch_account},
        {"MSG_PROP_HAS_CHANGED", &layer_room::on_update_prop_has_changed},
        {"MSG_WEB_MONEY_BOX", &layer_room::on_update_tip_money_box},
        {"MSG_DO_TASK", &layer_room::on_do_task},
    };
    for (const auto& entry : table) {
        if (name == entry.first) return entry.second;
    }
    return &layer_room::on_bus_message;
}

// ---- bus observers ----

void layer_room::on_update_task_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    if (!global->have_module(kModuleTask)) return;
    // Counts only updates that pass the module test; the newbie popup below depends on this being
    // the first.
    ++task_updates_;
    // The dot is cleared before the scan, so a list with nothing left to claim ends with it off.
    task_->hide_tip();
    const std::vector<struct_task_data> tasks = get_share_global_web_data()->task_list;
    for (const struct_task_data& task : tasks) {
        if (task.label <= kMaxTaskLabel && task.status == kTaskClaimable) {
            task_->show_tip(true);
            task_->show_bubble("您有奖励待领取");
            break;
        }
    }
    // Unless this prop's state is 1 the newbie dot is left as it stands, neither cleared nor
    // raised.
    if (global->get_group_prop_state_by_id(kNewbiePeriod) != 1) return;
    newbie_task_->hide_tip();
    for (const struct_task_data& task : tasks) {
        // Labels 1 to 4 also lie within the range of the first loop, so one claimable newbie task
        // lights both dots.
        if (task.label >= 1 && task.label <= 4 && task.status == kTaskClaimable) {
            newbie_task_->show_tip(true);
            // The popup is queued only on the first update of a lobby entered from the game scene;
            // later updates change the dot alone.
            if (global->get_last_scene() == kSceneGame && task_updates_ == 1) {
                UIBaseView::insertWaitVisible(UINewbieTaskEx::Instance());
            }
            break;
        }
    }
}

void layer_room::on_update_tip_shop(engine::Ref*) { update_shop_dot(); }

void layer_room::on_update_tip_exchange(engine::Ref*) { update_exchange_dot(); }

void layer_room::on_update_notice_data(engine::Ref*) {
    // The count must drop before the call, since open_notice_once looks for zero.
    --notice_waits_;
    open_notice_once();
}

void layer_room::on_update_mail_data(engine::Ref*) {
    --mail_waits_;
    open_notice_once();
}

// The notice popup opens by itself once per lobby entered from the login
// scene: after the first notice data and the first mail data have both
// arrived (the counters only fall), unless the login award came first.
void layer_room::open_notice_once() {
    class_global_data* global = get_share_global_data();
    if (login_award_queued_ || global->get_last_scene() != kSceneLogin || !global->have_module(kModuleNotice)) return;
    // Both counters must be exactly zero. A further update takes its counter below zero, which
    // keeps the popup from opening again on every refresh.
    if (notice_waits_ != 0 || mail_waits_ != 0) return;
    class_global_web_data* web = get_share_global_web_data();
    if (web->have_notice_data_tips() || web->get_mail_data_tips_status() > 0) {
        UIBaseView::insertWaitVisible(UISystemNotice::Instance());
    }
}

void layer_room::on_update_regression_data(engine::Ref*) {
    if (get_share_global_data()->get_group_prop_state_by_id(kReturningPlayer) != 1) return;
    regression_->hide_tip();
    const class_global_web_data* web = get_share_global_web_data();
    // Both conditions are needed: the sign count is still within the limit and the current sign-in
    // has not been done.
    if (web->sign_times <= kMaxSignTimes && !web->sign_signed) regression_->show_tip(true);
}

void layer_room::on_update_tip_notice(engine::Ref*) {
    if (!get_share_global_data()->have_module(kModuleNotice)) return;
    notice_->hide_tip();
    class_global_web_data* web = get_share_global_web_data();
    // One dot serves both notices and mail, so either source is enough to light it.
    if (web->have_notice_data_tips() || web->get_mail_data_tips_status() != 0) notice_->show_tip(true);
}

void layer_room::on_update_tip_mail(engine::Ref* object) {
    if (!get_share_global_data()->have_module(kModuleNotice)) return;
    on_update_tip_notice(object);
    // The dot is refreshed in either case, but a bubble appears only when the event carries an
    // object; a null one means a silent refresh.
    if (object == nullptr) return;
    const int status = get_share_global_web_data()->get_mail_data_tips_status();
    // Unread mail takes precedence: status 6 shows the unread bubble, and the award bubble appears
    // only when the unread bit is clear, as with 2.
    if (status & kMailBitUnread) {
        notice_->show_bubble("您有未读邮件");
    } else if (status & kMailBitAward) {
        notice_->show_bubble("您有奖励待领取");
    }
}

void layer_room::on_update_tip_active(engine::Ref*) { update_activity_dot(); }

void layer_room::on_update_tip_package(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    package_->hide_tip();
    // Either flag set to 1 lights the dot; a key that was never stored reads as 0 and leaves it
    // off.
    if (global->get_config_value(user_key("qndata_show_prop_"), 0LL) == 1 ||
        global->get_config_value(user_key("qndata_show_dress_"), 0LL) == 1) {
        package_->show_tip(true);
    }
}

void layer_room::on_update_pay_success(engine::Ref*) {
    class_global_web_data* web = get_share_global_web_data();
    web->request_monthtoken();
    web->request_discount_info();
}

void layer_room::on_update_ingot_pay_success(engine::Ref*) { get_share_global_web_data()->request_discount_info2(); }

void layer_room::on_switch_account(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    // All three ids must match for the event to have any effect; on any other combination the
    // saved account is left untouched.
    if (global->get_area_id() != 1 || global->get_channel_id() != 4 || global->get_module_auth() != 16) return;
    // A repeated event before the scheduled restart is dropped, so the restart is scheduled once.
    if (switching_account_) return;
    switching_account_ = true;
    // The stored account is blanked and auth_auto set before the restart is scheduled, so both are
    // in place by the time it runs.
    global->set_local_accout("", "");
    global->set_temp_value("auth_auto", 1);
    // The scene goes only after this handler (and the bus delivery that
    // called it) has returned.
    scheduleOnce(&layer_room::on_switch_account_after, 0.0f);
}

void layer_room::on_switch_account_after(float) { scene_update::restart(); }

void layer_room::on_update_prop_has_changed(engine::Ref*) { package_->show_bubble("您有新的道具"); }

// Empty on purpose of the table: its entry keeps this event from falling through to
// on_bus_message.
void layer_room::on_update_tip_money_box(engine::Ref*) {}

// ---- room notices ----

void layer_room::on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) {
    hide_loading();
    class_global_data* global = get_share_global_data();
    if (code == 0) return;
    if (code == 2) {
        struct_room_data room;
        if (!global->get_room_data(room, game_id, room_id)) return;
        std::string command;
        if (get_share_game_room()->get_room_data().mode == class_game_room::kRoomModeFriend) {
            command = "enter_friendsite:" + std::to_string(game_id) + "|" + std::to_string(room_id) + "|" + room_code;
        } else {
            command = "enter:" + std::to_string(static_cast<int64_t>(game_id) * 1000 + (room_id - room_id % 100));
        }
        UIGameUpdate::ShowUpdate(game_id, this, gameupdate_selector(&layer_room::on_update_result), command, true);
        return;
    }
    if (code >= kSeatedCodeFirst) {
        const int game = code / 1000;
        const int room = code % 1000 - 100;
        if (outdated(game)) {
            const std::string command = "fenter:" + std::to_string(static_cast<int64_t>(game) * 1000 + room);
            UIGameUpdate::ShowUpdate(game, this, gameupdate_selector(&layer_room::on_update_result), command, true);
        } else if (!class_game_enter::enter_room(game, room, "")) {
            UIHinting::ShowHinting(kSeatedElsewhere, false);
        }
        return;
    }
    if (code == 7) global->request_user_data();
    box(text);
}

// ---- friend-room look-up ----

void layer_room::on_auxi_result(int kind, int code, std::string text) {
    // Done before the kind test, so an answer of another kind still takes the loading cover down.
    hide_loading();
    if (kind != kLookupKind) return;
    if (code != 0) {
        UIHinting::ShowHinting(text, false);
        return;
    }
    Json::Value root;
    if (!parse_json_text(text, root) || !root.isObject()) return;
    // The zeros stand in for members that are absent or not integers; the checks below then decide
    // whether such an answer leads anywhere.
    int game = 0;
    int room = 0;
    int number = 0;
    int tally = 0;
    int_member(root, "gameid", game);
    int_member(root, "roomid", room);
    int_member(root, "code", number);
    int_member(root, "tallykind", tally);
    class_global_data* global = get_share_global_data();
    // This failure ends quietly, while the three checks after it each show a hint whose number
    // tells which one failed.
    if (!global->get_game_data(game)) return;
    struct_game_data record;
    if (!global->get_game_data(record, game)) {
        UIHinting::ShowHinting("游戏信息不存在，请核对后再试(1)。", false);
        return;
    }
    struct_friendsite site;
    if (!global->get_friendsite_data(site, game)) {
        UIHinting::ShowHinting("游戏信息不存在，请核对后再试(2)。", false);
        return;
    }
    // The tally kind must be one that the game's friend site lists; otherwise no enter command is
    // posted.
    if (site.items.find(tally) == site.items.end()) {
        UIHinting::ShowHinting("游戏信息不存在，请核对后再试(3)。", false);
        return;
    }
    // Game, room and number are joined in the same order as in on_room_notice: 12, 3 and 4567 give
    // "enter_friendsite:12|3|4567".
    post_task("enter_friendsite:" + std::to_string(game) + "|" + std::to_string(room) + "|" + std::to_string(number));
}

// ---- the enter box ----

void layer_room::on_btn_messagebox_enter(int value, void*) {
    // Popups still waiting are dropped first, so none of them opens over the entry or the update
    // box.
    UIBaseView::clearWaitVisible();
    // The value is either a bare game id or game x 1000 + room: 12 and 12005 both mean game 12.
    // Only the version check uses the split; the command keeps the full value.
    const int game = value < 1000 ? value : value / 1000;
    const std::string command = "fenter:" + std::to_string(value);
    if (outdated(game)) {
        UIGameUpdate::ShowUpdate(game, this, gameupdate_selector(&layer_room::on_update_result), command, true);
    } else {
        post_task(command);
    }
}

// ---- pushes ----

void layer_room::on_push_message(std::string text, std::string second_text) {
    if (!get_share_global_data()->have_module(kModuleMessage)) return;
    bugle_->play(text, 1, second_text);
}

void layer_room::on_push_bugle(std::string text, std::string second_text) {
    // Same playback as on_push_message but behind its own feature bit, so the two kinds can be
    // switched off separately.
    if (!get_share_global_data()->have_module(kModuleBugle)) return;
    bugle_->play(text, 1, second_text);
}

void layer_room::on_push_action(int id, std::string json) {
    if (json.empty()) return;
    Json::Value root;
    if (!parse_json_text(json, root) || !root.isObject()) return;
    std::string url;
    std::string command;
    int scene = 0;
    // The url, command and a non-zero scene are required, and a push lacking any of them is
    // dropped without a message. Delay and close are optional and fall back to 0 and 1.
    if (!string_member(root, "url", url) || !string_member(root, "command", command) ||
        !int_member(root, "scene", scene) || scene == 0) {
        return;
    }
    command = class_tools::gbk2utf(command, true);
    int delay = 0;
    int close = 1;
    int_member(root, "delay", delay);
    int_member(root, "close", close);
    UIActionGuide::ShowActionGuide(id, url, command, scene, delay, close == 1);
}

void layer_room::on_push_mail() { get_share_global_web_data()->request_mail_data(); }

void layer_room::on_push_task(CMD_PUSH_TASK task) {
    class_global_web_data* web = get_share_global_web_data();
    // Only against a task list that has arrived since the last request.
    if (!web->task_loaded) return;
    struct_task_data stored;
    // The list is fetched again only if the task is not in it or is not yet claimable there; when
    // it already is, the dots have nothing new to learn.
    if (web->select_task_data(task.taskid, stored) == 0 || stored.status != kTaskClaimable) {
        web->request_task_data();
    }
}

void layer_room::on_push_noble_enter(int, int, int, int level, std::string text) {
    if (!get_share_global_data()->have_module(kModuleMessage)) return;
    // The banner pointer can be null, in which case the push is ignored.
    if (noble_banner_ != nullptr) noble_banner_->show(level, text);
}

void layer_room::on_push_noble_level_change(int, int old_level, int new_level) {
    // Only a rise is celebrated; an equal or lower level neither refreshes the user data nor opens
    // the popup.
    if (new_level <= old_level) return;
    get_share_global_data()->request_user_data();
    UINobleLevelUp::ShowNobleLevelUp(old_level, new_level);
}

void layer_room::on_push_redpacket_status(int id, int, int status, int end_time, std::string text) {
    // Status 0 replaces the current red packet whatever its id, then runs the per-second update at
    // once instead of waiting for its next turn.
    if (status == 0) {
        set_redpacket(id, end_time, text);
        on_update_by_second(0);
        return;
    }
    // The remaining statuses count only for the red packet now held; a late push about an earlier
    // one must not hide the current image.
    if (id != redpacket_id_) return;
    redpacket_image_->setVisible(false);
    if (status == 1) {
        // Status 1 clears the end time but keeps the id, so a later push for the same red packet
        // still passes the test above. Any other status resets the id to -1.
        redpacket_end_ = 0;
        UIMoneyRain::ShowMoneyRain(id);
    } else {
        redpacket_id_ = -1;
    }
}

void layer_room::on_push_redpacket_result(int, int code, std::string text) {
    if (code != 0) {
        UIHinting::ShowHinting(text, false);
        return;
    }
    Json::Value root;
    if (!parse_json_text(text, root)) return;
    if (root.isObject() && root.isMember("get_award")) {
        // The member is copied out first because root owns it; the assignment replaces root and
        // must not read from its own child. A reply without get_award is passed on whole.
        const Json::Value award = root["get_award"];
        root = award;
    }
    UIAward::ShowAward(root);
    get_share_global_data()->request_user_data();
}

void layer_room::on_push_contest_data(int game, int room, int seconds, int kind, std::string title) {
    // A positive value is shown as a countdown, a negative one is ignored, and zero settles the
    // contest below.
    if (seconds >= 1) {
        UIContestPush::ShowContestPush(game, room, seconds, title);
        return;
    }
    if (seconds < 0) return;
    // At zero the details page closes for every kind. Kind 1 then shows the push with 0 seconds,
    // kind 0 the failure box, and other kinds nothing more.
    UIContestDetails::HideContestDetails();
    if (kind == 1) {
        UIContestPush::ShowContestPush(game, room, 0, title);
    } else if (kind == 0) {
        box(class_tools::string_replace_key(kContestFailed, "{TITLE}", title));
    }
}
