/*
 * Runs the daily flop page: the player signs in once a day to open one more reel, and with all
 * reels open may roll them again or claim the award. Entering the page requests the state;
 * on_http_info checks it into data_, and reload_flop_layout draws everything from data_. A sign-in
 * or refresh reply starts the reels, and each reel's stop message comes back to on_get_award,
 * which shows a waiting award. While switch_tab_value_ is false an award waits for its reel, and
 * the buttons answer with a toast. A reply that cannot be read sends the page through
 * back_to_idle.
 */
#include "features/welfare/UIFlopLayout.h"

#include <algorithm>
#include <cstdint>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/value.h"
#include "features/welfare/UIFlopHelpEX.h"
#include "features/welfare/UIFlopItemEx.h"
#include "features/welfare/UIFlopPopupEX.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kMsgSelfData = "MSG_UPDATE_SELF_DATA";
const char* const kMsgAwardClosed = "MSG_UI_AWARD_VISIBLE_FALSE";
// Must equal the text UIFlopItemEx posts at the end of a roll, or a waiting award is never shown.
const char* const kMsgReelStopped = "MSG_UI_FLOP_GET_AWARD";
const char* const kBusy = "请等数字滚动完成!";
const char* const kAwardTaken = "领取奖励成功";
const char* const kHidden = "?";
constexpr int kMaxDigit = 9;
// Days are turned into reel indices by kReels - day, so a day above the number of reels would give
// a negative index; replies are checked against this limit.
constexpr int kMaxDay = 5;
// The day count at which the next sign-in opens the last reel.
constexpr int kLastDayBefore = 4;
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
// Reel i stands at x = -315 + 123 * i, so reel 2 is at -69, measured from the centre node.
constexpr float kReelLeft = -315;
constexpr float kReelStep = 123;
constexpr float kReelY = -52;
constexpr float kCountdownSize = 24;
constexpr float kRefreshSize = 28;
const engine::Color3B kCountdownColour(255, 248, 228);
const engine::Color3B kRefreshColour(255, 248, 229);

std::string file(const std::string& name) { return popup_kit::common_file("common/newbietaskEx/" + name); }

engine::ui::ImageView* add_image(engine::Node* parent, const char* name, const engine::Vec2& at) {
    return popup_kit::add_picture(parent, std::string("common/newbietaskEx/") + name, at);
}

UIButtonEx* add_button(engine::Node* parent, const char* name, const engine::Vec2& at) {
    return popup_kit::add_button(parent, std::string("common/newbietaskEx/") + name, at, true);
}

// An int member, absent when it is no integer in the int range.
bool read_int(const Json::Value& object, const char* key, int& out) {
    // Looking up a key in a JSON value that is neither object nor null is an error in JsonCpp. A
    // missing key gives a null value, which fails isInt and leaves out unchanged.
    if (!object.isObject()) return false;
    const Json::Value& value = object[key];
    if (!value.isInt()) return false;
    out = value.asInt();
    return true;
}

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// The page's requests: no overlay, no toast for a lost reply, the
// envelope's text for a refused one. A lost reply still reaches the handler,
// as a body that is no envelope puts the page back to idle.
const web_policy kFlopPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    policy.deliver_lost = true;
    return policy;
}();

// How a handler uses the reply it got: a transfer that brought nothing is
// ignored, a body that is no envelope or an envelope whose data is no
// object idles the page.
enum class reply_use { ignore, unreadable, use };

reply_use classify(const hall_reply::web_reply& reply) {
    switch (reply.kind) {
        case hall_reply::reply_kind::no_response:
        case hall_reply::reply_kind::failed:
            return reply_use::ignore;
        case hall_reply::reply_kind::not_json:
        case hall_reply::reply_kind::not_object:
            return reply_use::unreadable;
        case hall_reply::reply_kind::answered:
            break;
    }
    // The handlers read members of resdata by key, so anything but an object is sorted out here.
    return reply.resdata.isObject() ? reply_use::use : reply_use::unreadable;
}

void show_award_or_toast(const Json::Value& award) {
    // ShowAward tells by its result whether it showed the award; if not, the player gets a plain
    // success toast.
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting(kAwardTaken, false);
}
}  // namespace

UIFlopLayout::UIFlopLayout() {
    listening_.listen(kMsgSelfData, &UIFlopLayout::on_update_user_data);
    listening_.listen(kMsgAwardClosed, &UIFlopLayout::on_update_award_visible);
    listening_.listen(kMsgReelStopped, &UIFlopLayout::on_get_award);
}

UIFlopLayout::~UIFlopLayout() = default;

UIFlopLayout* UIFlopLayout::create() {
    auto* page = engine::createAutoreleased<UIFlopLayout>();
    if (page == nullptr) return nullptr;
    return page;
}

bool UIFlopLayout::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    centre_ = engine::ui::Layout::create();
    if (centre_ == nullptr) return false;
    // The children hang on a node in the middle of the page, so their coordinates count from the
    // page's centre.
    centre_->setPosition(engine::Vec2(kWidth / 2, kHeight / 2));
    addChild(centre_);
    if (add_image(centre_, "back1.png", engine::Vec2(0, 0)) == nullptr) return false;
    flop_time_ = add_image(centre_, "flop_time.png", engine::Vec2(-320, -222));
    if (flop_time_ == nullptr) return false;
    flop_time_->setVisible(false);
    refresh_label_ = popup_kit::add_label(flop_time_, "0", kRefreshSize, engine::Vec2(0, -14));
    countdown_ = popup_kit::add_label(centre_, "", kCountdownSize, engine::Vec2(-20, 167));
    lever_ = add_image(centre_, "bar.png", engine::Vec2(366, 38));
    received_ = add_image(centre_, "is_received.png", engine::Vec2(-19, -204));
    if (refresh_label_ == nullptr || countdown_ == nullptr || lever_ == nullptr || received_ == nullptr) return false;
    refresh_label_->setColor(kRefreshColour);
    countdown_->setColor(kCountdownColour);
    received_->setVisible(false);

    sign_ = add_button(centre_, "sign_in.png", engine::Vec2(-27, -218));
    claim_ = add_button(centre_, "receive_award.png", engine::Vec2(120, -220));
    again_ = add_button(centre_, "flop_again.png", engine::Vec2(-140, -220));
    help_ = popup_kit::add_button(centre_, "common/newbietaskEx/btn_help.png", engine::Vec2(185, 165), false);
    if (sign_ == nullptr || claim_ == nullptr || again_ == nullptr || help_ == nullptr) return false;
    // This is the picture set_touchable brings up when it turns the button's brightness off.
    sign_->loadTextureDisabled(file("sign_finish.png"));
    sign_mark_ = add_image(sign_, "img_sgin_1.png", engine::Vec2(160, 37));
    if (sign_mark_ == nullptr || add_image(again_, "flop_again_hint.png", engine::Vec2(0, 45)) == nullptr) return false;
    claim_->setVisible(false);
    again_->setVisible(false);
    sign_->addTouchEventListener(this, &UIFlopLayout::on_btn_sign);
    claim_->addTouchEventListener(this, &UIFlopLayout::on_btn_getaward);
    again_->addTouchEventListener(this, &UIFlopLayout::on_flop_again);
    help_->addTouchEventListener(this, &UIFlopLayout::on_btn_show_help);

    for (int i = 0; i < kReels; ++i) {
        reels_[i] = UIFlopItemEx::create();
        if (reels_[i] == nullptr) return false;
        reels_[i]->setPosition(engine::Vec2(kReelLeft + kReelStep * static_cast<float>(i), kReelY));
        centre_->addChild(reels_[i]);
    }
    return true;
}

std::string UIFlopLayout::sign_setting_key() {
    // The user id is part of the key, so accounts on one device keep separate sign-in dates.
    return "newbietask_flop_sign_" + std::to_string(get_share_global_data()->self_user_data.user_id);
}

bool UIFlopLayout::read_numbers(const Json::Value& list, std::vector<int>& out) {
    if (!list.isArray() || list.size() != static_cast<Json::ArrayIndex>(kReels)) return false;
    // Digits are gathered in a local list and handed over only when every entry passed, so a
    // rejected list leaves out as it was.
    std::vector<int> digits;
    for (const Json::Value& entry : list) {
        if (!entry.isInt() || !in_range(entry.asInt(), 0, kMaxDigit)) return false;
        digits.push_back(entry.asInt());
    }
    out = digits;
    return true;
}

// The index of the reel opened last: five numbers on day 2 give 3. Before the first state has
// arrived the list is empty and the result is 0 or less.
int UIFlopLayout::get_curr_flop_item_nub() const {
    return static_cast<int>(data_.numbers.size()) - data_.current_day;
}

void UIFlopLayout::set_touchable(UIButtonEx* button, bool touchable) {
    // Touch and brightness change together, so a button that cannot be tapped also looks disabled.
    button->setTouchEnabled(touchable);
    button->setBright(touchable);
}

// Returns true when the caller must stop, having told the player to wait for the reel.
bool UIFlopLayout::busy_toast() {
    if (switch_tab_value_) return false;
    UIHinting::ShowHinting(kBusy, false);
    return true;
}

void UIFlopLayout::request_flop_info() {
    info_call_.get(web_api::kFlopState, {}, kFlopPolicy, [this](const hall_reply::web_reply& r) { on_http_info(r); });
}
void UIFlopLayout::request_flop_sign() {
    sign_call_.get(web_api::kFlopSign, {}, kFlopPolicy, [this](const hall_reply::web_reply& r) { on_http_sign(r); });
}
void UIFlopLayout::request_flop_refresh() {
    refresh_call_.get(web_api::kFlopRefresh, {}, kFlopPolicy,
                      [this](const hall_reply::web_reply& r) { on_http_refresh(r); });
}
void UIFlopLayout::request_flop_getaward() {
    claim_call_.get(web_api::kFlopClaim, {}, kFlopPolicy,
                    [this](const hall_reply::web_reply& r) { on_http_getaward(r); });
}

// Drops the waiting award, frees the buttons and cancels the lever timer, then redraws from data_.
// The handlers call it before they store anything from the bad reply, so the digits drawn are the
// last accepted ones.
void UIFlopLayout::back_to_idle() {
    switch_tab_value_ = true;
    award_value_ = Json::Value();
    unschedule(&UIFlopLayout::roll_call_back);
    lever_->loadTexture(file("bar.png"));
    reload_flop_layout();
}

void UIFlopLayout::reload_flop_layout() {
    class_global_data* global = get_share_global_data();
    // An ended period (or none at all: end time 0) shows no time left
    // instead of a negative count.
    const int64_t left64 =
        std::max<int64_t>(0, global->get_group_prop_endtime_by_id(kNewbiePeriodProp) - global->get_server_time());
    const int32_t left = static_cast<int32_t>(left64);
    const int32_t rest = left % kSecondsPerDay;
    // 93784 seconds left show as 1 day, 2 hours and 3 minutes: the rest after the day is 7384,
    // which holds 2 hours and 184 seconds. The remaining 4 seconds are dropped.
    countdown_->setString("倒计时:" + std::to_string(left / kSecondsPerDay) + "天" +
                          std::to_string(rest / kSecondsPerHour) + "时" +
                          std::to_string(rest % kSecondsPerHour / kSecondsPerMinute) + "分");

    nub_texts_.clear();
    for (int digit : data_.numbers) nub_texts_.push_back(std::to_string(digit));
    const int day = data_.current_day;
    for (int i = 0; i < kReels; ++i) {
        // Ends a roll still under way, without its stop message, before the label gets its resting
        // text. Code that starts a roll must therefore redraw first and roll afterwards.
        reels_[i]->stop_action();
        // Reels open from the right: day 1 opens the last one, day 2 the last two. The size test
        // covers the time before the first state, when there are no digits and each reel shows the
        // question mark.
        const bool open = i >= kReels - day && i < static_cast<int>(nub_texts_.size());
        reels_[i]->set_m_ptr_nub_label_new_text(open ? nub_texts_[i] : kHidden);
    }

    const bool signed_today = data_.current_status == 1;
    sign_mark_->loadTexture(file(signed_today ? "img_sgin_2.png" : "img_sgin_1.png"));
    set_touchable(sign_, !signed_today);

    const bool all_open = day >= kMaxDay;
    sign_->setVisible(!all_open);
    again_->setVisible(all_open);
    claim_->setVisible(all_open);
    flop_time_->setVisible(all_open);
    if (all_open) refresh_label_->setString(std::to_string(data_.refreshFundCount));

    const bool can_refresh = data_.refreshCount < data_.limitRefresh;
    // With a limit of 3, a count of 2 still allows a refresh and a count of 3 does not. The spent
    // state is a different normal picture, not the button's disabled look.
    refresh_picture_ = can_refresh ? "flop_again.png" : "no_time_flop.png";
    again_->loadTextureNormal(file(refresh_picture_));
    again_->setTouchEnabled(can_refresh);

    // Comes last because it overrides the visibility set above: once the award is received all
    // three action buttons go.
    if (data_.isReceived != 0) {
        received_->setVisible(true);
        sign_->setVisible(false);
        claim_->setVisible(false);
        again_->setVisible(false);
    } else {
        received_->setVisible(false);
    }
}

void UIFlopLayout::on_http_info(const hall_reply::web_reply& reply) {
    const reply_use use = classify(reply);
    if (use == reply_use::ignore) return;
    const Json::Value& data = reply.resdata;
    std::vector<int> numbers;
    int day = 0;
    // The tests run in this order so that members are read only from an object. Digits and day are
    // required, and nothing is stored unless both are valid.
    if (use == reply_use::unreadable || !read_numbers(data["numbers"], numbers) ||
        !read_int(data, "current_day", day) || !in_range(day, 0, kMaxDay)) {
        back_to_idle();
        return;
    }
    data_.numbers = numbers;
    data_.current_day = day;
    // These fields are optional: a missing or non-integer one keeps the value data_ already has.
    read_int(data, "current_status", data_.current_status);
    read_int(data, "isReceived", data_.isReceived);
    read_int(data, "limitRefresh", data_.limitRefresh);
    read_int(data, "refreshCount", data_.refreshCount);
    read_int(data, "refreshFundCount", data_.refreshFundCount);
    reload_flop_layout();
}

void UIFlopLayout::on_btn_sign(engine::Ref*, TouchType type) {
    // The event type is tested first, so one tap raises the busy toast at most once.
    if (type != TouchType::ENDED || busy_toast()) return;
    get_share_game_action()->send_button_event("BtnNewbieFlopSign");
    popup_kit::play_click();
    // The lever and the sign button change before the reply is there, which also stops a second
    // tap; back_to_idle redraws them if the reply is unusable.
    lever_->loadTexture(file("bar2.png"));
    set_touchable(sign_, false);
    sign_mark_->loadTexture(file("img_sgin_2.png"));
    // This sign-in opens the last reel, so the claim and refresh buttons take the sign button's
    // place. They stay untouchable until roll_call_back.
    if (data_.current_day == kLastDayBefore && data_.current_status == 0) {
        sign_->setVisible(false);
        claim_->setVisible(true);
        again_->setVisible(true);
        claim_->setTouchEnabled(false);
        again_->setTouchEnabled(false);
        flop_time_->setVisible(true);
    }
    request_flop_sign();
}

void UIFlopLayout::on_http_sign(const hall_reply::web_reply& reply) {
    const reply_use use = classify(reply);
    if (use == reply_use::ignore) return;
    const Json::Value& data = reply.resdata;
    int day = 0;
    int number = 0;
    // The day must be at least 1 and the digits complete, because kReels - day indexes both the
    // reels and the numbers below.
    if (use == reply_use::unreadable || data_.numbers.size() != static_cast<size_t>(kReels) ||
        !read_int(data, "current_day", day) || !in_range(day, 1, kMaxDay) || !read_int(data, "number", number) ||
        !in_range(number, 0, kMaxDigit)) {
        back_to_idle();
        return;
    }
    data_.current_day = day;
    data_.number = number;
    const int k = kReels - day;
    // The roll starts from the old digit, so the new one may be stored only afterwards.
    reels_[k]->roll(number, data_.numbers[static_cast<size_t>(k)], 0);
    data_.numbers[static_cast<size_t>(k)] = number;
    // Cancels a timer still pending from an earlier action, so the lever comes back a full
    // kLeverSeconds after this roll began.
    unschedule(&UIFlopLayout::roll_call_back);
    scheduleOnce(&UIFlopLayout::roll_call_back, kLeverSeconds);
    data_.current_status = 1;
    // The reward is held back until the reel stops, and the page is busy until then. A reward of
    // JSON null also sets the busy state, which on_get_award then clears without showing anything.
    if (data.isMember("reward")) {
        award_value_ = data["reward"];
        switch_tab_value_ = false;
    }
    get_share_global_data()->set_config_value(sign_setting_key(), class_tools::get_current_date());
}

void UIFlopLayout::on_get_award(engine::Ref*) {
    // Every reel's stop says so; only a stop that a sign-in award waits for
    // shows it and refreshes the own data.
    if (award_value_.isNull()) {
        switch_tab_value_ = true;
        return;
    }
    // Copied out and cleared before it is shown, so the next stop message finds no award and
    // cannot show it twice.
    const Json::Value award = award_value_;
    award_value_ = Json::Value();
    switch_tab_value_ = true;
    show_award_or_toast(award);
    get_share_global_data()->request_user_data();
}

void UIFlopLayout::on_update_award_visible(engine::Ref*) {
    // The message tells of any award window closing, so the page reacts only while visible and
    // just after the first day's sign-in.
    if (isVisible() && data_.current_day == 1 && data_.current_status == 1) UINewbieTaskEx::ShowNewbieTask(2);
}

void UIFlopLayout::on_update_user_data(engine::Ref*) {
    data_.refreshFundCount = get_share_global_data()->get_prop_count_by_id(kRefreshCardProp);
    // The card count is on screen only with all reels open. After the last day's sign-in the
    // status is 1 and the redraw is left out, as it would cut off that reel's roll.
    if (data_.current_day >= kMaxDay && data_.current_status != 1) reload_flop_layout();
}

void UIFlopLayout::on_btn_getaward(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || busy_toast()) return;
    popup_kit::play_click();
    // A player who has already refreshed claims at once; one who has not gets the popup first, and
    // its callback sends the claim.
    if (data_.refreshCount != 0) {
        request_flop_getaward();
        return;
    }
    UIFlopPopupEX::ShowUIFlopPopupEX(this, static_cast<UIFlopPopupEX::callback>(&UIFlopLayout::on_back_flop_popup));
}

void UIFlopLayout::on_back_flop_popup(int, void*) { request_flop_getaward(); }

void UIFlopLayout::on_http_getaward(const hall_reply::web_reply& reply) {
    const reply_use use = classify(reply);
    if (use == reply_use::ignore) return;
    if (use == reply_use::unreadable) {
        back_to_idle();
        return;
    }
    class_global_data* global = get_share_global_data();
    global->request_user_data();
    const Json::Value& data = reply.resdata;
    // The award is either under its own key or is the data object itself.
    show_award_or_toast(data.isMember("geted_award") ? data["geted_award"] : data);
    global->update_user_data();
    // isReceived is not set here; the fresh state brings it, and the redraw then swaps the buttons
    // for the received mark.
    request_flop_info();
}

void UIFlopLayout::on_flop_again(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || busy_toast()) return;
    popup_kit::play_click();
    // With the status at 0 and the day at its maximum, the next own-data message redraws the page,
    // so newly gained refresh cards show up.
    data_.current_status = 0;
    if (data_.refreshFundCount != 0) {
        lever_->loadTexture(file("bar2.png"));
        data_.current_day = kMaxDay;
        request_flop_refresh();
        return;
    }
    // Without a refresh card the tap leads to the purchase of kRefreshProduct instead of a
    // request.
    get_share_game_observer()->post("MSG_DO_TASK",
                                    engine::String::create("pay:" + std::to_string(kRefreshProduct)));
    data_.current_day = kMaxDay;
    reload_flop_layout();
    // Has to follow the redraw, which makes the refresh button touchable again while refreshes are
    // left. The timer below gives both buttons back.
    again_->setTouchEnabled(false);
    claim_->setTouchEnabled(false);
    unschedule(&UIFlopLayout::roll_call_back);
    scheduleOnce(&UIFlopLayout::roll_call_back, kLeverSeconds);
}

void UIFlopLayout::on_http_refresh(const hall_reply::web_reply& reply) {
    const reply_use use = classify(reply);
    if (use == reply_use::ignore) return;
    std::vector<int> numbers;
    if (use == reply_use::unreadable || data_.numbers.size() != static_cast<size_t>(kReels) ||
        !read_numbers(reply.resdata["numbers"], numbers)) {
        back_to_idle();
        return;
    }
    // One card is spent and one refresh counted locally, and the global count is set to match: 3
    // cards become 2 in both places without waiting for new user data.
    data_.refreshFundCount -= 1;
    get_share_global_data()->set_prop_value_by_id(kRefreshCardProp, data_.refreshFundCount);
    data_.refreshCount += 1;
    // Must come before the rolls, since it stops the reels. It also puts the old digits on show,
    // from which the rolls start.
    reload_flop_layout();
    again_->setTouchEnabled(false);
    claim_->setTouchEnabled(false);
    unschedule(&UIFlopLayout::roll_call_back);
    for (int j = 0; j < kReels; ++j) {
        // The last reel gets 1 turn and covers 10 to 19 digits, the one to its left 2 turns and 20
        // to 29, and so on, so the reels settle from right to left.
        reels_[j]->roll(numbers[static_cast<size_t>(j)], data_.numbers[static_cast<size_t>(j)], kReels - j);
    }
    scheduleOnce(&UIFlopLayout::roll_call_back, kLeverSeconds);
    // Stored last, because the loop above needs the old digits as starting points.
    data_.numbers = numbers;
}

// Runs on a timer, independent of the reels' stop messages. The refresh button comes back only
// while refreshes are left.
void UIFlopLayout::roll_call_back(float) {
    lever_->loadTexture(file("bar.png"));
    claim_->setTouchEnabled(true);
    if (data_.refreshCount < data_.limitRefresh) set_touchable(again_, true);
}

void UIFlopLayout::on_btn_show_help(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || busy_toast()) return;
    UIFlopHelpEX::ShowUIFlopHelpEX();
}

void UIFlopLayout::on_btn_buy_flop(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || busy_toast()) return;
    popup_kit::play_click();
    data_.current_day = kMaxDay;
    get_share_game_observer()->post("MSG_DO_TASK",
                                    engine::String::create("pay:" + std::to_string(kRefreshProduct)));
}

void UIFlopLayout::on_item_enter() {
    // The page appears with what was drawn last and is redrawn when the reply arrives.
    request_flop_info();
    setVisible(true);
}

void UIFlopLayout::on_item_left() {
    setVisible(false);
    // The redraw stops a roll still under way and shows its target digit, which data_ holds from
    // the moment the roll began.
    reload_flop_layout();
}
