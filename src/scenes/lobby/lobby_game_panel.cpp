/*
 * Builds the lobby's main panel: a column of feature buttons on the left, a pager of notices
 * beside it and a sideways scroll of game icons. init fixes the buttons and notices from the
 * module bits and the notice package, then places the scroll according to whether there are
 * notices. After that, observer messages refresh the red dots, and two of those handlers can also
 * queue a popup at most once a day. A one-second timer turns the notice pages. The pending group
 * and the next flip time live at file scope, so they outlast a panel object and are shared by the
 * static accessors.
 */
#include "scenes/lobby/lobby_game_panel.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/value.h"
#include "features/activity/UIInvite.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "features/shop/UIShop.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/activity/UIMoneyBox.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIWelfareCenter.h"
#include "net/class_game_action.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"
#include "ui/kit/UIBaseView.h"
#include "web/class_game_update.h"
#include "web/class_global_web_data.h"

using feature_bits::kModule2GrowthFund;
using feature_bits::kModule2MoneyBox;
using feature_bits::kModule2MonthToken;
using feature_bits::kModule2NewShop;
using feature_bits::kModule2Oracle;
using feature_bits::kModuleLuckWheel;
using feature_bits::kModuleShop;
using feature_bits::kModuleWechatShare;

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

// Each UIGameItem hands the address of this variable to UIIconCell, so all game icons work on one
// pending group. A tap on a notice and leave() both put it back to 0.
int g_pending_group = 0;
// Server time at which on_update may turn the notice page next. init, a timed flip and a page
// change each move it on by kFlipSeconds.
int64_t g_notice_flip_time = 0;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void click() { class_tools::play_effect(common_file("sound/click.mp3")); }

// The pattern must hold exactly one %d; a result longer than 159 characters is cut off.
std::string with_id(const char* pattern, int id) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, id);
    return text;
}

// The day of the month of the server time in local time, 1 to 31.
int day_of_month() {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    return day;
}

// Hands a command text to whoever observes MSG_DO_TASK. Notices use it both when tapped and, if
// they have no picture name, while the panel is being built.
void post_task(const std::string& text) {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(text));
}

// Package input: a member of another type reads as absent.
std::string json_text(const Json::Value& object, const char* name) {
    const Json::Value& v = object[name];
    return v.isString() ? v.asString() : std::string();
}

// One feature button: its look, its optional top animation and the event name reported on a tap. A
// null ani_file means the picture alone. Only w is tested for 0, so a row with a fixed size needs
// both w and h.
struct feature_row {
    const char* picture;
    float w, h;  // 0: the picture's size
    const char* ani_file;
    const char* ani_name;
    int ani_index;
    const char* event;
};
// The award centre's red dot; the others sit at a third of the button.
constexpr engine::Vec2 kAwardTip{30, 30};
// Indexed by the feature value, which is also the button's tag, so the rows must stay in the order
// of the feature enum. A swapped row would give a button another feature's picture and event while
// its tap still opened the old popup. Rows with the transparent picture get their touch area from
// w and h, as the visible part is the animation.
const feature_row kFeatureRows[UIGamePanel::kFeatures] = {
    {"scene_room/btn_awardcenter.png", 0, 0, nullptr, nullptr, 0, "BtnLobbyWelfareCenter"},
    {"common/transparent.png", 80, 80, "ani/ani_invite/ani_invite.json", "ani_invite", 0, "BtnLobbyInvite"},
    {"common/transparent.png", 80, 80, "ani/ani_sign/ani_sign.json", "ani_sign", 0, "BtnLobbyLuckWheel"},
    {"common/transparent.png", 80, 80, "ani/ani_month_task/ani_month_task.json", "ani_month_task", 0,
     "BtnLobbyMonthToKen"},
    {"common/growthfund/icon.png", 94, 92, nullptr, nullptr, 0, "BtnLobbyGrowthFund"},
    {"common/transparent.png", 80, 80, "ani/hall_qiuqian/hall_chixuguan_qiuqian.json", "hall_chixuguan_qiuqian", 1,
     "BtnLobbyOracle"},
    {"common/transparent.png", 80, 80, "ani/hall_chixuguan/hall_chixuguan_qiuqian.json", "hall_chixuguan_qiuqian", 0,
     "BtnLobbyMoneyBox"},
    {"common/transparent.png", 80, 80, "ani/ani_month_card/ani_month_card.json", "ani_month_card", 0,
     "BtnLobbyMonthCard"},
};
}  // namespace

// ---- game icon ----

UIGameItem::UIGameItem() : UIIconCell(&g_pending_group, "game:%d", "BtnGameItem_%d") {}

UIGameItem* UIGameItem::create() { return engine::createAutoreleased<UIGameItem>(); }

// ---- panel ----

int UIGamePanel::get_pending_group() { return g_pending_group; }
void UIGamePanel::set_pending_group(int group) { g_pending_group = group; }
int64_t UIGamePanel::get_notice_flip_time() { return g_notice_flip_time; }

// The self-data message refreshes the dots of the luck wheel, the month card and the award centre.
// The month token, growth fund and money box handlers run on their own messages and are not called
// by init, so those dots wait for the first message.
UIGamePanel::UIGamePanel() {
    listening_.listen("MSG_UPDATE_SELF_DATA", &UIGamePanel::on_update_user_data);
    listening_.listen("MSG_WEB_TOKEN_DATA_UPDATA", &UIGamePanel::on_update_tip_monthtoken);
    listening_.listen("MSG_GROWTH_FUND_RELOAD_TIP", &UIGamePanel::on_update_tip_growthfund);
    listening_.listen("MSG_WEB_MONEY_BOX", &UIGamePanel::on_update_tip_moneybox);
    listening_.listen("MSG_WELFFARE_RED_POINT", &UIGamePanel::on_update_tip_welfarecenter);
}

UIGamePanel::~UIGamePanel() = default;

UIGamePanel* UIGamePanel::create() { return engine::createAutoreleased<UIGamePanel>(); }

// Makes a button for every feature, including those that get no place in the column. The dot
// handlers index features_ without a null test, so a feature that is switched off still needs its
// hidden button.
void UIGamePanel::build_features() {
    class_global_data* global = get_share_global_data();
    for (int i = 0; i < kFeatures; ++i) {
        const feature_row& row = kFeatureRows[i];
        UIButtonEx* button = UIButtonEx::create();
        button->loadTextureNormal(common_file(row.picture));
        if (row.w > 0) {
            button->setScale9Enabled(true);
            button->setSize(engine::Size(row.w, row.h));
        }
        if (row.ani_file != nullptr) button->playTopAnimation(common_file(row.ani_file), row.ani_name, row.ani_index);
        // The red dot, measured from the button's centre.
        const engine::Size size = button->getSize();
        // A third of the size from the centre: an 80 by 80 button gets its dot at about (26.7,
        // 26.7).
        button->tip->setPosition(i == kAward ? kAwardTip : engine::Vec2(size.width / 3, size.height / 3));
        button->setPressedActionEnabled(true);
        button->setTag(i);
        button->addTouchEventListener(this, &UIGamePanel::on_btn_feature);
        button->setVisible(i == kAward);
        addChild(button, i == kAward ? 10 : 0);
        features_[i] = button;
    }
    // The award centre needs no module bit and takes the top place, which leaves three for the
    // candidates.
    column_.push_back(features_[kAward]);
    struct candidate {
        feature f;
        bool allowed;
    };
    // The order is the priority. With every module on, the oracle, the money box and the growth
    // fund fill the column and the other four stay hidden. The bits are read here once, so a later
    // change of modules does not alter a panel already built.
    const candidate candidates[] = {
        {kOracle, global->have_module(kModuleShop) && global->have_module2(kModule2Oracle)},
        {kMoneyBox, global->have_module(kModuleShop) && global->have_module2(kModule2MoneyBox)},
        {kGrowthFund, global->have_module2(kModule2GrowthFund)},
        {kMonthTask, global->have_module2(kModule2MonthToken)},
        {kInvite, global->have_module(kModuleWechatShare)},
        {kLuckWheel, global->have_module(kModuleLuckWheel)},
        {kMonthCard, global->have_module(kModuleShop)},
    };
    for (const candidate& c : candidates) {
        if (column_.size() >= 4) break;
        if (!c.allowed) continue;
        features_[c.f]->setVisible(true);
        column_.push_back(features_[c.f]);
    }
    for (size_t k = 0; k < column_.size(); ++k) {
        // Counts down from the top in steps of 100: the first button sits 160 above the middle of
        // the panel, the fourth 140 below it.
        column_[k]->setPosition(engine::Vec2(50, kHeight * 0.5f + 160 - 100 * static_cast<float>(k)));
    }
}

// Decides whether a notice is for this player. Each condition is optional and an absent one
// passes, but all that are present must hold. The Lua rule comes last, so it is evaluated only for
// a notice that has met the masks and the games.
bool UIGamePanel::notice_passes(const Json::Value& element) const {
    class_global_data* global = get_share_global_data();
    const struct {
        const char* name;
        uint32_t word;
    } masks[] = {{"authmask", global->get_module_auth()},
                 {"modulemask1", global->get_module()},
                 {"modulemask2", global->get_module2()},
                 {"paymask", global->get_module_payment()}};
    for (const auto& m : masks) {
        const Json::Value& v = element[m.name];
        // Another type, or an integer beyond 64 bits, reads as absent (the
        // checks keep jsoncpp's conversions from throwing). The integer is
        // compared whole: a bit above the 32 of the word is one it lacks.
        uint64_t bits = 0;
        if (v.isInt64()) {
            // A negative number turns into a value with its upper 32 bits set, which no 32-bit
            // word covers, so such a mask rejects the notice.
            bits = static_cast<uint64_t>(v.asInt64());
        } else if (v.isUInt64()) {
            bits = v.asUInt64();
        } else {
            continue;
        }
        // Every bit of the mask must be in the word. With a word of 5, a mask of 4 passes, and a
        // mask of 6 fails because bit 2 is lacking.
        if ((bits & ~static_cast<uint64_t>(m.word)) != 0) return false;
    }
    const Json::Value& games = element["games"];
    if (games.isArray()) {
        for (const Json::Value& g : games) {
            // All listed games must be known; one unknown id, or an entry that is not an integer,
            // drops the notice. An empty list passes.
            if (!g.isInt() || !global->get_game_data(g.asInt())) return false;
        }
    }
    const Json::Value& rule = element["luaresult"];
    if (rule.isString()) {
        // The rule text carries its quotes as &quot; and must have them restored before it can be
        // evaluated as Lua.
        const std::string text = class_tools::string_replace_key(rule.asString(), "&quot;", "\"");
        if (!class_tools::get_rule_value_bool(text, "result", global->get_base_lua_data())) return false;
    }
    return true;
}

// The pager is created before the first early return because on_update reads pages_ every second.
// With no package or no usable JSON it simply stays empty, and so does notices_, which init uses
// to place the game scroll.
void UIGamePanel::build_notices() {
    class_global_data* global = get_share_global_data();
    pages_ = engine::ui::PageView::create();
    pages_->setSize(engine::Size(254, kHeight));
    pages_->setPosition(engine::Vec2(130, 0));
    pages_->setVisible(true);
    pages_->addEventListener(this, &UIGamePanel::on_page_changed);
    addChild(pages_);

    struct_version_data version;
    int package = 0;
    // A package made for this app goes before the common one: app id 12 looks for package 4012
    // first and then for 4000. If neither has a version, package stays 0 and there are no notices.
    if (global->get_newest_game_version(global->get_app_id() + 4000, version)) {
        package = global->get_app_id() + 4000;
    } else if (global->get_newest_game_version(4000, version)) {
        package = 4000;
    }
    if (package == 0) return;
    const std::string text =
        engine::FileUtils::getInstance()->getStringFromFile(global->get_common_file(package, "4000.json"));
    Json::Value root;
    if (text.empty() || !parse_json_text(text, root) || !root.isObject()) return;
    // "message" is read only when "notice" is absent. A "notice" that is not an array is not
    // replaced by it and yields no pages.
    const Json::Value& list = root.isMember("notice") ? root["notice"] : root["message"];
    if (!list.isArray()) return;
    for (const Json::Value& element : list) {
        if (!element.isObject() || !notice_passes(element)) continue;
        const std::string name = json_text(element, "name");
        const std::string command = json_text(element, "text");
        // An element without a picture name is a command rather than a page: its text is posted at
        // once, each time a panel is built.
        if (name.empty()) {
            post_task(command);
            continue;
        }
        engine::ui::Layout* page = engine::ui::Layout::create();
        page->setSize(engine::Size(254, kHeight));
        page->setAnchorPoint(engine::Vec2(0, 0));
        UIButtonEx* button = UIButtonEx::create();
        button->loadTextureNormal(global->get_common_file(package, name));
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setVisible(true);
        button->addTouchEventListener(this, &UIGamePanel::on_btn_notice);
        // Kept on the button until the tap, when on_btn_notice posts it as the task.
        button->setData(command);
        // The event name comes from the picture: "sale.png" is reported as "BtnNoticesale".
        button->set_btn_name("BtnNotice" + class_tools::string_replace_key(name, ".png", ""));
        const std::string ani = json_text(element, "ani");
        if (!ani.empty()) {
            const std::string file = global->get_common_file(package, ani) + ".json";
            // The animation takes the picture's place only if its file exists, loads and has at
            // least one movement. Otherwise the button keeps the picture loaded above.
            if (engine::FileUtils::getInstance()->isFileExist(file) &&
                engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) {
                engine::Armature* armature = engine::Armature::create(ani);
                if (armature != nullptr && armature->getAnimation() != nullptr &&
                    armature->getAnimation()->getMovementCount() > 0) {
                    armature->getAnimation()->playWithIndex(0);
                    armature->setPosition(engine::Vec2(127, 193));
                    button->addChild(armature);
                    button->setScale9Enabled(true);
                    // The armature now does the drawing. The transparent picture, stretched to the
                    // full page, hides the still one and keeps the whole page open to taps.
                    button->loadTextureNormal(common_file("common/transparent.png"));
                    button->setSize(engine::Size(254, kHeight));
                }
            }
        }
        page->addChild(button);
        pages_->addPage(page);
        notices_.push_back(button);
    }
}

// The order matters: build_notices must run before the scroll is placed, since its left edge
// depends on notices_, and on_update_user_data needs the buttons made by build_features.
bool UIGamePanel::init() {
    if (!lobby_view_panel::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(engine::Size(visible.width, kHeight));
    build_features();
    build_notices();
    schedule(&UIGamePanel::on_update, 1.0f);
    g_notice_flip_time = get_share_global_data()->get_server_time() + kFlipSeconds;

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_->setBounceEnabled(true);
    // The pager covers x from 130 to 384, so the icons start at 420 beside it, or move left to 140
    // when there are no notices.
    const float x = notices_.empty() ? 140 : 420;
    scroll_->setSize(engine::Size(visible.width - x, kHeight));
    scroll_->setPosition(engine::Vec2(x, 0));
    addChild(scroll_);
    // This is a reference to the global list, so nothing called in the loop, initGameItem
    // included, may change game_items.
    const std::vector<struct_game_item>& groups = get_share_global_data()->game_items;
    for (size_t i = 0; i < groups.size(); ++i) {
        UIGameItem* item = UIGameItem::create();
        if (item == nullptr) continue;
        // Lets the size set below hold instead of the size of the icon's picture.
        item->ignoreContentAdaptWithSize(false);
        item->setTag(groups[i].id);
        // The first group fills the full height; the rest go in pairs, odd indexes above and even
        // ones below. Indexes 1 and 2 give column 0, indexes 3 and 4 column 1. The value is not
        // used for index 0.
        const int column = static_cast<int>((i - 1) / 2);
        if (i == 0) {
            item->setSize(engine::Size(kFirstWidth, 360));
            item->setPosition(engine::Vec2(122, 180));
        } else if (i % 2 == 1) {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(352 + kItemWidth * column, 270));
        } else {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(344 + kItemWidth * column, 90));
        }
        item->setVisible(true);
        scroll_->addChild(item);
        item->initGameItem(groups[i].id, static_cast<int>(i));
        items_.push_back(item);
    }
    const size_t n = groups.size();
    // The whole-number division counts a half-filled column too: 4 groups are the large icon plus
    // 3 small ones, and 4 / 2 gives the 2 columns they need; 5 groups also give 2.
    const float columns = n >= 1 ? static_cast<float>(n / 2) : 1.0f;
    // At least as wide as the view, so a few icons do not leave the inner container narrower than
    // the scroll.
    const float inner = std::max(kFirstWidth + kItemWidth * columns, visible.width - x);
    scroll_->setInnerContainerSize(engine::Size(inner, kHeight));
    on_update_user_data(nullptr);
    return true;
}

void UIGamePanel::enter() { lobby_view_panel::enter(); }

void UIGamePanel::leave() {
    lobby_view_panel::leave();
    g_pending_group = 0;
}

// Passes the switch on to the notices, icons and feature buttons, which each hold their own touch
// state.
void UIGamePanel::setTouchEnabled(bool on) {
    lobby_view_panel::setTouchEnabled(on);
    for (UIButtonEx* notice : notices_) notice->setTouchEnabled(on);
    for (UIGameItem* item : items_) item->setTouchEnabled(on);
    for (UIButtonEx* button : features_) {
        if (button != nullptr) button->setTouchEnabled(on);
    }
}

// Moves the content sideways only; the present y is kept. It takes the same value that
// get_scroll_x returns.
void UIGamePanel::set_scroll_x(float x) {
    scroll_->setInnerContainerPosition(engine::Vec2(x, scroll_->getInnerContainerPosition().y));
}

float UIGamePanel::get_scroll_x() const { return scroll_->getInnerContainerPosition().x; }

void UIGamePanel::on_update(float) {
    const int64_t now = get_share_global_data()->get_server_time();
    const auto& pages = pages_->getPages();
    // With a single page or none there is nothing to turn.
    if (pages.size() <= 1 || now < g_notice_flip_time) return;
    // Wraps to the first page: with 3 pages, index 2 leads to (2 + 1) % 3 = 0.
    const ssize_t next = (pages_->getCurPageIndex() + 1) % static_cast<ssize_t>(pages.size());
    pages_->scrollToPage(next);
    g_notice_flip_time = now + kFlipSeconds;
}

void UIGamePanel::on_page_changed(engine::Ref*, engine::ui::PageView::EventType) {
    // Restarts the wait, so a page the player has swiped to stays for the full kFlipSeconds before
    // the timer turns it.
    g_notice_flip_time = get_share_global_data()->get_server_time() + kFlipSeconds;
}

void UIGamePanel::on_btn_notice(engine::Ref* sender, touch_type type) {
    if (type != touch_type::ENDED) return;
    auto* button = static_cast<UIButtonEx*>(sender);
    get_share_game_action()->send_button_event(button->get_btn_name());
    // Cleared before the command is posted, so the notice's task starts with no group pending from
    // an earlier tap on an icon.
    g_pending_group = 0;
    click();
    post_task(button->getData());
}

void UIGamePanel::on_btn_feature(engine::Ref* sender, touch_type type) {
    if (type != touch_type::ENDED) return;
    const int f = static_cast<engine::Node*>(sender)->getTag();
    // The tag indexes kFeatureRows below, so one outside the table must be turned away first.
    if (f < 0 || f >= kFeatures) return;
    click();
    get_share_game_action()->send_button_event(kFeatureRows[f].event);
    // Chooses between the two forms of the oracle and the money box. on_update_tip_moneybox tests
    // the same bit, so a tap and the automatic popup open the same form.
    const bool group_form = get_share_global_data()->have_module2(kModule2NewShop);
    switch (f) {
        case kAward: UIWelfareCenter::ShowWelfareCenter(); break;
        case kInvite: UIInvite::ShowInvite(); break;
        case kLuckWheel: UILuckWheel::ShowLuckWheel(); break;
        case kMonthTask: UIMonthToken::ShowMonthToken(); break;
        case kGrowthFund: UIGrowthFund::ShowGrowthFund(); break;
        case kOracle: group_form ? UIOracleNew::ShowOracleNew() : UIOracle::ShowOracle(); break;
        case kMoneyBox: group_form ? UIMoneyBoxNew::ShowMoneyNewBox() : UIMoneyBox::ShowMoneyBox(); break;
        case kMonthCard:
            if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(3);
            break;
        default: break;
    }
}

void UIGamePanel::on_update_user_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    // State 1 clears the wheel's dot and any other state lights it. The popup after a login uses
    // the same test on this prop.
    if (global->get_group_prop_state_by_id(101019) == 1) {
        features_[kLuckWheel]->hide_tip();
    } else {
        features_[kLuckWheel]->show_tip(true);
    }
    // A month card button that got no place in the column is left alone.
    if (features_[kMonthCard]->isVisible()) {
        features_[kMonthCard]->hide_tip();
        for (uint32_t k = 0; k < 4; ++k) {
            // Pairs each card 101007 to 101010 with the prop 100000 above it. If 101008 is in
            // state 1 and 111008 is not, the dot lights; one such pair is enough, so the search
            // ends there.
            if (global->get_group_prop_state_by_id(101007 + k) == 1 &&
                global->get_group_prop_state_by_id(111007 + k) != 1) {
                features_[kMonthCard]->show_tip(true);
                break;
            }
        }
    }
    on_update_tip_welfarecenter(nullptr);
}

void UIGamePanel::on_update_tip_monthtoken(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    // Tests the module, not the button, so the popup can still come when the column had no place
    // left for the month token.
    if (!global->have_module2(kModule2MonthToken)) return;
    class_global_web_data* web = get_share_global_web_data();
    // The popup opens by itself at most once a day, and only after a game;
    // the dot follows the tips flag in every case.
    if (web->have_monthtoken_data_award() != 0 && global->get_last_scene() == 4 && !monthtoken_auto_opened_) {
        const std::string key = with_id("month_token_%d", static_cast<int>(global->self_user_data.user_id));
        const int day = day_of_month();
        UIBaseView* popup = UIMonthToken::Instance();
        // The setting holds the day of the month, 1 to 31, so the default 0 differs from every
        // day. A popup that is already open is not queued again and does not use up the day.
        if (popup != nullptr && !popup->isVisible() && global->get_config_value(key, 0) != day) {
            global->set_config_value(key, day);
            UIBaseView::insertWaitVisible(popup);
            // Limits the popup to one opening for this panel object, on top of the stored day.
            monthtoken_auto_opened_ = true;
        }
    }
    features_[kMonthTask]->hide_tip();
    if (web->have_monthtoken_data_tips() != 0) features_[kMonthTask]->show_tip(true);
}

void UIGamePanel::on_update_tip_growthfund(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    if (!global->have_module2(kModule2GrowthFund)) return;
    UIButtonEx* dot = features_[kGrowthFund];
    dot->hide_tip();
    const auto fund = global->prop_map.find(5092);
    const int64_t points = fund != global->prop_map.end() ? fund->second.value : 0;
    // One level for each 1000 points, at most 30: 12500 points give level 12, 45000 give 30.
    // Without prop 5092 the level is 0.
    const int64_t level = std::min<int64_t>(points / 1000, 30);
    // The dot lights when the level is beyond the value of 220096. The value of 220097 counts only
    // while 220095 is 1: at level 12 with 220096 at 12 and 220097 at 10, the dot lights only if
    // 220095 is 1.
    if (level > global->get_group_prop_value_by_id(220096) ||
        (global->get_group_prop_value_by_id(220095) == 1 && level > global->get_group_prop_value_by_id(220097))) {
        dot->show_tip(true);
    }
    const int user = static_cast<int>(global->self_user_data.user_id);
    const int day = day_of_month();
    // A copy: queueing the popup may reload the list.
    const std::vector<struct_task_data> tasks = get_share_global_web_data()->task_list;
    for (const struct_task_data& task : tasks) {
        // Status 2 is the claimable status that the lobby hints test as well.
        if (task.label != 4096 || task.status != 2) continue;
        dot->show_tip(true);
        char key[64];
        std::snprintf(key, sizeof key, "growth_fund_task_%d_%d", user, task.task_id);
        // The key is per user and task. A task whose key already holds today lights the dot but
        // queues nothing, and the loop goes on to the next; the first one that differs queues the
        // popup and ends the search, so one call queues it at most once.
        if (global->get_config_value(key, 0) != day) {
            UIBaseView::insertWaitVisible(UIGrowthFund::Instance());
            break;
        }
    }
}

void UIGamePanel::on_update_tip_moneybox(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    if (!global->have_module2(kModule2MoneyBox)) return;
    UIButtonEx* dot = features_[kMoneyBox];
    // Cleared before the tests below, so a box that is no longer full loses its dot even though
    // the method then returns early.
    dot->hide_tip();
    const bool group_form = global->have_module2(kModule2NewShop);
    int64_t stored = 0;
    int64_t capacity = 0;
    if (group_form) {
        stored = global->get_group_prop_value_by_id(220023);
        capacity = global->get_group_prop_value_by_id(220024);
    } else {
        stored = get_share_global_web_data()->money_box_now;
        capacity = get_share_global_web_data()->money_box_max;
    }
    // From here on the box is full: stored and capacity are equal.
    if (stored != capacity) return;
    if (global->get_last_scene() == 2) {
        dot->show_tip(true);
        return;
    }
    // After a game the full box opens as a popup instead of lighting the dot, and only for a
    // player with at most 19999 gold.
    if (global->get_last_scene() != 4 || moneybox_auto_opened_ || global->get_self_gold() > 19999) return;
    UIBaseView* popup = group_form ? UIMoneyBoxNew::Instance() : UIMoneyBox::Instance();
    if (popup == nullptr || popup->isVisible()) return;
    char key[64];
    // The capacity is part of the key, so a box whose capacity has changed counts as not yet
    // opened that day.
    std::snprintf(key, sizeof key, "moneybox_auto_%d_%lld", static_cast<int>(global->self_user_data.user_id),
                  static_cast<long long>(capacity));
    const int day = day_of_month();
    if (global->get_config_value(key, 0) == day) return;
    // The day is stored only after all the tests have passed, so a call that returned early leaves
    // the popup available for later the same day.
    global->set_config_value(key, day);
    UIBaseView::insertWaitVisible(popup);
    moneybox_auto_opened_ = true;
}

// Also run at the end of on_update_user_data, so the award dot follows changes of the player's
// data as well as its own message.
void UIGamePanel::on_update_tip_welfarecenter(engine::Ref*) {
    if (UIWelfareCenter::get_red_point_status()) {
        features_[kAward]->show_tip(false);
    } else {
        features_[kAward]->hide_tip();
    }
}
