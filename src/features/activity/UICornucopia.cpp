/*
 * Shows an offer with two pools in which the player draws a multiplier and then buys. Replies to
 * the state, draw and buy requests are written into the shared group props, and reload_layout
 * rebuilds the view from those props and pool_. A draw rolls the digits first, and
 * reload_after_action polls until they rest before it redraws. pool_ stays 0 until a state reply
 * with changes arrives; from then on it selects props, prices, gold and pictures. The help popup
 * is independent of all this and needs no request.
 */
#include "features/activity/UICornucopia.h"

#include <json/value.h>

#include <cstdio>
#include <utility>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "engine/ui/scroll_view.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIShop.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UICustomRoll.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {

// These pointers do not own the popups; each destructor clears its own pointer, and Current() also
// requires the popup to be under the main layer.
UICornucopia* g_cornucopia = nullptr;
UICornucopiaHelp* g_cornucopia_help = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kArmatureFileOne = "ani/ani_cornucopia_one/hall_jubaopen_1.json";
const char* const kArmatureFileTwo = "ani/ani_cornucopia_two/hall_jubaopen_2.json";
const char* const kArmatureOne = "hall_jubaopen_1";
const char* const kArmatureTwo = "hall_jubaopen_2";
const char* const kStandbyOne = "jubaopen_1_standby";
const char* const kStandbyTwo = "jubaopen_2_standby";
const char* const kStartOne = "jubaopen_1_start";
const char* const kStartTwo = "jubaopen_2_start";
const char* const kBuyOne = "common/cornucopia/btn_buy_1.png";
const char* const kBuyTwo = "common/cornucopia/btn_buy_2.png";
const char* const kRollerFont = "common/cornucopia/120-1.fnt";

// The state of a group prop that means present and running.
constexpr int kRunning = 1;
constexpr int kRollerSpacing = 100;
constexpr int kRollerStartDigit = 5;
// Refusal bits of the draw and the buy; the buy's bit 3 is the ingot shortfall.
constexpr int kBitFailed = 1;
constexpr int kBitCondition = 2;
constexpr int kBitParameter = 4;
constexpr int kBitIngots = 8;
// The shop's ingot page.
constexpr int kShopIngotPage = 1;

// The requests go without the overlay and show nothing for a reply that
// brought no envelope. The state reads a refused envelope too; the draw and
// the buy toast its text.
const web_policy kStatePolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();
const web_policy kActionPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();
// The gold row places its ten-thousands further left from this on.
constexpr int kWideGold = 9999999;
constexpr int kTenThousand = 10000;
// Multipliers are whole numbers in hundredths, so 250 means 2.50.
constexpr int kHundredths = 100;

// The wobble of the hint pictures during a draw.
constexpr float kWobbleDegrees = 5;
// One wobble takes 0.05 + 0.1 + 0.05 = 0.2 seconds and six take 1.2. The middle step gets twice
// the time because it turns 10 degrees instead of 5, which keeps the speed even.
constexpr float kWobbleOut = 0.05f;
constexpr float kWobbleSwing = 0.1f;
constexpr float kWobbleBack = 0.05f;
constexpr unsigned kWobbleTimes = 6;

const engine::Vec2 kClosePosition(420, 167);
const engine::Vec2 kArmaturePosition(-230, 10);
const engine::Vec2 kTitlePosition(181, 147);
const engine::Vec2 kHintPositionOne(-220, 190);
const engine::Vec2 kHintPositionTwo(-210, 230);
const engine::Vec2 kMagnificationLabel(29, -10);
constexpr float kMagnificationRotation = -7.8f;
const engine::Vec2 kGoldRow(0, 145);
const engine::Vec2 kGoldHigh(70, 0);
const engine::Vec2 kGoldHighNarrow(80, 0);
const engine::Vec2 kGoldUnit(150, 0);
const engine::Vec2 kGoldLow(235, 0);
const engine::Vec2 kGoldCurrency(335, 0);
const engine::Vec2 kLeftLabel(435, -25);
const engine::Vec2 kRightHint(430, 10);
const engine::Vec2 kHelpButton(-56, 149);
const engine::Vec2 kAgainButton(45, -155);
const engine::Vec2 kBuyButton(275, -155);
// Both switch buttons share this place; reload_layout leaves at most one of them visible.
const engine::Vec2 kSwitchButton(-230, -155);
const engine::Vec2 kBoughtMark(175, -155);
const engine::Vec2 kPriceLabel(0, 20);
constexpr float kPriceFontSize = 19;
const engine::Color3B kPriceColour(25, 102, 29);
const engine::Vec2 kFirstButton(185, -155);
const engine::Vec2 kRollerPositions[3] = {{-15, -40}, {125, -40}, {235, -40}};

// Help popup.
const engine::Vec2 kHelpClose(244, 250);
const engine::Size kHelpScrollSize(523, 485);
const engine::Size kHelpInnerSize(509, 528);
const engine::Vec2 kHelpScrollPosition(-254, -264);
const engine::Vec2 kHelpPicture(254, 265);

// Gives the resolved name for direct load calls; picture() and button() hand popup_kit the plain
// path instead.
std::string cornucopia_file(const std::string& name) { return popup_kit::common_file("common/cornucopia/" + name); }

engine::ui::ImageView* picture(engine::Node* parent, const std::string& name, const engine::Vec2& position) {
    return popup_kit::add_picture(parent, "common/cornucopia/" + name, position);
}

engine::ui::TextBMFont* font_label(engine::Node* parent, const std::string& text, const std::string& font,
                                   const engine::Vec2& position) {
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create(text, cornucopia_file(font));
    if (label == nullptr) return nullptr;
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// With disabled_too the normal picture also serves the disabled state, for buttons that
// set_buttons_active turns off. The buy button does without it because reload_layout loads both of
// its pictures for the current pool.
UIButtonEx* button(engine::Node* parent, const std::string& name, const engine::Vec2& position, bool disabled_too) {
    UIButtonEx* b = popup_kit::add_button(parent, "common/cornucopia/" + name, position, true);
    if (b != nullptr && disabled_too) b->loadTextureDisabled(cornucopia_file(name));
    return b;
}

// Only state 1 counts as true; every other state reads as not running.
bool running(uint32_t id) { return get_share_global_data()->get_group_prop_state_by_id(id) == kRunning; }

int32_t value_of(uint32_t id) { return static_cast<int32_t>(get_share_global_data()->get_group_prop_value_by_id(id)); }

// "changes" of a reply's "resdata"; an empty array when it is absent or no array.
Json::Value changes_of(const Json::Value& resdata) {
    if (resdata.isObject() && resdata.isMember("changes") && resdata["changes"].isArray()) return resdata["changes"];
    return Json::Value(Json::arrayValue);
}

// "code" of a reply's "resdata"; 0 when it is absent or no integer.
int code_of(const Json::Value& resdata) {
    // A missing code becomes 0, which sets no refusal bit, so the handlers go on as for an
    // accepted request. The buy handler then still stops when there are no changes.
    if (!resdata.isObject() || !resdata.isMember("code") || !resdata["code"].isInt()) return 0;
    return resdata["code"].asInt();
}

// Builds a new action on each call, as the draw needs one for the pool's hint and another for the
// multiplier hint. The last step returns to 0 degrees, so a wobble that runs to its end leaves the
// picture straight.
engine::FiniteTimeAction* wobble() {
    return engine::Repeat::create(
        engine::Sequence::create({engine::RotateTo::create(kWobbleOut, kWobbleDegrees),
                                  engine::RotateTo::create(kWobbleSwing, -kWobbleDegrees),
                                  engine::RotateTo::create(kWobbleBack, 0)}),
        kWobbleTimes);
}

}  // namespace

// ---- the popup ------------------------------------------------------------------

UICornucopia::UICornucopia() = default;

UICornucopia::~UICornucopia() {
    if (g_cornucopia == this) g_cornucopia = nullptr;
}

bool UICornucopia::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(cornucopia_file("back.png"));
    get_close()->loadTextureNormal(cornucopia_file("btn_close.png"));
    get_close()->setPosition(kClosePosition);

    armature_one_ = UIArmature::create();
    armature_two_ = UIArmature::create();
    if (armature_one_ == nullptr || armature_two_ == nullptr) return false;
    armature_one_->init(popup_kit::common_file(kArmatureFileOne));
    armature_two_->init(popup_kit::common_file(kArmatureFileTwo));
    for (UIArmature* armature : {armature_one_, armature_two_}) {
        armature->setPosition(kArmaturePosition);
        armature->setVisible(false);
        addChild(armature);
    }

    title_ = picture(this, "title.png", kTitlePosition);
    // All three hints start at the position for pool 1; reload_layout moves them together when the
    // pool changes.
    hint_one_ = picture(this, "hint_one_low.png", kHintPositionOne);
    hint_two_ = picture(this, "hint_one_height.png", kHintPositionOne);
    magnification_hint_ = picture(this, "hint_two.png", kHintPositionOne);
    if (title_ == nullptr || hint_one_ == nullptr || hint_two_ == nullptr || magnification_hint_ == nullptr) return false;
    // Named for the screen notes: these hints stand over the frame's top edge.
    hint_one_->setName("pool_hint");
    hint_two_->setName("pool_hint");
    magnification_hint_->setName("multiplier_hint");
    // The label is a child of the hint, so it is hidden, moved and wobbled along with it.
    magnification_label_ = font_label(magnification_hint_, "", "34.fnt", kMagnificationLabel);
    if (magnification_label_ == nullptr) return false;
    magnification_label_->setRotation(kMagnificationRotation);

    // The four gold labels hang under one node, so reload_layout can show or hide the amount with
    // a single call; their positions are relative to this row.
    gold_row_ = engine::ui::Layout::create();
    if (gold_row_ == nullptr) return false;
    gold_row_->setPosition(kGoldRow);
    addChild(gold_row_);
    gold_high_ = font_label(gold_row_, "", "60-1.fnt", kGoldHigh);
    gold_unit_ = font_label(gold_row_, "万", "36.fnt", kGoldUnit);
    gold_low_ = font_label(gold_row_, "", "60-1.fnt", kGoldLow);
    gold_currency_ = font_label(gold_row_, "金币", "36.fnt", kGoldCurrency);
    left_label_ = font_label(this, "1", "30.fnt", kLeftLabel);
    if (gold_high_ == nullptr || gold_unit_ == nullptr || gold_low_ == nullptr || gold_currency_ == nullptr ||
        left_label_ == nullptr)
        return false;

    not_bought_hint_ = picture(this, "right_hint_one.png", kRightHint);
    bought_hint_ = picture(this, "right_hint_two.png", kRightHint);
    help_ = button(this, "btn_help.png", kHelpButton, false);
    again_ = button(this, "btn_get_again.png", kAgainButton, true);
    buy_ = button(this, "btn_buy_1.png", kBuyButton, false);
    to_two_ = button(this, "btn_one_to_two.png", kSwitchButton, true);
    to_one_ = button(this, "btn_two_to_one.png", kSwitchButton, true);
    bought_mark_ = picture(this, "btn_albuy.png", kBoughtMark);
    first_ = button(this, "btn_first_get.png", kFirstButton, false);
    if (not_bought_hint_ == nullptr || bought_hint_ == nullptr || help_ == nullptr || again_ == nullptr ||
        buy_ == nullptr || to_two_ == nullptr || to_one_ == nullptr || bought_mark_ == nullptr || first_ == nullptr)
        return false;
    not_bought_hint_->setVisible(false);
    bought_hint_->setVisible(false);
    bought_mark_->setVisible(false);
    first_->setVisible(false);
    help_->addTouchEventListener(this, &UICornucopia::on_btn_help);
    again_->addTouchEventListener(this, &UICornucopia::on_btn_get_magnification);
    // The first draw and a repeated one send the same request; which button is visible depends on
    // whether there is a multiplier yet.
    first_->addTouchEventListener(this, &UICornucopia::on_btn_get_magnification);
    buy_->addTouchEventListener(this, &UICornucopia::on_btn_buy);
    to_two_->addTouchEventListener(this, &UICornucopia::on_btn_one_to_two);
    to_one_->addTouchEventListener(this, &UICornucopia::on_btn_two_to_one);

    price_label_ = engine::ui::Text::create("", "", kPriceFontSize);
    price_line_ = engine::ui::ImageView::create(cornucopia_file("line.png"));
    if (price_label_ == nullptr || price_line_ == nullptr) return false;
    price_label_->setColor(kPriceColour);
    price_label_->setPosition(kPriceLabel);
    // The price text and its line are children of the buy button, so they disappear with it. They
    // share one position, which puts the line across the text.
    buy_->addChild(price_label_);
    price_line_->setPosition(kPriceLabel);
    buy_->addChild(price_line_);

    // Index 0 is the hundreds of the multiplier, 1 the tens and 2 the units; the draw and
    // reload_layout both rely on this order.
    for (int i = 0; i < 3; ++i) {
        rollers_[i] = UICustomRoll::create();
        if (rollers_[i] == nullptr) return false;
        rollers_[i]->set_label_fnt_file(popup_kit::common_file(kRollerFont));
        rollers_[i]->set_label_interval(kRollerSpacing);
        rollers_[i]->setPosition(kRollerPositions[i]);
        rollers_[i]->set_cur_nub(kRollerStartDigit);
        addChild(rollers_[i]);
    }
    return true;
}

UICornucopia* UICornucopia::Current() {
    return g_cornucopia != nullptr && is_under_main(g_cornucopia) ? g_cornucopia : nullptr;
}

void UICornucopia::ShowCornucopia(UIButtonEx* anchor) {
    UICornucopia* popup = single_instance(g_cornucopia);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // Each call replaces the anchor, and null is accepted, since the buy handler checks it before
    // hiding the button.
    popup->anchor_ = anchor;
    popup->send_open();
}

// The pool is read when the request is sent. The state request sends 0 instead, because it is made
// before a pool has been chosen and its reply is what sets pool_.
void UICornucopia::send_rule(web_call& call, int type, const web_policy& policy, web_call::handler on_reply) {
    call.get(web_api::kRule,
             {{"{PROPID}", kRulePropId},
              {"{TYPE}", type},
              {"{PARAM3}", type == kTypeState ? 0 : pool_},
              {"{PARAM4}", 0},
              {"{TARGET}", 0}},
             policy, std::move(on_reply));
}

void UICornucopia::send_open() {
    send_rule(state_call_, kTypeState, kStatePolicy, [this](const hall_reply::web_reply& r) { on_http_open(r); });
}

void UICornucopia::on_http_open(const hall_reply::web_reply& reply) {
    const Json::Value changes = changes_of(reply.resdata);
    // Without changes nothing is touched: a new popup stays hidden, and one already on screen
    // keeps its view.
    if (changes.empty()) return;
    class_global_data* global = get_share_global_data();
    // The props must be updated first, since the choice of pool and the layout below both read
    // them.
    global->change_group_prop_data_by_list(changes);
    global->request_user_data();
    setVisible(true);
    // Opens on pool 2 once pool 1 is bought, otherwise on pool 1. With both bought it shows pool 2
    // with its bought mark.
    pool_ = running(kPropBoughtOne) ? 2 : 1;
    reload_layout();
}

void UICornucopia::on_btn_get_magnification(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    send_rule(draw_call_, kTypeDraw, kActionPolicy,
              [this](const hall_reply::web_reply& r) { on_http_get_magnification(r); });
}

void UICornucopia::on_http_get_magnification(const hall_reply::web_reply& reply) {
    const int code = code_of(reply.resdata);
    // The bits are tested in a fixed order and only the first match is reported: code 3 (1 + 2)
    // shows the failure text and never the condition text. Any of them ends the draw before a prop
    // or the view changes.
    if ((code & kBitFailed) != 0) {
        UIHinting::ShowHinting("抽签失败，请重试", false);
        return;
    }
    if ((code & kBitCondition) != 0) {
        UIHinting::ShowHinting("条件不足,抽签失败", false);
        return;
    }
    if ((code & kBitParameter) != 0) {
        UIHinting::ShowHinting("规则参数错误", false);
        return;
    }
    // Has to come before value_of, which reads the multiplier that this reply just brought.
    get_share_global_data()->change_group_prop_data_by_list(changes_of(reply.resdata));

    magnification_ = value_of(pool_ == 1 ? kPropMultiplierOne : kPropMultiplierTwo);
    // The start animation plays once; the standby loop returns with reload_layout when the digits
    // have come to rest.
    if (pool_ == 1) {
        armature_one_->play(kArmatureOne, kStartOne, false);
    } else {
        armature_two_->play(kArmatureTwo, kStartTwo, false);
    }
    engine::ui::ImageView* pool_hint = pool_ == 1 ? hint_one_ : hint_two_;
    pool_hint->runAction(wobble());
    magnification_hint_->runAction(wobble());

    // 250 splits into 250 / 100 = 2, 50 / 10 = 5 and 250 % 10 = 0. Each result is a single digit
    // for values from 0 to 999.
    const int digits[3] = {magnification_ / kHundredths, (magnification_ % kHundredths) / 10, magnification_ % 10};
    for (int i = 0; i < 3; ++i) {
        rollers_[i]->set_target_nub(digits[i]);
        rollers_[i]->start_roll(0);
    }
    first_->setVisible(false);
    again_->setVisible(true);
    buy_->setVisible(true);
    // The buttons are shown but disabled while the digits roll, which prevents a second draw, a
    // buy or a change of pool in the middle; reload_layout enables them again.
    set_buttons_active(false);
    // Thirty extra steps of 0.05 seconds come to 1.5 seconds, the same as kSlowDownAfter. Changing
    // one of these constants shifts the slowdown against the roll.
    scheduleOnce(&UICornucopia::change_action_speed, kSlowDownAfter);
    // Must follow start_roll: the first check is made at once, and if no roller were rolling yet
    // it would redraw immediately and cut the draw short.
    reload_after_action();
}

void UICornucopia::change_action_speed(float) {
    // The slower step lasts only for this draw, because reload_layout sets the normal step time
    // again.
    for (UICustomRoll* roller : rollers_) roller->set_roll_time(kSlowStepSeconds);
}

void UICornucopia::reload_after_action() {
    for (UICustomRoll* roller : rollers_) {
        if (roller->get_cur_status() == UICustomRoll::kRolling) {
            // Queues one new check and returns at the first roller still rolling; without the
            // return, three rolling digits would queue three checks, and each of those could queue
            // more. The redraw therefore follows the last digit by up to about 0.2 seconds.
            runAction(engine::Sequence::create(
                {engine::DelayTime::create(kPollSeconds), engine::CallFunc::create([this] { reload_after_action(); })}));
            return;
        }
    }
    reload_layout();
}

void UICornucopia::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    buy_->setTouchEnabled(false);
    buy_->setBright(false);
    // The block is lifted by time and not by the reply, so a request that brings no usable answer
    // does not leave the button disabled.
    scheduleOnce(&UICornucopia::open_btn_buy_click, kBuyBlockSeconds);
    on_real_buy();
}

void UICornucopia::open_btn_buy_click(float) {
    buy_->setTouchEnabled(true);
    buy_->setBright(true);
}

void UICornucopia::on_real_buy() {
    send_rule(buy_call_, kTypeBuy, kActionPolicy, [this](const hall_reply::web_reply& r) { on_http_buy(r); });
}

// Given to UIPay as its callback. Neither argument is read: the buy is simply sent again, and its
// reply decides the outcome just as after a press of the button.
void UICornucopia::on_call_back_buy(int, std::string) { on_real_buy(); }

void UICornucopia::on_http_buy(const hall_reply::web_reply& reply) {
    class_global_data* global = get_share_global_data();
    const int code = code_of(reply.resdata);
    if ((code & kBitFailed) != 0) {
        UIHinting::ShowHinting("购买失败，请重试", false);
        return;
    }
    if ((code & kBitCondition) != 0) {
        UIHinting::ShowHinting("条件不足,购买失败", false);
        return;
    }
    if ((code & kBitParameter) != 0) {
        UIHinting::ShowHinting("规则参数错误", false);
        return;
    }
    // Reached only when the three lower bits are clear, so code 10 (2 + 8) reports the condition
    // and offers no payment.
    if ((code & kBitIngots) != 0) {
        UIHinting::ShowHinting("元宝不足，请充值", false);
        // The payment is chosen for the missing part, not the full price: in pool 2 with 1000
        // ingots it is 6480 - 1000 = 5480.
        const int64_t shortfall = (pool_ == 1 ? kPriceOne : kPriceTwo) - global->get_self_ingot();
        const std::string product = global->select_payment_id(static_cast<int>(shortfall));
        if (!product.empty()) {
            UIPay::ShowPay(product, "", this, pay_selector(&UICornucopia::on_call_back_buy), 0, "");
        } else if (UIShop* shop = UIShop::ShowShop()) {
            // The fallback when no product was found for the shortfall; if the shop cannot be made
            // either, only the hint is shown.
            shop->SwitchItem(kShopIngotPage);
        }
        return;
    }
    const Json::Value changes = changes_of(reply.resdata);
    // A reply with no refusal bit and no changes ends here without a message, so the success text
    // always goes with at least one change.
    if (changes.empty()) return;
    // Comes before the bought checks below, which would otherwise still see the state from before
    // the purchase.
    global->change_group_prop_data_by_list(changes);
    UIHinting::ShowHinting("购买成功", false);
    global->request_user_data();
    UIAward::ShowNewAward(changes);
    // With both pools bought the offer is over, so the lobby button and the popup are hidden.
    // Without an anchor the popup stays open and shows pool 2 as bought.
    if (anchor_ != nullptr && running(kPropBoughtOne) && running(kPropBoughtTwo)) {
        anchor_->setVisible(false);
        setVisible(false);
        return;
    }
    pool_ = running(kPropBoughtOne) ? 2 : 1;
    reload_layout();
}

void UICornucopia::on_btn_one_to_two(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Switching sends no request, as the props of both pools are already held locally.
    pool_ = 2;
    reload_layout();
}

void UICornucopia::on_btn_two_to_one(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    pool_ = 1;
    reload_layout();
}

void UICornucopia::on_btn_help(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UICornucopiaHelp::ShowUICornucopiaHelp();
}

void UICornucopia::set_buttons_active(bool active) {
    // first_ and help_ are left out on purpose of the list: the draw has already hidden first_,
    // and the help stays usable while the digits roll.
    for (UIButtonEx* b : {again_, buy_, to_two_, to_one_}) {
        b->setTouchEnabled(active);
        b->setBright(active);
    }
}

// Rebuilds the view in an order that matters: it ends what a draw left running, sets the parts
// that depend on the pool, then those that depend on the multiplier, and finally lets the bought
// state override the buttons.
void UICornucopia::reload_layout() {
    set_buttons_active(true);
    // Rolling must end before set_cur_nub places the digits further down.
    for (UICustomRoll* roller : rollers_) roller->stop_action();
    for (engine::ui::ImageView* hint : {hint_one_, hint_two_, magnification_hint_}) {
        hint->stopAllActions();
        // Stopping a wobble halfway leaves the picture tilted, so the angle is reset as well.
        hint->setRotation(0);
    }
    for (UICustomRoll* roller : rollers_) {
        roller->set_roll_time(kStepSeconds);
        roller->set_roll_extral_turn(kExtraSteps);
    }

    const bool one = pool_ == 1;
    const bool bought_one = running(kPropBoughtOne);
    const bool bought_two = running(kPropBoughtTwo);
    if (one) {
        // A switch is offered only towards a pool that is not bought yet.
        to_two_->setVisible(!bought_two);
        to_one_->setVisible(false);
        // The condition groups as (waiting < 1 || bought) ? multiplier : 0. A waiting value of 1
        // in an unbought pool gives 0, which selects the view without a multiplier below; once the
        // pool is bought, the multiplier is shown whatever the waiting value is.
        magnification_ = value_of(kPropWaitingOne) < 1 || bought_one ? value_of(kPropMultiplierOne) : 0;
        armature_one_->setVisible(true);
        armature_one_->play(kArmatureOne, kStandbyOne, true);
        armature_two_->setVisible(false);
    } else {
        to_one_->setVisible(!bought_one);
        to_two_->setVisible(false);
        magnification_ = value_of(kPropWaitingTwo) < 1 || bought_two ? value_of(kPropMultiplierTwo) : 0;
        armature_two_->setVisible(true);
        armature_two_->play(kArmatureTwo, kStandbyTwo, true);
        armature_one_->setVisible(false);
    }
    for (engine::ui::ImageView* hint : {hint_one_, hint_two_, magnification_hint_})
        hint->setPosition(one ? kHintPositionOne : kHintPositionTwo);
    const std::string buy_picture = popup_kit::common_file(one ? kBuyOne : kBuyTwo);
    buy_->loadTextureNormal(buy_picture);
    buy_->loadTextureDisabled(buy_picture);

    // 32-bit arithmetic, as the server's multiplier is.
    const int32_t list_price = magnification_ * (one ? kPriceOne : kPriceTwo) / kHundredths;
    price_label_->setText(class_tools::string_replace_key_with_integer("原价:{N}元宝", "{N}", list_price));
    // Here the multiplier is used in hundredths without a division: 250 in pool 1 gives 250 *
    // 28800 = 7200000, shown as 720 ten-thousands and 0000.
    const int32_t gold = magnification_ * (one ? kGoldOne : kGoldTwo);
    gold_high_->setText(std::to_string(gold / kTenThousand));
    // Up to 9999999 the upper part has at most three digits (999). From 10000000 on it has four
    // (1000), and the label moves from x 80 to x 70 to make room.
    gold_high_->setPosition(gold <= kWideGold ? kGoldHighNarrow : kGoldHigh);
    char low[8];
    // The padding keeps the lower part four digits wide, so a remainder of 0 appears as 0000 and
    // one of 800 as 0800.
    std::snprintf(low, sizeof low, "%04d", gold % kTenThousand);
    gold_low_->setText(low);

    const bool bought = one ? bought_one : bought_two;
    if (magnification_ != 0) {
        const int hundreds = magnification_ / kHundredths;
        const int tens = (magnification_ % kHundredths) / 10;
        const int units = magnification_ % 10;
        title_->setVisible(false);
        hint_one_->setVisible(false);
        hint_two_->setVisible(false);
        magnification_hint_->setVisible(true);
        gold_row_->setVisible(true);
        // Sets the digits without rolling. After a draw they equal the targets already reached, so
        // nothing jumps.
        rollers_[0]->set_cur_nub(hundreds);
        rollers_[1]->set_cur_nub(tens);
        rollers_[2]->set_cur_nub(units);
        first_->setVisible(false);
        again_->setVisible(true);
        buy_->setVisible(true);
        char text[32];
        // Tens and units are printed separately, so a zero in the middle is kept: 205 becomes
        // 2.05.
        std::snprintf(text, sizeof text, "%d.%d%d", hundreds, tens, units);
        magnification_label_->setText(std::string(text) + "倍");
    } else {
        title_->setVisible(true);
        hint_one_->setVisible(one);
        hint_two_->setVisible(!one);
        magnification_hint_->setVisible(false);
        gold_row_->setVisible(false);
        for (UICustomRoll* roller : rollers_) roller->set_cur_nub(0);
        first_->setVisible(true);
        again_->setVisible(false);
        buy_->setVisible(false);
    }
    // Must stay after the multiplier branch, which has just shown either the draw and buy buttons
    // or the first button; a bought pool hides all three.
    if (bought) {
        bought_mark_->setVisible(true);
        again_->setVisible(false);
        buy_->setVisible(false);
        first_->setVisible(false);
        left_label_->setText("0");
        left_label_->setVisible(false);
        not_bought_hint_->setVisible(false);
        bought_hint_->setVisible(true);
    } else {
        bought_mark_->setVisible(false);
        left_label_->setText("1");
        left_label_->setVisible(true);
        not_bought_hint_->setVisible(true);
        bought_hint_->setVisible(false);
    }
}

// ---- help -----------------------------------------------------------------------

UICornucopiaHelp::~UICornucopiaHelp() {
    if (g_cornucopia_help == this) g_cornucopia_help = nullptr;
}

bool UICornucopiaHelp::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(cornucopia_file("help_back.png"));
    get_close()->loadTextureNormal(cornucopia_file("btn_close.png"));
    get_close()->setPosition(kHelpClose);
    engine::ui::ScrollView* scroll = engine::ui::ScrollView::create();
    if (scroll == nullptr) return false;
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll->setAnchorPoint(engine::Vec2(0, 0));
    scroll->setSize(kHelpScrollSize);
    // The content is 528 high in a window of 485, which leaves 43 units to scroll.
    scroll->setInnerContainerSize(kHelpInnerSize);
    scroll->setPosition(kHelpScrollPosition);
    addChild(scroll);
    // A missing picture makes init fail, since the popup would have nothing to show.
    return picture(scroll, "help_hint.png", kHelpPicture) != nullptr;
}

UICornucopiaHelp* UICornucopiaHelp::Current() {
    return g_cornucopia_help != nullptr && is_under_main(g_cornucopia_help) ? g_cornucopia_help : nullptr;
}

void UICornucopiaHelp::ShowUICornucopiaHelp() {
    UICornucopiaHelp* popup = single_instance(g_cornucopia_help);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // Shown directly, unlike the offer itself, which waits for its state reply.
    popup->setVisible(true);
}
