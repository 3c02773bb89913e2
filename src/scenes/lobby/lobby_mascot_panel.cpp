/*
 * Shows one of three things for a lobby node: a match announcement, a pet whose speech and
 * animation come from the node's rule, or nothing. play() makes that choice afresh on enter and
 * whenever user or task data changes, with a match taking precedence over the pet. For the pet,
 * build_rule_input collects the player's state as JSON, the rule turns it into an answer, and
 * play_pet applies that. Both branches leave their result in bubble_text_ and tap_command_, and
 * on_btn_touch posts the latter.
 */
#include "scenes/lobby/lobby_mascot_panel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIRichText.h"
#include "web/class_global_web_data.h"
#include "web/struct_match_data.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

const char* const kPetFile = "ani/ani_pet/ani_pet.json";
const char* const kPetArmature = "ani_pet";
const char* const kMatchFile = "ani/ani_match/jixiangwu.json";
const char* const kMatchArmature = "jixiangwu";

const char* const kMatchOver =
    "<color value=0xff964f30>比赛结束：今日欢乐大奖赛已结束，<color value=0xffff0000>点击可查看比赛详情！";
// play() replaces {TIME1}, {TIME2} and {CNT} by exact match, so the spelling here and there must
// stay the same.
const char* const kMatchComing =
    "比赛时间:{TIME1}-{TIME2}\n<color value=0xff964f30>第一名奖励<color value=0xffe8652b>{CNT}<color "
    "value=0xff964f30>万金币，<color value=0xffff0000>点我立即参与!";

// Props whose smallest held id the rule reads as "exchange_status".
constexpr uint32_t kExchangeFirst = 1200;
constexpr uint32_t kExchangeLast = 1500;
// Tasks with a style label below this count for "task_status".
constexpr uint32_t kNodeTaskLabels = 256;
// Being 4096, this label is not below kNodeTaskLabels, so a growth fund task does not count
// towards "task_status".
constexpr uint32_t kGrowthFundTaskLabel = 0x1000;
constexpr int kTaskClaimable = 2;
constexpr int kTaskRunning = 1;
constexpr int kTaskDone = 4;
// Group props of the growth fund and of the newer piggy bank.
constexpr uint32_t kGrowthExperience = 5092;
constexpr int64_t kGrowthLevelSize = 1000;
constexpr int64_t kGrowthLevels = 30;
constexpr uint32_t kGrowthPaid = 220095;
constexpr uint32_t kGrowthNormalLevel = 220096;
constexpr uint32_t kGrowthHighLevel = 220097;
constexpr uint32_t kMoneyBoxNow = 220023;
constexpr uint32_t kMoneyBoxFull = 220024;
using feature_bits::kModule2NewShop;
constexpr float kBubbleTextMargin = 54;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// Converts to the device's time zone. It returns false when the time cannot be converted, and out
// must not be used then.
bool local_time(int64_t unix_time, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(unix_time);
    return localtime_r(&t, &out) != nullptr;
}

// Match times are unsigned 32-bit seconds held in signed fields.
int64_t unsigned_time(int value) { return static_cast<int64_t>(static_cast<uint32_t>(value)); }
}  // namespace

UIPetsPanel::UIPetsPanel() {
    listening_.listen("MSG_UPDATE_SELF_DATA", &UIPetsPanel::on_update_user_data);
    listening_.listen("MSG_WEB_TASK_DATA_UPDATA", &UIPetsPanel::on_update_task_data);
}

UIPetsPanel::~UIPetsPanel() = default;

// The panel is returned autoreleased, so the caller has to add it to a parent or retain it to keep
// it.
UIPetsPanel* UIPetsPanel::create(int node_id) {
    auto* panel = new UIPetsPanel();
    if (!panel->init(node_id)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIPetsPanel::init(int node_id) {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    // The base class is named explicitly because this class's own setAnchorPoint ignores its
    // argument.
    engine::ui::Layout::setAnchorPoint(engine::Vec2(0, 0));
    engine::ui::Layout::setTouchEnabled(true);
    addTouchEventListener(this, &UIPetsPanel::on_btn_touch);

    node_id_ = node_id;
    // The node's data is fetched once here; play() and play_pet() later read the pet rule from
    // this copy.
    get_share_global_data()->get_node_data(node_, node_id);

    pet_ = UIArmature::create();
    pet_->init(common_file(kPetFile));
    pet_->setPosition(engine::Vec2(125, 122));
    pet_->setVisible(true);
    pet_->play(kPetArmature, kPetIdle, true);
    addChild(pet_);

    pet_bubble_ = engine::ui::ImageView::create(common_file("scene_room/pets_tips.png"));
    pet_bubble_->setScale9Enabled(true);
    pet_bubble_->setAnchorPoint(engine::Vec2(0.5f, 0));
    pet_bubble_->setSize(pet_bubble_->getVirtualRendererSize());
    pet_bubble_->setPosition(engine::Vec2(125, 190));
    pet_bubble_->setVisible(false);
    addChild(pet_bubble_, 2);
    pet_text_ = UIRichText::create("Arial", 22, engine::Color3B(123, 72, 38), 200, 24);
    pet_text_->setAnchorPoint(engine::Vec2(0.5f, 0));
    pet_text_->setTouchEnabled(false);
    // A picture's children stand around its anchor: centred, 37 above the
    // bubble's lower edge.
    pet_text_->setPosition(engine::Vec2(0, 37));
    pet_bubble_->addChild(pet_text_);

    bubble_text_.clear();
    tap_command_.clear();
    animations_.clear();

    match_ = UIArmature::create();
    match_->init(common_file(kMatchFile));
    match_->setPosition(engine::Vec2(125, 100));
    match_->setVisible(false);
    addChild(match_);
    match_bubble_ = engine::ui::ImageView::create(common_file("scene_room/pets_match_tips.png"));
    match_bubble_->setScale9Enabled(true);
    match_bubble_->setAnchorPoint(engine::Vec2(0.5f, 0));
    match_bubble_->setSize(match_bubble_->getVirtualRendererSize());
    match_bubble_->setPosition(engine::Vec2(125, 190));
    match_bubble_->setVisible(false);
    addChild(match_bubble_, 2);
    match_text_ = UIRichText::create("Arial", 20, engine::Color3B(232, 101, 43), 200, 24);
    match_text_->setAnchorPoint(engine::Vec2(0.5f, 0));
    match_text_->setTouchEnabled(false);
    match_text_->setPosition(engine::Vec2(0, 23));
    match_bubble_->addChild(match_text_);
    return true;
}

void UIPetsPanel::setTouchEnabled(bool on) { engine::ui::Layout::setTouchEnabled(on); }

// Deliberately empty: the anchor stays at the lower left corner that init sets, whatever a caller
// asks for.
void UIPetsPanel::setAnchorPoint(const engine::Vec2&) {}

void UIPetsPanel::enter() { play(); }

void UIPetsPanel::leave() {}

void UIPetsPanel::on_update_user_data(engine::Ref*) { play(); }

void UIPetsPanel::on_update_task_data(engine::Ref*) { play(); }

// Expects the matches in order of start time, because the scan stops at the first running or
// future one. Example: match A runs 100 to 200 and is shown until 250, match B starts at 300 and
// is shown from 240. At 220 the result is A, at 245 it is B, and at 260 still B. The result points
// into the given vector, so it is valid only while that is unchanged.
const struct_match_data* UIPetsPanel::choose_match(const std::vector<struct_match_data>& matches, int64_t now) {
    const struct_match_data* chosen = nullptr;
    for (const struct_match_data& match : matches) {
        const int64_t start = unsigned_time(match.start_time);
        const int64_t end = unsigned_time(match.end_time);
        if (start <= now && now <= end) {
            chosen = &match;
            break;
        }
        if (now < start) {
            if (now >= unsigned_time(match.show_start_time)) chosen = &match;
            break;
        }
        // Over: still announced within its show window, unless a later
        // match takes its place.
        if (now <= unsigned_time(match.show_end_time)) chosen = &match;
    }
    // The check comes after the choice: a chosen match with game id 0 yields no match at all, not
    // the next best one.
    if (chosen != nullptr && chosen->game_id == 0) return nullptr;
    return chosen;
}

std::string UIPetsPanel::clock_text(int64_t unix_time) {
    std::tm tm{};
    if (!local_time(unix_time, tm)) return "00:00";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

// Hides the bubble at its small start scale, then shows it after the delay and grows it to full
// size. Text and size should be set before the call.
void UIPetsPanel::pop(engine::ui::ImageView* bubble) {
    bubble->setScale(kPopStartScale);
    bubble->setVisible(false);
    bubble->runAction(engine::Sequence::create(engine::DelayTime::create(kPopDelay), engine::Show::create(),
                                               engine::ScaleTo::create(kPopSeconds, 1.0f)));
}

// Everything is hidden first, so each branch below only has to switch on what it needs.
void UIPetsPanel::play() {
    bubble_text_.clear();
    pet_->setVisible(false);
    pet_bubble_->setVisible(false);
    match_->setVisible(false);
    match_bubble_->setVisible(false);

    class_global_data* global = get_share_global_data();
    const int64_t now = global->get_server_time();
    const auto& lists = get_share_global_web_data()->match_lists;
    const auto found = lists.find(node_id_);
    const struct_match_data* match = found != lists.end() ? choose_match(found->second, now) : nullptr;
    if (match != nullptr) {
        match_->setVisible(true);
        match_bubble_->setVisible(true);
        match_text_->setVisible(true);
        match_->play(kMatchArmature, kMatchAnimation, true);
        if (unsigned_time(match->end_time) <= now) {
            bubble_text_ = kMatchOver;
        } else {
            std::string text = kMatchComing;
            text = class_tools::string_replace_key(text, "{TIME1}", clock_text(unsigned_time(match->start_time)));
            text = class_tools::string_replace_key(text, "{TIME2}", clock_text(unsigned_time(match->end_time)));
            // The text counts in units of 10000 and the integer division drops the rest: 1250000
            // gives 125, and 15000 gives 1.
            text = class_tools::string_replace_key(text, "{CNT}", std::to_string(match->max_gold / 10000));
            bubble_text_ = text;
        }
        match_text_->setText(bubble_text_.c_str());
        pop(match_bubble_);
        // For node 7 this is "open:24|7". Unlike the pet's command it survives a tap, so the
        // announcement can be tapped repeatedly.
        tap_command_ = "open:24|" + std::to_string(node_id_);
        return;
    }
    if (node_.petrule.empty()) {
        // Nothing is shown, so a tap on the empty panel must not open what
        // an earlier match bubble offered.
        tap_command_.clear();
        return;
    }
    play_pet();
}

// Builds the JSON that the pet rule reads, on top of the base data. It returns false when that
// data is not a JSON object, since named fields can only be added to an object.
bool UIPetsPanel::build_rule_input(Json::Value& input) const {
    class_global_data* global = get_share_global_data();
    if (!parse_json_text(global->get_base_lua_data(), input) || !input.isObject()) return false;
    input["nodeid"] = node_id_;

    // The range is searched upwards and includes both ends; 0 tells the rule that none of these
    // props is held.
    int exchange = 0;
    for (uint32_t id = kExchangeFirst; id <= kExchangeLast; ++id) {
        if (global->get_prop_count_by_id(id) > 0) {
            exchange = static_cast<int>(id);
            break;
        }
    }
    input["exchange_status"] = exchange;

    class_global_web_data* web = get_share_global_web_data();
    bool claimable = false;
    bool running = false;
    bool growth_task = false;
    for (const struct_task_data& task : web->task_list) {
        const std::string id = std::to_string(task.task_id);
        // Each task gets its own keys. Task 31 with status 1 and progress 2 of 5 gives
        // task_status_31 = 1, task_curr_31 = 2 and task_total_31 = 5.
        input["task_status_" + id] = task.status;
        input["task_total_" + id] = task.complete_count;
        input["task_curr_" + id] = task.curr_count;
        input["task_action_" + id] = task.task_url;
        if (task.label < kNodeTaskLabels) {
            claimable = claimable || task.status == kTaskClaimable;
            running = running || task.status == kTaskRunning;
        }
        if (task.label == kGrowthFundTaskLabel && task.status == kTaskClaimable) growth_task = true;
    }
    // One claimable task outweighs any number of running ones. With neither, including an empty
    // task list, the value is kTaskDone.
    input["task_status"] = claimable ? kTaskClaimable : running ? kTaskRunning : kTaskDone;
    input["gift_status"] = web->can_draw ? 1 : 0;

    bool full = false;
    // The module bit decides which source holds the amounts: group props with it, the web data
    // without it.
    if (global->have_module2(kModule2NewShop)) {
        full = global->get_group_prop_value_by_id(kMoneyBoxNow) == global->get_group_prop_value_by_id(kMoneyBoxFull);
    } else {
        full = web->money_box_now == web->money_box_max;
    }
    input["moneybox"] = full ? 1 : 0;
    input["monthtoken"] = web->have_monthtoken_data_award() != 0 ? 1 : 0;

    // Experience 12500 gives level 12, and 45000 is capped at 30.
    const int64_t level = std::min(global->get_group_prop_value_by_id(kGrowthExperience) / kGrowthLevelSize, kGrowthLevels);
    bool growth = global->get_group_prop_value_by_id(kGrowthNormalLevel) < level;
    // The high level counts only once the fund is paid. At level 12 with normal level 12 and high
    // level 9, the flag is 1 for a paid fund and 0 for an unpaid one.
    if (global->get_group_prop_value_by_id(kGrowthPaid) == 1) {
        growth = growth || global->get_group_prop_value_by_id(kGrowthHighLevel) < level;
    }
    input["growthfund"] = growth ? 1 : 0;
    input["growthfund_task"] = growth_task ? 1 : 0;

    int qiuqian = 0;
    std::tm today{};
    if (local_time(global->get_server_time(), today)) {
        // The stored value is compared with the day of the month. The default 0 matches no day, as
        // tm_mday starts at 1.
        const long long stored =
            global->get_config_value("qiuqian_auto_" + std::to_string(global->self_user_data.user_id), 0);
        if (stored == today.tm_mday && global->get_self_noble() == 0) qiuqian = 1;
    }
    input["qiuqian"] = qiuqian;
    return true;
}

// The pet is set to idle with no text or command before the rule is asked, so a failed input or an
// unusable answer leaves a quiet pet and nothing from the previous run.
void UIPetsPanel::play_pet() {
    pet_->setVisible(true);
    pet_bubble_->setVisible(false);
    pet_->play(kPetArmature, kPetIdle, true);
    bubble_text_.clear();
    tap_command_.clear();
    animations_.clear();

    Json::Value input;
    if (!build_rule_input(input)) return;
    // The rule state keeps its globals between rules: a rule that sets no
    // "result" must not read the one an earlier rule left.
    const std::string result =
        class_tools::get_rule_value_string(node_.petrule, "result", input.toStyledString());
    Json::Value answer;
    // Each field is checked by itself, so a missing or mistyped one does not spoil the others. An
    // answer with only "action" gives a pet without a bubble that still reacts to a tap.
    if (!result.empty() && parse_json_text(result, answer) && answer.isObject()) {
        const Json::Value& message = answer["message"];
        if (message.isString()) bubble_text_ = class_tools::gbk2utf(message.asString(), true);
        const Json::Value& action = answer["action"];
        if (action.isString()) tap_command_ = action.asString();
        const Json::Value& armature = answer["armature"];
        if (armature.isArray()) {
            for (const Json::Value& index : armature) {
                if (index.isInt()) animations_.push_back(index.asInt());
            }
        }
    }
    if (!bubble_text_.empty()) {
        // An earlier pop may still be waiting or growing; it is stopped so that it cannot show or
        // scale the bubble in the middle of the new one.
        pet_bubble_->stopAllActions();
        pet_text_->setText(bubble_text_.c_str());
        // The height is read after setText, so it belongs to the new text: 72 high gives a bubble
        // of 126. The width stays.
        pet_bubble_->setSize(engine::Size(pet_bubble_->getSize().width,
                                          pet_text_->getSize().height + kBubbleTextMargin));
        pop(pet_bubble_);
    }
    // The list must not be empty when it is played, so idle stands in when the rule names no
    // animation.
    if (animations_.empty()) animations_.push_back(kPetIdle);
    pet_->play(kPetArmature, animations_, true);
}

void UIPetsPanel::on_btn_touch(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    class_tools::play_effect(common_file("sound/click.mp3"));
    if (!tap_command_.empty()) {
        get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(tap_command_));
        if (pet_->isVisible()) pet_->play(kPetArmature, kPetIdle, true);
    }
    // A tap uses up the pet's message and command. Further taps only play the click until play()
    // runs again.
    if (pet_->isVisible()) {
        pet_bubble_->setVisible(false);
        bubble_text_.clear();
        tap_command_.clear();
        animations_.clear();
    }
}
