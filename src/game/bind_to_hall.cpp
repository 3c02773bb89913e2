// Script API: hall popups, messages and hints: toasts, the busy overlay,
// hall and system message boxes with handlers back into the script, the
// shop and its offers, the broadcast popup, the gold rain, the reward popup,
// the real-name form and the settings popup.
#include <memory>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/value.h"
#include "net/class_game_room.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"
#include "game/script_message_boxes.h"
#include "features/activity/UIActivity.h"
#include "features/contest/UIGameGrade.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"
#include "features/social/UIBroadcast.h"
#include "features/social/UIGameBugle.h"
#include "scenes/logon/UIRealName.h"
#include "scenes/logon/UISetting.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIGoldRain.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"

using namespace hall_bind;

namespace {

int no_op(lua_State*) { return 0; }

int push_one(lua_State* L) {
    lua_pushinteger(L, 1);
    return 1;
}

class_global_data* g() { return get_share_global_data(); }

// The shop feature of the build.
using feature_bits::kModuleLuckWheel;
using feature_bits::kModuleMessage;
using feature_bits::kModuleShop;
// The scene id of a running game.
constexpr int kGameScene = 4;

// A JSON text parsed; false when it is not JSON (a document nested too
// deeply included: the reader's exception never reaches the script).
bool parse_json(const std::string& text, Json::Value& out) { return parse_json_text(text, out); }

// Members of a record that may be of any type: absent or of another type
// read as the fallback.
std::string member_text(const Json::Value& record, const char* name) {
    // JsonCpp's lookup by name wants an object or null; on an array or a text it asserts or
    // throws, so the type is tested first.
    if (!record.isObject()) return std::string();
    const Json::Value& v = record[name];
    return v.isString() ? v.asString() : std::string();
}
int member_int(const Json::Value& record, const char* name) {
    if (!record.isObject()) return 0;
    const Json::Value& v = record[name];
    // Whole numbers outside the int range fail isInt and give 0, where asInt alone would throw:
    // 3000000000 reads as 0.
    return v.isInt() ? v.asInt() : 0;
}

// The {"id", "cnt"} entries of a reward list, each given to take.
template <typename Take>
void each_award(const Json::Value& list, Take take) {
    if (!list.isArray()) return;
    for (const Json::Value& entry : list) {
        // One bad entry is passed over and the rest still count. The id is required, the count is
        // not: {"id": 7} reaches take as 7 and 0.
        if (!entry.isObject() || !entry["id"].isInt()) continue;
        take(entry["id"].asInt(), member_int(entry, "cnt"));
    }
}

}  // namespace

int bind_to_show_hinting(lua_State* L) {
    UIHinting::ShowHinting(check_text(L, 1), false);
    return 0;
}

int bind_to_show_loading(lua_State* L) {
    const long long flag = luaL_checkinteger(L, 1);
    UILoading::ShowLoading(flag == 1, std::string(), true);
    return 0;
}

int bind_to_show_change_phone(lua_State* L) {
    // The value is dropped. What remains is the check, which raises a Lua error when the argument
    // is not a number.
    luaL_checkinteger(L, 1);
    return 0;
}

int bind_to_show_message_box(lua_State* L) {
    // Each box keeps its own handlers: answering an older box calls that
    // box's handlers, never those of a box opened after it.
    script_message_boxes::instance()->open(L);
    return 0;
}

int bind_to_show_sysmessage_box(lua_State* L) {
    // Arguments: 1 text, 2 title, 3 kind, 6 and 7 the functions for ok and cancel, 8 and 9 an
    // integer and a text; 4 and 5 are not read. The required three come first, so that a bad kind
    // raises its error while the earlier box's handlers are still set.
    const std::string text = check_text(L, 1);
    const std::string title = check_text(L, 2);
    const int kind = static_cast<int>(luaL_checkinteger(L, 3));
    // The host has one system box: a new one replaces the handlers of the
    // one before it.
    class_bind_assistant* a = global_bind_assistant;
    a->clear_handler(a->ok_handler);
    a->clear_handler(a->cancel_handler);
    a->box_integer = 0;
    a->box_text.clear();
    // Anything but a function leaves the slot as cleared above. Without the clearing, a box opened
    // with nil here would still hold the function of the box before.
    if (lua_type(L, 6) == LUA_TFUNCTION) a->set_handler(a->ok_handler, L, 6);
    if (lua_type(L, 7) == LUA_TFUNCTION) a->set_handler(a->cancel_handler, L, 7);
    a->box_integer = static_cast<int>(opt_integer(L, 8, 0));
    a->box_text = opt_text(L, 9, std::string());
    // The assistant is the target of both buttons and the selectors carry no script values, so
    // handlers, integer and text must be stored in it before the box is shown.
    class_tools::show_messagebox(text, title, kind, a,
                                 java_result_selector(&class_bind_assistant::on_btn_messagebox_ok), a,
                                 java_result_selector(&class_bind_assistant::on_btn_messagebox_cancel), 0, nullptr);
    return 0;
}

int bind_to_show_setting(lua_State*) {
    UISetting::ShowSetting();
    return 0;
}

int bind_to_show_shop(lua_State* L) {
    const int page = static_cast<int>(opt_integer(L, 1, 0));
    if (!g()->have_module(kModuleShop)) return 0;
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(page);
    return 0;
}

int bind_to_show_vip(lua_State*) {
    if (!g()->have_module(kModuleShop)) return 0;
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(3);
    return 0;
}

int bind_to_show_simple_shop(lua_State* L) {
    if (!g()->have_module(kModuleShop)) return 0;
    std::string title = opt_text(L, 1, std::string());
    std::string product_id = opt_text(L, 2, std::string());
    struct_product_data product;
    // Chooses the product in two steps: an id the product data knows is used unchanged; any other
    // is replaced by a product found by price.
    if (!g()->get_product_data_by_id(product, product_id)) {
        // The gold product of the top-up price stands in: 30, or in a game
        // what the room's rule says.
        int price = 30;
        if (g()->get_curr_scene() == kGameScene)
            price = class_tools::get_rule_value(get_share_game_room()->get_room_data().rule, "topup", 30);
        struct_product_data by_price;
        // When no product of type 1 has this price, the id becomes empty and the popup is still
        // opened with it; the script is not told.
        product_id = g()->get_product_data_by_price(by_price, 1, price) ? by_price.id : std::string();
    }
    if (title.empty()) title = "充值礼包";
    UISimpleShop::ShowSimpleShopWithID(product_id, title, false);
    return 0;
}

int bind_to_show_simple_shop_with_alias(lua_State* L) {
    const std::string alias = check_text(L, 1);
    const std::string text = check_text(L, 2);
    if (g()->have_module(kModuleShop)) UISimpleShop::ShowSimpleShopWithAlias(alias, text, false);
    return 0;
}

int bind_to_show_bugle_send(lua_State*) {
    if (g()->have_module(kModuleLuckWheel) && g()->have_module(kModuleMessage)) UIBroadcast::ShowBroadcast();
    return 0;
}

int bind_to_show_gold_rain(lua_State*) {
    UIGoldRain::ShowGoldRain();
    return 0;
}

int bind_to_show_award(lua_State* L) {
    Json::Value root;
    if (!parse_json(check_text(L, 1), root) || !root.isObject()) return 0;
    // A copy, since the next line assigns to it; through a reference that assignment would
    // overwrite resdata inside root.
    Json::Value data = root["resdata"];
    // Both shapes are taken: the lists directly in resdata, or one level down in
    // resdata.geted_award, which wins when present.
    if (data.isObject() && data.isMember("geted_award")) data = data["geted_award"];
    if (!data.isObject()) return 0;
    struct_award_data record;
    // A repeated id overwrites, it does not add up: counts 2 and then 3 for id 5 leave 3.
    each_award(data["prop_award"], [&](int id, int count) {
        struct_prop_describe describe;
        // Ids up to 1000 pass without a description; a higher one must have one, so an unknown
        // 1500 is left out. The order also keeps the cast to unsigned to ids above 1000.
        if (id <= 1000 || g()->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) record.props[id] = count;
    });
    each_award(data["status_award"], [&](int id, int count) {
        struct_status_describe describe;
        // Zero and negative ids are refused before the cast, since -1 would become 4294967295. A
        // known right whose show flag is off is left out too.
        if (id > 0 && g()->get_status_describe_by_id(static_cast<uint32_t>(id), describe) && describe.show)
            record.statuses[id] = count;
    });
    // Tested after the filters: a reply whose entries were all dropped opens no empty popup.
    if (record.props.empty() && record.statuses.empty()) return 0;
    record.title = member_text(data, "award_title");
    record.button = member_text(data, "award_btn");
    record.action = member_text(data, "award_action");
    record.hint = member_text(data, "award_hint");
    record.type = member_int(data, "award_type");
    UIAward::ShowAward(record);
    return 0;
}

int bind_to_show_real_name(lua_State* L) {
    UIRealName::ShowRealName(opt_integer(L, 1, 0) == 1);
    return 0;
}

int bind_to_show_game_grade(lua_State* L) {
    Json::Value root;
    if (!parse_json(check_text(L, 1), root) || !root.isObject()) return 0;
    struct_grade_data sheet;
    sheet.room_code = member_text(root, "room_code");
    const Json::Value& rows = root["grade_list"];
    if (rows.isArray()) {
        // Each row gives one entry, even a broken one, so the sheet keeps the row count and order
        // of the list: a row that is not an object gets an empty name and the default grade.
        for (const Json::Value& row : rows) {
            struct_game_grade grade;
            if (row.isObject() && row["grade"].isInt()) grade.grade = row["grade"].asInt();
            grade.name = member_text(row, "name");
            sheet.grade_list.push_back(grade);
        }
    }
    UIGameGrade::ShowGameGrade(sheet);
    return 0;
}

int bind_to_on_do_task(lua_State* L) {
    const std::string command = check_text(L, 1);
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(command));
    return 0;
}

int bind_to_set_activity_show_close(lua_State* L) {
    // Any value but 0 counts as true here, unlike in bind_to_show_loading and
    // bind_to_show_real_name, where 1 alone does.
    UIActivity::ShowActivityCloseBtn(luaL_checkinteger(L, 1) != 0);
    return 0;
}

int bind_to_set_bugle_custom(lua_State* L) {
    Json::Value root;
    if (!parse_json(check_text(L, 1), root) || !root.isObject()) return 0;
    // A missing or non-numeric member gives 0, and all four are applied on each call: {"width":
    // 200} alone sets height 0 and moves the strip to (0, 0).
    auto number = [&](const char* name) { return root[name].isNumeric() ? root[name].asFloat() : 0.0f; };
    // The strip exists only in a game.
    UIGameBugle* bugle = UIGameBugle::Instance();
    if (bugle == nullptr) return 0;
    bugle->setContentSize(engine::Size(number("width"), number("height")));
    bugle->setPosition(engine::Vec2(number("x"), number("y")));
    return 0;
}

int bind_to_get_global_zorder(lua_State* L) {
    lua_pushinteger(L, class_tools::get_index());
    return 1;
}

int bind_to_open_pay(lua_State* L) { return no_op(L); }
int bing_to_get_pay_callback_type(lua_State* L) { return push_one(L); }
// The integer 1, not a Lua boolean: it holds as true in an if, but a comparison with == true
// fails. The two functions below answer the same way.
int bind_to_get_bool_shake(lua_State* L) { return push_one(L); }
int bind_to_get_bool_hide_talk(lua_State* L) { return push_one(L); }
int bind_to_get_bool_down_head(lua_State* L) { return push_one(L); }

// This function and those below it accept any arguments, even none, and give no result; a script
// that assigns the call gets nil.
int bind_to_show_game_chat(lua_State* L) { return no_op(L); }
int bind_to_init_game_chat(lua_State* L) { return no_op(L); }
int bind_to_init_game_chat_style(lua_State* L) { return no_op(L); }
int bind_to_show_game_report(lua_State* L) { return no_op(L); }
int bind_to_show_game_user_info(lua_State* L) { return no_op(L); }
int bind_to_init_chat_play(lua_State* L) { return no_op(L); }
int bind_to_play_user_chat(lua_State* L) { return no_op(L); }
int bind_to_set_chat_play_zorder(lua_State* L) { return no_op(L); }
int bind_to_set_game_redpacket_info(lua_State* L) { return no_op(L); }
int bind_to_show_friend_system(lua_State* L) { return no_op(L); }
