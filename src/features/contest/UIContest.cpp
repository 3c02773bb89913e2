/*
 * Joins two independent replies, the contest records and their status, into rows of a scroll list.
 * Each reply replaces its stored list and calls reload_data, which waits until both are present
 * and the view is visible, then rebuilds the rows from the pool: first the contest, then its
 * status, and last the position. Two kinds of one-second tick run. The view's tick counts towards
 * the next status request, while each row's tick refreshes its countdown and posts the update
 * message on which the view asks for the status again.
 */
#include "features/contest/UIContest.h"

#include <algorithm>
#include <functional>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/struct_config_records.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/value.h"
#include "features/activity/UIGuidePanel.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/contest_requests.h"
#include "features/contest/contest_texts.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;
using engine::Vec2;

const char* const kUpdateMessage = "MSG_UPDATE_CONTEST_DATA";
const char* const kTaskMessage = "MSG_DO_TASK";
const char* const kLoadingFile = "ani/ani_loading/ani_loading.json";
const char* const kLoadingName = "ani_loading";
const char* const kSignFont = "common/contest/fnt_sign.fnt";
const char* const kTimeFont = "common/contest/fnt_time.fnt";
const char* const kOwnerPage = "UIContest";
constexpr int kPrizePackage = 5000;

// The guide panel: wide screens get a centred strip of 1082 x 132.
constexpr float kGuideWideWidth = 1082;
constexpr float kGuideWideHeight = 132;
constexpr float kGuideNarrowHeight = 112;
constexpr float kGuideWideRise = 120;
constexpr float kGuideNarrowRise = 133;
constexpr int kGuideZOrder = 5;
// The guide panel's background kind: 1 leaves its own plate undrawn.
constexpr int kGuideBackgroundHidden = 1;
constexpr float kRowHalf = 62;
constexpr float kTickSeconds = 1.0f;
// A taken row waits here, below the list's bottom edge, until reload_data gives it a place.
const Vec2 kParked(300, -500);

// Row widgets, measured from the row's centre.
const engine::Color3B kRowText(141, 60, 20);
constexpr float kTitleSize = 32;
constexpr float kPlayersSize = 26;
constexpr float kBriefSize = 28;
const Vec2 kPrizePlace(-440, 0);
const Vec2 kTitlePlace(-370, 22);
const Vec2 kPlayerIconPlace(-355, -26);
const Vec2 kPlayersPlace(-330, -26);
const Vec2 kBriefPlace(60, 24);
const Vec2 kStartPlace(60, -24);
const Vec2 kStampPlace(400, 0);
const Vec2 kDayPlace(-30, 0);
const Vec2 kHourPlace(25, 0);
const Vec2 kMinutePlace(85, 0);
constexpr float kCostY = -30;
constexpr int kSecondsPerMinute = 60;
// A cost entry with this prop id makes the row read as free, but only while the share module is
// present.
constexpr int32_t kSharedFreeProp = 1066;
constexpr uint32_t kShareModule = 4;

engine::ui::Text* row_text(engine::Node* parent, float size, const Vec2& place, bool left) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(kRowText);
    if (left) label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

engine::ui::TextBMFont* row_font(engine::Node* parent, const char* font, const Vec2& place) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create("", popup_kit::common_file(font));
    if (label == nullptr) return nullptr;
    label->setPosition(place);
    parent->addChild(label);
    return label;
}
}  // namespace

// ---- one contest row -------------------------------------------------------------------

UIContestItem* UIContestItem::create() { return engine::createAutoreleased<UIContestItem>(); }

// Makes every child once, because setData and setStatus use them without a null test. A row is
// reused for other contests, so what is set here is only a starting state.
bool UIContestItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/contest/item_bg.png"));
    prize_ = engine::ui::ImageView::create();
    if (prize_ == nullptr) return false;
    prize_->setPosition(kPrizePlace);
    addChild(prize_);
    title_ = row_text(this, kTitleSize, kTitlePlace, true);
    popup_kit::add_picture(this, "common/contest/img_player.png", kPlayerIconPlace);
    players_ = row_text(this, kPlayersSize, kPlayersPlace, true);
    brief_ = row_text(this, kBriefSize, kBriefPlace, false);
    start_text_ = row_font(this, kSignFont, kStartPlace);
    time_box_ = popup_kit::add_picture(this, "common/contest/img_time_bg.png", kStartPlace);
    stamp_ = popup_kit::add_picture(this, "common/contest/status_sign.png", kStampPlace);
    enter_ = popup_kit::add_button(this, "common/contest/btn_alstart.png", kStampPlace, true);
    sign_ = popup_kit::add_button(this, "common/contest/btn_sign_up.png", kStampPlace, true);
    // This test has to come before the next block, which uses time_box_ and sign_ as parents.
    if (title_ == nullptr || players_ == nullptr || brief_ == nullptr || start_text_ == nullptr ||
        time_box_ == nullptr || stamp_ == nullptr || enter_ == nullptr || sign_ == nullptr) {
        return false;
    }
    day_ = row_font(time_box_, kSignFont, kDayPlace);
    hour_ = row_font(time_box_, kTimeFont, kHourPlace);
    minute_ = row_font(time_box_, kTimeFont, kMinutePlace);
    // The cost picture and label are children of the sign-up button, so hiding the button hides
    // the cost too.
    cost_picture_ = popup_kit::add_picture(sign_, "common/contest/cost_gold.png", Vec2(-30, kCostY));
    cost_label_ = engine::ui::Text::create("", "", contest_texts::kCostSize);
    if (day_ == nullptr || hour_ == nullptr || minute_ == nullptr || cost_picture_ == nullptr ||
        cost_label_ == nullptr) {
        return false;
    }
    // Anchored at its right edge: a longer day text grows to the left, away from the hour.
    day_->setAnchorPoint(Vec2(1, 0.5f));
    cost_label_->setPosition(Vec2(20, kCostY));
    sign_->addChild(cost_label_);
    start_text_->setString("满120人开赛");
    enter_->setVisible(false);
    sign_->setVisible(false);
    // Without a status the row does not react; setStatus turns touch on and clear_items turns it
    // off again.
    setTouchEnabled(false);
    addTouchEventListener(this, &UIContestItem::on_btn_details);
    sign_->addTouchEventListener(this, &UIContestItem::on_btn_sign);
    enter_->addTouchEventListener(this, &UIContestItem::on_btn_alstart);
    return true;
}

// Has to run before setStatus, which reads the type and the player counts from contest_. It sets
// what depends on the contest record alone.
void UIContestItem::setData(struct_contest_data contest) {
    contest_ = std::move(contest);
    class_global_data* global = get_share_global_data();
    prize_->loadTexture(global->get_common_file(
        kPrizePackage, class_tools::string_replace_key_with_integer("prop_{ID}.png", "{ID}", contest_.first_prize_id)));
    title_->setString(contest_.title);
    brief_->setString(contest_.desc_brief);
    bool shared_free = false;
    for (const struct_contest_prop& cost : contest_.apply_cost) {
        if (cost.id == kSharedFreeProp) shared_free = true;
    }
    if (contest_.apply_cost.empty() || (shared_free && global->have_module(kShareModule))) {
        cost_picture_->setVisible(false);
        // Size and place are set again because a reused row may still have those of a paid
        // contest.
        cost_label_->setFontSize(contest_texts::kCostSize);
        cost_label_->setString("免费报名");
        cost_label_->setPosition(Vec2(0, kCostY));
        return;
    }
    const contest_texts::cost_choice choice = contest_texts::choose_cost(contest_.apply_cost, contest_texts::kCostSize);
    cost_picture_->loadTexture(popup_kit::common_file(choice.picture));
    cost_picture_->setVisible(true);
    // Size and text come first: cost_places works from the label's width, which depends on both.
    cost_label_->setFontSize(choice.font_size);
    cost_label_->setString(choice.label);
    float picture_x = 0;
    float label_x = 0;
    contest_texts::cost_places(cost_label_->getSize().width, picture_x, label_x);
    cost_picture_->setPosition(Vec2(picture_x, kCostY));
    cost_label_->setPosition(Vec2(label_x, kCostY));
}

// Works in two steps: the contest type chooses between time box and full-house text, then the
// status chooses button and stamp. The started case has to come second, as it replaces what the
// first step showed.
void UIContestItem::setStatus(struct_contest_status status) {
    status_ = std::move(status);
    time_box_->setVisible(false);
    start_text_->setVisible(false);
    players_->setString(std::to_string(status_.apply_count));
    // Leaves one tick running, and brings back a tick that on_schedule_update stopped after its
    // post.
    stop_tick();
    // Scheduled before the direct call below, which may find the time already reached and stop the
    // tick. In the other order the tick would start again and post a second time.
    schedule(&UIContestItem::on_schedule_update, kTickSeconds);
    if (contest_.type != struct_contest_data::kTypeWhenFull) {
        time_box_->setVisible(true);
        on_schedule_update(0);
    } else {
        start_text_->setString(class_tools::string_replace_key_with_integer("满{CNT}人开赛", "{CNT}", contest_.playercount));
        start_text_->setVisible(true);
    }
    setTouchEnabled(true);
    sign_->setVisible(false);
    enter_->setVisible(false);
    if (status_.started()) {
        // No button is offered for a started contest without a sign-up; reload_data does not list
        // these.
        if (!status_.applied) return;
        enter_->setVisible(true);
        stamp_->loadTexture(popup_kit::common_file("common/contest/status_sign.png"));
        start_text_->setString("已开赛");
        start_text_->setVisible(true);
        time_box_->setVisible(false);
        players_->setString(std::to_string(contest_.playermax_count));
    } else if (status_.status == struct_contest_status::kOpen && status_.applied) {
        stamp_->loadTexture(popup_kit::common_file("common/contest/status_alsign.png"));
    } else if (status_.status == struct_contest_status::kOpen) {
        sign_->setVisible(true);
        stamp_->loadTexture(popup_kit::common_file("common/contest/status_sign.png"));
    } else {
        stamp_->loadTexture(popup_kit::common_file("common/contest/status_wait.png"));
    }
}

// Compares server time with the moment at which the held status goes out of date: apply_time while
// not open, start_time while open. With apply_time 1000, the first tick at or after 1000 posts the
// update message.
void UIContestItem::on_schedule_update(float) {
    const int64_t now = get_share_global_data()->get_server_time();
    const bool opens = status_.status == struct_contest_status::kNotOpen && now >= status_.apply_time;
    const bool starts = status_.status == struct_contest_status::kOpen && now >= status_.start_time;
    if (opens || starts) {
        // Once per status: the next status the view gives starts a new tick.
        stop_tick();
        get_share_game_observer()->post(kUpdateMessage, nullptr);
    }
    if (contest_.type != struct_contest_data::kTypeWhenFull) fill_time_box();
}

// The labels change meaning with the time left. Far from the start they show the day and the local
// hour and minute; below kCountdownBelow the hour label holds minutes and the minute label
// seconds. With 754 seconds left, 754 / 60 gives 12 and 754 % 60 gives 34.
void UIContestItem::fill_time_box() {
    const int64_t now = get_share_global_data()->get_server_time();
    const int64_t start = status_.start_time;
    // Has to be tested first: a passed start makes start - now negative, which would also satisfy
    // the countdown test and give negative numbers.
    if (start < now) {
        hour_->setString("00");
        minute_->setString("00");
        return;
    }
    if (start - now < contest_texts::kCountdownBelow) {
        day_->setString("即将开赛");
        hour_->setString(contest_texts::two_digits((start - now) / kSecondsPerMinute));
        minute_->setString(contest_texts::two_digits((start - now) % kSecondsPerMinute));
        return;
    }
    hour_->setString(contest_texts::local_hour(start));
    minute_->setString(contest_texts::local_minute(start));
    day_->setString(contest_texts::day_label(start, now));
}

void UIContestItem::stop_tick() { unschedule(&UIContestItem::on_schedule_update); }

bool UIContestItem::is_ticking() const { return isScheduled(&UIContestItem::on_schedule_update); }

void UIContestItem::on_btn_details(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIContestDetails::ShowContestDetails(contest_);
}

void UIContestItem::on_btn_sign(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Nothing is signed up here; the request is sent by the popup's own sign-up button.
    UIContestDetails::ShowContestDetails(contest_);
}

void UIContestItem::on_btn_alstart(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    get_share_game_observer()->post(kTaskMessage,
                                    engine::String::create(contest_records::enter_command(contest_.room_code())));
}

std::string UIContestItem::get_stamp() const { return class_tools::get_file_name(stamp_->getTextureFile()); }

std::string UIContestItem::get_players() const { return players_->getString(); }

std::string UIContestItem::get_start_text() const {
    return start_text_->isVisible() ? start_text_->getString() : std::string();
}

std::string UIContestItem::get_day() const { return time_box_->isVisible() ? day_->getString() : std::string(); }

std::string UIContestItem::get_hour() const { return time_box_->isVisible() ? hour_->getString() : std::string(); }

std::string UIContestItem::get_minute() const {
    return time_box_->isVisible() ? minute_->getString() : std::string();
}

// ---- the view -----------------------------------------------------------------------------

UIContest::UIContest() { listening_.listen(kUpdateMessage, &UIContest::on_update_contest_data); }

UIContest::~UIContest() = default;

UIContest* UIContest::create() { return engine::createAutoreleased<UIContest>(); }

// Builds the view in its idle state: no request goes out and no tick runs until enter. The guide
// panel is made even when its module is absent and is then just hidden, so later code can rely on
// the pointer.
bool UIContest::init() {
    if (!engine::ui::Layout::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(visible);
    const float w = visible.width;
    const float h = visible.height;

    class_global_data* global = get_share_global_data();
    struct_node_data node;
    global->get_node_data(node, kContestNode);
    std::vector<int> guides(node.contestreward.begin(), node.contestreward.end());
    const bool wide = w > kGuideWideWidth;
    guide_ = UIGuidePanel::create(static_cast<int>(wide ? kGuideWideWidth : w),
                                  static_cast<int>(wide ? kGuideWideHeight : kGuideNarrowHeight), guides, kOwnerPage);
    list_ = engine::ui::ScrollView::create();
    repair_ = engine::ui::ImageView::create(popup_kit::common_file("common/contest/img_repair.png"));
    loading_ = UIArmature::create();
    if (guide_ == nullptr || list_ == nullptr || repair_ == nullptr || loading_ == nullptr) return false;
    // The x given is the panel's left edge. On a 1280 x 720 screen x is 640 - 541 = 99 and y is
    // 360 + 120 = 480; on a narrow screen x is 0.
    guide_->setPosition(wide ? Vec2(w / 2 - kGuideWideWidth / 2, h / 2 + kGuideWideRise) : Vec2(0, h / 2 + kGuideNarrowRise));
    guide_->set_bgtype(kGuideBackgroundHidden);
    addChild(guide_, kGuideZOrder);
    guide_->setVisible(global->have_module(kGuideModule));

    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(Vec2(0.5f, 0));
    list_->setPosition(Vec2(w / 2, 0));
    addChild(list_);
    repair_->setPosition(Vec2(w / 2, kListHeight / 2));
    repair_->setVisible(false);
    addChild(repair_);
    loading_->init(popup_kit::common_file(kLoadingFile));
    loading_->setPosition(Vec2(w / 2, kListHeight / 2));
    addChild(loading_);
    loading_->play(kLoadingName, 0, true);
    loading_->stop();
    loading_->setVisible(false);
    return true;
}

// Does not make the view visible itself. The caller has to do that, since reload_data ignores
// replies while the view is hidden.
void UIContest::enter() {
    loading_->setVisible(true);
    loading_->play(kLoadingName, 0, true);
    if (!data_loaded_) request_contest_data();
    request_contest_status();
    unschedule(&UIContest::on_schedule_update);
    schedule(&UIContest::on_schedule_update, kTickSeconds);
}

// Clears both flags, so the old lists are not shown on the next enter. A reply that comes in after
// this is still stored and sets its flag, but reload_data stops at the visibility test.
void UIContest::leave() {
    status_loaded_ = false;
    setVisible(false);
    unschedule(&UIContest::on_schedule_update);
    clear_items();
    data_loaded_ = false;
}

bool UIContest::is_ticking() const { return isScheduled(&UIContest::on_schedule_update); }

void UIContest::on_schedule_update(float) {
    // The count is read before it is raised: after a request, nine ticks read 0 to 8 and the tenth
    // reads 9, so the next request goes out after ten seconds.
    if (tick_count_++ >= kStatusEveryTicks) request_contest_status();
}

void UIContest::on_update_contest_data(engine::Ref*) {
    // Several rows may reach their time in the same second; while one request is out, their
    // further messages add nothing.
    if (!status_call_.pending()) request_contest_status();
}

void UIContest::request_contest_data() {
    list_call_.get_address(contest_requests::list_url(web_api::kContestList, contest_requests::kViewGameIds, 0),
                           contest_requests::quiet_policy(),
                           [this](const hall_reply::web_reply& reply) { on_http_contest_data(reply); });
}

void UIContest::request_contest_status() {
    // Set back when sending, so a request caused by the message also postpones the timed one.
    tick_count_ = 0;
    status_call_.get_address(contest_requests::list_url(web_api::kContestStatus, contest_requests::kViewGameIds, 0),
                             contest_requests::quiet_policy(),
                             [this](const hall_reply::web_reply& reply) { on_http_contest_status(reply); });
}

void UIContest::on_http_contest_data(const hall_reply::web_reply& reply) {
    contest_list_ = contest_records::read_contest_list(reply.resdata);
    // An empty list counts as loaded too; reload_data then shows the repair picture.
    data_loaded_ = true;
    reload_data();
}

void UIContest::on_http_contest_status(const hall_reply::web_reply& reply) {
    status_list_ = contest_records::read_status_list(reply.resdata);
    status_loaded_ = true;
    reload_data();
}

// Rebuilds the rows from nothing on each call rather than comparing with the rows shown. It
// changes nothing while a list is missing, so the two replies may come in either order.
void UIContest::reload_data() {
    if (!data_loaded_ || !status_loaded_ || !isVisible()) return;
    loading_->setVisible(false);
    loading_->stop();
    clear_items();
    for (const struct_contest_status& status : status_list_) {
        if (status.enable == 0) continue;
        const bool listed = status.status == struct_contest_status::kNotOpen ||
                            status.status == struct_contest_status::kOpen || (status.started() && status.applied);
        if (!listed) continue;
        // A status without a contest record is left out, and with duplicate ids the first record
        // counts.
        auto found = std::find_if(contest_list_.begin(), contest_list_.end(),
                                  [&](const struct_contest_data& c) { return c.id == status.id; });
        if (found == contest_list_.end()) continue;
        UIContestItem* row = get_a_item();
        if (row == nullptr) continue;
        row->setData(*found);
        row->setStatus(status);
        row->setVisible(true);
    }
    repair_->setVisible(pool_.rows().empty());
    list_->setVisible(!pool_.rows().empty());
    // At least as high as the list itself, so a few rows still start at the top: 3 rows need 372
    // and get 440, with the first centre at 378; 4 rows get 496, with the first at 434.
    const float height = std::max(static_cast<float>(pool_.rows().size()) * kRowHeight, list_->getSize().height);
    list_->setInnerContainerSize(engine::Size(list_->getSize().width, height));
    // Four passes: started and signed up, open and signed up, open, not yet open.
    const std::function<bool(const struct_contest_status&)> passes[] = {
        [](const struct_contest_status& s) { return s.started() && s.applied; },
        [](const struct_contest_status& s) { return s.status == struct_contest_status::kOpen && s.applied; },
        [](const struct_contest_status& s) { return s.status == struct_contest_status::kOpen && !s.applied; },
        [](const struct_contest_status& s) { return s.status == struct_contest_status::kNotOpen; },
    };
    float y = height - kRowHalf;
    // y runs on through the passes, and each pass keeps the pool's order. The filter above admits
    // exactly the states these passes cover, so no row stays parked.
    for (const auto& pass : passes) {
        for (UIContestItem* row : pool_.rows()) {
            if (!pass(row->get_status())) continue;
            row->setPosition(Vec2(list_->getSize().width / 2, y));
            y -= kRowHeight;
        }
    }
    list_->jumpToTop();
}

// Touch and tick are switched off before a row goes back to the pool; a pooled row that still
// ticked could go on posting update messages.
void UIContest::clear_items() {
    pool_.clear([](UIContestItem* row) {
        row->setTouchEnabled(false);
        row->stop_tick();
    });
}

UIContestItem* UIContest::get_a_item() {
    UIContestItem* row = pool_.take([this]() -> UIContestItem* {
        UIContestItem* made = UIContestItem::create();
        // Added once, when made; a reused row is already a child of the list.
        if (made != nullptr) list_->addChild(made);
        return made;
    });
    if (row != nullptr) row->setPosition(kParked);
    return row;
}
