/*
 * Shows one treasure period and takes the player's stakes and standing order for it. Entering the
 * page requests the period; the reply goes to set_loot_data, which fills the labels and picks the
 * running or the drawn view. While a period runs, a one-second tick renews the countdown and reads
 * the period again at its end. The count buttons go through set_curr_bet, which keeps the count
 * and the costs in step, and the reply to a stake or order leads to a new reading. The period id
 * must be set before the page is entered.
 */
#include "features/exchange/UITreasureProp.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "features/exchange/UITreasureOrderHelp.h"
#include "features/exchange/treasure_requests.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;
using engine::Color3B;

// This page listens to the first message; the second it only posts, after the reply to a stake or
// order.
const char* const kSelfDataMessage = "MSG_UPDATE_SELF_DATA";
const char* const kDuobaoMessage = "MSG_UPDATE_DUOBAO";
const char* const kLotteryIcon = "common/treasure/img_lottery.png";
const char* const kSpecialIcon = "common/treasure/special_lottery.png";
const char* const kOrderPicture = "common/treasure/btn_order_put.png";
const char* const kCancelPicture = "common/treasure/btn_order_close.png";
const char* const kCostFont = "common/treasure/font2.fnt";
const char* const kOrderFont = "common/treasure/font1.fnt";
const char* const kCoverPicture = "common/treasure/share_btn_put.png";
constexpr float kTickSeconds = 1.0f;

// Texts.
const char* const kOrderOffer = "可连续投注至周五(共<color value=0xfffd7201>{COUNT}<color value=0xff6d2c1a>期)";
// In both order texts the second colour tag returns to the line's own colour: 0x6d2c1a is
// kNameColour (109, 44, 26). Change them together, or the text after the number stands out.
const char* const kOrderRunning = "连续投注至周五(共<color value=0xfffd7201>{COUNT}<color value=0xff6d2c1a>期)";
// The closing tag 0x9d4c36 is kStakesColour (157, 76, 54), the colour status_line_ is created
// with.
const char* const kStatusLine = "已抢<color value=0xfffd7201>{NUM}<color value=0xff9d4c36>次，至少{COUNT}次开奖";
const char* const kMyStakes = "我已抢{COUNT}次";
const char* const kWinnerStakes = "投入了{COUNT}次";
const char* const kNoTickets = "当前奖券不足哟，完成任务可获得奖券";
const char* const kAtMost = "您当前最多只能参与{COUNT}次";
const char* const kAtLimit = "您已达到投入上限";
const char* const kThisPeriodAtMost = "本次夺宝最多投{COUNT}次";
const char* const kOrderNoTickets = "投注失败，奖券不足投注一期。";

// Colours.
const Color3B kNameColour(109, 44, 26);
const Color3B kPeriodColour(167, 91, 67);
const Color3B kDescriptionColour(167, 102, 66);
const Color3B kCountdownColour(161, 90, 37);
const Color3B kStakesColour(157, 76, 54);

// Font sizes.
constexpr float kNameSize = 30;
constexpr float kTextSize = 22;
constexpr float kSmallSize = 20;
constexpr float kWinnerTitleSize = 24;
constexpr float kLineHeight = 26;
constexpr float kOrderLineWidth = 290;
constexpr int kDescriptionWidth = 400;
constexpr int kWinnerNameWidth = 200;
constexpr int kOwnFaceSide = 40;
constexpr int kWinnerFaceSide = 70;

// Places in the page, and inside their parents (from the parent's centre).
const Vec2 kPrizeFramePlace(100, 334);
const Vec2 kPrizeInFrame(3, -21);
const Vec2 kNamePlace(200, 433);
const Vec2 kPeriodPlace(194, 400);
const Vec2 kDescriptionPlace(200, 382);
const Vec2 kStatusBackPlace(398, 270);
const Vec2 kCountdownInBack(93, 17);
constexpr float kHoursX = -57;
constexpr float kMinutesX = -1;
constexpr float kSecondsX = 55;
const Vec2 kMyPanelPlace(110, 200);
const Vec2 kMyFaceInPanel(-70, 0);
const Vec2 kMyLabelInPanel(-49, 0);
const Vec2 kOrderLinePlace(596, 198);
const Vec2 kHelpPlace(610, 198);
const Vec2 kPutsBackPlace(313, 95);
const Vec2 kWinnerPanelPlace(312, 93);
constexpr float kWinnerTitleRise = 45;
const Vec2 kWinnerFaceInPanel(-80, -6);
const Vec2 kWinnerNameInPanel(-29, 9);
const Vec2 kWinnerPutsInPanel(-29, -22);
const Vec2 kDrawnInBack(187, 15);
const Vec2 kStatusLineInBack(187, -18);
const Vec2 kStakePanelPlace(312, 93);
const Vec2 kTicketBarInPanel(-220, 40);
const Vec2 kTicketIconInBar(-70, 0);
const Vec2 kHeldInBar(6, -1);
const Vec2 kCountBarInPanel(0, 38);
const Vec2 kMinusInBar(-70, 0);
const Vec2 kPlusInBar(70, 0);
const Vec2 kMoreInBar(135, 0);
const Vec2 kMaxInBar(220, 0);
const Vec2 kBetInPanel(-160, -30);
const Vec2 kBetAloneInPanel(0, -30);
const Vec2 kOrderInPanel(160, -30);
const Vec2 kButtonIconPlace(-78, 2);
const Vec2 kButtonCostPlace(-36, 0);

// Makes an empty label under parent, or returns null when it cannot be created. The parent is used
// unchecked, which is why init tests each parent before it hangs children on it. A left-anchored
// label starts at place and grows to the right, so texts of different length line up.
engine::ui::Text* make_label(engine::Node* parent, float size, const Color3B& colour, const Vec2& place,
                             bool left_anchored) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    if (left_anchored) label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

// The anchor decides which way the text grows from place: with (0, 1), as for the description, the
// first line stays put and further lines go downwards.
UILabelEx* make_label_ex(engine::Node* parent, float size, const Color3B& colour, const Vec2& place,
                         const Vec2& anchor) {
    UILabelEx* label = UILabelEx::create();
    if (label == nullptr) return nullptr;
    label->setFontSize(size);
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

engine::ui::TextBMFont* make_font_label(engine::Node* parent, const char* font, const Vec2& place) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create("", popup_kit::common_file(font));
    if (label == nullptr) return nullptr;
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

// Makes an image without a picture. It serves as a picture loaded later (the prize) and as a bare
// group, so that hiding the winner or stake panel hides everything placed in it.
engine::ui::ImageView* make_empty(engine::Node* parent, const Vec2& place) {
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    if (image == nullptr) return nullptr;
    image->setPosition(place);
    parent->addChild(image);
    return image;
}

// A rich text is placed by its top-left corner: this puts its right end and
// middle at place.
void place_right(UIRichText* text, const Vec2& place) {
    // The size depends on the text, so call this after each setText. A text 200 wide and 26 high
    // for the place (596, 198) gets its corner at (396, 211).
    const engine::Size size = text->getSize();
    text->setPosition(Vec2(place.x - size.width, place.y + size.height / 2));
}

std::string with_count(const char* text, int32_t count) {
    return class_tools::string_replace_key_with_integer(text, "{COUNT}", count);
}

// Touch handlers are called for several phases of one touch; acting on the end alone makes one
// press count once.
bool ended(TouchType type) { return type == TouchType::ENDED; }

// The period's reading and the stakes ask under the swallowing overlay.
const web_policy kStakePolicy = treasure_requests::policy(web_policy::overlay::swallowing);
}  // namespace

UITreasureProp::UITreasureProp() { listening_.listen(kSelfDataMessage, &UITreasureProp::on_update_user_data); }

UITreasureProp::~UITreasureProp() = default;

UITreasureProp* UITreasureProp::create() { return engine::createAutoreleased<UITreasureProp>(); }

// Builds the widgets from the parents down and gives up with false at the first group that lacks
// one. The other methods use the widgets unchecked and rely on this having succeeded.
bool UITreasureProp::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));

    prize_frame_ = popup_kit::add_picture(this, "common/treasure/icon_bg.png", kPrizeFramePlace);
    if (prize_frame_ == nullptr) return false;
    prize_ = make_empty(prize_frame_, kPrizeInFrame);
    name_ = make_label(this, kNameSize, kNameColour, kNamePlace, true);
    period_label_ = make_label(this, kTextSize, kPeriodColour, kPeriodPlace, true);
    description_ = make_label_ex(this, kTextSize, kDescriptionColour, kDescriptionPlace, Vec2(0, 1));
    status_back_ = popup_kit::add_picture(this, "common/treasure/img_back.png", kStatusBackPlace);
    if (prize_ == nullptr || name_ == nullptr || period_label_ == nullptr || description_ == nullptr ||
        status_back_ == nullptr) {
        return false;
    }
    countdown_ = popup_kit::add_picture(status_back_, "common/treasure/time_bg.png", kCountdownInBack);
    if (countdown_ == nullptr) return false;
    hours_ = make_label(countdown_, kTextSize, kCountdownColour, Vec2(kHoursX, 0), false);
    minutes_ = make_label(countdown_, kTextSize, kCountdownColour, Vec2(kMinutesX, 0), false);
    seconds_ = make_label(countdown_, kTextSize, kCountdownColour, Vec2(kSecondsX, 0), false);
    drawn_label_ = make_label(status_back_, kTextSize, kStakesColour, kDrawnInBack, false);
    status_line_ = UIRichText::create("Arial", kTextSize, kStakesColour, static_cast<float>(UIRichText::kNoWrap),
                                      kTextSize);
    if (hours_ == nullptr || minutes_ == nullptr || seconds_ == nullptr || drawn_label_ == nullptr ||
        status_line_ == nullptr) {
        return false;
    }
    // Anchored at its right end, the label ends at x 187, the same edge to which place_right sets
    // the status line below it.
    drawn_label_->setAnchorPoint(Vec2(1, 0.5f));
    drawn_label_->setString("本期已开奖");
    status_back_->addChild(status_line_);

    my_panel_ = popup_kit::add_picture(this, "common/treasure/my_put_bg.png", kMyPanelPlace);
    if (my_panel_ == nullptr) return false;
    my_face_ = UIUserFace::create();
    my_label_ = make_label(my_panel_, kSmallSize, kStakesColour, kMyLabelInPanel, true);
    if (my_face_ == nullptr || my_label_ == nullptr) return false;
    my_face_->setPosition(kMyFaceInPanel);
    my_panel_->addChild(my_face_);
    my_panel_->setVisible(false);

    order_line_ = UIRichText::create("Arial", kTextSize, kNameColour, kOrderLineWidth, kLineHeight);
    help_ = popup_kit::add_button(this, "common/treasure/btn_help.png", kHelpPlace, true);
    puts_back_ = popup_kit::add_picture(this, "common/treasure/puts_back.png", kPutsBackPlace);
    winner_panel_ = make_empty(this, kWinnerPanelPlace);
    no_winner_ = popup_kit::add_picture(this, "common/treasure/img_unopening.png", kWinnerPanelPlace);
    if (order_line_ == nullptr || help_ == nullptr || puts_back_ == nullptr || winner_panel_ == nullptr ||
        no_winner_ == nullptr) {
        return false;
    }
    addChild(order_line_);
    engine::ui::Text* winner_title = make_label(winner_panel_, kWinnerTitleSize, kNameColour, Vec2(0, kWinnerTitleRise), false);
    winner_face_ = UIUserFace::create();
    winner_name_ = make_label_ex(winner_panel_, kSmallSize, kNameColour, kWinnerNameInPanel, Vec2(0, 0.5f));
    winner_puts_ = make_label(winner_panel_, kSmallSize, kNameColour, kWinnerPutsInPanel, true);
    if (winner_title == nullptr || winner_face_ == nullptr || winner_name_ == nullptr || winner_puts_ == nullptr) {
        return false;
    }
    winner_title->setString("【本期得主】");
    winner_face_->setPosition(kWinnerFaceInPanel);
    winner_panel_->addChild(winner_face_);

    stake_panel_ = make_empty(this, kStakePanelPlace);
    if (stake_panel_ == nullptr) return false;
    ticket_bar_ = popup_kit::add_picture(stake_panel_, "common/treasure/img_puts_bg.png", kTicketBarInPanel);
    count_bar_ = popup_kit::add_picture(stake_panel_, "common/treasure/img_puts_bg.png", kCountBarInPanel);
    if (ticket_bar_ == nullptr || count_bar_ == nullptr) return false;
    ticket_icon_ = popup_kit::add_picture(ticket_bar_, kLotteryIcon, kTicketIconInBar);
    held_label_ = make_label(ticket_bar_, kTextSize, kNameColour, kHeldInBar, false);
    minus_ = popup_kit::add_button(count_bar_, "common/treasure/btn_sub.png", kMinusInBar, true);
    plus_ = popup_kit::add_button(count_bar_, "common/treasure/btn_add.png", kPlusInBar, true);
    count_label_ = make_label(count_bar_, kTextSize, kNameColour, Vec2(0, 0), false);
    more_ = popup_kit::add_button(count_bar_, "common/treasure/btn_add_more.png", kMoreInBar, true);
    max_ = popup_kit::add_button(count_bar_, "common/treasure/btn_add_max.png", kMaxInBar, true);
    bet_ = popup_kit::add_button(stake_panel_, "common/treasure/btn_put.png", kBetInPanel, true);
    order_ = popup_kit::add_button(stake_panel_, kOrderPicture, kOrderInPanel, true);
    if (ticket_icon_ == nullptr || held_label_ == nullptr || minus_ == nullptr || plus_ == nullptr ||
        count_label_ == nullptr || more_ == nullptr || max_ == nullptr || bet_ == nullptr || order_ == nullptr) {
        return false;
    }
    bet_icon_ = popup_kit::add_picture(bet_, kLotteryIcon, kButtonIconPlace);
    bet_cost_ = make_font_label(bet_, kCostFont, kButtonCostPlace);
    // The cover goes in after the icon and the cost so that it lies over both when the button is
    // greyed.
    bet_cover_ = popup_kit::add_picture(bet_, kCoverPicture, Vec2(0, 0));
    order_icon_ = popup_kit::add_picture(order_, kLotteryIcon, kButtonIconPlace);
    order_cost_ = make_font_label(order_, kCostFont, kButtonCostPlace);
    order_cover_ = popup_kit::add_picture(order_, kCoverPicture, Vec2(0, 0));
    if (bet_icon_ == nullptr || bet_cost_ == nullptr || bet_cover_ == nullptr || order_icon_ == nullptr ||
        order_cost_ == nullptr || order_cover_ == nullptr) {
        return false;
    }

    minus_->addTouchEventListener(this, &UITreasureProp::on_btn_sub);
    plus_->addTouchEventListener(this, &UITreasureProp::on_btn_add);
    more_->addTouchEventListener(this, &UITreasureProp::on_btn_add_more);
    max_->addTouchEventListener(this, &UITreasureProp::on_btn_add_max);
    bet_->addTouchEventListener(this, &UITreasureProp::on_btn_bet);
    order_->addTouchEventListener(this, &UITreasureProp::on_btn_order_bet);
    help_->addTouchEventListener(this, &UITreasureProp::on_btn_help);

    count_label_->setString(std::to_string(count_));
    // Nothing that depends on a period's status may show before the first reply; set_loot_data
    // turns on what fits.
    order_line_->setVisible(false);
    help_->setVisible(false);
    winner_panel_->setVisible(false);
    no_winner_->setVisible(false);
    stake_panel_->setVisible(false);
    bet_cover_->setVisible(false);
    order_cover_->setVisible(false);
    // Shows the own face and tickets at once instead of waiting for the first message. It has to
    // follow the building of the face, the ticket icon and the held label, which it uses
    // unchecked; its argument is ignored, so null will do.
    on_update_user_data(nullptr);
    return true;
}

// May run twice for one opening; the second run merely asks for the period again. active_ must be
// true before ticks arrive, since on_schedule ignores them otherwise. The count label is written
// here because on_item_leave resets the count without touching the label.
void UITreasureProp::on_item_enter(int) {
    active_ = true;
    request_exchange_loot();
    count_label_->setString(std::to_string(count_));
}

void UITreasureProp::on_item_leave() {
    count_ = kMinCount;  // the labels keep their texts until the next showing
    active_ = false;
    unschedule(&UITreasureProp::on_schedule);
}

bool UITreasureProp::is_ticking() const { return isScheduled(&UITreasureProp::on_schedule); }

void UITreasureProp::request_exchange_loot() {
    loot_call_.get(web_api::kTreasurePeriods, {{"{DUOBAOID}", period_id_}}, kStakePolicy,
                   [this](const hall_reply::web_reply& reply) { on_http_exchange_loot(reply); });
}

// Uses the first record of the reply and drops the others. An empty list leaves the page as it
// stands, with the former period and its labels.
void UITreasureProp::on_http_exchange_loot(const hall_reply::web_reply& reply) {
    std::vector<struct_exchange_loot> periods =
        loot_records::read_loot_list(reply.resdata, loot_records::loot_page::stake);
    if (periods.empty()) return;
    set_loot_data(std::move(periods.front()));
}

// Takes over a period and redraws the page from it: first the parts common to every status, then
// the panels are hidden, then the branch for the status shows its own. A status that is neither
// running nor drawn therefore leaves the stake and winner panels hidden and the tick stopped.
void UITreasureProp::set_loot_data(struct_exchange_loot period) {
    // Stops the tick of the former period first; only the running branch starts it again, so a
    // drawn period has none.
    unschedule(&UITreasureProp::on_schedule);
    period_ = std::move(period);
    class_global_data* global = get_share_global_data();
    prize_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(period_.logo)));
    name_->setString(period_.name);
    period_label_->setString(loot_records::period_text(period_.idx));
    description_->setTextEx(period_.description.c_str(), kDescriptionWidth, UILabelEx::kBreakLines);
    // Reads the end time from period_, so it has to come after the record was stored.
    set_now_time();
    my_label_->setString(with_count(kMyStakes, period_.my_puts));
    my_panel_->setVisible(period_.my_puts != 0);

    // Clears what an earlier reading may have shown. Without this, a period that goes from running
    // to drawn while the page is open would keep its stake panel under the winner.
    winner_panel_->setVisible(false);
    stake_panel_->setVisible(false);
    countdown_->setVisible(false);
    no_winner_->setVisible(false);
    status_line_->setVisible(false);
    drawn_label_->setVisible(false);

    // A period played with special tickets offers no standing order: its order line, help button
    // and order button are hidden, and the stake button moves to the middle.
    const bool special = period_.ticket_id == struct_exchange_loot::kSpecialTicket;
    // The inner call fills in the stakes needed for a draw, the outer one the stakes made so far.
    // With 37 made and 100 needed the line reads "已抢37次，至少100次开奖".
    const std::string status_text = class_tools::string_replace_key_with_integer(
        class_tools::string_replace_key_with_integer(kStatusLine, "{COUNT}", period_.least_count), "{NUM}",
        period_.puted_count);
    if (period_.status == struct_exchange_loot::kStatusRunning) {
        stake_panel_->setVisible(true);
        countdown_->setVisible(true);
        status_line_->setVisible(true);
        // Every reading of a running period puts the count back to the minimum, also the one that
        // follows a stake. It must come before the cost is worked out below, which then is the
        // price of the smallest stake.
        set_curr_bet(kMinCount);
        order_line_->setVisible(!special);
        help_->setVisible(!special);
        if (!order_running()) {
            set_order_line(with_count(kOrderOffer, period_.unstart_times));
            order_picture_ = kOrderPicture;
            order_->loadTextureNormal(popup_kit::common_file(order_picture_));
            order_cost_->setFntFile(popup_kit::common_file(kCostFont));
        } else {
            set_order_line(with_count(kOrderRunning, period_.unstart_times));
            order_picture_ = kCancelPicture;
            order_->loadTextureNormal(popup_kit::common_file(order_picture_));
            order_cost_->setFntFile(popup_kit::common_file(kOrderFont));
            // With an order running the button carries the order's times instead of a cost.
            // set_curr_bet writes a cost there only while order_times is 0, so changing the count
            // does not overwrite this number.
            order_cost_->setString(std::to_string(period_.order_times));
        }
        const std::string icon = popup_kit::common_file(special ? kSpecialIcon : kLotteryIcon);
        bet_icon_->loadTexture(icon);
        ticket_icon_->loadTexture(icon);
        order_->setVisible(!special);
        bet_->setPosition(special ? kBetAloneInPanel : kBetInPanel);
        held_label_->setString(std::to_string(held_tickets()));

        // One stake the player cannot pay greys the stake button; a running
        // standing order stays cancellable whatever the tickets.
        const int64_t cost = static_cast<int64_t>(count_) * period_.per_ticket;
        const bool short_of_tickets = held_tickets() < cost;
        const bool order_usable = !short_of_tickets || order_running();
        // The cover only makes a button look greyed; setTouchEnabled is what stops the press. The
        // two must be given matching values.
        bet_cover_->setVisible(short_of_tickets);
        bet_->setTouchEnabled(!short_of_tickets);
        order_cover_->setVisible(!order_usable);
        order_->setTouchEnabled(order_usable);
        // The button for the largest count appears only when the tickets pay for more than
        // kMaxButtonAbove stakes.
        max_->setVisible(!short_of_tickets && affordable_stakes() > kMaxButtonAbove);
        set_status_line(status_text);
        schedule(&UITreasureProp::on_schedule, kTickSeconds);
    } else if (period_.status == struct_exchange_loot::kStatusDrawn) {
        status_line_->setVisible(true);
        drawn_label_->setVisible(true);
        order_line_->setVisible(false);
        // A winner id of 0 means that the drawn period has no winner to show, and the picture
        // takes the place of the winner panel.
        if (period_.win_userid != 0) {
            winner_panel_->setVisible(true);
            winner_face_->init(kWinnerFaceSide, kWinnerFaceSide, period_.win_userid, period_.win_gender,
                               period_.win_faceid, period_.win_frame);
            winner_name_->setTextEx(period_.win_nickname.c_str(), kWinnerNameWidth, UILabelEx::kKeepHead);
            winner_puts_->setString(with_count(kWinnerStakes, period_.winner_puts));
        } else {
            no_winner_->setVisible(true);
        }
        set_status_line(status_text);
    }
}

// Keeps the text with its colour tags beside the widget, then sets it before placing it: the
// position comes from the width of the new text, and the old width would leave the right end off
// its mark.
void UITreasureProp::set_order_line(const std::string& text) {
    order_line_text_ = text;
    order_line_->setText(text.c_str());
    place_right(order_line_, kOrderLinePlace);
}

void UITreasureProp::set_status_line(const std::string& text) {
    status_line_text_ = text;
    status_line_->setText(text.c_str());
    place_right(status_line_, kStatusLineInBack);
}

// Writes the time left by the server's clock, not the device's. Anything below 1 counts as 0, so a
// period past its end shows zeros instead of negative numbers.
void UITreasureProp::set_now_time() {
    int32_t remaining = loot_records::remaining_seconds(period_.end_time, get_share_global_data()->get_server_time());
    if (remaining < 1) remaining = 0;
    const loot_records::countdown left = loot_records::countdown_of(remaining);
    hours_->setString(loot_records::countdown_text(left.hours));
    minutes_->setString(loot_records::countdown_text(left.minutes));
    seconds_->setString(loot_records::countdown_text(left.seconds));
}

void UITreasureProp::on_schedule(float) {
    // Leaving does not withdraw a period request already sent, and its reply can start the tick
    // again; this test keeps such a tick from changing labels or sending requests.
    if (!active_) return;
    set_now_time();
    if (loot_records::remaining_seconds(period_.end_time, get_share_global_data()->get_server_time()) < 1) {
        // Stopped before asking, so that one request goes out instead of one each second until the
        // reply. If the server still reports the period as running, set_loot_data starts the tick
        // again and the next one asks once more; this repeats until the status changes.
        unschedule(&UITreasureProp::on_schedule);
        request_exchange_loot();
    }
}

// Renews the face, the ticket icon and the number of tickets held. The covers and the count stay
// as they are, which is one reason why the stake buttons compare tickets and cost again when
// pressed.
void UITreasureProp::on_update_user_data(engine::Ref*) {
    const class_global_data* global = get_share_global_data();
    const auto& self = global->self_user_data;
    my_face_->init(kOwnFaceSide, kOwnFaceSide, static_cast<int>(self.user_id), static_cast<int>(self.face_sex),
                   static_cast<int>(self.face_id), static_cast<int>(self.head_frame));
    const bool special = period_.ticket_id == struct_exchange_loot::kSpecialTicket;
    ticket_icon_->loadTexture(popup_kit::common_file(special ? kSpecialIcon : kLotteryIcon));
    held_label_->setString(std::to_string(held_tickets()));
}

// Counts the prop that the shown period takes as its ticket, so the number can change with the
// period even when the player's props do not.
int32_t UITreasureProp::held_tickets() const {
    return get_share_global_data()->get_prop_count_by_id(static_cast<uint32_t>(period_.ticket_prop()));
}

// Whole stakes only: 25 tickets at 10 a stake give 2. A price of 0, as a record not yet filled may
// have, gives 0 instead of a division by zero, and the buttons that raise the count then leave it
// at the minimum.
int32_t UITreasureProp::affordable_stakes() const {
    if (period_.per_ticket == 0) return 0;
    return held_tickets() / period_.per_ticket;
}

// Sets the count and everything that shows it. Only the lower bound is kept here, so 0 or a
// negative count becomes the minimum; the upper limits are left to the callers. At 10 tickets a
// stake, a count of 3 writes a cost of 30.
void UITreasureProp::set_curr_bet(int32_t count) {
    count_ = std::max(count, kMinCount);
    count_label_->setString(std::to_string(count_));
    const std::string cost = std::to_string(static_cast<int64_t>(period_.per_ticket) * count_);
    bet_cost_->setString(cost);
    if (period_.order_times == 0) order_cost_->setString(cost);
}

void UITreasureProp::on_btn_sub(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    if (count_ > kMinCount) set_curr_bet(count_ - 1);
}

void UITreasureProp::on_btn_add(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // Both limits hold: with 10 stakes allowed and tickets for 4, the count stops at 4. Stakes
    // already made in this period are not taken off here; on_btn_bet does that before sending.
    if (count_ < period_.per_max_count && count_ < affordable_stakes()) set_curr_bet(count_ + 1);
}

void UITreasureProp::on_btn_add_more(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    int64_t step = kMoreStep;
    // Shortens a step that would pass the limit: at count 8 of 12 allowed, a larger step becomes
    // 4. At or above the limit the step falls below 1 and the press changes nothing.
    if (static_cast<int64_t>(count_) + kMoreStep > period_.per_max_count) {
        step = static_cast<int64_t>(period_.per_max_count) - count_;
    }
    if (step < 1) return;
    int64_t target = count_ + step;
    const int32_t affordable = affordable_stakes();
    // Cuts the target to what the tickets pay for: a target of 12 with tickets for 10 becomes 10.
    // When the count is already that high the press ends here, so this button cannot lower the
    // count.
    if (target > affordable) {
        if (count_ >= affordable) return;
        target = affordable;
    }
    set_curr_bet(static_cast<int32_t>(target));
}

void UITreasureProp::on_btn_add_max(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    int64_t limit = period_.per_max_count;
    if (period_.order_times > 0) limit -= period_.my_puts;
    // The smaller limit wins: 20 stakes allowed and tickets for 7 give 7.
    const int64_t most = std::min<int64_t>(limit, affordable_stakes());
    // Never below one stake: a limit reached shows at the stake itself.
    set_curr_bet(static_cast<int32_t>(std::max<int64_t>(most, kMinCount)));
}

// Checks the tickets first and the period's limit second, and sends the stake only when both allow
// the full count. Where a smaller count would do, it is set and named in a hint, and nothing is
// sent until the player presses again.
void UITreasureProp::on_btn_bet(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // What the player may still stake in this period. It can be 0 or negative, and the comparisons
    // with kMinCount below catch both.
    const int64_t room = static_cast<int64_t>(period_.per_max_count) - period_.my_puts;
    const int32_t affordable = affordable_stakes();
    // Example at 10 tickets a stake, 35 held and a count of 5: the cost of 50 is too high and 3
    // stakes are affordable. With 20 allowed and 18 made, the room of 2 is the tighter limit and
    // the count becomes 2; with 5 made, the room is 15 and the count becomes 3.
    if (held_tickets() < static_cast<int64_t>(count_) * period_.per_ticket) {
        if (affordable == 0) {
            UIHinting::ShowHinting(kNoTickets, false);
        } else if (room < kMinCount) {
            set_curr_bet(kMinCount);
            UIHinting::ShowHinting(kAtLimit, false);
        } else if (room < affordable) {
            set_curr_bet(static_cast<int32_t>(room));
            // The hint reads count_ after set_curr_bet, so it names the lowered count and not the
            // one the player had chosen.
            UIHinting::ShowHinting(with_count(kAtMost, count_), false);
        } else {
            set_curr_bet(affordable);
            UIHinting::ShowHinting(with_count(kAtMost, count_), false);
        }
        return;
    }
    if (room < kMinCount) {
        set_curr_bet(kMinCount);
        UIHinting::ShowHinting(kAtLimit, false);
        return;
    }
    // Here the tickets suffice but the period's limit does not: with 20 allowed, 18 made and a
    // count of 5, the count drops to 2 and the hint names the limit of this period.
    if (room < count_) {
        set_curr_bet(static_cast<int32_t>(room));
        UIHinting::ShowHinting(with_count(kThisPeriodAtMost, count_), false);
        return;
    }
    send_bet(web_call::address_of(web_api::kTreasureStake, {{"{DUOBAOID}", period_id_}, {"{COUNT}", count_}}));
}

void UITreasureProp::on_btn_order_bet(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // Comes before the ticket check, so that an order can be cancelled without any tickets left.
    if (order_running()) {
        send_bet(web_call::address_of(web_api::kTreasureCancelOrder, {{"{DUOBAOID}", period_id_}}));
        return;
    }
    // A standing order is paid in ordinary tickets, so these are counted directly and not through
    // held_tickets. They need to cover the stakes of one period only, however many periods the
    // order runs for.
    const int64_t ordinary = get_share_global_data()->get_prop_count_by_id(
        static_cast<uint32_t>(struct_exchange_loot::kOrdinaryTicket));
    if (ordinary < static_cast<int64_t>(count_) * period_.per_ticket) {
        UIHinting::ShowHinting(kOrderNoTickets, false);
        return;
    }
    send_bet(web_call::address_of(web_api::kTreasureOrder, {{"{DUOBAOID}", period_id_}, {"{COUNT}", count_}}));
}

// Stake, order and cancellation differ only in their address; they share one call and one reply
// handler.
void UITreasureProp::send_bet(const std::string& address) {
    bet_call_.get_address(address, kStakePolicy,
                          [this](const hall_reply::web_reply& reply) { on_http_bet(reply); });
}

void UITreasureProp::on_btn_help(engine::Ref*, TouchType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UITreasureOrderHelp::ShowTreasureOrderHelp();
}

// Handles accepted and refused requests alike: it shows the server's message and reads the period
// and the own user data again, so the page takes its numbers from the server instead of working
// them out. The message posted last tells other listeners that the treasure data may have changed.
void UITreasureProp::on_http_bet(const hall_reply::web_reply& reply) {
    UIHinting::ShowHinting(reply.resmsg, false);
    request_exchange_loot();
    get_share_global_data()->request_user_data();
    get_share_game_observer()->post(kDuobaoMessage, nullptr);
}
