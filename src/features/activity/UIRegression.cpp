/*
 * Shows a seven-day sign-in from a record held by the shared web-data service and sends the
 * sign-in request. Entering the popup draws the record already at hand and asks for a newer one;
 * the service's message then leads back to reload_data, which fills the day items, the time line
 * and the button. A sign-in does not alter the record locally: after success or refusal its
 * handler requests the record again, and the view follows through the same message. Updates are
 * ignored while the popup is not entered, and each later entry reloads.
 */
#include "features/activity/UIRegression.h"

#include <json/value.h>

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

// The current popup, passed to single_instance and cleared by the destructor so that it does not
// outlive the object.
UIRegression* g_regression = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kSignMessage = "MSG_WEB_REGRESSION_SIGN_UPDATA";
// The sign-in: the swallowing overlay while it is out; a failed transfer or a
// body that is no envelope only takes the overlay away; a refused one reaches
// the handler, which toasts it and asks for the state again.
const web_policy kSignPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();

// Award ids of gold and ingots; ids above this one are props or rights.
constexpr int kGoldId = 1;
constexpr int kIngotId = 2;
// Ids from 3 up to and including 1000 have no text; description lookups start at 1001.
constexpr int kLastPlainId = 1000;

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;

// Day items: days 1 to 3, 4 to 6, and day 7 on the right.
const engine::Vec2 kItemPositions[UIRegression::kDays] = {
    {-80, 80}, {50, 80}, {180, 80}, {-97, -72}, {33, -72}, {163, -72}, {315, 5}};
const engine::Vec2 kClosePosition(440, 220);
const engine::Vec2 kAwardButtonPosition(78, -195);
const engine::Vec2 kTimeLinePosition(-125, 185);
constexpr float kTimeLineFontSize = 18;
constexpr float kTimeLineWidth = 540;
constexpr float kTimeLineHeight = 25;
const engine::Color3B kTimeLineColour(170, 84, 44);

// A day item's pieces; day 7 is the large item.
const engine::Vec2 kDayLabelStart(0, 50);
const engine::Vec2 kAwardTextStart(0, -50);
const engine::Vec2 kDayLabel(6, 58);
const engine::Vec2 kAwardText(-5, -50);
const engine::Vec2 kLastDayLabel(15, 133);
const engine::Vec2 kLastAwardText(-14, -123);
constexpr float kAwardPictureScale = 0.7f;
constexpr float kLastAwardPictureScale = 1.0f;
const engine::Color3B kAwardTextColour(229, 106, 39);

const char* const kItemBack = "common/regression/item_bg.png";
const char* const kItemBackToday = "common/regression/item_bg_2.png";
const char* const kLastItemBack = "common/regression/item.png";
const char* const kLastItemBackToday = "common/regression/item_2.png";
const char* const kMark = "common/regression/status_1.png";
const char* const kLastMark = "common/regression/status_2.png";

// The gate for Instance and, through it, for ShowRegression.
bool in_lobby() { return get_share_global_data()->get_curr_scene() == UIRegression::kLobbySceneId; }

}  // namespace

// ---- one day --------------------------------------------------------------------

UIRegressionItem* UIRegressionItem::create() {
    auto* item = engine::createAutoreleased<UIRegressionItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIRegressionItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kItemBack));
    day_label_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/regression/fnt_day.fnt"));
    award_picture_ = engine::ui::ImageView::create();
    award_label_ = engine::ui::Text::create("", "", kAwardFontSize);
    mark_ = engine::ui::ImageView::create(popup_kit::common_file(kMark));
    // All pieces are checked before the first is used, so a failed creation ends init without
    // touching a null piece.
    if (day_label_ == nullptr || award_picture_ == nullptr || award_label_ == nullptr || mark_ == nullptr) return false;
    day_label_->setPosition(kDayLabelStart);
    addChild(day_label_);
    award_picture_->setPosition(engine::Vec2(0, 0));
    addChild(award_picture_);
    award_label_->setColor(kAwardTextColour);
    award_label_->setPosition(kAwardTextStart);
    addChild(award_label_);
    mark_->setPosition(engine::Vec2(0, 0));
    // The mark stays hidden until set_status reports a signed day.
    mark_->setVisible(false);
    addChild(mark_);
    return true;
}

// Chooses the wording by id first, so only_status matters just for ids above kLastPlainId. There
// cnt is a duration in seconds for a timed right, but a quantity for a prop.
std::string UIRegressionItem::award_text(int id, int cnt, bool only_status) {
    if (id == kGoldId) return class_tools::string_replace_key_with_integer("{CNT}金币", "{CNT}", cnt);
    if (id == kIngotId) return class_tools::string_replace_key_with_integer("{CNT}元宝", "{CNT}", cnt);
    if (id <= kLastPlainId) return std::string();
    class_global_data* global = get_share_global_data();
    if (only_status) {
        struct_status_describe status;
        if (!global->get_status_describe_by_id(static_cast<uint32_t>(id), status)) return std::string();
        // Whole units are kept and the rest is dropped: 5400 s reads as 1 hour and 172800 s as 2
        // days. Exactly one day, 86400 s, still takes the hour form and reads as 24 hours, while
        // 90000 s reads as 1 day.
        const std::string time =
            cnt <= kSecondsPerDay
                ? class_tools::string_replace_key_with_integer("{TIME}小时", "{TIME}", cnt / kSecondsPerHour)
                : class_tools::string_replace_key_with_integer("{TIME}天", "{TIME}", cnt / kSecondsPerDay);
        std::string text = class_tools::string_replace_key("{TIME}{NAME}", "{TIME}", time);
        return class_tools::string_replace_key(text, "{NAME}", status.name);
    }
    struct_prop_describe prop;
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), prop)) return std::string();
    std::string text = class_tools::string_replace_key("{NAME}x{CNT}", "{NAME}", prop.name);
    return class_tools::string_replace_key_with_integer(text, "{CNT}", cnt);
}

// Must run before set_status, which picks the ordinary or the large day-7 pictures from the day_
// stored here. Everything that differs between the two layouts is set on each call, so an item can
// be filled again with other data.
void UIRegressionItem::set_data(int day, int id, int cnt, bool only_status) {
    day_ = day;
    const bool last = day == kLastDay;
    loadTexture(popup_kit::common_file(last ? kLastItemBack : kItemBack));
    day_label_->setPosition(last ? kLastDayLabel : kDayLabel);
    award_label_->setPosition(last ? kLastAwardText : kAwardText);
    award_picture_->setScale(last ? kLastAwardPictureScale : kAwardPictureScale);
    day_label_->setText(class_tools::string_replace_key_with_integer("第{CNT}天", "{CNT}", day));
    award_picture_->loadTexture(get_share_global_data()->get_prop_filename_by_id(static_cast<uint32_t>(id)));
    // Back to the normal size before measuring. An item shrunk by an earlier long text would
    // otherwise be measured at the small size, and a text too wide at 20 could seem to fit in 115.
    award_label_->setFontSize(kAwardFontSize);
    award_label_->setText(award_text(id, cnt, only_status));
    if (award_label_->getSize().width > kAwardMaxWidth) award_label_->setFontSize(kAwardSmallFontSize);
}

// Starts from the plain background with the mark hidden and then adds what the state calls for, so
// nothing of the previous state remains. kStateOpen needs no branch, as it is that plain look.
void UIRegressionItem::set_status(int state) {
    const bool last = day_ == kLastDay;
    loadTexture(popup_kit::common_file(last ? kLastItemBack : kItemBack));
    mark_->loadTexture(popup_kit::common_file(last ? kLastMark : kMark));
    mark_->setVisible(false);
    if (state == kStateToday) loadTexture(popup_kit::common_file(last ? kLastItemBackToday : kItemBackToday));
    if (state == kStateSigned) mark_->setVisible(true);
}

// ---- the popup ------------------------------------------------------------------

UIRegression::UIRegression() {
    // Listening starts at construction, before the popup is entered; on_update_regression_data
    // therefore checks entered_ itself.
    listening_.listen(kSignMessage, &UIRegression::on_update_regression_data);
}

UIRegression::~UIRegression() {
    // The comparison keeps the destruction of one popup from clearing the pointer to another.
    if (g_regression == this) g_regression = nullptr;
}

bool UIRegression::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/regression/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(popup_kit::common_file("common/regression/btn_close.png"));
    get_close()->setPosition(kClosePosition);
    // Named for the screen notes: it stands over the frame's top-right corner.
    get_close()->setName("close");
    for (int i = 0; i < kDays; ++i) {
        items_[i] = UIRegressionItem::create();
        // Any item that cannot be made fails the whole init, so the loops over items_ in
        // reload_data need no null checks.
        if (items_[i] == nullptr) return false;
        items_[i]->setPosition(kItemPositions[i]);
        addChild(items_[i]);
    }
    award_ = popup_kit::add_button(this, "common/regression/btn_award.png", kAwardButtonPosition, true);
    if (award_ == nullptr) return false;
    // The picture for a day already signed, when reload_data turns the button's bright state off.
    award_->loadTextureDisabled(popup_kit::common_file("common/regression/btn_unaward.png"));
    award_->addTouchEventListener(this, &UIRegression::on_btn_award);
    time_line_ = UIRichText::create("Arial", kTimeLineFontSize, kTimeLineColour, kTimeLineWidth, kTimeLineHeight);
    if (time_line_ == nullptr) return false;
    time_line_->setPosition(kTimeLinePosition);
    time_line_->setTouchEnabled(true);
    addChild(time_line_);
    return true;
}

UIRegression* UIRegression::Instance() {
    if (!in_lobby()) return nullptr;
    return UIBaseView::single_instance(g_regression);
}

void UIRegression::ShowRegression() {
    UIRegression* popup = Instance();
    if (popup == nullptr) return;
    // Raised on each opening, since an existing popup may be reused after other views have taken
    // higher z-orders.
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIRegression::show() { setVisible(true); }

std::string UIRegression::time_left_text(int32_t seconds) {
    const int t = std::max(seconds, 0);
    // Each unit is taken from the remainder of the larger one. For 93784 s the days are 1, the
    // hours 7384 / 3600 = 2 and the minutes 184 / 60 = 3; the last 4 seconds are dropped.
    const int hours = (t % kSecondsPerDay) / kSecondsPerHour;
    const int minutes = (t % kSecondsPerHour) / kSecondsPerMinute;
    std::string text;
    if (t < kSecondsPerHour) {
        text = "{MIN}分";
    } else if (t < kSecondsPerDay) {
        text = "{HOUR}小时{MIN}分";
    } else {
        text = class_tools::string_replace_key_with_integer("{DAY}天{HOUR}小时{MIN}分", "{DAY}", t / kSecondsPerDay);
    }
    // Runs for the minutes-only pattern too, where there is no {HOUR} to replace.
    text = class_tools::string_replace_key_with_integer(text, "{HOUR}", hours);
    return class_tools::string_replace_key_with_integer(text, "{MIN}", minutes);
}

void UIRegression::reload_data() {
    const class_global_web_data* web = get_share_global_web_data();
    // Bounded by both the award list and the seven items, so neither is read past its end. With a
    // shorter list, the remaining items keep what they showed before.
    const int count = static_cast<int>(std::min<size_t>(web->sign_awards.size(), kDays));
    const int times = web->sign_times;
    const bool done_today = web->sign_signed;
    for (int i = 0; i < count; ++i) {
        const struct_sign_award& award = web->sign_awards[static_cast<size_t>(i)];
        items_[i]->set_data(i + 1, award.id, award.cnt, award.only_status);
        int state = UIRegressionItem::kStateOpen;
        // Days are signed in order, so the count alone gives the state. With times 2 and today
        // unsigned, indexes 0 and 1 are signed, index 2 is today and the rest are open. After
        // signing, times 3 marks indexes 0 to 2 and leaves index 3 open, because done_today blocks
        // the today state.
        if (i < times) {
            state = UIRegressionItem::kStateSigned;
        } else if (i == times && !done_today) {
            state = UIRegressionItem::kStateToday;
        }
        items_[i]->set_status(state);
    }

    class_global_data* global = get_share_global_data();
    const int64_t left = global->get_group_prop_endtime_by_id(kActivityPropId) - global->get_server_time();
    const std::string line = class_tools::string_replace_key(
        "活动剩余时间<color value=0xffe92117>{TIME} <color value=0xfeaa542c>累积登陆7天即可领取所有奖励", "{TIME}",
        time_left_text(static_cast<int32_t>(left)));
    time_text_ = line;
    time_line_->setText(line.c_str());

    // Look and touch change together, so a signed day cannot start another request from the
    // button. A later record with an unsigned day turns both back on.
    award_->setBright(!done_today);
    award_->setTouchEnabled(!done_today);
}

void UIRegression::request_sign_signing() {
    // kSignPolicy also delivers refused replies to this callback, which is why the handler has to
    // test for success itself.
    sign_call_.get(web_api::kRegressionSign, {{"{ACTIVITYID}", class_global_web_data::kSignActivityId}}, kSignPolicy,
                   [this](const hall_reply::web_reply& r) { on_http_sign_signing(r); });
}

void UIRegression::on_http_sign_signing(const hall_reply::web_reply& reply) {
    class_global_web_data* web = get_share_global_web_data();
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        // A refusal may mean that the record shown is out of date, for example when the day was
        // already signed elsewhere, so it is fetched again.
        web->request_sign_info();
        return;
    }
    const Json::Value& data = reply.resdata;
    // Takes the award from the "award" member when there is one; otherwise the whole reply data is
    // passed on as the award.
    const Json::Value award = data.isObject() && data.isMember("award") ? data["award"] : data;
    // When ShowAward returns false, a plain success toast takes its place, so the player still
    // gets an answer.
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting("签到成功", false);
    // The fresh record moves the day marks and disables the button through the update message;
    // nothing is marked as signed here. The user data is requested as well, since the award may
    // have changed it.
    web->request_sign_info();
    get_share_global_data()->request_user_data();
}

void UIRegression::on_btn_award(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    request_sign_signing();
}

void UIRegression::on_update_regression_data(engine::Ref*) {
    // An update before entry can be dropped, because on_enter_start reads the record anyway.
    if (entered_) reload_data();
}

void UIRegression::on_enter_start() {
    UIPopups::on_enter_start();
    // A repeated enter without a leave in between neither redraws nor sends a second request.
    if (entered_) return;
    entered_ = true;
    // Draws the record at hand first, so the popup is filled while the request is out. entered_ is
    // already true by then, so the answering message is not ignored.
    reload_data();
    get_share_global_web_data()->request_sign_info();
}

void UIRegression::on_leave_finish() {
    // Cleared before the base class finishes leaving, so updates from here on are ignored and the
    // next enter loads again.
    entered_ = false;
    UIPopups::on_leave_finish();
}
