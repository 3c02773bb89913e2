// The lobby's interpreter of task commands: every text posted as
// "MSG_DO_TASK" while the lobby is up is one command "verb:arguments". Where
// a verb takes several arguments they are cut at every "|" (empty pieces
// count) and the number of pieces must match exactly. Buttons, panels,
// pushes, notices, mail, web tasks, the reward popup and game scripts all
// reach the lobby's features this way.
//
// Commands are outside input. So the numbers in them are read by the one
// integer reader (leading digits with a sign, clamped to 32 bits), a text
// message is only sent after the player confirmed it in a box, the account,
// password and session placeholders are filled only into addresses of the
// system's own hosts and into its own mini programs (core/hall_own.h), and
// "setconfig" cannot overwrite the reserved settings
// (core/hall_settings.h), the same ones game scripts cannot.
//
// Thread safety: main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_own.h"
#include "core/hall_settings.h"
#include "core/hall_number.h"
#include "engine/log.h"
#include "engine/value.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UICornucopia.h"
#include "features/activity/UIInvite.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "features/contest/UIMatch.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UIPropExchange.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/social/UIMail.h"
#include "features/social/UIOfficial.h"
#include "features/user/UINoble.h"
#include "features/user/UIUserCenter.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/activity/UIMoneyBox.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "net/class_game_auxi.h"
#include "net/class_game_enter.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_switch_panel.h"
#include "scenes/logon/UIPhoneBind.h"
#include "scenes/logon/UIRealName.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIGameUpdate.h"

namespace {

// Feature bits of the first and second module words.
using feature_bits::kModule2AllGroups;
using feature_bits::kModule2Cornucopia;
using feature_bits::kModule2ExchangeActive;
using feature_bits::kModule2ExchangeProps;
using feature_bits::kModule2GrowthFund;
using feature_bits::kModule2MonthToken;
using feature_bits::kModule2NewShop;
using feature_bits::kModule2Newbie;
using feature_bits::kModule2Official;
using feature_bits::kModuleActivity;
using feature_bits::kModuleActivityPopup;
using feature_bits::kModuleCustomerService;
using feature_bits::kModuleExchange;
using feature_bits::kModuleLobbyList;
using feature_bits::kModuleLuckWheel;
using feature_bits::kModuleRealName;
using feature_bits::kModuleShop;
using feature_bits::kModuleTask;
using feature_bits::kModuleWechatShare;
// Bit mask handed to select_user_right; open code 28 shows the phone binding view only while this
// bit is not set.
constexpr uint32_t kRightPhoneBound = 0x400000;
// Both group properties gate open code 29: this one must be non-zero and the next one at least 1,
// or the command does nothing.
constexpr uint32_t kPropCornucopiaOpen = 220001;
constexpr uint32_t kPropCornucopiaCount = 220015;


// Site modes and game types of the enter road.
constexpr int kSiteGold = 1;
// Together with kSiteGold the only site modes enter_code goes on with; a code for a site of
// another mode is dropped without a message.
constexpr int kSiteFree = 5;
// For games of this type quick_top_up skips the bankruptcy guide and offers the product it was
// given.
constexpr int kGameTypeNoGuide = 3;
constexpr int kGoldProducts = 1;
// Price used when only a game id is known. enter_code has its own text default of "30" for the
// site rule "topup", so a change here does not reach that path.
constexpr int kQuickTopUpPrice = 30;
// The site whose rule drives the offer in enter_game, where the command names no site. Site ids in
// entry codes are multiples of 100, which is what leaves the last two digits free for a room.
constexpr int kFirstSite = 100;
constexpr int kAuxiFindRoom = 102;
// The only area id in which "sendsms" does anything.
constexpr int kSmsArea = 1;

const char kNoGoldToEnter[] = "金币不足，无法进入游戏";
const char kNoGold[] = "金币不足";
const char kGoldAboveSite[] = "您的金币已经超出本房间上限了，快前往高分房间赢取更多金币吧。";
const char kCannotEnter[] = "不满足房间进入条件。";
const char kTitle[] = "提示";
const char kOk[] = "确定";
const char kCancel[] = "取消";
const char kCopied[] = "复制成功";

class_global_data* g() { return get_share_global_data(); }

// Sends a follow-up command through the same message that on_do_task receives, so a step that
// settles on one site reuses the whole "enter" path with its version, mode and gold checks instead
// of repeating them.
void post_task(const std::string& text) {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(text));
}

// Text after the leading digits is ignored, so "20abc" counts as 20. open_code does not use this
// reader for its code because it must refuse such text.
int number(const std::string& text) { return hall_number::leading_int32(text); }

// Some callers read list[0] without looking at the size, so the cut must yield at least one piece
// even for empty arguments.
std::vector<std::string> pieces(const std::string& arguments) {
    std::vector<std::string> out;
    class_tools::get_space_values(arguments, out, "|");
    return out;
}

// A site code or room entry code: game id x 1000 + site or room id. Written
// as one number (not as two numbers side by side), it stays right for ids
// of any length.
std::string code_command(const char* verb, int game, int id) {
    // The product is formed in 64 bits because a game id above 2147483 times 1000 no longer fits
    // an int. Game 20 with site 100 gives 20100, which enter_code splits back into 20 and 100.
    return std::string(verb) + std::to_string(static_cast<long long>(game) * 1000 + id);
}

// The text message a command asked for; sent only when the player presses
// OK in the box that shows it. The box keeps the request alive.
class sms_request : public engine::Ref {
public:
    sms_request(std::string number, std::string text) : number_(std::move(number)), text_(std::move(text)) {}
    // The two parameters are there to match the message box selector and are not used; number and
    // text come from the object itself.
    void on_ok(int, void*) { class_tools::send_sms(number_, text_); }

private:
    // Own copies, because the command text they were cut from is gone by the time the player
    // answers the box.
    std::string number_;
    std::string text_;
};

// A local version equal to or above the newest one counts as current; only a lower one sends the
// player to the update.
bool outdated(int game) {
    return g()->get_local_game_version(game) < g()->get_newest_game_version(game);
}

}  // namespace

void layer_room::on_do_task(engine::Ref* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    // The cast gives null for a null object as well as for one of another type, so both kinds of
    // post are ignored.
    if (text == nullptr) return;
    do_task(text->getString());
}

namespace {

// Reads the top of the operation stack by taking it off and putting it back;
// on an empty stack this leaves a (0, 0, 0) entry, as the views expect.
layer_room::view_op read_top() {
    layer_room::view_op top;
    g()->pop_operation(top.view, top.param1, top.param2);
    g()->push_operation(top.view, top.param1, top.param2);
    return top;
}

// Walks down from a group as far as there is no choice to make: several variants open view 2, one
// variant with several sites opens view 3, and one variant with one site is entered at once. For
// variant 20 with the single site 100 the posted command is "enter:20100". A group without
// variants, or a single variant without sites, changes nothing.
void game_step(layer_room* layer, int group) {
    std::vector<int> variants;
    if (g()->get_rule_data(variants, group) == 0) return;
    if (variants.size() == 1) {
        const int variant = variants.front();
        std::vector<struct_site_data> sites;
        g()->get_site_data(sites, variant);
        if (sites.empty()) return;
        if (sites.size() == 1) {
            post_task(code_command("enter:", variant, sites.front().id));
            return;
        }
        // The top must be read before the push: do_switch needs the view being left, and after the
        // push the top is already the view being entered.
        const layer_room::view_op top = read_top();
        g()->push_operation(3, group, variant);
        layer->do_switch(top.view, top.param1, top.param2, 3, group, variant);
        return;
    }
    const layer_room::view_op top = read_top();
    g()->push_operation(2, group, group);
    layer->do_switch(top.view, top.param1, top.param2, 2, group, group);
}

// The code packs group x 1000 + variant, so 5012 means group 5 and variant 12. Variants above 999
// cannot be expressed in this form.
void rule_step(layer_room* layer, int code) {
    const int variant = code % 1000;
    const int group = code / 1000;
    std::vector<struct_site_data> sites;
    g()->get_site_data(sites, variant);
    if (sites.empty()) return;
    if (sites.size() == 1) {
        post_task(code_command("enter:", variant, sites.front().id));
        return;
    }
    g()->push_operation(3, group, variant);
    // The view being left is given as view 2 of this group, not read from the stack. The verb
    // therefore expects the player to be on that group's view 2, the one game_step opens.
    layer->do_switch(2, group, group, 3, group, variant);
}

// Jumps to a group from wherever the player is. Unlike game_step, which adds one entry to the
// stack, this rebuilds the stack as home view plus target, so going back from the target leads
// home and not through the views visited before.
void switch_step(layer_room* layer, int group) {
    // Done ahead of all checks, so the panel leaves even when the group turns out to be empty,
    // barred or already showing.
    if (layer->switch_panel() != nullptr) layer->switch_panel()->leave();
    std::vector<int> variants;
    if (g()->get_rule_data(variants, group) == 0) return;
    // Either of the two bits is enough; the command is dropped only when both are off.
    if (!g()->have_module(kModuleLobbyList) && !g()->have_module2(kModule2AllGroups)) return;
    layer_room::view_op top;
    g()->select_operation(top.view, top.param1, top.param2);
    // View 2 takes the group in both parameters. With a single variant this target is replaced
    // below by view 3, or by direct entry when that variant has one site.
    layer_room::view_op to{2, group, group};
    if (variants.size() == 1) {
        const int variant = variants.front();
        std::vector<struct_site_data> sites;
        g()->get_site_data(sites, variant);
        if (sites.empty()) return;
        if (sites.size() == 1) {
            post_task(code_command("enter:", variant, sites.front().id));
            return;
        }
        to = {3, group, variant};
    }
    // All three values must match for the target to count as already showing. Returning before the
    // stack is cleared keeps the present way back intact and avoids a switch from a view to
    // itself.
    if (top.view == to.view && top.param1 == to.param1 && top.param2 == to.param2) return;
    const layer_room::view_op home = layer->get_home_view();
    // The old top was saved above because do_switch still needs it once the stack is emptied here.
    g()->clear_operation();
    g()->push_operation(home.view, home.param1, home.param2);
    g()->push_operation(to.view, to.param1, to.param2);
    layer->do_switch(top.view, top.param1, top.param2, to.view, to.param1, to.param2);
}

// The single-product offer for a player short of gold: the bankruptcy
// guide of the player's grade (or the site's minimum grade) when one fits
// the site, else the product itself.
void quick_top_up(const struct_product_data& product, const struct_game_data& game,
                         const struct_site_data& site) {
    if (game.type == kGameTypeNoGuide) {
        UISimpleShop::ShowSimpleShop(product, kNoGold, false);
        return;
    }
    const struct_global_user_data& user = g()->self_user_data;
    int level = class_tools::get_rule_value(site.rule, "min_grade", 0);
    // The level becomes the higher of the two grades: with a site minimum of 3, a player of grade
    // 1 is looked up as 3 and one of grade 5 as 5. The grade is narrowed to int only after the
    // 64-bit comparison.
    if (static_cast<int64_t>(user.grade) >= level) level = static_cast<int>(user.grade);
    struct_broken_guide guide;
    if (!g()->get_broken_data_by_site(level, site, guide)) {
        UISimpleShop::ShowSimpleShop(product, kNoGold, false);
        return;
    }
    // Below the threshold the guide's base product is offered. With fail_to_offer at 3, players
    // with 0, 1 or 2 failures stop here, and the third failure leads on to the payment date check.
    if (static_cast<int64_t>(user.guide_fail_times) < guide.fail_to_offer) {
        UISimpleShop::ShowSimpleShopWithID(guide.base_product, kNoGold, false);
        return;
    }
    // The date of the last payment is stored per user id, so accounts on one device do not share
    // it. A player who paid today gets the base product, any other the guide's product; the
    // default "0" stands for no recorded payment.
    const std::string paid = g()->get_config_value("last_pay_time_" + std::to_string(user.user_id), std::string("0"));
    const std::string& offer = paid == class_tools::get_current_date() ? guide.base_product : guide.product;
    UISimpleShop::ShowSimpleShopWithID(offer, kNoGold, false);
}

// Entry by game id alone, leaving the choice of site to class_game_enter. Only when that fails
// does the player see the top-up offer, or a hint if the shop is off or no product has the price.
void enter_game(layer_room* layer, int game) {
    if (!g()->get_game_data(game)) return;
    if (outdated(game)) {
        // The command that led here goes along with the update request, so the wish to enter this
        // game is not lost while the update runs.
        UIGameUpdate::ShowUpdate(game, layer, gameupdate_selector(&layer_room::on_update_result),
                                 "enter:" + std::to_string(game), true);
        return;
    }
    if (class_game_enter::enter_site(game)) return;
    if (!g()->have_module(kModuleShop)) {
        UIHinting::ShowHinting(kNoGoldToEnter, false);
        return;
    }
    struct_product_data product;
    if (!g()->get_product_data_by_price(product, kGoldProducts, kQuickTopUpPrice)) {
        UIHinting::ShowHinting(kNoGoldToEnter, false);
        return;
    }
    struct_game_data record;
    if (!g()->get_game_data(record, game)) return;
    struct_site_data site;
    // Without this site there is no rule to take a minimum grade from, so the product is offered
    // directly without the guide.
    if (!g()->get_site_data(site, game, kFirstSite)) {
        UISimpleShop::ShowSimpleShop(product, kNoGold, false);
        return;
    }
    quick_top_up(product, record, site);
}

// Entry by a code above 999. For 20103 the game is 20, the rest 103, the site 100 and the offset
// 3, so room 103 is entered; for 20100 the offset is 0 and site 100 itself is entered.
void enter_code(layer_room* layer, int code) {
    const int game = code / 1000;
    if (!g()->get_game_data(game)) return;
    if (outdated(game)) {
        // The full code is passed on, not just the game id, so the chosen site or room survives
        // the update.
        UIGameUpdate::ShowUpdate(game, layer, gameupdate_selector(&layer_room::on_update_result),
                                 "enter:" + std::to_string(code), true);
        return;
    }
    struct_game_data record;
    if (!g()->get_game_data(record, game)) return;
    const int rest = code % 1000;
    const int site_id = rest - rest % 100;
    const int offset = rest % 100;
    struct_site_data site;
    if (!g()->get_site_data(site, game, site_id)) return;
    if (site.mode != kSiteGold && site.mode != kSiteFree) return;
    // The test concerns the site even when the code names a room, and its result picks the branch:
    // too much gold, too little gold, any other refusal, or entry.
    const int test = class_game_enter::enter_site_test(game, site_id);
    if (test == class_game_enter::kGoldTooHigh) {
        // OK enters the game anew: its first site whose limits the own gold
        // passes.
        UIMessageBox::ShowMessageBox(kGoldAboveSite, kTitle, 1, kOk, kCancel, layer,
                                     messagebox_selector(&layer_room::on_btn_messagebox_enter), nullptr, nullptr,
                                     game, nullptr);
        return;
    }
    if (test == class_game_enter::kGoldTooLow) {
        if (!g()->have_module(kModuleShop)) {
            UIHinting::ShowHinting(kNoGold, false);
            return;
        }
        // The site's rule may name its own price; without one the text "30" is used. The price
        // must match a gold product, otherwise the player only gets the hint.
        const int price = number(class_tools::get_rule_value(site.rule, "topup", std::string("30")));
        struct_product_data product;
        if (!g()->get_product_data_by_price(product, kGoldProducts, price)) {
            UIHinting::ShowHinting(kNoGold, false);
            return;
        }
        quick_top_up(product, record, site);
        return;
    }
    if (test != class_game_enter::kEnterable) {
        UIMessageBox::ShowMessageBox(kCannotEnter, kTitle, 0, kOk, "", nullptr, nullptr, nullptr, nullptr, 0,
                                     nullptr);
        return;
    }
    if (offset == 0) {
        class_game_enter::enter_site(game, site_id);
    } else {
        // The room id is the whole rest, not the offset: 103, not 3. The room code is empty, as
        // these commands carry none.
        class_game_enter::enter_room(game, rest, "");
    }
}

void enter_step(layer_room* layer, const std::string& arguments) {
    int code = number(arguments);
    // Code 0 stands for the default game, the first entry of the first game list. If the lists are
    // empty the code stays 0 and enter_game drops it unless a game with that id exists.
    if (code == 0) {
        const std::vector<struct_game_item>& items = g()->game_items;
        if (!items.empty() && !items.front().list.empty()) code = items.front().list.front();
    }
    // The size alone tells the two forms apart: up to 999 is a plain game id, from 1000 on a
    // packed code. Negative numbers also take the first branch, so enter_code can divide without
    // meeting a sign.
    if (code <= 999) {
        enter_game(layer, code);
    } else {
        enter_code(layer, code);
    }
}

// Goes to the site or room named by the code without the version, mode and gold checks that
// enter_code makes here. The game and the site must still exist in the global data.
void forced_enter_step(const std::string& arguments) {
    const int code = number(arguments);
    if (code <= 999) {
        // A plain game id names no site to go to directly, so it takes the ordinary "enter" path
        // with all its checks.
        post_task("enter:" + arguments);
        return;
    }
    const int game = static_cast<int>(static_cast<unsigned>(code) / 1000);
    const int rest = code % 1000;
    const int site_id = rest - rest % 100;
    struct_game_data record;
    struct_site_data site;
    if (!g()->get_game_data(record, game) || !g()->get_site_data(site, game, site_id)) return;
    if (rest % 100 == 0) {
        class_game_enter::enter_site(game, site_id);
    } else {
        class_game_enter::enter_room(game, rest, "");
    }
}

// Expects exactly three pieces, which do_task has checked before the call; the direct indexing
// depends on that. The room code may be empty.
void friend_site_step(layer_room* layer, const std::vector<std::string>& list) {
    const int game = number(list[0]);
    const int room = number(list[1]);
    const std::string& room_code = list[2];
    struct_game_data record;
    if (!g()->get_game_data(game) || !g()->get_game_data(record, game)) return;
    if (outdated(game)) {
        // Rebuilds the command in the form do_task takes apart. The room code came from a cut at
        // "|" and so cannot contain one, which means the text again yields three pieces.
        const std::string again =
            "enter_friendsite:" + std::to_string(game) + "|" + std::to_string(room) + "|" + room_code;
        UIGameUpdate::ShowUpdate(game, layer, gameupdate_selector(&layer_room::on_update_result), again, true);
        return;
    }
    class_game_enter::enter_room(game, room, room_code);
}

// "pay" and "buy": a product by id, else by alias; pay_now starts the
// purchase at once instead of showing the offer first.
void product_step(const std::string& arguments, bool pay_now) {
    if (!g()->have_module(kModuleShop)) return;
    const std::vector<std::string> list = pieces(arguments);
    // One or two pieces are accepted, the second being the text shown with the offer. A text that
    // itself holds a "|" makes three pieces and the command is dropped.
    if (list.size() > 2) return;
    const std::string& id = list[0];
    const std::string text = list.size() == 2 ? list[1] : std::string();
    if (id.empty()) return;
    struct_product_data product;
    if (g()->get_product_data_by_id(product, id)) {
        UISimpleShop::ShowSimpleShop(product, text, pay_now);
    } else {
        // An id that matches no product is tried as an alias, so an id takes precedence if both
        // would match.
        UISimpleShop::ShowSimpleShopWithAlias(id, text, pay_now);
    }
}

void sms_step(const std::string& arguments) {
    if (g()->get_area_id() != kSmsArea) return;
    const std::vector<std::string> list = pieces(arguments);
    if (list.size() != 2) return;
    const std::string& to = list[0];
    // Filled before the box is built, so the player confirms exactly the text that will be sent.
    // The recipient is used as written.
    const std::string text = hall_own::fill_public_placeholders(list[1]);
    if (to.empty() || text.empty()) return;
    auto* request = new sms_request(to, text);
    UIMessageBox::ShowMessageBox("是否向" + to + "发送短信？\n" + text, kTitle, 1, kOk, kCancel, request,
                                 messagebox_selector(&sms_request::on_ok), nullptr, nullptr, 0, nullptr);
    // Gives up the creator's own reference; from here on the request lives as long as the box
    // holds it.
    request->release();
}

void setconfig_step(const std::string& arguments) {
    const std::vector<std::string> list = pieces(arguments);
    if (list.size() != 2) return;
    // The key must be filled before the reserved check below. Checked as raw text, a placeholder
    // that expands to a reserved name would pass.
    const std::string key = hall_own::fill_public_placeholders(list[0]);
    const std::string value = hall_own::fill_public_placeholders(list[1]);
    // An empty value is dropped too, so this verb can change a setting but not blank it.
    if (key.empty() || value.empty()) return;
    if (hall_settings::is_reserved_setting(key)) {
        engine::log("lobby: a task command may not change the setting %s", key.c_str());
        return;
    }
    g()->set_config_value(key, value);
}

void miniprogram_step(const std::string& arguments) {
    const std::vector<std::string> list = pieces(arguments);
    if (list.size() != 2) return;
    // The account, password and session go only to the system's own mini
    // programs.
    const std::string program = hall_own::fill_public_placeholders(list[0]);
    // The decision uses the filled program id, the same one that is launched, so the check and the
    // launch cannot refer to different programs.
    const std::string path =
        hall_own::is_own_program(program) ? g()->make_url(list[1]) : hall_own::fill_public_placeholders(list[1]);
    if (program.empty() || path.empty()) return;
    class_tools::launch_wechat_program(program, path, nullptr, nullptr);
}

// The shop opened on a page: Show first, then the page on the instance.
void shop_page(int page) {
    UIShop::ShowShop();
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(page);
}
void exchange_page(int page) {
    UIExchange::ShowExchange();
    if (UIExchange* exchange = UIExchange::Instance()) exchange->SwitchItem(page, 0);
}
void user_center_page(int page) {
    UIUserCenter::ShowUserCenter();
    UIUserCenter::Instance()->SwitchItem(page, 0);
}

void red_point(layer_room* layer, const std::string& arguments) {
    class_global_data* global = g();
    const std::vector<std::string> list = pieces(arguments);
    // "activity" is the only mark known here; other names are ignored, as is the whole command
    // when the module is off.
    if (list[0] != "activity" || !global->have_module(kModuleActivity)) return;
    const std::string argument = list.size() >= 2 ? list[1] : std::string();
    if (!global->have_module(kModuleActivityPopup)) {
        UIButtonEx* activity = layer->button("activity");
        // Without the popup form only the button is marked, and the player decides when to open
        // the activity. The button can be absent, hence the null check.
        if (activity != nullptr) activity->show_tip(true);
        return;
    }
    // With the popup form the activity opens by itself: at once when it is
    // up already (it reloads), else as soon as no other view is up.
    UIActivity* view = UIActivity::Instance("");
    if (view == nullptr) return;
    if (view->isVisible()) {
        UIActivity::ShowActivity(argument);
    } else {
        UIBaseView::insertWaitVisible(UIActivity::Instance(argument));
    }
}

// Opens a feature by its number, with an optional argument that only some codes use. Most codes
// are tied to a module bit and do nothing when it is off; those without a test, such as 7 or 12,
// work regardless of the bits.
void open_code(layer_room* layer, const std::string& arguments) {
    class_global_data* global = g();
    const std::vector<std::string> list = pieces(arguments);
    const std::string& code = list[0];
    const std::string argument = list.size() == 2 ? list[1] : std::string();
    // Codes are compared as text: "1" to "32" and nothing else.
    int n = 0;
    // At most two characters keep n at 99 or below, so the sum cannot overflow. Forms such as
    // "01", "4x" and "100" are refused, while 33 to 99 pass and end in the default case.
    if (code.empty() || code.size() > 2 || code[0] == '0') return;
    for (char c : code) {
        if (c < '0' || c > '9') return;
        n = n * 10 + (c - '0');
    }
    auto m = [global](uint32_t bit) { return global->have_module(bit); };
    auto m2 = [global](uint32_t bit) { return global->have_module2(bit); };
    switch (n) {
        case 1: if (m(kModuleShop)) shop_page(0); break;
        // Page numbers do not follow the codes: code 2 opens page 2 and code 3 page 1. Commands
        // use the codes, so a change in the page order must be made here.
        case 2: if (m(kModuleShop)) shop_page(2); break;
        case 3: if (m(kModuleShop)) shop_page(1); break;
        case 4: if (m(kModuleActivity)) UIActivity::ShowActivity(argument); break;
        case 5: if (m(kModuleTask)) UITask::ShowTask(); break;
        case 6: if (m(kModuleExchange)) exchange_page(1); break;
        case 7: user_center_page(0); break;
        case 8: if (m(kModuleShop)) shop_page(3); break;
        case 9: if (m(kModuleRealName)) UIRealName::ShowRealName(false); break;
        case 10: user_center_page(1); break;
        case 11: user_center_page(2); break;
        case 12: UIMail::ShowMail(); break;
        case 13: UIChangeAddress::ShowChangeAddress(); break;
        // Without the extra bit the request falls back to page 1, the same page as code 6, instead
        // of being dropped. Code 27 does likewise with page 4.
        case 14: if (m(kModuleExchange)) exchange_page(m2(kModule2ExchangeProps) ? 3 : 1); break;
        case 15: if (m(kModuleWechatShare)) UIInvite::ShowInvite(); break;
        case 16: user_center_page(3); break;
        case 17: if (m(kModuleExchange)) UIPropExchange::ShowPropExchangeById(number(argument)); break;
        case 18: break;
        case 19: if (m2(kModule2Newbie)) UINewbieTaskEx::ShowNewbieTask(-1); break;
        case 20: if (m2(kModule2MonthToken)) UIMonthToken::ShowMonthToken(); break;
        case 21: if (m(kModuleWechatShare)) UIInvite::ShowInvite(); break;
        case 22: if (m(kModuleLuckWheel)) UILuckWheel::ShowLuckWheel(); break;
        case 23: if (m(kModuleShop)) shop_page(4); break;
        case 24: UIMatch::ShowMatch(argument); break;
        case 25: UINoble::ShowNoble(0); break;
        case 26:
            if (!m(kModuleShop)) break;
            if (m2(kModule2NewShop)) {
                UIOracleNew::ShowOracleNew();
            } else {
                UIOracle::ShowOracle();
            }
            break;
        case 27: if (m(kModuleExchange)) exchange_page(m2(kModule2ExchangeActive) ? 4 : 1); break;
        case 28: if (!global->select_user_right(kRightPhoneBound)) UIPhoneBind::ShowPhoneBind(); break;
        case 29:
            // Needs the feature bit, the shop module and both group properties. The button is
            // passed to the view, and layer->button is asked for it only after all four tests
            // hold.
            if (m2(kModule2Cornucopia) && global->get_group_prop_value_by_id(kPropCornucopiaOpen) != 0 &&
                m(kModuleShop) && global->get_group_prop_value_by_id(kPropCornucopiaCount) >= 1) {
                UICornucopia::ShowCornucopia(layer->button("cornucopia"));
            }
            break;
        case 30: if (m2(kModule2Official)) UIOfficial::ShowOfficial(); break;
        case 31:
            if (!m(kModuleShop) || !m(kModuleCustomerService)) break;
            if (m2(kModule2NewShop)) {
                UIMoneyBoxNew::ShowMoneyNewBox();
            } else {
                UIMoneyBox::ShowMoneyBox();
            }
            break;
        case 32: if (m2(kModule2GrowthFund)) UIGrowthFund::ShowGrowthFund(); break;
        default: break;
    }
}

}  // namespace

// Splits at the first colon only, so later ones stay in the arguments: "copy:a:b" has the
// arguments "a:b". Text without a colon and unknown verbs are dropped silently, and verbs are
// matched exactly, including case.
void layer_room::do_task(const std::string& command) {
    const size_t colon = command.find(':');
    if (colon == std::string::npos) return;
    const std::string verb = command.substr(0, colon);
    const std::string arguments = command.substr(colon + 1);
    class_global_data* global = g();

    if (verb == "pay" || verb == "buy") {
        product_step(arguments, verb == "pay");
    } else if (verb == "game") {
        game_step(this, number(arguments));
    } else if (verb == "rule") {
        rule_step(this, number(arguments));
    } else if (verb == "site") {
        // Same meaning as "enter"; it is posted as a new command and not handled in this call.
        post_task("enter:" + arguments);
    } else if (verb == "copy") {
        // The arguments are taken whole, so a "|" in them is copied like any other character.
        class_tools::copy_to_pasteboard(arguments);
        UIHinting::ShowHinting(kCopied, false);
    } else if (verb == "open") {
        open_code(this, arguments);
    } else if (verb == "enter") {
        enter_step(this, arguments);
    } else if (verb == "switch") {
        switch_step(this, number(arguments));
    } else if (verb == "friend") {
        UILoading::ShowLoading(true, "", true);
        get_share_game_auxi()->action(kAuxiFindRoom, number(arguments), "", this);
    } else if (verb == "create") {
        UIFriendSitePanel::ShowFriendSitePanel(number(arguments));
    } else if (verb == "fenter") {
        forced_enter_step(arguments);
    } else if (verb == "contest") {
        const int game = number(arguments);
        // Same order as in game_step: read the view being left, push the new one, then switch.
        // View 4 takes the game in both parameters.
        const view_op top = read_top();
        global->push_operation(4, game, game);
        do_switch(top.view, top.param1, top.param2, 4, game, game);
    } else if (verb == "sendsms") {
        sms_step(arguments);
    } else if (verb == "openurl" || verb == "showurl") {
        // The test looks at the text as written, before placeholders are filled, so an address
        // that begins with a placeholder is refused.
        if (!class_tools::string_start_with(arguments, "http")) return;
        const std::string address = hall_own::fill_address(arguments);
        if (verb == "openurl") {
            class_tools::open_url(address);
        } else {
            class_tools::show_url(address);
        }
    } else if (verb == "redpoint") {
        red_point(this, arguments);
    } else if (verb == "setconfig") {
        setconfig_step(arguments);
    } else if (verb == "miniprogram") {
        miniprogram_step(arguments);
    } else if (verb == "enter_friendsite") {
        const std::vector<std::string> list = pieces(arguments);
        // The size is checked here because friend_site_step reads all three pieces without
        // looking.
        if (list.size() == 3) friend_site_step(this, list);
    }
}
