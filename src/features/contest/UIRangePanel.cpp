/*
 * Shows the ranking of one match and keeps it in step with the server time. Showing the panel or
 * pressing refresh sends the ranking request; the reply is read into tops_ and own_, and
 * reload_data then lays out the rows, the own row and the strip below the list from them and from
 * match_. Before the start a one-second tick runs the countdown, and its end asks for the ranking
 * again, which moves the panel on to its next state. match_ feeds the request, the rows and the
 * time comparison, so set_match_data has to come before the panel is shown.
 */
#include "features/contest/UIRangePanel.h"

#include <algorithm>
#include <cstdint>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/value.h"
#include "features/contest/UIMatchHelp.h"
#include "features/contest/contest_requests.h"
#include "features/exchange/UIExchange.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/webjson.h"

namespace {
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kTaskMessage = "MSG_DO_TASK";
const Vec2 kStartPicturePlace(22, 457);
const Vec2 kRangePlace(35, 456);
constexpr float kRangeSize = 18;
const engine::Color3B kRangeColour(185, 107, 83);
const Vec2 kExchangePlace(440, 460);
const Vec2 kHelpPlace(500, 460);
const Vec2 kRefreshPlace(560, 460);
const Vec2 kListCorner(5, 92);
const Vec2 kOwnRowPlace(295, 42);
const Vec2 kStartGamePlace(501, 40);
const Vec2 kCountdownPlace(295, 40);
constexpr int kVacantRows = 20;
constexpr float kTickSeconds = 1.0f;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kExchangeLootTab = 3;
constexpr int kExchangePropTab = 1;

// Strict reading of reply members: a member present with a type that
// cannot become the number or text asked for marks the reading failed.
struct strict_reader {
    // Once false it stays false and later reads return 0 or an empty text, so a caller can read
    // several members in a row and test ok once after them.
    bool ok = true;
    int number(const Json::Value& v) {
        if (!ok) return 0;
        // A text is refused even if it holds digits: 12 is accepted, "12" fails the reading.
        if (!v.isNull() && !v.isBool() && !v.isNumeric()) {
            ok = false;
            return 0;
        }
        return webjson::to_int(v);
    }
    std::string text(const Json::Value& v) {
        if (!ok || v.isNull()) return std::string();
        // Only containers fail here. asString turns numbers and booleans into text, so a nickname
        // sent as 123 is read as "123".
        if (v.isArray() || v.isObject()) {
            ok = false;
            return std::string();
        }
        return v.asString();
    }
};
}  // namespace

UIRangePanel::~UIRangePanel() = default;

UIRangePanel* UIRangePanel::create() {
    auto* panel = engine::createAutoreleased<UIRangePanel>();
    if (panel == nullptr) return nullptr;
    return panel;
}

bool UIRangePanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/match/img_start.png", kStartPicturePlace);
    range_ = popup_kit::add_label(this, "", kRangeSize, kRangePlace);
    exchange_ = popup_kit::add_button(this, "common/match/btn_exchange.png", kExchangePlace, true);
    help_ = popup_kit::add_button(this, "common/match/btn_help.png", kHelpPlace, true);
    refresh_ = popup_kit::add_button(this, "common/match/btn_refresh.png", kRefreshPlace, true);
    list_ = engine::ui::ScrollView::create();
    own_row_ = UIRangeItem::create();
    start_game_ = popup_kit::add_button(this, "common/match/btn_start_game.png", kStartGamePlace, true);
    countdown_label_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/match/fnt_time.fnt"));
    if (range_ == nullptr || exchange_ == nullptr || help_ == nullptr || refresh_ == nullptr || list_ == nullptr ||
        own_row_ == nullptr || start_game_ == nullptr || countdown_label_ == nullptr) {
        return false;
    }
    range_->setColor(kRangeColour);
    // Anchored at the middle of its left edge, so the text starts at kRangePlace and grows to the
    // right however long the number is.
    range_->setAnchorPoint(Vec2(0, 0.5f));
    range_->setPosition(kRangePlace);
    exchange_->setVisible(get_share_global_data()->have_module2(kExchangeModule2));
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(kListCorner);
    addChild(list_);
    own_row_->loadTexture(popup_kit::common_file("common/kong.png"));
    own_row_->setSize(engine::Size(UIRangeItem::kWidth, UIRangeItem::kHeight));
    own_row_->setPosition(kOwnRowPlace);
    // The own row and the start button stay hidden until reload_data has compared the server time
    // with the match times.
    own_row_->setVisible(false);
    addChild(own_row_);
    start_game_->setVisible(false);
    countdown_label_->setPosition(kCountdownPlace);
    addChild(countdown_label_);
    start_game_->addTouchEventListener(this, &UIRangePanel::on_btn_start_game);
    exchange_->addTouchEventListener(this, &UIRangePanel::on_btn_exchange);
    help_->addTouchEventListener(this, &UIRangePanel::on_btn_help);
    refresh_->addTouchEventListener(this, &UIRangePanel::on_btn_refresh);
    return true;
}

// Each call with true asks for the ranking, even if the panel already shows. Hiding stops the
// tick, and only reload_data starts it again, so after a new showing the countdown resumes once a
// reply has been laid out.
void UIRangePanel::setVisible(bool visible) {
    engine::ui::Layout::setVisible(visible);
    if (visible) {
        request_match_ranks();
    } else {
        unschedule(&UIRangePanel::on_schedule);
    }
}

bool UIRangePanel::is_ticking() const { return isScheduled(&UIRangePanel::on_schedule); }

void UIRangePanel::request_match_ranks() {
    if (call_.get(web_api::kMatchRanking,
                  {{"{MATCHID}", match_.id}, {"{START}", kRankingStart}, {"{SIZE}", kRankingSize}},
                  contest_requests::quiet_policy(),
                  [this](const hall_reply::web_reply& reply) { on_http_match_ranks(reply); })) {
        // Counted only when call_.get returns true.
        ++requests_;
    }
}

// Reads the listed places, then the own result, and lays out only if both were read without a
// failure. tops_ is emptied first and own_ is replaced last, so after a failed reading the rows on
// the screen and own_ are as before, while tops_ holds just the places read up to the failure.
void UIRangePanel::on_http_match_ranks(const hall_reply::web_reply& reply) {
    using webjson::member;
    strict_reader r;
    tops_.clear();
    const Json::Value& tops = member(reply.resdata, "tops");
    // Null passes and gives no places, which reload_data turns into vacant rows.
    if (!tops.isNull() && !tops.isArray() && !tops.isObject()) return;
    for (const Json::Value& element : tops) {
        if (!element.isNull() && !element.isObject()) return;
        struct_match_rank_data place;
        place.userid = r.number(member(element, "userid"));
        place.score = r.number(member(element, "score"));
        place.rank = r.number(member(element, "rank"));
        const Json::Value& user = member(element, "user");
        if (!user.isNull() && !user.isObject()) return;
        place.nickname = r.text(member(user, "nickname"));
        place.faceid = r.number(member(user, "faceid"));
        place.gender = r.number(member(user, "gender"));
        place.frame = r.number(member(user, "frame"));
        place.noble = r.number(member(user, "noble"));
        place.heading = r.text(member(user, "heading"));
        if (!r.ok) return;  // the places so far stay; nothing is laid out
        tops_.push_back(std::move(place));
    }
    const struct_global_user_data& self = get_share_global_data()->self_user_data;
    // Score and rank come from the reply, the rest from the local user data. noble and heading are
    // not filled and keep their defaults, 0 and empty.
    struct_match_rank_data own;
    own.userid = static_cast<int>(self.user_id);
    own.score = r.number(member(reply.resdata, "score"));
    own.rank = r.number(member(reply.resdata, "rank"));
    if (!r.ok) return;
    // The local nickname is converted by gbk2utf, whereas nicknames from the reply are used as
    // they come.
    own.nickname = class_tools::gbk2utf(self.nickname, true);
    own.faceid = static_cast<int>(self.face_id);
    own.gender = static_cast<int>(self.face_sex);
    own.frame = static_cast<int>(self.head_frame);
    own_ = own;
    reload_data();
}

void UIRangePanel::clear_rank() { pool_.clear(); }

// A new row joins list_ only when it is made; a reused one is already a child of the list. Null
// means that a row could not be created.
UIRangeItem* UIRangePanel::get_a_rank() {
    return pool_.take([this]() -> UIRangeItem* {
        UIRangeItem* row = UIRangeItem::create();
        if (row != nullptr) list_->addChild(row);
        return row;
    });
}

void UIRangePanel::reload_data() {
    // The range text keeps the server's wording.
    range_->setString(class_tools::string_replace_key_with_integer("前{RANGE}均名有奖", "{RANGE}", match_.max_range));
    // Gives back the rows of the previous layout before new ones are taken, so that a refresh
    // reuses them.
    clear_rank();
    if (!tops_.empty()) {
        // The content is at least as high as the window, so a short list still starts at the top:
        // 4 rows need 312 and get 340, 5 rows get 390. Rows go down from the top, 5 of them at y
        // 353, 275, 197, 119 and 41.
        const float height = std::max(kRowStep * static_cast<float>(tops_.size()), kListHeight);
        list_->setInnerContainerSize(engine::Size(kListWidth, height));
        for (size_t i = 0; i < tops_.size(); ++i) {
            UIRangeItem* row = get_a_rank();
            // The slot of a row that could not be made stays empty; the other rows keep their
            // places.
            if (row == nullptr) continue;
            row->set_match_data(match_);
            row->set_item_data(tops_[i]);
            row->setPosition(Vec2(kRowX, height - kRowTopGap - kRowStep * static_cast<float>(i)));
        }
    } else {
        const float height = kRowStep * kVacantRows;
        list_->setInnerContainerSize(engine::Size(kListWidth, height));
        for (int i = 0; i < kVacantRows; ++i) {
            UIRangeItem* row = get_a_rank();
            if (row == nullptr) continue;
            struct_match_rank_data vacant;
            // Ranks count from 1. userid stays 0, which marks the place as vacant.
            vacant.rank = i + 1;
            row->set_match_data(match_);
            row->set_item_data(vacant);
            row->setPosition(Vec2(kRowX, height - kRowTopGap - kRowStep * static_cast<float>(i)));
        }
    }
    list_->jumpToTop();
    own_row_->set_match_data(match_);
    own_row_->set_item_data(own_);

    // Both ends belong to the running match: a time equal to start or to end reaches the last
    // branch.
    const uint32_t now = static_cast<uint32_t>(get_share_global_data()->get_server_time());
    const uint32_t start = static_cast<uint32_t>(match_.start_time);
    const uint32_t end = static_cast<uint32_t>(match_.end_time);
    if (now < start) {
        own_row_->setVisible(false);
        countdown_label_->setVisible(true);
        start_game_->setVisible(false);
        // Cannot wrap, as now is below start here. With now 1000 and start 1090 the countdown
        // begins at 90.
        countdown_ = static_cast<int>(start - now);
        schedule(&UIRangePanel::on_schedule, kTickSeconds);
        // Called at once so that the label has its text without waiting a second. This call uses
        // up one count: 90 is shown now and the first timed tick finds 89.
        on_schedule(0);
    } else if (now > end) {
        own_row_->setVisible(true);
        countdown_label_->setVisible(false);
        start_game_->setVisible(false);
        unschedule(&UIRangePanel::on_schedule);
    } else {
        own_row_->setVisible(true);
        // Comes after set_item_data, so the prizes are hidden during the match whatever that call
        // did with them.
        own_row_->get_gold()->setVisible(false);
        own_row_->get_ticket()->setVisible(false);
        countdown_label_->setVisible(false);
        start_game_->setVisible(true);
        unschedule(&UIRangePanel::on_schedule);
    }
}

// Shows c - 1, so c = 90 reads 1 minute 29 seconds and c = 1 reads 0 minutes 0 seconds. The hour
// part appears from c = 3601, which is 1 hour 0 minutes 0 seconds; 3600 gives 59 minutes 59
// seconds. c must be at least 1, or the parts turn negative.
std::string UIRangePanel::countdown_text(int c) {
    const int s = c - 1;
    std::string text;
    if (c > kSecondsPerHour) {
        text = class_tools::string_replace_key_with_integer("{HOUR}时{MIN}分{SEC}秒后开始", "{HOUR}", s / kSecondsPerHour);
    } else {
        text = "{MIN}分{SEC}秒后开始";
    }
    text = class_tools::string_replace_key_with_integer(text, "{MIN}", (s % kSecondsPerHour) / kSecondsPerMinute);
    return class_tools::string_replace_key_with_integer(text, "{SEC}", s % kSecondsPerMinute);
}

void UIRangePanel::on_schedule(float) {
    // The value before the decrement decides: 1 still shows a text, and 0, one tick later, stops
    // the timer and asks for the ranking. The layout of that reply compares the times afresh.
    const int c = countdown_;
    countdown_ = c - 1;
    if (c <= 0) {
        unschedule(&UIRangePanel::on_schedule);
        request_match_ranks();
        return;
    }
    countdown_label_->setString(countdown_text(c));
}

void UIRangePanel::on_btn_start_game(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    class_tools::play_effect("sound/click.mp3");
    // Game id 12 gives the task "enter:12".
    const std::string task = class_tools::string_replace_key_with_integer("enter:{GAMEID}", "{GAMEID}", match_.game_id);
    get_share_game_observer()->post(kTaskMessage, engine::String::create(task));
}

void UIRangePanel::on_btn_exchange(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    class_tools::play_effect("sound/click.mp3");
    UIExchange::ShowExchange();
    // The view is looked up after the show call and may be null; then no tab is selected.
    if (UIExchange* exchange = UIExchange::Instance()) {
        exchange->SwitchItem(get_share_global_data()->have_module2(kLootModule2) ? kExchangeLootTab : kExchangePropTab,
                             0);
    }
}

void UIRangePanel::on_btn_help(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    class_tools::play_effect("sound/click.mp3");
    UIMatchHelp::ShowMathHelp();
}

void UIRangePanel::on_btn_refresh(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    class_tools::play_effect("sound/click.mp3");
    request_match_ranks();
}
