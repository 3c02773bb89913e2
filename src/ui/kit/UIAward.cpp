/*
 * Shows the player a row of won props and statuses under an animated title, with a confirm button
 * and an optional second button that starts an action. The static Show calls fetch the single
 * popup and fill record_, either from a ready record or from one of two JSON shapes;
 * setVisible(true) then redraws everything from record_. Because the popup is reused, each showing
 * has to set again whatever an earlier one may have changed. Closing hides the popup and posts
 * MSG_UI_AWARD_VISIBLE_FALSE, and the second button also posts its action as MSG_DO_TASK.
 */
#include "ui/kit/UIAward.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"

namespace {
const char* const kArmatureFile = "common/award/hall_get.ExportJson";
const char* const kArmatureName = "hall_get";
const char* const kTitleBone = "layer_title";
const char* const kLoopMovement = "hall_get_loop";
const char* const kTransparent = "common/transparent.png";
const char* const kTitleFont = "common/award/hall_get.fnt";
const char* const kTitleSprite = "common/award/a0.png";
const char* const kOkPicture = "common/award/btn_true.png";
const char* const kDoPicture = "common/award/btn_do.png";
const char* const kDoFont = "common/award/number_hall_button_wenzi.fnt";
const char* const kItemPicture = "common/award/prop_bg.png";
const char* const kCountFont = "common/award/number_hall_jianglishuliang.fnt";
const char* const kClickSound = "sound/click.mp3";
const char* const kAwardSound = "sound/award.mp3";
const char* const kDefaultTitle = "恭喜获得";
const char* const kMsgClosed = "MSG_UI_AWARD_VISIBLE_FALSE";
const char* const kMsgTask = "MSG_DO_TASK";
const char* const kGoNow = "立即前往";
const char* const kGoContest = "去比赛";
const char* const kContestAction = "contest:124";
const char* const kContestHint = "用于春节狂欢赛";
const char* const kLotteryAction = "open:4";
const char* const kLotteryHint = "用于参加国庆大奖池积分抽奖活动";
const engine::Color3B kHintColour(255, 255, 255);
const engine::Color3B kNameColour(254, 247, 229);
constexpr float kHintFontSize = 20;
constexpr float kNameFontSize = 20;
constexpr int kSecondsPerDay = 86400;

// The current popup, set by its constructor and cleared by its destructor. It is a plain pointer
// that owns nothing.
UIAward* g_instance = nullptr;

std::string common_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// Members of outside JSON: a member of the wrong type reads as missing.
int64_t int_member(const Json::Value& object, const char* key) {
    // Tests for an object first, because looking up a member by name in another kind of value is
    // an error in jsoncpp. A number sent as a string, such as "5", reads as 0.
    if (!object.isObject() || !object.isMember(key)) {
        return 0;
    }
    const Json::Value& v = object[key];
    return v.isIntegral() && v.isInt64() ? v.asInt64() : 0;
}
// Leaves out untouched when it returns false, so a caller's default survives a missing member.
bool text_member(const Json::Value& object, const char* key, std::string& out) {
    if (!object.isObject() || !object.isMember(key) || !object[key].isString()) {
        return false;
    }
    out = object[key].asString();
    return true;
}
const Json::Value& array_member(const Json::Value& object, const char* key) {
    // Static, so that the returned reference stays valid after the call; otherwise the result
    // points into object, which must outlive the loop over it.
    static const Json::Value empty(Json::arrayValue);
    if (!object.isObject() || !object.isMember(key) || !object[key].isArray()) {
        return empty;
    }
    return object[key];
}

// Notes which special props turned up while a record was being filled. exchange triggers the
// refresh callback; contest and lottery supply a button, action and hint of their own.
struct marks {
    bool exchange = false;
    bool contest = false;
    bool lottery = false;
};

bool has_prop_describe(int id) {
    struct_prop_describe d;
    return get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(id), d);
}
// A status is shown when it has a description and that description's show flag is set; an unknown
// id is left out.
bool shows_status(int id) {
    struct_status_describe d;
    return get_share_global_data()->get_status_describe_by_id(static_cast<uint32_t>(id), d) && d.show;
}
// Created on first use, so it does not depend on the order in which static objects are
// initialised, and left alive so that it can still be used while the process shuts down.
std::function<void()>& exchange_refresh() {
    static std::function<void()>* refresh = new std::function<void()>;  // never freed
    return *refresh;
}

void refresh_exchange() {
    if (exchange_refresh()) exchange_refresh()();
}

}  // namespace

// ---- UIAwardProp --------------------------------------------------------------------

bool UIAwardProp::init() {
    if (!engine::ui::ImageView::init()) {
        return false;
    }
    loadTexture(common_file(kItemPicture));
    icon_ = engine::ui::ImageView::create();
    count_ = engine::ui::TextBMFont::create();
    name_ = engine::ui::Text::create();
    if (icon_ == nullptr || count_ == nullptr || name_ == nullptr) {
        return false;
    }
    addChild(icon_);
    count_->setFntFile(common_file(kCountFont));
    // Anchored at its right edge: a longer count grows to the left and its end stays at x 50.
    count_->setAnchorPoint(engine::Vec2(1, 0.5f));
    count_->setPosition(engine::Vec2(50, -45));
    addChild(count_);
    name_->setColor(kNameColour);
    name_->setFontSize(kNameFontSize);
    name_->setPosition(engine::Vec2(0, -75));
    addChild(name_);
    return true;
}

void UIAwardProp::set_prop_data(int id, int count) {
    class_global_data* global = get_share_global_data();
    icon_->setScale(0.9f);
    icon_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
    count_->setText(class_tools::string_replace_key("x{COUNT}", "{COUNT}", class_tools::format_gold_string(count)));
    // Clears the name first, because an item may have shown something else before. Ids 1 and 2
    // have fixed names, ids above 1000 take theirs from the description, and the remaining ids
    // show no name.
    name_->setText("");
    if (id == 1) {
        name_->setText("金币");
    } else if (id == 2) {
        name_->setText("元宝");
    } else if (id > 1000) {
        struct_prop_describe d;
        if (global->get_prop_describe_by_id(static_cast<uint32_t>(id), d)) {
            name_->setVisible(true);
            name_->setText(d.name);
        }
    }
}

void UIAwardProp::set_status_data(int id, int seconds) {
    class_global_data* global = get_share_global_data();
    icon_->setScale(1.0f);
    icon_->loadTexture(global->get_status_filename_by_id(static_cast<uint32_t>(id)));
    // Whole days, rounded down: 259200 seconds show as x3天, and 129600 seconds, a day and a half,
    // as x1天.
    count_->setText(class_tools::string_replace_key_with_integer("x{COUNT}天", "{COUNT}", seconds / kSecondsPerDay));
    name_->setText("");
    if (id > 1000) {
        struct_status_describe d;
        if (global->get_status_describe_by_id(static_cast<uint32_t>(id), d)) {
            name_->setVisible(true);
            name_->setText(d.name);
        }
    }
}

// ---- UIAward ------------------------------------------------------------------------

UIAward::UIAward() {
    g_instance = this;
    // Registers the armature data before init, which creates the title armature from it by name.
    // The result is remembered so that the destructor removes the data only if this object added
    // it.
    armature_registered_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(common_file(kArmatureFile));
}

UIAward::~UIAward() {
    // If another popup has taken over g_instance in the meantime, its pointer must stay.
    if (g_instance == this) {
        g_instance = nullptr;
    }
    if (armature_registered_) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(common_file(kArmatureFile));
    }
}

// Replaces the earlier callback; an empty function switches the refresh off. The callback is kept
// for the life of the process, so whatever it captures must live as long or be replaced in time.
void UIAward::set_exchange_refresh(std::function<void()> refresh) { exchange_refresh() = std::move(refresh); }

UIAward* UIAward::Instance() {
    return UIBaseView::single_instance(g_instance);
}

bool UIAward::ShowAward(struct_award_data record) {
    UIAward* award = Instance();
    if (award == nullptr) {
        return false;
    }
    award->setLocalZOrder(class_tools::get_index());
    // An empty record is refused before set_award_data, so the popup keeps its earlier content,
    // though its z-order has already changed.
    if (record.props.empty() && record.statuses.empty()) {
        return false;
    }
    award->set_award_data(std::move(record));
    award->setVisible(true);
    return true;
}

// Unlike the overload for a record, this one leaves the showing to fill_from_reward, which calls
// setVisible(true) itself once it has something to show.
bool UIAward::ShowAward(Json::Value reward) {
    UIAward* award = Instance();
    if (award == nullptr) {
        return false;
    }
    award->setLocalZOrder(class_tools::get_index());
    return award->fill_from_reward(reward);
}

bool UIAward::ShowNewAward(Json::Value changes) {
    UIAward* award = Instance();
    if (award == nullptr) {
        return false;
    }
    award->setLocalZOrder(class_tools::get_index());
    return award->fill_from_changes(changes);
}

// Builds a separate record and moves it into record_ at the end, so a reward with nothing to show
// returns false and leaves the earlier content alone.
bool UIAward::fill_from_reward(const Json::Value& reward) {
    struct_award_data record;
    marks m;
    for (const Json::Value& item : array_member(reward, "prop_award")) {
        if (!item.isObject()) {
            continue;
        }
        const int id = static_cast<int>(int_member(item, "id"));
        const int cnt = static_cast<int>(int_member(item, "cnt"));
        // Ids up to 999 are accepted without a description, 1000 is dropped, and a higher id needs
        // a description to be shown.
        if (id <= 999) {
            record.props[id] = cnt;
            continue;
        }
        if (id == 1000 || !has_prop_describe(id)) {
            continue;
        }
        if (id <= 99999) {
            m.exchange = m.exchange || (id >= kExchangeFirst && id <= kExchangeLast);
            m.contest = m.contest || id == kContestProp;
            m.lottery = m.lottery || id == kLotteryProp;
        }
        // A repeated id overwrites the earlier entry: counts of 5 and then 3 show 3, not 8.
        record.props[id] = cnt;
    }
    if (m.exchange) {
        refresh_exchange();
    }
    for (const Json::Value& item : array_member(reward, "status_award")) {
        if (!item.isObject()) {
            continue;
        }
        const int id = static_cast<int>(int_member(item, "id"));
        if (shows_status(id)) {
            // For a status, cnt is a duration in seconds; set_status_data turns it into days.
            record.statuses[id] = static_cast<int>(int_member(item, "cnt"));
        }
    }
    if (record.props.empty() && record.statuses.empty()) {
        return false;
    }
    text_member(reward, "award_title", record.title);
    text_member(reward, "award_btn", record.button);
    text_member(reward, "award_action", record.action);
    text_member(reward, "award_hint", record.hint);
    // reward is surely an object here: from anything else array_member returns an empty list, and
    // the check for an empty record has already returned. Without award_type the record keeps its
    // default type.
    if (reward.isMember("award_type")) {
        record.type = static_cast<int32_t>(int_member(reward, "award_type"));
    }
    // A button text sent with the reward wins over both defaults. When contest and lottery props
    // come together the contest wins, because it fills the button and the lottery test below then
    // fails.
    if (m.contest && record.button.empty()) {
        record.button = kGoNow;
        record.action = kContestAction;
        record.hint = kContestHint;
    }
    if (m.lottery && record.button.empty()) {
        record.button = kGoNow;
        record.action = kLotteryAction;
        record.hint = kLotteryHint;
    }
    record_ = std::move(record);
    setVisible(true);
    return true;
}

// Takes a list of value changes instead of finished counts and keeps the increases. No title is
// read, so the default title is shown.
bool UIAward::fill_from_changes(const Json::Value& changes) {
    if (!changes.isArray() || changes.empty()) {
        return false;
    }
    struct_award_data record;
    marks m;
    for (const Json::Value& item : changes) {
        if (!item.isObject()) {
            continue;
        }
        const int32_t propid = static_cast<int32_t>(int_member(item, "propid"));
        const int32_t type = static_cast<int32_t>(int_member(item, "type"));
        const int64_t start = int_member(item, "startvalue");
        const int64_t end = int_member(item, "endvalue");
        // The id ranges decide how a change is read. Props are below 100000 or from 200001 to
        // 209999; statuses are from 100000 to 200000 or from 210001 to 219999. An id such as
        // 210000 fits neither and is ignored.
        const bool prop = propid < 100000 || (propid >= 200001 && propid - 200001 < 9999);
        const bool status = (propid >= 100000 && propid <= 200000) || (propid >= 210001 && propid - 210001 < 9999);
        if (prop) {
            // A prop must have type 1 and a value that rose, and ids 3 to 999 are skipped. For
            // propid 1, going from 50 to 80 adds 30 to the row.
            if (type != 1 || (propid >= 3 && propid <= 999) || start >= end ||
                (propid > 1000 && !has_prop_describe(propid))) {
                continue;
            }
            m.exchange = m.exchange || (propid >= kExchangeFirst && propid <= kExchangeLast);
            m.contest = m.contest || propid == kContestProp;
            m.lottery = m.lottery || int_member(item, "id") == kLotteryProp;
            record.props[propid] = static_cast<int32_t>(end - start);
        } else if (status) {
            // Statuses use type 3, and a start of 0 is skipped. The difference is in seconds: from
            // 1000 to 260200 is 259200, shown as three days.
            if (type != 3 || start == 0 || start >= end || !shows_status(propid)) {
                continue;
            }
            record.statuses[propid] = static_cast<int32_t>(end - start);
        }
    }
    // Runs before the popup is shown. The mark is set together with an entry in props, so a
    // refresh implies that there is something to show.
    if (m.exchange) {
        refresh_exchange();
    }
    if (m.contest) {
        record.button = kGoContest;
        record.action = kContestAction;
        record.hint = kContestHint;
    }
    if (m.lottery && record.button.empty()) {
        record.button = kGoNow;
        record.action = kLotteryAction;
        record.hint = kLotteryHint;
    }
    if (record.props.empty() && record.statuses.empty()) {
        return false;
    }
    record_ = std::move(record);
    setVisible(true);
    return true;
}

bool UIAward::init() {
    if (!UIPopups::init()) {
        return false;
    }
    setSize(engine::Director::getInstance()->getVisibleSize());
    loadTexture(common_file(kTransparent));
    // Hides the base popup's close button; the player leaves through the buttons below or the back
    // key.
    close_->setVisible(false);

    title_label_ = engine::ui::TextBMFont::create(kDefaultTitle, common_file(kTitleFont));
    engine::Sprite* title_sprite = engine::Sprite::create(common_file(kTitleSprite));
    title_animation_ = engine::Armature::create(kArmatureName);
    container_ = engine::ui::ImageView::create();
    ok_ = UIButtonEx::create();
    do_ = UIButtonEx::create();
    do_label_ = engine::ui::TextBMFont::create("查看", common_file(kDoFont));
    hint_ = engine::ui::Text::create();
    if (title_label_ == nullptr || title_sprite == nullptr || title_animation_ == nullptr || container_ == nullptr ||
        ok_ == nullptr || do_ == nullptr || do_label_ == nullptr || hint_ == nullptr) {
        return false;
    }
    title_label_->setPosition(engine::Vec2(110, 28));
    title_sprite->addChild(title_label_);
    // The sprite carries the title label and becomes the display of the title bone, so the text
    // moves with the animation.
    if (engine::Bone* bone = title_animation_->getBone(kTitleBone)) {
        bone->addDisplay(title_sprite, 0);
        bone->changeDisplayWithIndex(0, true);
    }
    title_animation_->getAnimation()->setSpeedScale(kTitleSpeed);
    title_animation_->getAnimation()->playWithIndex(0);
    // Plain nodes are placed from the panel's bottom-left corner: the
    // animation's origin is the panel's centre.
    title_animation_->setPosition(engine::Vec2(getSize().width / 2, getSize().height / 2));
    addNode(title_animation_);

    container_->setPosition(engine::Vec2(0, 0));
    container_->setVisible(false);
    addChild(container_);

    ok_->loadTextureNormal(common_file(kOkPicture));
    ok_->addTouchEventListener(this, &UIAward::on_btn_true);
    ok_->setPosition(engine::Vec2(0, kButtonY));
    ok_->setPressedActionEnabled(true);
    addChild(ok_);

    do_->loadTextureNormal(common_file(kDoPicture));
    do_->addTouchEventListener(this, &UIAward::on_btn_do);
    do_->setPosition(engine::Vec2(kButtonX, kButtonY));
    do_->setPressedActionEnabled(true);
    addChild(do_);
    do_label_->setPosition(engine::Vec2(0, -2));
    do_->addChild(do_label_);

    hint_->setPosition(engine::Vec2(0, kHintY));
    hint_->setFontSize(kHintFontSize);
    hint_->setColor(kHintColour);
    addChild(hint_);

    // Goes through this class's own setVisible, whose false branch just hides: nothing is drawn
    // and no sound plays until a record is shown.
    setVisible(false);
    return true;
}

// The distance between item centres shrinks as the row grows, which slows its widening: 4 items
// span 462, 5 span 576 and 8 span 833. From 9 items on it stays at 114, so longer rows widen
// steadily.
int UIAward::item_spacing(int n) {
    if (n <= 4) return 154;
    if (n == 5) return 144;
    if (n == 6) return 134;
    if (n == 7) return 124;
    if (n == 8) return 119;
    return 114;
}

// Centres the row on x 0. Four items start at -3 * 154 / 2 = -231 and stand at -231, -77, 77 and
// 231. Integer division drops a half: eight items run from -416 to 417.
int UIAward::first_item_x(int n) {
    return (1 - n) * item_spacing(n) / 2;
}

// Showing is also the redraw: record_ must be filled first, and each call with true restarts the
// title, rebuilds the row and plays the sound. Hiding posts no message, so a caller that closes
// the popup has to post MSG_UI_AWARD_VISIBLE_FALSE itself.
void UIAward::setVisible(bool visible) {
    if (!visible) {
        UIPopups::setVisible(false);
        return;
    }
    UIPopups::setVisible(true);
    title_label_->setText(record_.title.empty() ? kDefaultTitle : record_.title);

    engine::ArmatureAnimation* animation = title_animation_->getAnimation();
    animation->stop();
    animation->setSpeedScale(kTitleSpeed);
    animation->playWithIndex(0);
    animation->setMovementEventCallFunc(
        [this](engine::Armature* a, engine::MovementEventType type, const std::string& name) {
            on_armature_end(a, type, name);
        });

    // Without a button text the confirm button stands alone in the middle, whatever the type. With
    // one, type 1 shows just the action button in the middle, and other types show confirm on the
    // left and action on the right.
    if (!record_.button.empty()) {
        if (record_.type == 1) {
            ok_->setVisible(false);
            do_->setVisible(true);
            do_->setPosition(engine::Vec2(0, kButtonY));
        } else {
            ok_->setVisible(true);
            ok_->setPosition(engine::Vec2(-kButtonX, kButtonY));
            do_->setVisible(true);
            do_->setPosition(engine::Vec2(kButtonX, kButtonY));
        }
        do_label_->setText(record_.button);
    } else {
        ok_->setVisible(true);
        ok_->setPosition(engine::Vec2(0, kButtonY));
        do_->setVisible(false);
    }
    // Kept for on_btn_do, which posts it when the action button is pressed.
    action_ = record_.action;
    hint_->setVisible(!record_.hint.empty());
    if (!record_.hint.empty()) {
        hint_->setText(record_.hint);
    }

    // Stops a bounce left from an earlier showing, which would otherwise change the scale along
    // with the new one. The row stays at scale 0 for 0.2 seconds, then overshoots and settles at
    // full size after 0.6 seconds in all.
    container_->stopAllActions();
    container_->setScale(0.0f);
    container_->setVisible(true);
    container_->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                   engine::ScaleTo::create(0.1f, 1.1f),
                                                   engine::ScaleTo::create(0.2f, 0.9f),
                                                   engine::ScaleTo::create(0.1f, 1.0f)));

    // Props and statuses share one row, so spacing and start come from their sum. Two props and
    // one status stand at -154, 0 and 154, with the status last.
    const int n = static_cast<int>(record_.props.size() + record_.statuses.size());
    items_.clear();
    const auto make = [this]() -> UIAwardProp* {
        auto* item = new UIAwardProp();
        if (!item->init()) {
            // The new item still has its first reference here, so release frees it. On success
            // autorelease gives that reference up and the container keeps the item alive.
            item->release();
            return nullptr;
        }
        item->autorelease();
        container_->addChild(item);
        return item;
    };
    const int d = item_spacing(n);
    int x = first_item_x(n);
    // The next item of the row at its place; null when none can be made.
    const auto next = [&]() -> UIAwardProp* {
        UIAwardProp* item = items_.take(make);
        if (item == nullptr) return nullptr;
        item->setPosition(engine::Vec2(static_cast<float>(x), 0));
        // Moves on after an item was placed, so a failed take uses up no position.
        x += d;
        return item;
    };
    for (const auto& [id, count] : record_.props) {
        UIAwardProp* item = next();
        if (item == nullptr) break;
        item->set_prop_data(id, count);
    }
    for (const auto& [id, seconds] : record_.statuses) {
        UIAwardProp* item = next();
        if (item == nullptr) break;
        item->set_status_data(id, seconds);
    }
    class_tools::play_effect(common_file(kAwardSound));
}

bool UIAward::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// When the opening movement has finished, switches to the looping one at normal speed; the opening
// runs at kTitleSpeed. Other movement events are ignored.
void UIAward::on_armature_end(engine::Armature*, engine::MovementEventType type, const std::string&) {
    if (type != engine::MovementEventType::COMPLETE) {
        return;
    }
    title_animation_->getAnimation()->setSpeedScale(1.0f);
    title_animation_->getAnimation()->play(kLoopMovement);
}

// Acts when the touch ends on the button; the other touch events, such as the press itself, do
// nothing.
void UIAward::on_btn_true(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kClickSound));
    container_->stopAllActions();
    setVisible(false);
    get_share_game_observer()->post(kMsgClosed, nullptr);
    title_animation_->getAnimation()->stop();
}

void UIAward::on_btn_do(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kClickSound));
    container_->stopAllActions();
    title_animation_->getAnimation()->stop();
    setVisible(false);
    get_share_game_observer()->post(kMsgClosed, nullptr);
    // Sends the action text, for example contest:124, as the message's payload; carrying it out is
    // left to whoever receives MSG_DO_TASK.
    get_share_game_observer()->post(kMsgTask, engine::String::create(action_));
}

// Closes like the confirm button but without the click sound. The title and row animations are not
// stopped here; the next setVisible(true) stops both before it starts them again.
bool UIAward::on_key_back_clicked() {
    setVisible(false);
    get_share_game_observer()->post(kMsgClosed, nullptr);
    return false;
}
