/*
 * Runs a single popup for one contest at a time. Opening it hides the widgets that depend on the
 * status and asks for that status; the texts of the contest record are filled separately, when
 * on_enter_finish runs. A status reply passes through reload_status, which picks the button or
 * picture for the state and restarts the tick that later asks again. A sign-up reply requests the
 * status once more and posts the update message for the contest list. Replies may still come in
 * after closing, so the tick is started only while the popup is visible.
 */
#include "features/contest/UIContestDetails.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/config_records.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "engine/ui/text.h"
#include "engine/value.h"
#include "features/contest/UIContestHelp.h"
#include "features/contest/UIContestReward.h"
#include "features/contest/contest_requests.h"
#include "features/contest/contest_texts.h"
#include "features/shop/UIShop.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {
// Not an owner: it is filled through single_instance and cleared by the destructor, so it does not
// point at a destroyed popup.
UIContestDetails* g_details = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
using engine::Vec2;

const char* const kTaskMessage = "MSG_DO_TASK";
const char* const kUpdateMessage = "MSG_UPDATE_CONTEST_DATA";
const char* const kSignFont = "common/contest/fnt_sign.fnt";
const char* const kTimeFont = "common/contest/fnt_time.fnt";

constexpr float kFrameDrop = 30;
const Vec2 kClosePlace(430, 245);
const Vec2 kHelpPlace(-360, 250);
const Vec2 kTitlePlace(0, 255);
// Indexed by rank - 1: first place stands in the middle and highest, second on the left, third on
// the right.
const Vec2 kPodiumPictures[] = {Vec2(-175, 140), Vec2(-320, 120), Vec2(-31, 105)};
const Vec2 kPodiumLabels[] = {Vec2(-178, -24), Vec2(-323, -38), Vec2(-31, -39)};
constexpr float kPodiumLabelSize = 22;
const engine::Color3B kPodiumColour(255, 255, 25);
const engine::Color3B kTextColour(153, 75, 52);
constexpr float kTextSize = 22;
const Vec2 kFurtherPlace(-180, -97);
const Vec2 kRewardPlace(-180, -158);
const Vec2 kStatusTextPlace(127, 186);
constexpr float kStatusTextSize = 24;
const engine::Color3B kStatusColour(128, 48, 32);
const Vec2 kCountBoxPlace(191, 174);
const Vec2 kPlayerCountPlace(21, -1);
constexpr float kPlayerCountSize = 26;
const Vec2 kStartBoxPlace(186, 0);
const Vec2 kDayPlace(-85, -2);
const Vec2 kHourPlace(-29, -2);
const Vec2 kMinutePlace(38, -2);
constexpr float kInfoX = 190;
const float kInfoY[] = {123, 81, 38, -4, -46};
const Vec2 kActionPlace(290, -147);
// The main button or picture moves here when an extra button takes the place at its right.
const Vec2 kMovedActionPlace(130, -147);
const Vec2 kExtraPlace(400, -147);
const Vec2 kCostPicturePlace(-43, -20);
constexpr float kCostY = -20;
constexpr float kCostLabelX = 20;
constexpr float kWideScreen = 1300;
const Vec2 kActiveHintWide(120, 70);
const Vec2 kActiveHintNarrow(40, 70);
const Vec2 kShareHintWide(120, 70);
const Vec2 kShareHintNarrow(20, 70);
constexpr int kMessageBoxBoth = 1;
constexpr int kSecondsPerMinute = 60;

// Reply texts of the sign-up by "resdata"."status".
const char* const kApplyTexts[] = {"报名成功",         "比赛不存在",     "该比赛现在不可报名", "已报名其他比赛",
                                   "门票或道具不足", "该比赛已达人数上限", "游戏中不允许报名"};
// Has to equal the number of entries in kApplyTexts, as it is the bound for indexing it with a
// status from the reply.
constexpr int kApplyTextCount = 7;
const char* const kApplyOther = "其他原因导致报名失败";

void post_task(const std::string& text) {
    get_share_game_observer()->post(kTaskMessage, engine::String::create(text));
}

engine::ui::TextBMFont* add_font(engine::Node* parent, const char* font, const Vec2& place) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create("", popup_kit::common_file(font));
    if (label == nullptr) return nullptr;
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Color3B& colour, const Vec2& place) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

}  // namespace

UIContestDetails::~UIContestDetails() {
    if (g_details == this) g_details = nullptr;
}

UIContestDetails* UIContestDetails::create() {
    auto* popup = engine::createAutoreleased<UIContestDetails>();
    if (popup == nullptr) return nullptr;
    return popup;
}

// Builds the widgets and leaves the status ones hidden. Later methods use them without null tests,
// so one that can't be made fails the whole init; parents are tested before children are added to
// them.
bool UIContestDetails::init() {
    if (!UIPopups::init()) return false;
    // mask_, close_ and the back widget are not made here; they come from UIPopups, so its init
    // has to succeed first.
    mask_->loadTexture(popup_kit::common_file("common/contest/mask.png"));
    mask_->setSize(engine::Director::getInstance()->getVisibleSize());
    loadTexture(popup_kit::common_file("common/contest/details_bg.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    const Vec2 centre = get_back()->getPosition();
    setPosition(Vec2(centre.x, centre.y - kFrameDrop));
    close_->loadTextureNormal(popup_kit::common_file("common/contest/btn_close.png"));
    close_->setPosition(kClosePlace);
    close_->setName("close");

    // The help button, the title and the close button stand above the frame's top edge.
    help_ = popup_kit::add_button(this, "common/contest/btn_help.png", kHelpPlace, true);
    title_ = add_font(this, "common/contest/fnt_title.fnt", kTitlePlace);
    if (help_ != nullptr) help_->setName("help");
    if (title_ != nullptr) title_->setName("title");
    for (int i = 0; i < contest_texts::kPodiumRanks; ++i) {
        podium_pictures_[i] = engine::ui::ImageView::create();
        podium_labels_[i] = add_text(this, kPodiumLabelSize, kPodiumColour, kPodiumLabels[i]);
        if (podium_pictures_[i] == nullptr || podium_labels_[i] == nullptr) return false;
        podium_pictures_[i]->setPosition(kPodiumPictures[i]);
        addChild(podium_pictures_[i]);
    }
    further_ = add_text(this, kTextSize, kTextColour, kFurtherPlace);
    reward_ = popup_kit::add_button(this, "common/contest/btn_reward_details.png", kRewardPlace, true);
    status_text_ = UIRichText::create("Arial", kStatusTextSize, kStatusColour,
                                      static_cast<float>(UIRichText::kNoWrap), kStatusTextSize);
    count_box_ = popup_kit::add_picture(this, "common/contest/img_player_count_bg.png", kCountBoxPlace);
    if (help_ == nullptr || title_ == nullptr || further_ == nullptr || reward_ == nullptr || status_text_ == nullptr ||
        count_box_ == nullptr) {
        return false;
    }
    status_text_->setPosition(kStatusTextPlace);
    status_text_->setVisible(false);
    addChild(status_text_);
    count_box_->setVisible(false);
    player_count_ = add_text(count_box_, kPlayerCountSize, engine::Color3B(255, 255, 255), kPlayerCountPlace);
    // The start box stands inside the count box, so showing or hiding count_box_ alone covers the
    // player count, day, hour and minute.
    start_box_ = popup_kit::add_picture(count_box_, "common/contest/img_signup.png", kStartBoxPlace);
    if (player_count_ == nullptr || start_box_ == nullptr) return false;
    day_ = add_font(start_box_, kSignFont, kDayPlace);
    hour_ = add_font(start_box_, kTimeFont, kHourPlace);
    minute_ = add_font(start_box_, kTimeFont, kMinutePlace);
    if (day_ == nullptr || hour_ == nullptr || minute_ == nullptr) return false;
    for (int i = 0; i < 5; ++i) {
        info_rows_[i] = add_text(this, kTextSize, kTextColour, Vec2(kInfoX, kInfoY[i]));
        if (info_rows_[i] == nullptr) return false;
        info_rows_[i]->setAnchorPoint(Vec2(0, 0.5f));
    }
    // enter_, sign_ and status_picture_ share one place; reload_status shows at most one of them.
    enter_ = popup_kit::add_button(this, "common/contest/btn_enter.png", kActionPlace, true);
    sign_ = popup_kit::add_button(this, "common/contest/btn_sign.png", kActionPlace, true);
    status_picture_ = engine::ui::ImageView::create();
    const bool wide = engine::Director::getInstance()->getVisibleSize().width > kWideScreen;
    active_ = popup_kit::add_button(this, "common/contest/btn_active.png", kExtraPlace, true);
    share_ = popup_kit::add_button(this, "common/contest/btn_share.png", kExtraPlace, true);
    if (enter_ == nullptr || sign_ == nullptr || status_picture_ == nullptr || active_ == nullptr ||
        share_ == nullptr) {
        return false;
    }
    status_picture_->setPosition(kActionPlace);
    addChild(status_picture_);
    // As children of sign_ the cost picture and label move along when scan_costs shifts the
    // button.
    cost_picture_ = popup_kit::add_picture(sign_, "common/contest/cost_gold.png", kCostPicturePlace);
    cost_label_ = add_text(sign_, kPlayerCountSize, engine::Color3B(255, 255, 255), Vec2(kCostLabelX, kCostY));
    if (cost_picture_ == nullptr || cost_label_ == nullptr) return false;
    popup_kit::add_picture(active_, "common/contest/img_hint_active.png", wide ? kActiveHintWide : kActiveHintNarrow);
    popup_kit::add_picture(share_, "common/contest/img_hint_share.png", wide ? kShareHintWide : kShareHintNarrow);
    for (engine::ui::Widget* hidden : {static_cast<engine::ui::Widget*>(enter_), static_cast<engine::ui::Widget*>(sign_),
                                       static_cast<engine::ui::Widget*>(status_picture_),
                                       static_cast<engine::ui::Widget*>(active_),
                                       static_cast<engine::ui::Widget*>(share_)}) {
        hidden->setVisible(false);
    }
    help_->addTouchEventListener(this, &UIContestDetails::on_btn_help);
    reward_->addTouchEventListener(this, &UIContestDetails::on_btn_reward_details);
    enter_->addTouchEventListener(this, &UIContestDetails::on_btn_alstart);
    sign_->addTouchEventListener(this, &UIContestDetails::on_btn_sign);
    active_->addTouchEventListener(this, &UIContestDetails::on_btn_active);
    share_->addTouchEventListener(this, &UIContestDetails::on_btn_share);
    return true;
}

// ---- opening and closing ------------------------------------------------------------

UIContestDetails* UIContestDetails::Current() {
    // Also gives null for a popup that exists but does not hang under the main layer. Visibility
    // is not tested here.
    return g_details != nullptr && UIBaseView::is_under_main(g_details) ? g_details : nullptr;
}

void UIContestDetails::ShowContestDetails(struct_contest_data contest) {
    UIContestDetails* popup = UIBaseView::single_instance(g_details);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(contest));
}

void UIContestDetails::HideContestDetails() {
    if (g_details != nullptr && g_details->isVisible()) g_details->setVisible(false);
}

void UIContestDetails::show(struct_contest_data contest) {
    // Compared before contest_ is overwritten. Opening the same contest again keeps its last
    // status until the reply.
    if (contest.id != contest_.id) {
        // Another contest: nothing of the last one's status carries over.
        status_ = struct_contest_status();
        tick_count_ = 0;
        applied_elsewhere_ = false;
    }
    contest_ = std::move(contest);
    setVisible(true);
    // The reply decides which of these to show; until then a button from the last opening could
    // offer an action that is no longer possible.
    for (engine::ui::Widget* hidden : {static_cast<engine::ui::Widget*>(sign_),
                                       static_cast<engine::ui::Widget*>(status_picture_),
                                       static_cast<engine::ui::Widget*>(enter_),
                                       static_cast<engine::ui::Widget*>(active_),
                                       static_cast<engine::ui::Widget*>(share_)}) {
        hidden->setVisible(false);
    }
    request_contest_status();
}

void UIContestDetails::on_btn_popups_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_close();
    bool warn = false;
    // Closing asks back only for a player signed up for a contest that is still open. A full-house
    // contest may begin at any moment, so it warns regardless of the time; type 1 warns only close
    // to its start.
    if (status_.applied && status_.status == struct_contest_status::kOpen) {
        if (contest_.type == struct_contest_data::kTypeWhenFull) {
            warn = true;
        } else if (contest_.type == 1) {
            // A start time already passed gives a negative difference and so warns as well.
            warn = status_.start_time - get_share_global_data()->get_server_time() <= kWarnWithinSeconds;
        }
    }
    if (!warn) {
        setVisible(false);
        return;
    }
    // The popup stays visible behind the box; on_btn_messagebox_exit is what hides it.
    UIMessageBox::ShowMessageBox("您报名的比赛即将开始，请合理安排时间，错过比赛不会返还门票哦", "提示", kMessageBoxBoth,
                                 "确定", "取消", this, messagebox_selector(&UIContestDetails::on_btn_messagebox_exit),
                                 nullptr, nullptr, 0, nullptr);
}

void UIContestDetails::on_btn_messagebox_exit(int, void*) { setVisible(false); }

// Stops the tick once the popup has left, so a hidden popup sends no timed requests.
void UIContestDetails::on_leave_finish() {
    UIPopups::on_leave_finish();
    unschedule(&UIContestDetails::on_schedule_update);
    tick_count_ = 0;
}

bool UIContestDetails::is_ticking() const { return isScheduled(&UIContestDetails::on_schedule_update); }

// ---- status -----------------------------------------------------------------------

void UIContestDetails::request_contest_status() {
    // Calls whose reply came (or that sent nothing) are made again.
    status_calls_.erase(std::remove_if(status_calls_.begin(), status_calls_.end(),
                                       [](const std::unique_ptr<web_call>& call) { return !call->pending(); }),
                        status_calls_.end());
    // Each request gets its own web_call, so a new one does not disturb those still waiting. They
    // are held by pointer because the vector may move its elements while a call is pending.
    status_calls_.push_back(std::make_unique<web_call>(this));
    status_calls_.back()->get_address(contest_requests::list_url(web_api::kContestStatus, std::to_string(kGameIds), contest_.id),
                                      contest_requests::quiet_policy(),
                                      [this](const hall_reply::web_reply& reply) { on_http_contest_status(reply); });
}

void UIContestDetails::on_http_contest_status(const hall_reply::web_reply& reply) {
    // Any id other than 0 counts, and on_btn_sign then refuses with a hint.
    applied_elsewhere_ = hall_json::read_int(reply.resdata, "applied_id") != 0;
    bool found = false;
    hall_json::for_each_object(reply.resdata, "lists", [&](const Json::Value& element) {
        // The id is compared with the contest shown now. If a late reply for an earlier contest
        // does not list it, status_ stays unchanged.
        if (found || hall_json::read_int(element, "id") != contest_.id) return;
        found = true;
        const struct_contest_status read = contest_records::read_status(element);
        // Carried over because the next assignment replaces the whole record.
        const int32_t apply_time = status_.apply_time;  // not this popup's field
        status_ = read;
        status_.apply_time = apply_time;
    });
    // Runs even when the contest was not in the reply, and then redraws from the status held
    // before.
    reload_status();
}

void UIContestDetails::set_status_text(const std::string& text) {
    status_text_value_ = text;
    status_text_->setText(text.c_str());
}

// Draws the whole status part again in two steps: the contest type chooses between rich text and
// count box, then the status chooses the action. The second step comes last because a started
// contest replaces the text of the first.
void UIContestDetails::reload_status() {
    // Counting begins anew with each reply, not with each request.
    tick_count_ = 0;
    // A reply may arrive after the popup was closed; starting the tick then would keep a hidden
    // popup asking.
    if (isVisible()) {
        unschedule(&UIContestDetails::on_schedule_update);
        schedule(&UIContestDetails::on_schedule_update, kTickSeconds);
    }
    if (contest_.type != struct_contest_data::kTypeWhenFull) {
        status_text_->setVisible(false);
        count_box_->setVisible(true);
        player_count_->setString(std::to_string(status_.apply_count));
        show_countdown();
    } else {
        // With playercount 120 and apply_count 45 the text names 45 signed up and 75 still needed.
        // This call fills {CNT} and leaves {LEFT} for the 64-bit value below.
        std::string text = class_tools::string_replace_key_with_integer(
            "已报名<color value=0xfffffd5d>{CNT}人<color value=0xff803020>,还需<color value=0xfffffd5d>{LEFT}人"
            "<color value=0xff803020>即可开赛",
            "{CNT}", status_.apply_count);
        // Not clamped at 0; in 64 bits, as both counts come from replies.
        const int64_t left = static_cast<int64_t>(contest_.playercount) - status_.apply_count;
        text = class_tools::string_replace_key(text, "{LEFT}", std::to_string(left));
        set_status_text(text);
        status_text_->setVisible(true);
        count_box_->setVisible(false);
    }
    sign_->setVisible(false);
    status_picture_->setVisible(false);
    enter_->setVisible(false);
    active_->setVisible(false);
    share_->setVisible(false);
    // scan_costs may have moved the picture for an earlier reply, so it goes back before the state
    // is chosen.
    status_picture_->setPosition(kActionPlace);
    if (status_.status == struct_contest_status::kOpen && status_.applied) {
        status_picture_->loadTexture(popup_kit::common_file("common/contest/img_alsign.png"));
        status_picture_->setVisible(true);
    } else if (status_.status == struct_contest_status::kOpen) {
        sign_->setPosition(kActionPlace);
        sign_->setVisible(true);
        scan_costs(sign_);
    } else if (status_.status == struct_contest_status::kNotOpen) {
        status_picture_->loadTexture(popup_kit::common_file("common/contest/btn_wait.png"));
        status_picture_->setVisible(true);
        scan_costs(status_picture_);
    } else if (status_.started() && status_.applied) {
        // Replaces the text or the count box set above, as neither matters once the contest has
        // started.
        set_status_text("已经开赛");
        status_text_->setVisible(true);
        count_box_->setVisible(false);
        enter_->setPosition(kActionPlace);
        enter_->setVisible(true);
    } else if (status_.started()) {
        status_picture_->loadTexture(popup_kit::common_file("common/contest/img_alstart.png"));
        status_picture_->setVisible(true);
    } else {
        // A status outside the states above closes the popup if it is still open.
        if (isVisible()) setVisible(false);
        status_picture_->loadTexture(popup_kit::common_file("common/contest/img_alstart.png"));
    }
}

// Walks the costs in order and stops at the first one that decides on a second button; main_widget
// is then moved to the left to make room. At most one extra button results.
void UIContestDetails::scan_costs(engine::ui::Widget* main_widget) {
    class_global_data* global = get_share_global_data();
    extra_action action = extra_action::none;
    for (const struct_contest_prop& cost : contest_.apply_cost) {
        if (cost.id == kSharedFreeProp) {
            // Without the share module this entry is passed over, and a later kActivityProp entry
            // can still decide.
            if (global->have_module(kShareModule)) {
                action = extra_action::share;
                break;
            }
        } else if (cost.id == kActivityProp) {
            const bool active = global->get_group_prop_state_by_id(kActivityGroupProp) == 1;
            // Sharing needs both the prop state 1 and the share module; if either is missing, the
            // activity button is used.
            action = active && global->have_module(kShareModule) ? extra_action::share : extra_action::activity;
            break;
        }
    }
    if (action == extra_action::none) return;
    main_widget->setPosition(kMovedActionPlace);
    UIButtonEx* extra = action == extra_action::share ? share_ : active_;
    extra->setPosition(kExtraPlace);
    extra->setVisible(true);
}

// Gives the local time of the start, or a countdown near it in which the hour label holds minutes
// and the minute label seconds: 95 seconds left give 95 / 60 = 1 and 95 % 60 = 35. Unlike the list
// row, it hides the day label during the countdown.
void UIContestDetails::show_countdown() {
    const int64_t start = status_.start_time;
    const int64_t now = get_share_global_data()->get_server_time();
    if (start - now < contest_texts::kCountdownBelow) {
        day_->setVisible(false);
        // A passed start falls into this branch too, as its difference is negative; without this
        // test the labels would get negative numbers.
        if (start < now) {
            hour_->setString("00");
            minute_->setString("00");
        } else {
            hour_->setString(contest_texts::two_digits((start - now) / kSecondsPerMinute));
            minute_->setString(contest_texts::two_digits((start - now) % kSecondsPerMinute));
        }
        return;
    }
    hour_->setString(contest_texts::local_hour(start));
    minute_->setString(contest_texts::local_minute(start));
    day_->setString(contest_texts::day_label(start, now));
    day_->setVisible(true);
}

void UIContestDetails::on_schedule_update(float) {
    // Only type 1 is redrawn each second; for other types the shown values change with a status
    // reply.
    if (contest_.type == 1) show_countdown();
    const int old = tick_count_++;
    // The count is not set back here but by reload_status when the reply comes. While a reply is
    // awaited, each further tick therefore sends another request.
    if (old >= kRequestAfterTicks) request_contest_status();
}

// ---- sign-up -----------------------------------------------------------------------

void UIContestDetails::on_btn_sign(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (applied_elsewhere_) {
        UIHinting::ShowHinting("您已报名其他比赛", false);
        return;
    }
    // Until a status reply listed the shown contest there is nothing to name.
    if (status_.id != contest_.id || contest_.id == 0) return;
    class_global_data* global = get_share_global_data();
    // The costs are alternatives: one that the player holds in full is enough. With 2 tickets or
    // 5000 gold asked and 1 ticket and 8000 gold held, the second entry passes and the request is
    // sent. It names the contest and its start time, not the cost used.
    for (const struct_contest_prop& cost : contest_.apply_cost) {
        if (global->get_prop_count_by_id(static_cast<uint32_t>(cost.id)) >= cost.cnt) {
            apply_call_.get(web_api::kContestApply, {{"{ID}", status_.id}, {"{STARTTIME}", status_.start_time}},
                            contest_requests::quiet_policy(),
                            [this](const hall_reply::web_reply& reply) { on_http_contest_apply(reply); });
            return;
        }
    }
    // The last cost in the list decides which shortage is named.
    const int last = contest_.apply_cost.empty() ? 0 : contest_.apply_cost.back().id;
    if (last == contest_texts::kIngot || last == contest_texts::kGold) {
        if (global->have_module(kShopModule)) {
            UIShop::ShowShop();
            // Item 1 is chosen for ingots and 0 for gold. The instance is tested because
            // ShowShop's result is not looked at.
            if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(last == contest_texts::kIngot ? 1 : 0);
        }
        UIHinting::ShowHinting(last == contest_texts::kIngot ? "元宝不足，无法报名" : "金币不足，无法报名", false);
        return;
    }
    UIHinting::ShowHinting("门票不足，无法报名", false);
}

void UIContestDetails::on_http_contest_apply(const hall_reply::web_reply& reply) {
    const int status = hall_json::read_int(reply.resdata, "status");
    // The range test guards the array: status 4 picks the fifth text, while -1 or 7 gives the
    // general one.
    UIHinting::ShowHinting(status >= 0 && status < kApplyTextCount ? kApplyTexts[status] : kApplyOther, false);
    // User data is fetched again after a success only, but the status is asked for after every
    // reply: a refusal can also mean that the shown state is out of date.
    if (status == 0) get_share_global_data()->request_user_data();
    request_contest_status();
    // The contest list listens for this message and asks for its own status list again.
    get_share_game_observer()->post(kUpdateMessage, nullptr);
}

// ---- the other buttons ------------------------------------------------------------------

void UIContestDetails::on_btn_alstart(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    post_task(contest_records::enter_command(contest_.room_code()));
}

void UIContestDetails::on_btn_active(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    post_task("open:4");
    setVisible(false);
}

void UIContestDetails::on_btn_share(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    class_global_data* global = get_share_global_data();
    struct_share_data entry;
    if (!global->get_share_data(global->get_app_id(), entry)) return;
    const std::string page = global->make_url(global->get_share_address());
    std::string path = global->make_url("?inviteid={USERID}&propid={PROPID}");
    // The first cost names the prop in the link: an id of 7 gives propid=7, and an empty list
    // gives 0.
    path = class_tools::string_replace_key_with_integer(
        path, "{PROPID}", contest_.apply_cost.empty() ? 0 : contest_.apply_cost.front().id);
    const std::string icon = global->get_common_file(global->get_resource_id() + global->get_app_id(), "icon.png");
    const std::string picture = global->get_common_file(global->get_resource_id(), "common/contest/img_share.png");
    class_tools::share_wechat_program("百元话费赛免费报名，点我立即前往", "", icon, page, picture, entry.username, path, 0,
                                      nullptr, nullptr);
    setVisible(false);
}

void UIContestDetails::on_btn_help(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIContestHelp::ShowContestHelp(contest_.final_turn);
}

void UIContestDetails::on_btn_reward_details(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIContestReward::ShowContestReward(contest_);
}

// ---- the texts of the contest record ------------------------------------------------------

void UIContestDetails::on_enter_finish() { fill_texts(); }

// Fills what depends on the contest record alone, so a status reply does not need to call it.
void UIContestDetails::fill_texts() {
    title_->setString(class_tools::string_replace_key("{TITLE}", "{TITLE}", contest_.title));
    fill_prizes();
    info_rows_[0]->setString(contest_.desc_apply);
    info_rows_[1]->setString(contest_.desc_start);
    info_rows_[2]->setString(contest_texts::costs_text(contest_.apply_cost));
    info_rows_[3]->setString(contest_texts::start_rule_text(contest_));
    info_rows_[4]->setString(contest_.desc_play);
    fill_cost();
}

// Sorts the reward rules by their first rank. Ranks up to kPodiumRanks get a picture and a label;
// higher ones become lines of text, up to kMaxFurtherLines.
void UIContestDetails::fill_prizes() {
    // Nothing of an earlier contest stays on the podium.
    for (int i = 0; i < contest_texts::kPodiumRanks; ++i) {
        podium_pictures_[i]->setVisible(false);
        podium_labels_[i]->setString("");
        podium_labels_[i]->setFontSize(contest_texts::kPodiumFontSize);
    }
    std::string further;
    int lines = 0;
    class_global_data* global = get_share_global_data();
    for (const struct_contest_reward& rule : contest_.reward) {
        // Skipped before front is called, which needs at least one element.
        if (rule.data.empty()) continue;
        const struct_contest_prop& prize = rule.data.front();
        if (rule.begin > contest_texts::kPodiumRanks) {
            // Only further-rank lines count against the two-line limit.
            if (lines >= kMaxFurtherLines) continue;
            if (!further.empty()) further += "\n";
            further += contest_texts::further_line(rule);
            ++lines;
            continue;
        }
        // A rank of 0 would give index -1 below.
        if (rule.begin < 1) continue;
        // Only begin is used, so a rule fills one place whatever ranks it covers; of two rules
        // with the same begin the later one stays.
        const int i = rule.begin - 1;
        engine::ui::Text* label = podium_labels_[i];
        // Set back before the text is measured, because an earlier rule for this rank may have
        // changed it.
        label->setFontSize(contest_texts::kPodiumFontSize);
        label->setString(contest_texts::podium_text(prize));
        if (prize.id == contest_texts::kGold) {
            // Gold has its own picture for each rank, gold_1.png for the first, and keeps the base
            // font size.
            podium_pictures_[i]->loadTexture(
                popup_kit::common_file("common/contest/gold_" + std::to_string(rule.begin) + ".png"));
        } else {
            podium_pictures_[i]->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(prize.id)));
            // Measured at the base size with the new text in place; the size for this rank follows
            // from that width.
            label->setFontSize(contest_texts::podium_font_size(label->getSize().width, rule.begin));
        }
        podium_pictures_[i]->setVisible(true);
    }
    further_->setString(further);
}

// Lays out the cost inside the sign-up button, whose coordinates the places use. A free contest
// shows the label alone at x 0.
void UIContestDetails::fill_cost() {
    const contest_texts::cost_choice choice =
        contest_texts::choose_cost(contest_.apply_cost, contest_texts::kCostOwnedSize);
    cost_label_->setFontSize(choice.font_size);
    cost_label_->setString(choice.label);
    if (choice.free) {
        cost_picture_->setVisible(false);
        cost_label_->setPosition(Vec2(0, kCostY));
        return;
    }
    cost_picture_->loadTexture(popup_kit::common_file(choice.picture));
    cost_picture_->setVisible(true);
    float picture_x = 0;
    float label_x = 0;
    contest_texts::cost_places(cost_label_->getSize().width, picture_x, label_x);
    cost_picture_->setPosition(Vec2(picture_x, kCostY));
    cost_label_->setPosition(Vec2(label_x, kCostY));
}

// ---- readers -------------------------------------------------------------------------------

std::string UIContestDetails::get_title() const { return title_->getString(); }

std::string UIContestDetails::get_podium_picture(int rank) const {
    // The range is tested first because rank - 1 is an index. A hidden picture reads as an empty
    // name, so one left from an earlier contest is not reported.
    if (rank < 1 || rank > contest_texts::kPodiumRanks || !podium_pictures_[rank - 1]->isVisible()) return "";
    return class_tools::get_file_name(podium_pictures_[rank - 1]->getTextureFile());
}

engine::ui::Text* UIContestDetails::get_podium_label(int rank) const {
    return rank >= 1 && rank <= contest_texts::kPodiumRanks ? podium_labels_[rank - 1] : nullptr;
}

std::string UIContestDetails::get_further_lines() const { return further_->getString(); }

std::string UIContestDetails::get_info_row(int row) const {
    return row >= 1 && row <= 5 ? info_rows_[row - 1]->getString() : std::string();
}

// Returns the source text with its colour tags, not what the widget draws.
std::string UIContestDetails::get_status_text() const {
    return status_text_->isVisible() ? status_text_value_ : std::string();
}

bool UIContestDetails::is_count_box_shown() const { return count_box_->isVisible(); }

std::string UIContestDetails::get_player_count() const { return player_count_->getString(); }

std::string UIContestDetails::get_day() const { return day_->isVisible() ? day_->getString() : std::string(); }

std::string UIContestDetails::get_hour() const { return hour_->getString(); }

std::string UIContestDetails::get_minute() const { return minute_->getString(); }
