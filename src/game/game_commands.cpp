// The task commands of a running game.
#include "game/game_commands.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_number.h"
#include "core/hall_own.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "features/contest/UIMatch.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UIPropExchange.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"
#include "features/user/UIUserCenter.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "game/layer_game.h"
#include "net/class_game_enter.h"
#include "net/class_game_room.h"
#include "scenes/logon/UIRealName.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIGameUpdate.h"
#include "web/class_global_web_data.h"

namespace game_commands {
namespace {

// Carries out the task commands that reach the layer of a running game. The command is split at
// its first colon and a handler is picked by verb; most failed checks end it silently. "enter" can
// span several ticks: an outdated package goes through the update popup, and a live room
// connection is left first. In both cases the command text comes back later and passes the checks
// afresh. Nothing else is remembered between those runs, so the order of the checks in enter
// matters. Text messages wait in sms_questions until the player answers.
class_global_data* g() { return get_share_global_data(); }

// Feature bits of the first and second feature words.
using feature_bits::kModule2ExchangeProps;
using feature_bits::kModule2NewShop;
using feature_bits::kModule2Newbie;
using feature_bits::kModuleExchange;
using feature_bits::kModuleRealName;
using feature_bits::kModuleShop;
using feature_bits::kModuleTask;

// Own statuses in which a task command may not take the player away: playing
// (class_game_room::kStatusPlaying) and offline.
constexpr int kStatusOffline = 6;
// Ids up to this are game ids; larger ones are game * 1000 + site.
constexpr int kLargestGameId = 999;
// Must stay one above kLargestGameId so that the two id forms do not overlap: 999 is a game, 1000
// is game 1 with site 0.
constexpr int kSiteCodeFactor = 1000;
// The site whose rule the gold offer reads, and the kind of site entered by code.
constexpr int kOfferSite = 100;
constexpr int kSiteKindGold = 1;
// The gold product offered when no guide applies: kind 1, price 30.
constexpr int kOfferProductKind = 1;
constexpr int kOfferProductPrice = 30;
// A game of this type takes the plain offer.
constexpr int kGameTypePlainOffer = 3;
// The area where text messages may be sent.
constexpr int kSmsArea = 1;

const char* const kNoGold = "金币不足，无法进入游戏";
const char* const kOfferTitle = "金币不足";

// The pieces of an argument list split at "|".
std::vector<std::string> pieces(const std::string& arguments) {
    std::vector<std::string> out;
    class_tools::get_space_values(arguments, out, "|");
    return out;
}

bool starts_with_http(const std::string& text) { return text.compare(0, 4, "http") == 0; }

// ---- "buy" and "pay" ----

void offer(const std::string& arguments, bool pay_now) {
    if (!g()->have_module(kModuleShop)) return;
    const std::vector<std::string> parts = pieces(arguments);
    if (parts.empty() || parts.size() > 2) return;
    const std::string& id = parts[0];
    const std::string label = parts.size() == 2 ? parts[1] : std::string();
    if (id.empty()) return;
    struct_product_data product;
    // An id without a product record is handed on as an alias, so the popup is asked for either
    // way.
    if (g()->get_product_data_by_id(product, id)) {
        UISimpleShop::ShowSimpleShop(product, label, pay_now);
    } else {
        UISimpleShop::ShowSimpleShopWithAlias(id, label, pay_now);
    }
}

// ---- "open" ----

void shop_page(int page) {
    if (!g()->have_module(kModuleShop)) return;
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(page);
}

void user_centre_page(int page) {
    if (UIUserCenter* centre = UIUserCenter::ShowUserCenter()) centre->SwitchItem(page, 0);
}

void exchange_page(int page) {
    if (UIExchange* exchange = UIExchange::ShowExchange()) exchange->SwitchItem(page, 0);
}

void open_popup(const std::string& arguments) {
    const std::vector<std::string> parts = pieces(arguments);
    if (parts.empty()) return;
    const std::string& code = parts[0];
    if (code.empty() || code.size() > 2) return;
    // With three or more pieces the argument stays empty, but the code is still carried out.
    const std::string argument = parts.size() == 2 ? parts[1] : std::string();
    const int number = hall_number::leading_int32(argument);
    if (code == "1") {
        // Codes and shop pages are numbered differently: 1, 2, 3 and 8 open pages 0, 2, 1 and 3.
        shop_page(0);
    } else if (code == "2") {
        shop_page(2);
    } else if (code == "3") {
        shop_page(1);
    } else if (code == "5") {
        if (!g()->have_module(kModuleTask)) return;
        get_share_global_web_data()->request_task_data();
        UITask::ShowTask();
    } else if (code == "6") {
        if (g()->have_module(kModuleExchange)) exchange_page(1);
    } else if (code == "7") {
        user_centre_page(0);
    } else if (code == "8") {
        shop_page(3);
    } else if (code == "9") {
        if (g()->have_module(kModuleRealName)) UIRealName::ShowRealName(false);
    } else if (code == "10") {
        user_centre_page(1);
    } else if (code == "11") {
        user_centre_page(2);
    } else if (code == "13") {
        UIChangeAddress::ShowChangeAddress();
    } else if (code == "14") {
        // With the props bit set this opens page 3; otherwise it falls back to page 1, the page of
        // code 6.
        if (g()->have_module(kModuleExchange)) exchange_page(g()->have_module2(kModule2ExchangeProps) ? 3 : 1);
    } else if (code == "17") {
        UIPropExchange::ShowPropExchangeById(number);
    } else if (code == "19") {
        if (g()->have_module2(kModule2Newbie)) UINewbieTaskEx::ShowNewbieTask(number);
    } else if (code == "24") {
        UIMatch::ShowMatch(argument);
    } else if (code == "26") {
        if (!g()->have_module(kModuleShop)) return;
        if (g()->have_module2(kModule2NewShop)) {
            UIOracleNew::ShowOracleNew();
        } else {
            UIOracle::ShowOracle();
        }
    }
    // Every other code (the lobby's 4 and 12 among them) does nothing here.
}

// ---- "enter" ----

std::string enter_command(int id) {
    // The longest result, "enter:-2147483648", takes 18 bytes with its closing zero, well inside
    // the buffer.
    char buffer[kEnterCommandBytes];
    std::snprintf(buffer, sizeof buffer, "enter:%d", id);
    return buffer;
}

// True when the installed package is older than the newest: the update
// popup then runs and hands the command back to the layer when it ends.
bool update_first(layer_game* layer, int game_id, int id) {
    if (g()->get_local_game_version(game_id) >= g()->get_newest_game_version(game_id)) return false;
    // Passes the full id in the command, not game_id, so that after the update "enter:12100" leads
    // back to site 100 and not just to game 12.
    UIGameUpdate::ShowUpdate(game_id, layer, gameupdate_selector(&layer_game::on_update_result), enter_command(id),
                             true);
    return true;
}

// While connected: leave the room now and run the command again later.
bool leave_first(layer_game* layer, const std::string& command) {
    // On the delayed run the connection should be down, so this returns false and enter goes on.
    // If it is still up, leaving and waiting are repeated.
    if (!get_share_game_room()->socket_active()) return false;
    UILoading::ShowLoading(true, std::string(), true);
    layer->leave_game(false);
    // The lambda holds its own copy of the command, since the caller's string need not outlive the
    // delay. The layer is a plain pointer, which is why the action must run on that very layer.
    engine::Action* rerun = engine::Sequence::create(
        engine::DelayTime::create(kEnterRerunSeconds), engine::CallFunc::create([layer, command] {
            // Runs as an action of the layer: the layer is alive here.
            layer->on_do_task(engine::String::create(command));
        }),
        nullptr);
    rerun->setTag(kEnterRerunTag);
    layer->runAction(rerun);
    return true;
}

// The gold offer after a game could not be entered.
void offer_gold(int game_id) {
    if (!g()->have_module(kModuleShop)) {
        UIHinting::ShowHinting(kNoGold, false);
        return;
    }
    struct_product_data product;
    if (!g()->get_product_data_by_price(product, kOfferProductKind, kOfferProductPrice)) {
        UIHinting::ShowHinting(kNoGold, false);
        return;
    }
    struct_game_data game;
    if (!g()->get_game_data(game, game_id)) return;
    struct_site_data site;
    // The plain-offer type is tested first, so site stays unfilled for it. Past this branch site
    // is filled, which the rule and guide lookups need.
    if (game.type == kGameTypePlainOffer || !g()->get_site_data(site, game_id, kOfferSite)) {
        UISimpleShop::ShowSimpleShop(product, kOfferTitle, false);
        return;
    }
    int grade = class_tools::get_rule_value(site.rule, "min_grade", 0);
    const int64_t own_grade = g()->self_user_data.grade;
    // The guide is looked up by the larger grade: min_grade 5 with an own grade of 8 gives 8, with
    // 3 it stays 5. Only the upper end needs a clamp, because a value above an int can not be
    // below the int range.
    if (own_grade > grade) grade = static_cast<int>(own_grade > INT32_MAX ? INT32_MAX : own_grade);
    struct_broken_guide guide;
    if (!g()->get_broken_data_by_site(grade, site, guide)) {
        UISimpleShop::ShowSimpleShop(product, kOfferTitle, false);
        return;
    }
    // With fail_to_offer 3, counts 0 to 2 get the base product; from 3 on the payment date
    // decides.
    if (static_cast<int64_t>(g()->self_user_data.guide_fail_times) < guide.fail_to_offer) {
        UISimpleShop::ShowSimpleShopWithID(guide.base_product, kOfferTitle, false);
        return;
    }
    const std::string key = "last_pay_time_" + std::to_string(g()->self_user_data.user_id);
    // The key carries the user id, so one account's payment does not count for another. A payment
    // today brings back the base product.
    const bool paid_today = g()->get_config_value(key, "0") == class_tools::get_current_date();
    UISimpleShop::ShowSimpleShopWithID(paid_today ? guide.base_product : guide.product, kOfferTitle, false);
}

void enter(layer_game* layer, const std::string& arguments, const std::string& command) {
    // A player in a round (or offline in one) can not be taken away.
    struct_user_data* self = layer->get_self_user_data();
    if (self == nullptr || self->user_status == class_game_room::kStatusPlaying ||
        self->user_status == kStatusOffline) {
        return;
    }
    const int id = hall_number::leading_int32(arguments);
    if (id <= kLargestGameId) {
        if (!g()->get_game_data(id)) return;
        if (update_first(layer, id, id)) return;
        if (leave_first(layer, command)) return;
        if (!class_game_enter::enter_site(id)) offer_gold(id);
        return;
    }
    const int game_id = id / kSiteCodeFactor;
    const int site_id = id % kSiteCodeFactor;
    if (!g()->get_game_data(game_id)) return;
    if (update_first(layer, game_id, id)) return;
    struct_game_data game;
    struct_site_data site;
    if (!g()->get_game_data(game, game_id) || !g()->get_site_data(site, game_id, site_id)) return;
    if (site.mode != kSiteKindGold) return;
    if (class_game_enter::enter_site_test(game_id, site_id) != class_game_enter::kEnterable) return;
    if (leave_first(layer, command)) return;
    class_game_enter::enter_site(game_id, site_id);
}

// ---- "sendsms" ----

// The texts waiting for the player's answer, by box.
class sms_questions : public engine::Ref {
public:
    // Never deleted: the boxes hold this object as their callback target and may answer at any
    // later time.
    static sms_questions* instance() {
        static sms_questions* questions = new sms_questions();
        return questions;
    }
    void ask(const std::string& number, const std::string& text) {
        const int id = next_id_++;
        // Stored before the box is created, so an answer finds its texts; if no box comes up, the
        // entry is removed again. Ids count upwards, so two open boxes do not mix their texts.
        waiting_[id] = {number, text};
        UIMessageBox* box = UIMessageBox::ShowMessageBox(
            sms_question(number, text), "提示", 1, "", "", this, messagebox_selector(&sms_questions::on_ok), this,
            messagebox_selector(&sms_questions::on_cancel), id, nullptr);
        if (box == nullptr) waiting_.erase(id);
    }
    void on_ok(int id, void*) {
        auto found = waiting_.find(id);
        if (found == waiting_.end()) return;
        // Copied because erase destroys the entry that found points to. With the entry gone before
        // sending, a second call with the same id sends nothing.
        const std::pair<std::string, std::string> sms = found->second;
        waiting_.erase(found);
        class_tools::send_sms(sms.first, sms.second);
    }
    void on_cancel(int id, void*) { waiting_.erase(id); }

private:
    int next_id_ = 1;
    std::map<int, std::pair<std::string, std::string>> waiting_;
};

void send_sms(const std::string& arguments) {
    if (g()->get_area_id() != kSmsArea) return;
    const std::vector<std::string> parts = pieces(arguments);
    if (parts.size() != 2) return;
    const std::string& number = parts[0];
    // Filled in before the question, so the box shows the same text that will be sent.
    const std::string text = hall_own::fill_public_placeholders(parts[1]);
    if (number.empty() || text.empty()) return;
    sms_questions::instance()->ask(number, text);
}

}  // namespace

std::string sms_question(const std::string& number, const std::string& text) {
    return "是否发送短信到" + number + "？\n" + text;
}

void run(layer_game* layer, const std::string& command) {
    if (layer == nullptr) return;
    // Only the first colon splits: "copy:a:b" copies "a:b". A command that starts with a colon has
    // an empty verb and matches nothing.
    const size_t colon = command.find(':');
    if (colon == std::string::npos) return;
    const std::string verb = command.substr(0, colon);
    const std::string arguments = command.substr(colon + 1);
    if (verb == "buy") {
        offer(arguments, false);
    } else if (verb == "pay") {
        offer(arguments, true);
    } else if (verb == "copy") {
        class_tools::copy_to_pasteboard(arguments);
    } else if (verb == "open") {
        open_popup(arguments);
    } else if (verb == "enter") {
        enter(layer, arguments, command);
    } else if (verb == "sendsms") {
        send_sms(arguments);
    } else if (verb == "openurl" || verb == "showurl") {
        if (starts_with_http(arguments)) class_tools::open_url(hall_own::fill_address(arguments));
    }
}

void on_update_result(layer_game*, int code, const std::string& command) {
    if (code != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "游戏更新时发生错误，错误代码(%d)", code);
        UIHinting::ShowHinting(text, false);
        return;
    }
    if (UIGameUpdate* popup = UIGameUpdate::Instance()) {
        const int game_id = popup->get_game_id();
        // Running "enter" again with an old version would start the same update once more, so a
        // package still behind after a reported success ends here with a box instead of looping.
        if (g()->get_local_game_version(game_id) < g()->get_newest_game_version(game_id)) {
            UIMessageBox::ShowMessageBox("版本号配置存在异常，请重新登陆后再试...", "提示", 0, "确定", "", nullptr,
                                         nullptr, nullptr, nullptr, 0, nullptr);
            return;
        }
    }
    // Queued on the bus: "enter" runs again on a later tick, with the new package.
    if (!command.empty()) get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(command));
}

}  // namespace game_commands

void layer_game::on_update_result(int code, std::string command) {
    game_commands::on_update_result(this, code, command);
}
