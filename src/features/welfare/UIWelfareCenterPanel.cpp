/*
 * Turns shared game state into entry records for one tab and lays them out as buttons. A tab's
 * reload method fills records_ and draws nothing; sort_select_item must run afterwards to bring
 * the records to the screen. Tabs 1 and 2 take their entries from module bits, group props and web
 * data, while tab 3 reads a JSON file. The status in each record decides both the entry's place in
 * the list and whether it is grey. The red dot queries read the buttons, so they answer for the
 * last sort_select_item and not for the last reload.
 */
#include "features/welfare/UIWelfareCenterPanel.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "features/welfare/UIWelfareCenterItem.h"
#include "features/welfare/growth_fund.h"
#include "web/class_global_web_data.h"

namespace {
using namespace feature_bits;

constexpr int kStatusActionable = 1;
constexpr int kStatusDone = 2;
constexpr int kStatusNotYet = 3;
// The order in which the statuses show.
constexpr int kStatusOrder[] = {kStatusActionable, kStatusNotYet, kStatusDone};
constexpr int kTabHotGames = 3;
constexpr int kStateRunning = 1;
constexpr int kStateEnded = 3;
constexpr int kHotGameLabel = 5;
// Tab 2 puts the cornucopia first from this VIP experience on.
constexpr int64_t kVipOrderExperience = 200;
constexpr uint32_t kUserVipExperience = 12;
// Task labels the task popup shows.
constexpr uint32_t kTaskPopupLabels = 255;
constexpr int kTaskClaimable = 2;
// The group-prop piggy bank is full for the day after five takes.
constexpr int64_t kMoneyBoxTakes = 5;
constexpr int64_t kOracleDraws = 5;
// Tabs with one or two entries use these fixed places; from three entries on, the x is computed
// from kFirstX and the entry width.
const engine::Vec2 kOne(350, UIWelfareCenterItem::kY);
const engine::Vec2 kTwoFirst(180, UIWelfareCenterItem::kY);
const engine::Vec2 kTwoSecond(500, UIWelfareCenterItem::kY);
constexpr float kFirstX = 130;

class_global_data* g() { return get_share_global_data(); }
int64_t value(uint32_t id) { return g()->get_group_prop_value_by_id(id); }
int state(uint32_t id) { return g()->get_group_prop_state_by_id(id); }
bool module(uint32_t bits) { return g()->have_module(bits); }
bool module2(uint32_t bits) { return g()->have_module2(bits); }
}  // namespace

UIWelfareCenterPanel* UIWelfareCenterPanel::create() { return engine::createAutoreleased<UIWelfareCenterPanel>(); }

bool UIWelfareCenterPanel::init() {
    if (!engine::ui::ScrollView::init()) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    setDirection(Direction::HORIZONTAL);
    setSize(engine::Size(kWidth, kHeight));
    // Inner size equal to the view leaves nothing to scroll until sort_select_item widens it.
    setInnerContainerSize(engine::Size(kWidth, kHeight));
    setPosition(engine::Vec2(-235, -250));
    return true;
}

void UIWelfareCenterPanel::set_data(struct_welfare_item_data& record, int hint_pic, int label_pic, bool tip,
                                    int status, std::string common, int type) {
    // game_id, icon and extra are left as they were, so a record that is filled a second time
    // keeps its old values there.
    record.hint_pic = hint_pic;
    record.label_pic = label_pic;
    record.tip = tip;
    record.status = status;
    record.common = std::move(common);
    record.type = type;
}

void UIWelfareCenterPanel::add(int hint_pic, int label_pic, bool tip, int status, const char* common, int type) {
    // A fresh record keeps game_id at 0 and icon empty. Nothing looks for duplicates, so running
    // one builder twice without clearing records_ gives two entries.
    struct_welfare_item_data record;
    set_data(record, hint_pic, label_pic, tip, status, common, type);
    records_.push_back(record);
}

// ---- Tab 1 ------------------------------------------------------------------------

void UIWelfareCenterPanel::reload_free_glod_data() {
    // The builders only append, so the list has to be emptied first. Their order below is the
    // order of entries that share a status.
    records_.clear();
    reload_lottery_data();
    reload_official_data();
    reload_month_token_data();
    reload_growth_fund_data();
    reload_task_data();
    reload_invite_data();
}

void UIWelfareCenterPanel::reload_lottery_data() {
    // With the module off there is no entry at all, not a grey one.
    if (!module(kModuleLuckWheel)) return;
    // Only state 1 counts as used. Any other state, 0 and 3 included, offers the entry with its
    // red dot.
    if (state(101019) == kStateRunning) {
        add(0, 2, false, kStatusDone, "open:22", 2);
    } else {
        add(3, 1, true, kStatusActionable, "open:22", 2);
    }
}

void UIWelfareCenterPanel::reload_official_data() {
    if (!module2(kModule2Official)) return;
    if (state(220008) == kStateRunning) {
        add(0, 2, false, kStatusDone, "open:30", 11);
    } else {
        add(3, 1, true, kStatusActionable, "open:30", 11);
    }
}

void UIWelfareCenterPanel::reload_month_token_data() {
    if (!module2(kModule2MonthToken)) return;
    if (get_share_global_web_data()->have_monthtoken_data_award() != 0) {
        add(3, 1, true, kStatusActionable, "open:20", 4);
    } else {
        add(0, 6, false, kStatusNotYet, "open:20", 4);
    }
}

bool UIWelfareCenterPanel::growth_fund_claimable() {
    // A claimable task of the fund is enough by itself; the levels are compared only when there is
    // none.
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        if (task.label == growth_fund::kTaskLabel && task.status == kTaskClaimable) return true;
    }
    // Capped while still 64 bits wide, so a large experience cannot overflow the cast below.
    // Experience 31500 gives 31, then 30, and a player who has claimed up to 30 is not offered a
    // level that does not exist.
    const int64_t level = std::min<int64_t>(value(growth_fund::kPropExperience) / growth_fund::kExperiencePerLevel,
                                            growth_fund::kMaxLevel);
    const auto cap = static_cast<int32_t>(level);
    if (cap > static_cast<int32_t>(value(growth_fund::kPropLowClaimed))) return true;
    // The high tier counts only when unlocked. With experience 4500 the level is 4: low claimed 3
    // returns true above, while low claimed 4 and high claimed 2 return true here only if the
    // unlocked prop is 1.
    return static_cast<int32_t>(value(growth_fund::kPropUnlocked)) == 1 &&
           cap > static_cast<int32_t>(value(growth_fund::kPropHighClaimed));
}

void UIWelfareCenterPanel::reload_growth_fund_data() {
    if (!module2(kModule2GrowthFund)) return;
    if (growth_fund_claimable()) {
        add(3, 1, true, kStatusActionable, "open:32", 5);
    } else {
        add(0, 6, false, kStatusNotYet, "open:32", 5);
    }
}

void UIWelfareCenterPanel::reload_task_data() {
    if (!module(kModuleTask)) return;
    bool claimable = false;
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        // The fund's tasks carry label 4096, above the limit of 255, so a claimable fund task
        // lights the growth fund entry and not this one.
        if (task.label <= kTaskPopupLabels && task.status == kTaskClaimable) claimable = true;
    }
    if (claimable) {
        add(3, 1, true, kStatusActionable, "open:5", 6);
    } else {
        add(0, 6, false, kStatusNotYet, "open:5", 6);
    }
}

void UIWelfareCenterPanel::reload_invite_data() {
    if (!module(kModuleWechatShare)) return;
    // Actionable without a red dot: the entry sorts to the front but does not make has_shown_tip
    // true.
    add(3, 1, false, kStatusActionable, "open:15", 7);
}

// ---- Tab 2 ------------------------------------------------------------------------

void UIWelfareCenterPanel::reload_discount_benefits_data() {
    records_.clear();
    // Both branches call the same five builders, and experience 199 takes the first, 200 the
    // second. The order matters only among entries of equal status, because sort_select_item
    // groups by status before it keeps this order.
    if (static_cast<int64_t>(g()->get_group_prop_value_by_id(kUserVipExperience)) < kVipOrderExperience) {
        reload_first_shop_data();
        reload_flash_sale_data();
        reload_oracle_data();
        reload_money_box_data();
        reload_cornucopia_data();
    } else {
        reload_cornucopia_data();
        reload_flash_sale_data();
        reload_first_shop_data();
        reload_money_box_data();
        reload_oracle_data();
    }
}

void UIWelfareCenterPanel::reload_cornucopia_data() {
    // Needs prop 220001 to be other than 0, while the first shop entry needs it to be 0, so one
    // reload shows at most one of the two as long as the prop does not change meanwhile.
    if (!module2(kModule2Cornucopia) || value(220001) == 0 || !module(kModuleShop) || value(220015) == 0) return;
    add(2, 3, true, kStatusActionable, "open:29", 8);
}

void UIWelfareCenterPanel::reload_flash_sale_data() {
    if (!module(kModuleShop)) return;
    if (get_share_global_web_data()->limited_time_expires >= 1) {
        add(2, 3, true, kStatusActionable, "open:23", 9);
    } else {
        add(2, 6, false, kStatusDone, "open:23", 9);
    }
}

void UIWelfareCenterPanel::reload_first_shop_data() {
    // The tap command starts a purchase directly, where the other builders' commands open
    // something.
    if (!module(kModuleShop) || !module(kModuleFirstShop) || value(220001) != 0) return;
    add(2, 3, true, kStatusActionable, "buy:3006", 10);
}

void UIWelfareCenterPanel::reload_money_box_data() {
    if (!module(kModuleShop) || !module2(kModule2MoneyBox)) return;
    bool full = false;
    bool open = false;
    // The new shop keeps the box in group props, the older one in the web data. Both branches
    // reduce their source to open and full, so the choice of entry below is shared.
    if (module2(kModule2NewShop)) {
        // Four takes leave the box open, the fifth closes it.
        open = value(220022) < kMoneyBoxTakes;
        full = value(220023) == value(220024);
    } else {
        const class_global_web_data* web = get_share_global_web_data();
        open = web->money_box_product_id != 0;
        full = web->money_box_now == web->money_box_max;
    }
    // Tested before full, so a box that is full again after the last take of the day still shows
    // as done.
    if (!open) {
        add(2, 10, false, kStatusDone, "open:31", 1);
    } else if (full) {
        add(2, 3, true, kStatusActionable, "open:31", 1);
    } else {
        add(2, 8, false, kStatusDone, "open:31", 1);
    }
}

void UIWelfareCenterPanel::reload_oracle_data() {
    if (!module(kModuleShop) || !module2(kModule2Oracle)) return;
    if (module2(kModule2NewShop)) {
        // Needed as the call's output argument; only the returned state is used.
        struct_prop_info info;
        if (g()->get_group_prop_data_by_id(220030, info) == kStateRunning) {
            // While the state is running, fewer than five draws keep the entry actionable but
            // without a dot; at five it turns grey.
            if (value(220032) == kOracleDraws) {
                add(2, 9, false, kStatusDone, "open:26", 3);
            } else {
                add(2, 7, false, kStatusActionable, "open:26", 3);
            }
        } else {
            add(2, 3, true, kStatusActionable, "open:26", 3);
        }
        // Keeps the props of the older oracle below from adding a second entry.
        return;
    }
    const int drawn = state(101028);
    // States 0 and 3 both fall to the last branch, which offers the oracle with its red dot.
    if (drawn != 0 && drawn != kStateEnded) {
        // An end time still ahead shows the entry as done. Once the server time reaches it,
        // equality included, the entry is actionable again without a dot.
        if (g()->get_group_prop_endtime_by_id(101032) > g()->get_server_time()) {
            add(2, 9, false, kStatusDone, "open:26", 3);
        } else {
            add(2, 7, false, kStatusActionable, "open:26", 3);
        }
    } else {
        add(2, 3, true, kStatusActionable, "open:26", 3);
    }
}

bool UIWelfareCenterPanel::get_discount_benefits_tip_status() const {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    const std::string key = "welfare_center_point_" + std::to_string(static_cast<int>(g()->self_user_data.user_id));
    // The key is kept per user and holds a day of the month. The default 0 equals no real day, so
    // a user without a saved value is not silenced. This method only reads the key.
    if (g()->get_config_value(key, 0) == day) return false;
    return has_shown_tip();
}

// ---- Tab 3 ------------------------------------------------------------------------

bool UIWelfareCenterPanel::json_compare(Json::Value file, int area, int channel, int app, std::vector<int>& out) {
    // The pointer leads into file, which is this call's own copy, so it stays valid until the
    // return.
    const Json::Value* list = hall_json::member(file, "recommon");
    if (list == nullptr || !list->isArray() || list->empty()) return false;
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const Json::Value& entry = (*list)[i];
        int32_t a = 0, c = 0, p = 0;
        const Json::Value* av = hall_json::member(entry, "areaid");
        const Json::Value* cv = hall_json::member(entry, "channelid");
        const Json::Value* pv = hall_json::member(entry, "appid");
        // An entry must name all three ids. A general entry therefore has to write 0 explicitly; a
        // missing id does not match everything.
        if (av == nullptr || cv == nullptr || pv == nullptr) continue;
        if (!hall_json::to_int(*av, a) || !hall_json::to_int(*cv, c) || !hall_json::to_int(*pv, p)) continue;
        if (a != area || c != channel || p != app) continue;
        // A matching entry without a list does not end the search, so a later entry with the same
        // ids can still supply one.
        if (!hall_json::has_member(entry, "game_lists")) continue;
        const std::vector<int32_t> ids = hall_json::read_int_list(entry, "game_lists");
        out.insert(out.end(), ids.begin(), ids.end());
        // True even when the list read was empty, which also stops the caller from trying its more
        // general keys.
        return true;
    }
    return false;
}

void UIWelfareCenterPanel::reload_hot_game_data() {
    if (!module(kModuleLobbyList) && !module2(kModule2AllGroups)) return;
    records_.clear();
    const std::string path = g()->get_common_file(kHotGamesPackage, "common/welfarecenter/welfarecenter.json");
    std::vector<int> recommended;
    Json::Value file;
    const std::string text = class_tools::get_file_data(path);
    // If the file is empty or does not parse, recommended stays empty and the tab ends up without
    // entries.
    if (!text.empty() && parse_json_text(text, file)) {
        const int area = g()->get_area_id();
        const int channel = g()->get_channel_id();
        const int app = g()->get_app_id();
        // From the most specific key to the most general; the first hit wins and lists are not
        // merged. Area 5, channel 9, app 2 tries (5,9,2), (5,0,2), (5,9,0), (5,0,0) and last
        // (0,0,0).
        const int keys[][3] = {{area, channel, app}, {area, 0, app}, {area, channel, 0}, {area, 0, 0}, {0, 0, 0}};
        for (const auto& key : keys) {
            if (json_compare(file, key[0], key[1], key[2], recommended)) break;
        }
    }
    std::vector<int> kept;
    for (int id : recommended) {
        struct_game_data game;
        if (g()->get_game_data(game, id)) kept.push_back(id);
    }
    const Json::Value* games = hall_json::member(file, "gamelists");
    if (games == nullptr || !games->isArray()) return;
    const std::string base = g()->get_base_lua_data();
    // Walking the recommended ids, not the file's game list, makes the recommendation decide the
    // display order.
    for (int id : kept) {
        const Json::Value* found = nullptr;
        for (Json::ArrayIndex i = 0; i < games->size(); ++i) {
            const Json::Value& game = (*games)[i];
            const Json::Value* game_id = hall_json::member(game, "game_id");
            int32_t number = 0;
            if (game_id == nullptr || !hall_json::to_int(*game_id, number) || number != id) continue;
            found = &game;
            break;
        }
        if (found == nullptr) continue;
        // The rule is optional: a game without one is shown, a game whose rule gives false is
        // dropped. Its quotes are stored as entities and must be restored before the script is
        // evaluated.
        if (hall_json::has_member(*found, "rule")) {
            const std::string rule =
                class_tools::string_replace_key(hall_json::read_text(*found, "rule"), "&quot;", "\"");
            if (!class_tools::get_rule_value_bool(rule, "result", base)) continue;
        }
        struct_welfare_item_data record;
        record.game_id = hall_json::read_int(*found, "game_id");
        record.icon = hall_json::read_text(*found, "icon");
        record.hint_pic = hall_json::read_int(*found, "hint");
        record.common = hall_json::read_text(*found, "do_common");
        // One status for every game, so sorting leaves the recommended order as it is.
        record.status = kStatusActionable;
        record.type = 0;
        record.label_pic = kHotGameLabel;
        record.tip = false;
        records_.push_back(record);
    }
}

// ---- Showing ----------------------------------------------------------------------

void UIWelfareCenterPanel::sort_select_item(int tab) {
    // Hides the buttons in use and releases them for the take calls below; without this the old
    // entries would stay in the list.
    items_.clear([](UIWelfareCenterItem* item) { item->set_shown(false); });
    const auto make = [this]() -> UIWelfareCenterItem* {
        UIWelfareCenterItem* item = UIWelfareCenterItem::create();
        // Runs only for a newly made button, so a reused one is not added as a child twice.
        if (item != nullptr) addChild(item);
        return item;
    };
    // One pass per status keeps the record order within a status. Statuses 2, 1, 3, 1 come out as
    // the second, fourth, third and first record.
    for (int status : kStatusOrder) {
        for (const struct_welfare_item_data& record : records_) {
            if (record.status != status) continue;
            UIWelfareCenterItem* item = items_.take(make);
            if (item == nullptr) continue;
            // A reused button still carries its former record's look, so every property is set
            // again, including the hint and grey flags when they are off.
            item->set_type(record.type);
            if (record.hint_pic < 1) {
                item->show_hint(false);
            } else {
                item->set_hint_pic(record.hint_pic);
                item->show_hint(true);
            }
            item->set_label_pic(record.label_pic);
            item->show_grey(record.status == kStatusDone);
            item->set_common(record.common);
            if (tab == kTabHotGames) {
                const std::string path = g()->get_common_file(
                    g()->get_resource_id(),
                    class_tools::string_replace_key("common/welfarecenter/{ICON}", "{ICON}", record.icon));
                item->bg_path_ = path;
                item->loadTextureNormal(path);
            } else {
                item->set_bg_pic_by_type(record.type);
            }
            item->set_tip(record.tip);
            item->set_shown(true);
        }
    }
    shown_count_ = static_cast<int>(items_.rows().size());
    setBounceEnabled(false);
    const std::vector<UIWelfareCenterItem*> shown = shown_items();
    if (shown.size() == 1) {
        shown[0]->setPosition(kOne);
    } else if (shown.size() == 2) {
        shown[0]->setPosition(kTwoFirst);
        shown[1]->setPosition(kTwoSecond);
    } else {
        // An empty tab also comes here and places nothing. Three entries get x 130, 380 and 630.
        setBounceEnabled(true);
        for (size_t k = 0; k < shown.size(); ++k) {
            shown[k]->setPosition(engine::Vec2(kFirstX + kEntryWidth * static_cast<float>(k), UIWelfareCenterItem::kY));
        }
    }
    // Never narrower than the view: two entries need 500 and get 680, three get 750 and four 1000,
    // so scrolling starts with the third entry.
    const float width = std::max(kWidth, kEntryWidth * static_cast<float>(shown_count_));
    setInnerContainerSize(engine::Size(width, kHeight));
}

std::vector<UIWelfareCenterItem*> UIWelfareCenterPanel::shown_items() const {
    // Returns a copy of the list, but the buttons in it are the live ones and get new contents at
    // the next rebuild.
    return items_.rows();
}

bool UIWelfareCenterPanel::has_shown_tip() const {
    for (const UIWelfareCenterItem* item : items_.rows()) {
        if (item->get_tip()) return true;
    }
    return false;
}
