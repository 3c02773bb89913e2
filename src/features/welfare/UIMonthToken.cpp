/*
 * Builds the popup's node tree once in init and then paints it from the shared web-data state in
 * reload_data, which runs on opening and when the token message arrives while the popup is
 * visible. A reload refreshes the labels, the lock state, both track rows, the two award boxes,
 * the preview and the scroll position, in that order, because the preview reads what the row items
 * were just given. A tap on a claim button goes through request_award to on_http_month_award,
 * which shows the result and asks the web-data service for the state again. Scrolling the track
 * changes just the preview.
 */
#include "features/welfare/UIMonthToken.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_number.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UIMonthTokenItem.h"
#include "features/welfare/UITokenHint.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
// Raw pointer to the current popup; it is handed to single_instance by name and cleared by the
// popup's destructor, so it does not outlive the object.
UIMonthToken* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

// The message text must match the sender's letter for letter, so its spelling has to stay as it
// is.
const char* const kMsgToken = "MSG_WEB_TOKEN_DATA_UPDATA";
// The claim: the swallowing overlay while it is out, nothing shown for a
// reply that brought no envelope; a refused one reaches the handler, which
// toasts it and reloads the state.
const web_policy kClaimPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();
// Award states as they come in a record's state field. Both award boxes count the claimable state;
// the token box counts the locked-but-reached one as well.
constexpr int kStatusClaimable = 2;
constexpr int kStatusLockedReached = 4;
constexpr int kTrackFree = 0;
constexpr int kTrackToken = 1;
constexpr int kPercentFull = 100;
// The visible window of the track: 426 wide against columns of 116, so between three and four
// levels show at a time.
constexpr float kTrackWidth = 426;
constexpr float kTrackHeight = 340;
constexpr float kFreeRowY = 247;
constexpr float kTokenRowY = 78;
constexpr float kColumnLeft = 55;
constexpr float kTrackEndX = -3132;
constexpr float kBoxWidth = 170;
constexpr float kBoxHeight = 120;
// Least inner heights of the two boxes' lists; updata_prop_award grows a list beyond them when its
// cells need more room.
constexpr float kFreeBoxInner = 130;
constexpr float kTokenBoxInner = 120;
constexpr float kCellX = 30;
constexpr float kTextSize = 21;
constexpr float kBarTextSize = 22;
constexpr float kDayExpSize = 23;
const engine::Color3B kBrown(133, 48, 19);
const engine::Color3B kRed(239, 76, 59);
const engine::Color3B kWhite(255, 255, 255);
// The milestones and the scroll positions that preview them.
constexpr int kMilestones[] = {10, 15, 20, 25, 30};
// The highest level, inclusive, that still previews the milestone at the same index. kMilestones
// has one entry more than this array and the scroll one, and that last entry is the fallback
// beyond the final limit; keep the lengths in step when changing them.
constexpr int kMilestoneTopLevels[] = {6, 11, 16, 21};
constexpr int kMilestoneScrollX[] = {-752, -1332, -1912, -2492};
const char* const kNothingToClaim = "暂时没有奖励可以领取";
const char* const kClaimed = "领取成功";

// Resolves a picture name inside the popup's own folder. popup_kit::add_button is given the folder
// as part of its path instead, so names passed there do not go through this helper.
std::string file(const char* name) { return popup_kit::common_file(std::string("common/monthtoken/") + name); }

// Returns null when the label cannot be made, with nothing added to the parent; init checks the
// labels it keeps for later.
engine::ui::Text* add_text(engine::Node* parent, const std::string& text, float size, const engine::Color3B& colour,
                           const engine::Vec2& at) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// Same contract as add_text: null on failure, otherwise the picture is already a child of the
// parent.
engine::ui::ImageView* add_image(engine::Node* parent, const char* name, const engine::Vec2& at) {
    engine::ui::ImageView* picture = engine::ui::ImageView::create(file(name));
    if (picture == nullptr) return nullptr;
    picture->setPosition(at);
    parent->addChild(picture);
    return picture;
}

// Children of a picture or a button are placed from its centre (its
// anchor); the positions below are offsets from there.
const engine::Vec2 kCentre(0, 0);

// The counts come from the reply: their sum stops at the ends of int.
void add_to(std::map<int, int>& sums, int id, int count) { sums[id] = hall_number::saturated_add(sums[id], count); }
}  // namespace

// Listening starts before init has built any child, so the handler must not touch the nodes unless
// the popup is visible.
UIMonthToken::UIMonthToken() { listening_.listen(kMsgToken, &UIMonthToken::on_update_token_data); }

// Clears the pointer only if it still refers to this object; a popup that is not the registered
// one must not unregister the one that is.
UIMonthToken::~UIMonthToken() {
    if (g_instance == this) g_instance = nullptr;
}

UIMonthToken* UIMonthToken::Instance() { return UIBaseView::single_instance(g_instance); }

// Takes a fresh z-order from class_tools before showing, since an existing popup may be reused
// here.
void UIMonthToken::ShowMonthToken() {
    UIMonthToken* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

// Makes the popup visible and reports the page view with the user's guid. The data is not loaded
// here but in on_enter_start.
void UIMonthToken::show() {
    setVisible(true);
    struct_event event;
    event.name = "QNShowMonthToken";
    event.text = get_guid();
    event.string_map["qnfs_subpage"] = "";
    get_share_game_action()->send_event(event);
}

// The page has no id or text of its own: both outputs are reset, so a caller's old values do not
// leak through, and the call still reports success.
bool UIMonthToken::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// Builds one award box: background, scrolling list, "no award" picture and claim button. The list
// and the picture go out through the references, the button is the result. A null result means
// some part could not be made, and the outputs may then be partly filled, so init gives up on
// null. box_out may be null when the caller does not need the background.
UIButtonEx* UIMonthToken::add_box(const engine::Vec2& at, engine::ui::ScrollView*& list, engine::ui::ImageView*& empty,
                                  engine::ui::ImageView** box_out) {
    engine::ui::ImageView* box = add_image(this, "award_bg.png", at);
    list = engine::ui::ScrollView::create();
    if (box == nullptr || list == nullptr) return nullptr;
    const engine::Vec2 c = kCentre;
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setClippingEnabled(true);
    list->setAnchorPoint(engine::Vec2(0, 0));
    list->setSize(engine::Size(kBoxWidth, kBoxHeight));
    list->setInnerContainerSize(list->getSize());
    // The list's anchor is its lower left corner, so -85, half of the 170 width, centres it across
    // the box.
    list->setPosition(c + engine::Vec2(-85, -38));
    box->addChild(list);
    empty = add_image(box, "img_no_award.png", c + engine::Vec2(0, 22));
    if (empty == nullptr) return nullptr;
    // Hidden until updata_prop_award knows whether the box has cells.
    empty->setVisible(false);
    UIButtonEx* claim = UIButtonEx::create();
    if (claim == nullptr) return nullptr;
    claim->loadTextureNormal(file("btn_award.png"));
    claim->setPressedActionEnabled(true);
    claim->setPosition(c + engine::Vec2(0, -63));
    box->addChild(claim);
    if (box_out != nullptr) *box_out = box;
    return claim;
}

// Creates each node that reload_data later uses without a null check, which is why a failure to
// make one of them ends init with false. The base init must come first, since the close button it
// provides is restyled right after.
bool UIMonthToken::init() {
    if (!UIPopups::init()) return false;
    loadTexture(file("back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(file("btn_close.png"));
    get_close()->setPosition(engine::Vec2(445, 235));
    add_image(this, "title.png", engine::Vec2(0, kHeight / 2 + 18));

    engine::ui::ImageView* bar_back = add_image(this, "img_bar_bg.png", engine::Vec2(-133, 177));
    engine::ui::ImageView* crown = add_image(this, "img_crown.png", engine::Vec2(-382, 186));
    if (bar_back == nullptr || crown == nullptr) return false;
    bar_ = engine::ui::LoadingBar::create(file("img_bar.png"), 0);
    if (bar_ == nullptr) return false;
    bar_->setPosition(kCentre);
    bar_back->addChild(bar_);
    bar_label_ = add_text(bar_back, "", kBarTextSize, kWhite, kCentre);
    level_label_ = engine::ui::TextBMFont::create("", file("fnt_exp.fnt"));
    if (bar_label_ == nullptr || level_label_ == nullptr) return false;
    level_label_->setPosition(kCentre + engine::Vec2(2, -2));
    crown->addChild(level_label_);
    add_text(this, "今日获取经验上限：", kTextSize, kBrown, engine::Vec2(-226, 200));
    day_exp_ = add_text(this, "", kDayExpSize, kRed, engine::Vec2(-134, 200));
    exp_button_ = popup_kit::add_button(this, "common/monthtoken/btn_get_exp.png", engine::Vec2(162, 190), true);
    if (day_exp_ == nullptr || exp_button_ == nullptr) return false;
    // Anchored at the left edge, so the number grows to the right of its caption instead of
    // spreading over it.
    day_exp_->setAnchorPoint(engine::Vec2(0, 0.5f));
    exp_button_->addTouchEventListener(this, &UIMonthToken::on_btn_get_exp);

    track_ = engine::ui::ScrollView::create();
    if (track_ == nullptr) return false;
    track_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    track_->setClippingEnabled(true);
    track_->setAnchorPoint(engine::Vec2(0, 0));
    track_->setSize(engine::Size(kTrackWidth, kTrackHeight));
    // The inner width holds all 30 columns: 116 * 30 = 3480.
    track_->setInnerContainerSize(engine::Size(kColumnWidth * kLevels, kTrackHeight));
    track_->setPosition(engine::Vec2(-299, -185));
    track_->setInnerContainerPosition(engine::Vec2(0, 0));
    track_->addEventListener(this, &UIMonthToken::on_btn_drag_event);
    addChild(track_);

    common_row_button_ = popup_kit::add_button(this, "common/monthtoken/btn_common.png", engine::Vec2(-365, 67), false);
    token_row_button_ = popup_kit::add_button(this, "common/monthtoken/btn_token.png", engine::Vec2(-365, -106), false);
    if (common_row_button_ == nullptr || token_row_button_ == nullptr) return false;
    common_row_button_->addTouchEventListener(this, &UIMonthToken::on_btn_info_common);
    token_row_button_->addTouchEventListener(this, &UIMonthToken::on_btn_info_token);
    const engine::Vec2 token_centre = kCentre;
    unlock_ = add_image(token_row_button_, "img_unlock.png", token_centre + engine::Vec2(0, -50));
    big_lock_ = add_image(token_row_button_, "img_lock_big.png", token_centre + engine::Vec2(0, 26));
    pay_hint_ = add_image(token_row_button_, "pay_hint_bg.png", token_centre + engine::Vec2(62, 2));
    if (unlock_ == nullptr || big_lock_ == nullptr || pay_hint_ == nullptr) return false;
    pay_hint_label_ = add_text(pay_hint_, "", kTextSize, kBrown, kCentre + engine::Vec2(0, 10));
    if (pay_hint_label_ == nullptr) return false;

    // Levels are keyed from 1, so level 1 sits at x = 55, level 2 at 171 and level 30 at 55 + 116
    // * 29 = 3419. reload_data relies on both maps holding an item for each level from 1 to
    // kLevels.
    for (int level = 1; level <= kLevels; ++level) {
        UIMonthTokenItem* free_item = UIMonthTokenItem::create();
        UIMonthTokenItem* token_item = UIMonthTokenItem::create();
        if (free_item == nullptr || token_item == nullptr) return false;
        const float x = kColumnLeft + kColumnWidth * static_cast<float>(level - 1);
        free_item->set_module(UIMonthTokenItem::kFreeRow);
        free_item->setPosition(engine::Vec2(x, kFreeRowY));
        track_->addChild(free_item);
        free_row_[level] = free_item;
        token_item->set_module(UIMonthTokenItem::kTokenRow);
        token_item->setPosition(engine::Vec2(x, kTokenRowY));
        track_->addChild(token_item);
        token_row_[level] = token_item;
    }
    // The previews are children of the popup, not of the track, so they stay in place while the
    // track scrolls.
    free_preview_ = UIMonthTokenItem::create();
    token_preview_ = UIMonthTokenItem::create();
    if (free_preview_ == nullptr || token_preview_ == nullptr) return false;
    free_preview_->set_module(UIMonthTokenItem::kFreePreview);
    free_preview_->setPosition(engine::Vec2(168, 63));
    addChild(free_preview_);
    token_preview_->set_module(UIMonthTokenItem::kTokenPreview);
    token_preview_->setPosition(engine::Vec2(168, -106));
    addChild(token_preview_);

    add_image(this, "title_award.png", engine::Vec2(344, 195));
    common_claim_ = add_box(engine::Vec2(344, 75), common_box_, common_empty_, nullptr);
    engine::ui::ImageView* token_box = nullptr;
    token_claim_ = add_box(engine::Vec2(344, -103), token_box_, token_empty_, &token_box);
    if (common_claim_ == nullptr || token_claim_ == nullptr || token_box == nullptr) return false;
    common_claim_->addTouchEventListener(this, &UIMonthToken::on_btn_award_common);
    token_claim_->addTouchEventListener(this, &UIMonthToken::on_btn_award_token);
    // Added after the list and the claim button, so it lies over them. While the track is locked a
    // tap on it opens the same hint as the token row's button.
    token_shade_ = add_image(token_box, "award_shade.png", kCentre);
    if (token_shade_ == nullptr) return false;
    token_shade_->setTouchEnabled(true);
    token_shade_->addTouchEventListener(this, &UIMonthToken::on_btn_info_token);

    engine::ui::Text* season = add_text(this, "月任务剩余：", kTextSize, kBrown, engine::Vec2(269, -210));
    if (season == nullptr) return false;
    // Starts where the caption ends: the caption is centred on 269, so half its measured width is
    // added, and the label is then anchored at its left edge. A caption 120 wide puts the days at
    // 329.
    days_ = add_text(this, "", kTextSize, kRed,
                     engine::Vec2(269 + season->getContentSize().width / 2, -210));
    if (days_ == nullptr) return false;
    days_->setAnchorPoint(engine::Vec2(0, 0.5f));
    return true;
}

// Loads on opening, because changes that arrive while the popup is hidden are skipped by
// on_update_token_data.
void UIMonthToken::on_enter_start() {
    UIPopups::on_enter_start();
    reload_data();
}

void UIMonthToken::on_leave_finish() {
    stop_pay_hint();
    UIPopups::on_leave_finish();
}

// Hides the hint and ends its endless pulse. The next reload_data brings it back if the track is
// still locked.
void UIMonthToken::stop_pay_hint() {
    pay_hint_->setVisible(false);
    pay_hint_->stopAllActions();
}

// A hidden popup ignores the message; it reads the current state when it opens.
void UIMonthToken::on_update_token_data(engine::Ref*) {
    if (isVisible()) reload_data();
}

// The first limit that is not below the level decides: level 6 gives 10, level 7 gives 15, level
// 21 gives 25, and from 22 on the result is 30.
int UIMonthToken::milestone_of_level(int level) {
    for (size_t i = 0; i < std::size(kMilestoneTopLevels); ++i) {
        if (level <= kMilestoneTopLevels[i]) return kMilestones[i];
    }
    return kMilestones[std::size(kMilestones) - 1];
}

// The track moves to negative x as it scrolls forward, so the limits fall and the comparison is
// strict: -751 gives 10, -752 already gives 15, and -2492 or less gives 30.
int UIMonthToken::milestone_of_scroll(int x) {
    for (size_t i = 0; i < std::size(kMilestoneScrollX); ++i) {
        if (x > kMilestoneScrollX[i]) return kMilestones[i];
    }
    return kMilestones[std::size(kMilestones) - 1];
}

// Level 1 and anything lower give 0; level 5 gives 116 - 580 = -464, which puts four columns out
// of view to the left. The last level uses a fixed end position.
float UIMonthToken::track_x_of_level(int level) {
    if (level <= 0) return 0;
    if (level >= kLevels) return kTrackEndX;
    return kColumnWidth - kColumnWidth * static_cast<float>(level);
}

// A module other than kTokenRow is looked up in the free row. A level outside the track gives
// null; find is used so that a lookup does not insert an empty entry.
UIMonthTokenItem* UIMonthToken::get_item(int module, int level) const {
    const std::map<int, UIMonthTokenItem*>& row = module == UIMonthTokenItem::kTokenRow ? token_row_ : free_row_;
    auto found = row.find(level);
    return found != row.end() ? found->second : nullptr;
}

// Copies the level's data from the row items into the two preview items, so the rows must be
// filled first.
void UIMonthToken::preview(int level) {
    UIMonthTokenItem* free_item = get_item(UIMonthTokenItem::kFreeRow, level);
    UIMonthTokenItem* token_item = get_item(UIMonthTokenItem::kTokenRow, level);
    if (free_item != nullptr) free_preview_->set_item_data(free_item->get_data());
    if (token_item != nullptr) token_preview_->set_item_data(token_item->get_data());
}

// Repaints the whole popup from the web-data state. It can run any number of times: the cells,
// sums and running actions of the last pass are cleared before new ones are made.
void UIMonthToken::reload_data() {
    class_global_web_data* web = get_share_global_web_data();
    const int level = web->token_level;
    level_label_->setString(class_tools::string_replace_key_with_integer("{COUNT}", "{COUNT}", level));
    // Shows today's experience over the cap, for example "120/450".
    day_exp_->setString(
        class_tools::string_replace_key_with_integer("{COUNT}/" + std::to_string(kDailyExpCap), "{COUNT}",
                                                     web->token_day_win_exp));
    // At the last level there is no next one to count towards, so the bar is full and the counts
    // give way to a fixed text.
    if (level >= kLevels) {
        bar_label_->setString("已满级");
        bar_->setPercent(kPercentFull);
    } else {
        std::string text = class_tools::string_replace_key_with_integer("{NOW}/{TOTAL}", "{NOW}", web->token_exp_now);
        bar_label_->setString(class_tools::string_replace_key_with_integer(text, "{TOTAL}", web->token_exp_total));
        // A total of zero gives 0 instead of a division by zero, and the product is taken in long
        // long so that a large count times 100 does not overflow int. The division drops the
        // fraction: 45 of 200 gives 22.
        const long long percent =
            web->token_exp_total == 0
                ? 0
                : static_cast<long long>(web->token_exp_now) * kPercentFull / web->token_exp_total;
        bar_->setPercent(static_cast<float>(percent));
    }

    // A recharge equal to the limit already unlocks the track.
    const bool locked = web->token_recharge_amount < web->token_recharge_limit;
    token_shade_->setVisible(locked);
    big_lock_->setVisible(locked);
    unlock_->setVisible(locked);
    pay_hint_->setVisible(locked);
    // Stops the old pulse first; otherwise each reload while locked would add another endless
    // action to the same picture.
    pay_hint_->stopAllActions();
    if (locked) {
        // One pulse takes two seconds and ends at scale 1.0, so the repeat starts without a jump.
        pay_hint_->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(1.0f, 0.9f),
                                     engine::ScaleTo::create(0.5f, 1.0f))));
        // Widened before subtracting, so the difference of two int amounts cannot overflow.
        const long long missing =
            static_cast<long long>(web->token_recharge_limit) - static_cast<long long>(web->token_recharge_amount);
        pay_hint_label_->setString(class_tools::string_replace_key("再充值{YUN}元即可解锁", "{YUN}",
                                                                   std::to_string(missing)));
    }
    // The button's one action is to open the unlock hint, so it takes touches only while there is
    // something to unlock.
    token_row_button_->setTouchEnabled(locked);
    days_->setString(class_tools::string_replace_key_with_integer("{DAY}天", "{DAY}", web->token_expired_days));

    // Free track.
    std::map<int, int> props;
    // Items and statuses are summed apart because the same id may occur in both kinds; a cell is
    // told which kind it shows.
    std::map<int, int> statuses;
    int next = 1;
    // A record's place in the list is its level: the first is level 1. Records past level 30 are
    // ignored, which also keeps next within the keys init created.
    for (const struct_token_data& record : web->token_normal_list) {
        if (next > kLevels) break;
        if (record.state == kStatusClaimable) add_to(record.only_status ? statuses : props, record.id, record.cnt);
        free_row_[next++]->set_item_data(record);
    }
    // Empties both boxes, the token one too, so it must run before cells are taken for either
    // track.
    clear_prop_award();
    // One cell per id, items before statuses and ids in rising order. Two claimable records of id
    // 5 with counts 2 and 3 become a single cell showing 5. Ids of zero or less get no cell.
    for (const std::map<int, int>* sums : {&props, &statuses}) {
        for (const auto& [id, count] : *sums) {
            if (id <= 0) continue;
            UITokenProp* cell = get_prop_common();
            if (cell != nullptr) cell->set_prop_data(id, count, sums == &statuses);
        }
    }
    updata_prop_award();

    // Token track: the hint sums every award; the box what can be claimed now
    // or once unlocked.
    hint_props_.clear();
    // The hint sums are members because on_btn_info_token needs them after this method has
    // returned.
    hint_statuses_.clear();
    // The same two maps served the free track; left uncleared, its awards would be added to the
    // token box.
    props.clear();
    statuses.clear();
    next = 1;
    for (const struct_token_data& record : web->token_high_list) {
        if (next > kLevels) break;
        // A record without a positive id adds to neither sum, yet it still takes its level's place
        // in the row below.
        if (record.id > 0) {
            add_to(record.only_status ? hint_statuses_ : hint_props_, record.id, record.cnt);
            if (record.state == kStatusClaimable || record.state == kStatusLockedReached) {
                add_to(record.only_status ? statuses : props, record.id, record.cnt);
            }
        }
        token_row_[next++]->set_item_data(record);
    }
    for (const std::map<int, int>* sums : {&props, &statuses}) {
        for (const auto& [id, count] : *sums) {
            if (id <= 0) continue;
            UITokenProp* cell = get_prop_token();
            if (cell != nullptr) cell->set_prop_data(id, count, sums == &statuses);
        }
    }
    // Lays the boxes out again now that the token cells exist; the pass after the free track saw
    // that box empty.
    updata_prop_award();

    preview(milestone_of_level(level));
    // Moves the track to the player's level and keeps its vertical position.
    track_->setInnerContainerPosition(engine::Vec2(track_x_of_level(level), track_->getInnerContainerPosition().y));
}

void UIMonthToken::clear_prop_award() {
    common_cells_.clear();
    token_cells_.clear();
}

// Gets the next cell from the pool. The lambda makes a cell and adds it to the box's list; it
// returns null if that fails, so callers check the result.
UITokenProp* UIMonthToken::take_cell(row_pool<UITokenProp>& cells, engine::ui::ScrollView* box, bool token) {
    return cells.take([box, token]() -> UITokenProp* {
        UITokenProp* cell = UITokenProp::create();
        if (cell == nullptr) return nullptr;
        if (token) cell->set_module(1);
        box->addChild(cell);
        return cell;
    });
}

UITokenProp* UIMonthToken::get_prop_common() { return take_cell(common_cells_, common_box_, false); }

UITokenProp* UIMonthToken::get_prop_token() { return take_cell(token_cells_, token_box_, true); }

// Stacks the cells of both boxes from the top down and shows the "no award" picture where there
// are none. With three cells the free list is max(130, 56 * 3) = 168 high and they sit at y = 140,
// 84 and 28; with one cell the height stays 130 and it sits at 102.
void UIMonthToken::updata_prop_award() {
    struct box {
        engine::ui::ScrollView* list;
        const std::vector<UITokenProp*>* cells;
        engine::ui::ImageView* empty;
        float least;
    };
    // The box entries point at the pools' own row vectors, which must not change during this loop.
    for (const box& b : {box{common_box_, &common_cells_.rows(), common_empty_, kFreeBoxInner},
                         box{token_box_, &token_cells_.rows(), token_empty_, kTokenBoxInner}}) {
        const float height = std::max(b.least, kCellSpacing * static_cast<float>(b.cells->size()));
        b.list->setInnerContainerSize(engine::Size(kBoxWidth, height));
        float y = height - kCellSpacing / 2;
        for (UITokenProp* cell : *b.cells) {
            cell->setPosition(engine::Vec2(kCellX, y));
            y -= kCellSpacing;
        }
        b.empty->setVisible(b.cells->empty());
    }
}

void UIMonthToken::on_btn_drag_event(engine::Ref*, engine::ui::ScrollView::EventType) {
    const int x = static_cast<int>(track_->getInnerContainerPosition().x);
    const int level = milestone_of_scroll(x);
    // Scroll events come in quick succession, so the previews are refilled only when the milestone
    // differs from the last one scrolling set. That value starts at 0, which is no milestone, so
    // the first event passes.
    if (level == preview_level_) return;
    preview_level_ = level;
    preview(level);
}

void UIMonthToken::on_btn_get_exp(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIMonthTokenHelp::ShowTokenHelp();
}

void UIMonthToken::on_btn_info_common(engine::Ref*, TouchType) {}

void UIMonthToken::on_btn_info_token(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The pulsing hint has done its work once the player taps, so it goes away before the detailed
    // hint opens.
    stop_pay_hint();
    class_global_web_data* web = get_share_global_web_data();
    UITokenHint::ShowTokenHint(hint_props_, hint_statuses_, web->token_recharge_limit - web->token_recharge_amount);
}

// The cells of the last reload decide whether there is anything to claim: an empty box gives a
// toast and sends no request.
void UIMonthToken::on_btn_award_common(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (common_cells_.rows().empty()) {
        UIHinting::ShowHinting(kNothingToClaim, false);
        return;
    }
    request_award(kTrackFree);
}

void UIMonthToken::on_btn_award_token(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (token_cells_.rows().empty()) {
        UIHinting::ShowHinting(kNothingToClaim, false);
        return;
    }
    request_award(kTrackToken);
}

// The track number fills the {TYPEID} placeholder of the address: 0 for free, 1 for token. No
// level is sent, as one request covers the whole track.
void UIMonthToken::request_award(int track) {
    claim_call_.get(web_api::kMonthTokenClaim, {{"{TYPEID}", track}}, kClaimPolicy,
                    [this](const hall_reply::web_reply& r) { on_http_month_award(r); });
}

void UIMonthToken::on_http_month_award(const hall_reply::web_reply& reply) {
    if (reply.success()) {
        // The claim may have changed the user's holdings, so the user data is fetched again.
        get_share_global_data()->request_user_data();
        const Json::Value& data = reply.resdata;
        const bool has_award = data.isObject() && data.isMember("geted_award");
        // The awards are either under "geted_award" or the reply's data itself. isObject is tested
        // first, because isMember is meant for objects. If ShowAward reports false, a plain
        // success toast takes its place.
        if (!UIAward::ShowAward(has_award ? data["geted_award"] : data)) UIHinting::ShowHinting(kClaimed, false);
    } else {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
    }
    // Runs after success and refusal alike, so the popup's boxes do not keep showing a state the
    // server has moved on from.
    get_share_global_web_data()->request_monthtoken();
}
