/*
 * Runs the fortune draw screen: a pot with the prize area in the frame, and a result panel as
 * large as the visible screen. Either draw button locks both, hides the result panel and calls the
 * variant's request_oracle, which can send its request through send_draw; the reply arrives in
 * on_http_oracle. show_result presents the outcome and makes both buttons touchable again. Both
 * show() and the user data message hide the result panel and let the variant's reload_day rebuild
 * the day's state.
 */
#include "features/activity/oracle_popup.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/director.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// Both pots are built from this one file and play movements of the same armature.
const char* const kArmatureFile = "ani/hall_chouqian/hall_chouqian.json";
const char* const kArmature = "hall_chouqian";
const char* const kIdle = "daiji";

const engine::Vec2 kCloseHint(0, -300);
constexpr float kCloseHintSize = 20;
const engine::Vec2 kAskButton(0, -217);
const engine::Vec2 kAwardPicture(290, 95);
const engine::Vec2 kHintPicture(0, -26);
const engine::Vec2 kPrizePanel(0, 17);
const engine::Vec2 kPrizeAmount(0, -46);
constexpr float kPrizeAmountSize = 40;
const engine::Vec2 kCountPicture(-23, -90);
const engine::Vec2 kCountLabel(64, -90);
constexpr float kCountSize = 24;
const engine::Color3B kPrizeColour(192, 69, 60);
const engine::Vec2 kResultClose(103, 176);
const engine::Vec2 kAskAgain(-150, -240);
const engine::Vec2 kBuyButton(150, -240);

// The draw: no overlay, nothing shown for a reply that brought no envelope,
// the envelope's text for a refused one.
const web_policy kDrawPolicy = [] {
    // Only the handling of a refused reply is set here; the other fields keep web_policy's
    // defaults.
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

}  // namespace

// Listening begins at construction and does not depend on show(), so the message refreshes the
// day's state even while the popup is hidden.
oracle_popup::oracle_popup() { listening_.listen(kUpdateMessage, &oracle_popup::on_update_user_data); }

oracle_popup::~oracle_popup() { level_ = 0; }

// Returns false at the first widget that is missing. The play and show methods use the widgets
// without testing them, so they may be called only after this returned true.
bool oracle_popup::init_layout(const std::string& buy_picture) {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/kong.png"));
    setSize(engine::Size(kWidth, kHeight));
    // A tap outside the frame closes the popup through the popup base.
    if (get_mask() != nullptr) get_mask()->setTouchEnabled(true);
    if (get_back() != nullptr) get_back()->setTouchEnabled(true);
    // The popup base's close button is not used. The frame is left by a tap outside it or the back
    // key, and result_close_ closes just the result panel.
    get_close()->setVisible(false);
    get_close()->setTouchEnabled(false);
    const std::string armature_file = popup_kit::common_file(kArmatureFile);

    pot_ = UIArmature::create();
    if (pot_ == nullptr) return false;
    pot_->init(armature_file);
    addChild(pot_);
    close_hint_ = popup_kit::add_label(this, "点击任意位置关闭", kCloseHintSize, kCloseHint);
    ask_ = popup_kit::add_button(this, "common/oracle/btn_ask.png", kAskButton, true);
    award_picture_ = popup_kit::add_picture(this, "common/oracle/img_award.png", kAwardPicture);
    hint_ = popup_kit::add_picture(this, "common/oracle/img_hint.png", kHintPicture);
    prize_panel_ = popup_kit::add_picture(this, "common/oracle/img_get.png", kPrizePanel);
    // These widgets do not depend on one another, so one test covers them all, but it must come
    // before prize_panel_ is used as a parent.
    if (close_hint_ == nullptr || ask_ == nullptr || award_picture_ == nullptr || hint_ == nullptr ||
        prize_panel_ == nullptr)
        return false;
    close_hint_->setColor(engine::Color3B(255, 255, 255));
    // Named for the screen notes: it stands below the frame, over the mask.
    close_hint_->setName("close_hint");
    ask_->loadTextureDisabled(popup_kit::common_file("common/oracle/btn_ask.png"));
    ask_->addTouchEventListener(this, &oracle_popup::on_btn_ask);
    hint_->setVisible(false);
    prize_panel_->setVisible(false);
    // The amount, the count picture and the count belong to prize_panel_, so show_count hides them
    // all by hiding the panel.
    prize_amount_ = popup_kit::add_label(prize_panel_, "", kPrizeAmountSize, kPrizeAmount);
    count_picture_ = popup_kit::add_picture(prize_panel_, "common/oracle/img_count.png", kCountPicture);
    count_ = popup_kit::add_label(prize_panel_, "", kCountSize, kCountLabel);
    if (prize_amount_ == nullptr || count_picture_ == nullptr || count_ == nullptr) return false;
    prize_amount_->setColor(kPrizeColour);
    count_->setColor(kPrizeColour);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    result_panel_ = engine::ui::ImageView::create(popup_kit::common_file("common/mask.png"));
    result_pot_ = UIArmature::create();
    if (result_panel_ == nullptr || result_pot_ == nullptr) return false;
    // Nine-part scaling lets the mask picture be stretched to whatever size the visible screen
    // has.
    result_panel_->setScale9Enabled(true);
    result_panel_->setSize(visible);
    // Taps on the panel do not fall through to the popup below.
    result_panel_->setTouchEnabled(true);
    result_panel_->setVisible(false);
    addChild(result_panel_);
    result_pot_->init(armature_file);
    // The panel is a centred picture: its children are placed from its centre.
    result_pot_->setPosition(engine::Vec2(0, 0));
    result_pot_->setVisible(false);
    result_panel_->addChild(result_pot_);
    // The three buttons are children of the result panel, so they appear and disappear with it.
    result_close_ = popup_kit::add_button(result_panel_, "common/oracle/btn_close.png", kResultClose, false);
    ask_again_ = popup_kit::add_button(result_panel_, "common/oracle/btn_ask_again_1.png", kAskAgain, true);
    buy_ = popup_kit::add_button(result_panel_, buy_picture, kBuyButton, true);
    if (result_close_ == nullptr || ask_again_ == nullptr || buy_ == nullptr) return false;
    ask_again_->loadTextureDisabled(popup_kit::common_file("common/oracle/btn_ask_again_2.png"));
    result_close_->addTouchEventListener(this, &oracle_popup::on_btn_close_ask);
    // The same handler as ask_, so drawing again from the result panel takes the full path of a
    // first draw, including hiding the panel.
    ask_again_->addTouchEventListener(this, &oracle_popup::on_btn_ask);
    buy_->addTouchEventListener(this, &oracle_popup::on_btn_buy);
    return true;
}

void oracle_popup::show() {
    setVisible(true);
    result_panel_->setVisible(false);
    // Null will do because the handler ignores its argument.
    on_update_user_data(nullptr);
}

void oracle_popup::on_update_user_data(engine::Ref*) {
    result_panel_->setVisible(false);
    reload_day();
}

// Movements of the main pot should go through here, as pot_movement_ is recorded by hand and a
// direct play would leave get_pot_movement out of date.
void oracle_popup::play_pot(const std::string& movement, bool loop) {
    pot_->setVisible(true);
    pot_->play(kArmature, movement, loop);
    pot_movement_ = movement;
}

// The movement runs once and does not loop. An empty amount keeps the text already there, and
// whether the prize panel is visible is decided separately by show_count.
void oracle_popup::show_prize(const std::string& movement, const std::string& amount) {
    ask_->setVisible(false);
    award_picture_->setVisible(false);
    play_pot(movement, false);
    if (!amount.empty()) prize_amount_->setText(amount);
}

// The two pictures exclude each other: one call shows one and hides the other. While the hint is
// shown the count label keeps its old number, hidden with the panel.
void oracle_popup::show_count(bool hint_instead, int64_t count) {
    hint_->setVisible(hint_instead);
    prize_panel_->setVisible(!hint_instead);
    if (!hint_instead) count_->setText(std::to_string(count));
}

// With hide_panels false the hint and the prize panel stay as they were. Touch is restored for
// ask_ alone; ask_again_ stays locked if set_asking locked it.
void oracle_popup::show_waiting(bool hide_panels) {
    play_pot(kIdle, true);
    ask_->setVisible(true);
    ask_->setTouchEnabled(true);
    award_picture_->setVisible(true);
    if (hide_panels) {
        hint_->setVisible(false);
        prize_panel_->setVisible(false);
    }
}

void oracle_popup::show_result(const std::string& movement) {
    result_panel_->setVisible(true);
    result_pot_->setVisible(true);
    // With an empty movement the panel still opens and the result pot is left alone, but
    // result_movement_ becomes empty too.
    if (!movement.empty()) result_pot_->play(kArmature, movement, false);
    result_movement_ = movement;
    ask_again_->setTouchEnabled(true);
    // The main pot goes back to its idle loop behind the panel, so it is already at rest when the
    // panel is closed.
    play_pot(kIdle, true);
    ask_->setTouchEnabled(true);
}

// Both buttons lead to the same request, so they are locked together; leaving one open would allow
// a second draw while the first is pending.
void oracle_popup::set_asking(bool asking) {
    ask_->setTouchEnabled(!asking);
    ask_again_->setTouchEnabled(!asking);
}

void oracle_popup::send_draw(int url_id, std::initializer_list<web_fill> fills) {
    // The lambda holds a plain this, which relies on the call keeping the popup retained until the
    // reply is handled.
    draw_call_.get(url_id, fills, kDrawPolicy, [this](const hall_reply::web_reply& r) { on_http_oracle(r); });
}

void oracle_popup::on_btn_ask(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The lock is set before request_oracle, so a variant that releases it in there, for example
    // because it cannot send, has the last word.
    set_asking(true);
    result_panel_->setVisible(false);
    request_oracle();
}

void oracle_popup::on_btn_close_ask(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Only the panel goes; the popup stays open and the day's state is not reloaded.
    result_panel_->setVisible(false);
}

bool oracle_popup::on_key_back_clicked() {
    setVisible(false);
    return false;
}

void oracle_popup::on_leave_finish() {
    UIPopups::on_leave_finish();
    // Hiding the result panel does not stop its pot, so both pots are stopped explicitly once the
    // base has finished closing.
    result_pot_->stop();
    pot_->stop();
}
