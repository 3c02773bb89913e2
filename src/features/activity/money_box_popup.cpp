/*
 * Lays out and drives the popup body that the piggy bank variants have in common. A variant calls
 * init_layout first; the show_ methods then use the widgets it made without testing them, apart
 * from the pig, which may be absent. Entering the popup runs the variant's reload_data, for which
 * show_amount, show_sold_out, show_filling and show_full are the building steps. show_full
 * schedules a tick that works on seconds_left_, and the tick cancels itself once that value is
 * negative.
 */
#include "features/activity/money_box_popup.h"

#include "core/class_tools.h"
#include "engine/armature.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// Children are placed from the popup's centre. With a body of 685 x 483 the top right corner is at
// (342.5, 241.5), so the close button sits just inside it.
const engine::Vec2 kClosePosition(300, 220);
constexpr float kCloseScale = 1.5f;
const engine::Vec2 kPigPosition(0, -30);
const engine::Color3B kTextColour(156, 52, 42);
const engine::Color3B kWhite(255, 255, 255);
const engine::Vec2 kTitle(0, 5);
constexpr float kTitleSize = 30;
const engine::Vec2 kProgressBack(0, -40);
const engine::Size kLoadingBarSize(246, 38);
constexpr float kAmountSize = 22;
const engine::Vec2 kHint(0, -80);
constexpr float kHintSize = 20;
const engine::Vec2 kCountdown(0, -106);
constexpr float kCountdownSize = 20;
const engine::Vec2 kSoldOutFirst(0, -30);
const engine::Vec2 kSoldOutSecond(0, -60);
constexpr float kSoldOutSize = 24;
const engine::Vec2 kBuyButton(0, -225);
const engine::Vec2 kPriceHint(120, 60);
const engine::Vec2 kHelpButton(259, 171);
const engine::Vec2 kCloseHint(0, -300);
constexpr float kCloseHintSize = 20;
constexpr int kFullPercent = 100;

// Help popup.
const engine::Vec2 kHelpClose(237, 222);
const engine::Size kHelpScrollSize(509, 470);
const engine::Size kHelpInnerSize(509, 528);
const engine::Vec2 kHelpScrollPosition(-254, -267);
const engine::Vec2 kHelpPicture(254, 265);

// For pictures handed straight to the engine. popup_kit's add_picture and add_button are given the
// bare "common/moneybox/..." name instead.
std::string box_file(const std::string& name) { return popup_kit::common_file("common/moneybox/" + name); }

engine::ui::Text* label(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position,
                        const engine::Color3B& colour) {
    engine::ui::Text* l = popup_kit::add_label(parent, text, size, position);
    // A failed label comes back as null instead of being coloured, and init_layout turns that null
    // into its own failure.
    if (l != nullptr) l->setColor(colour);
    return l;
}

// A panel without a picture at the centre of the popup's body.
engine::ui::ImageView* empty_panel(engine::Node* parent) {
    // The panel keeps its default position and serves as a group: one setVisible on it shows or
    // hides everything attached to it.
    engine::ui::ImageView* panel = engine::ui::ImageView::create();
    if (panel == nullptr) return nullptr;
    parent->addChild(panel);
    return panel;
}

}  // namespace

money_box_popup::money_box_popup() {
    // The path is stored so that the destructor gives back exactly the name registered here.
    // Registration happens in the constructor because init_layout creates the armature from this
    // data.
    armature_file_ = popup_kit::common_file(kArmatureFile);
    armature_loaded_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(armature_file_);
}

money_box_popup::~money_box_popup() {
    // Only a use that was taken is given back.
    if (armature_loaded_) engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armature_file_);
}

// Returns false at the first widget that cannot be made, leaving the later members null, so the
// show_ methods may be used only after it returned true. Parents are made and tested before
// anything is attached to them.
bool money_box_popup::init_layout(const std::string& price_font, const std::string& price_text,
                                  const engine::Vec2& price_place) {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(box_file("bg.png"));
    // A tap outside the body hides the popup; the body takes its own touches.
    if (get_mask() != nullptr) get_mask()->setTouchEnabled(true);
    if (get_back() != nullptr) get_back()->setTouchEnabled(true);
    get_close()->loadTextureNormal(box_file("btn_close.png"));
    get_close()->setVisible(true);
    get_close()->setPosition(kClosePosition);
    get_close()->setScale(kCloseScale);

    // The pig hangs on a widget of no size, placed from the body's centre.
    engine::ui::Widget* pig_holder = engine::ui::Widget::create();
    if (pig_holder == nullptr) return false;
    pig_holder->setPosition(kPigPosition);
    addChild(pig_holder);
    pig_ = engine::Armature::create(kArmature);
    // Unlike the other widgets, a missing pig does not fail the layout; play_pig and
    // get_pig_movement test for it again.
    if (pig_ != nullptr) {
        pig_holder->addChild(pig_);
        pig_->getAnimation()->play(kFillingMovement);
    }

    // Both panels occupy the same spot, so show_amount and show_sold_out each show one and hide
    // the other.
    progress_panel_ = empty_panel(this);
    sold_out_panel_ = empty_panel(this);
    if (progress_panel_ == nullptr || sold_out_panel_ == nullptr) return false;
    title_label_ = label(progress_panel_, "当前累积：", kTitleSize, kTitle, kTextColour);
    progress_back_ = popup_kit::add_picture(progress_panel_, "common/moneybox/progress_back.png", kProgressBack);
    if (title_label_ == nullptr || progress_back_ == nullptr) return false;
    // The bar and the amount hang on progress_back_, which hangs on progress_panel_, so hiding the
    // panel hides all of them.
    loading_bar_ = engine::ui::LoadingBar::create(box_file("progress.png"), 0);
    if (loading_bar_ == nullptr) return false;
    loading_bar_->setSize(kLoadingBarSize);
    progress_back_->addChild(loading_bar_);
    amount_label_ = label(progress_back_, "", kAmountSize, engine::Vec2(0, 0), kWhite);
    hint_label_ = label(progress_panel_, "累积满即可开启", kHintSize, kHint, kTextColour);
    countdown_label_ = label(progress_panel_, "", kCountdownSize, kCountdown, kTextColour);
    if (amount_label_ == nullptr || hint_label_ == nullptr || countdown_label_ == nullptr) return false;
    // There is no text yet; show_full fills the label before making it visible.
    countdown_label_->setVisible(false);
    if (label(sold_out_panel_, "您已买完储蓄罐所有档位,", kSoldOutSize, kSoldOutFirst, kTextColour) == nullptr ||
        label(sold_out_panel_, "下周再来吧~", kSoldOutSize, kSoldOutSecond, kTextColour) == nullptr)
        return false;

    buy_ = popup_kit::add_button(this, "common/moneybox/btn_buy.png", kBuyButton, true);
    if (buy_ == nullptr) return false;
    // The disabled state uses the normal picture, so the button keeps its picture when
    // set_buy_active turns it off.
    buy_->loadTextureDisabled(box_file("btn_buy.png"));
    // The button starts hidden and inert, and show_full lifts both. No touch listener is attached
    // here, as starting the purchase is the variant's part.
    set_buy_active(false);
    buy_->setVisible(false);
    price_label_ = engine::ui::TextBMFont::create(price_text, popup_kit::common_file(price_font));
    price_hint_ = engine::ui::ImageView::create(box_file("img_hint.png"));
    if (price_label_ == nullptr || price_hint_ == nullptr) return false;
    price_label_->setPosition(price_place);
    buy_->addChild(price_label_);
    price_hint_->setPosition(kPriceHint);
    buy_->addChild(price_hint_);

    help_ = popup_kit::add_button(this, "common/moneybox/btn_help.png", kHelpButton, true);
    engine::ui::Text* close_hint = label(this, "点击任意位置关闭", kCloseHintSize, kCloseHint, kWhite);
    if (help_ == nullptr || close_hint == nullptr) return false;
    help_->addTouchEventListener(this, &money_box_popup::on_btn_help);
    return true;
}

void money_box_popup::on_enter_start() { reload_data(); }

void money_box_popup::on_leave_finish() {
    UIPopups::on_leave_finish();
    stop_countdown();
}

// Asks the scheduler instead of keeping a flag, so the answer cannot drift from the real state of
// the tick.
bool money_box_popup::is_counting() const { return isScheduled(&money_box_popup::on_update_time); }

void money_box_popup::stop_countdown() { unschedule(&money_box_popup::on_update_time); }

std::string money_box_popup::get_pig_movement() const {
    return pig_ != nullptr ? pig_->getAnimation()->getCurrentMovementID() : std::string();
}

void money_box_popup::play_pig(const char* movement) {
    if (pig_ != nullptr) pig_->getAnimation()->play(movement);
}

// Visibility is not touched here, so callers that offer or withdraw the button set it as well.
void money_box_popup::set_buy_active(bool active) {
    buy_->setTouchEnabled(active);
    buy_->setBright(active);
}

// Shows the current value and then takes one off, so 0 is still displayed and the following tick,
// finding -1, ends the countdown. Starting from 3725 the label reads 1 hour and 2 minutes, and
// 3724 is stored for the next tick.
void money_box_popup::on_update_time(float) {
    if (seconds_left_ < 0) {
        // The tick is cancelled before the hook runs, so a hook that reloads and schedules a new
        // countdown does not have it cancelled afterwards.
        stop_countdown();
        on_countdown_over();
        return;
    }
    // Hours are not wrapped into days: 90000 seconds read as 25 hours and 0 minutes.
    std::string text = class_tools::string_replace_key_with_integer("{HOUR}小时{MIN}分后清空", "{HOUR}",
                                                                    seconds_left_ / kSecondsPerHour);
    // The remainder within the hour is 0 to 3599 seconds, which gives 0 to 59 minutes; left-over
    // seconds are dropped.
    text = class_tools::string_replace_key_with_integer(text, "{MIN}",
                                                        (seconds_left_ % kSecondsPerHour) / kSecondsPerMinute);
    countdown_label_->setText(text);
    --seconds_left_;
}

void money_box_popup::on_btn_help(engine::Ref*, TouchType type) {
    // Only the finger lifting on the button counts; the other phases of a touch are ignored.
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    open_help();
}

// Also undoes show_sold_out by switching the panels back. The buy button is left as it is, for
// show_full or show_filling to settle.
void money_box_popup::show_amount(int32_t gold, int32_t capacity) {
    std::string text = class_tools::string_replace_key_with_integer("{NOW}金币/{MAX}金币", "{NOW}", gold);
    amount_label_->setText(class_tools::string_replace_key_with_integer(text, "{MAX}", capacity));
    sold_out_panel_->setVisible(false);
    progress_panel_->setVisible(true);
}

// A running tick is not stopped by this step; that is stop_countdown's job.
void money_box_popup::show_sold_out() {
    sold_out_panel_->setVisible(true);
    progress_panel_->setVisible(false);
    buy_->setVisible(false);
    set_buy_active(false);
}

// seconds_left_ must be set before this call, because the first tick is run from here and reads
// it.
void money_box_popup::show_full() {
    loading_bar_->setPercent(kFullPercent);
    hint_label_->setText("储蓄罐已存满，将不再继续累积");
    schedule(&money_box_popup::on_update_time, kTickSeconds);
    set_buy_active(true);
    buy_->setVisible(true);
    // Running one tick by hand fills the label at once instead of after a second; 3600 shows 1
    // hour and leaves 3599. It follows schedule so that a value already below 0 cancels the tick
    // just started.
    on_update_time(0);
    countdown_label_->setVisible(true);
    play_pig(kFullMovement);
    price_hint_->setVisible(false);
}

void money_box_popup::show_filling(int32_t gold, int32_t capacity) {
    countdown_label_->setVisible(false);
    // A capacity of 0 shows an empty bar rather than dividing by it.
    loading_bar_->setPercent(capacity != 0 ? static_cast<float>(int64_t{gold} * kFullPercent / capacity) : 0.0f);
    // With 250 gold of 1000 the bar stands at 25 and the hint asks for 750 more.
    const int32_t missing = static_cast<int32_t>(int64_t{capacity} - gold);
    hint_label_->setText(class_tools::string_replace_key_with_integer("再累积{NOW}金币即可开启", "{NOW}", missing));
    buy_->setVisible(false);
    set_buy_active(false);
    play_pig(kFillingMovement);
}

// ---- help -----------------------------------------------------------------------

bool money_box_help::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(box_file("help_back.png"));
    get_close()->setPosition(kHelpClose);
    engine::ui::ScrollView* scroll = engine::ui::ScrollView::create();
    if (scroll == nullptr) return false;
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // With this anchor the position names the lower left corner. The view then reaches from (-254,
    // -267) to (255, 203), ending below the close button's centre at a height of 222.
    scroll->setAnchorPoint(engine::Vec2(0, 0));
    scroll->setSize(kHelpScrollSize);
    // The content is 528 high in a view of 470, which leaves 58 to scroll; the width is the same,
    // so nothing moves sideways.
    scroll->setInnerContainerSize(kHelpInnerSize);
    scroll->setPosition(kHelpScrollPosition);
    addChild(scroll);
    // Inside the scroll view positions count from the content's lower left corner, so (254, 265)
    // is about the middle of 509 x 528.
    return popup_kit::add_picture(scroll, "common/moneybox/img_help.png", kHelpPicture) != nullptr;
}
