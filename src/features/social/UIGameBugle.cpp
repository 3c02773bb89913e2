/*
 * Scrolls pushed messages one at a time through a clipped window. on_push_message queues through
 * the three-argument play, which hands the front message to the two-argument play when idle; that
 * one runs an action sequence whose last step, on_play_end, starts the next message or hides the
 * bar. running_ ties them together: while it is set, new messages only join the queue.
 */
#include "features/social/UIGameBugle.h"

#include "core/class_global_data.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "features/social/UIBroadcast.h"
#include "net/class_game_push.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {
UIGameBugle* g_instance = nullptr;

// A static inside a function is built on first use, so a maker can be installed while a library is
// still loading, whatever the order of static initialisation.
UIGameBugle::banner_maker& banner_maker_slot() {
    static UIGameBugle::banner_maker maker;
    return maker;
}

const char* const kBackPicture = "common/lobbybugle/back.png";
const engine::Color3B kTextColour(255, 255, 255);
// The nine-patch insets of the bar's picture (its rounded ends).
const engine::Rect kBackInsets(20, 10, 520, 20);
}  // namespace

void UIGameBugle::set_banner_maker(banner_maker maker) { banner_maker_slot() = std::move(maker); }

// Registers for pushes and becomes the current instance, replacing an earlier one; the destructor
// undoes both, clearing the pointer only if it is still its own.
UIGameBugle::UIGameBugle() {
    get_share_game_push()->insert_listener(this);
    g_instance = this;
}

UIGameBugle::~UIGameBugle() {
    get_share_game_push()->delete_listener(this);
    banner_ = nullptr;
    if (g_instance == this) g_instance = nullptr;
}

UIGameBugle* UIGameBugle::create() { return engine::createAutoreleased<UIGameBugle>(); }

UIGameBugle* UIGameBugle::Instance() { return g_instance; }

bool UIGameBugle::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0));

    engine::ui::ImageView* background = engine::ui::ImageView::create(popup_kit::common_file(kBackPicture));
    if (background == nullptr) return false;
    background->setScale9Enabled(true);
    background->setCapInsets(kBackInsets);
    background->setSize(engine::Size(kWidth, kHeight));
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setPosition(engine::Vec2(0, 0));
    addChild(background);

    window_ = engine::ui::Layout::create();
    if (window_ == nullptr) return false;
    window_->setClippingEnabled(true);
    window_->setSize(engine::Size(kWidth - 100, kHeight));
    window_->setAnchorPoint(engine::Vec2(0, 0));
    window_->setPosition(engine::Vec2(50, 0));
    background->addChild(window_);
    text_ = UIRichText::create("Arial", kFontSize, kTextColour, 0, 0);
    if (text_ == nullptr) return false;
    text_->setAnchorPoint(engine::Vec2(0, 0));
    text_->setTouchEnabled(true);
    text_->setText("");
    window_->addChild(text_);
    bugle_horn::build(background, horns_);

    const banner_maker& maker = banner_maker_slot();
    if (maker.make) banner_ = maker.make();
    if (banner_ != nullptr) addChild(banner_);

    background->setVisible(false);
    // From here on a size change lays the bar out.
    background_ = background;
    return true;
}

void UIGameBugle::onSizeChanged() {
    engine::ui::Layout::onSizeChanged();
    if (background_ == nullptr) return;
    const engine::Size size = getContentSize();
    background_->setSize(size);
    const float width = size.width - kWindowInset;
    window_->setSize(engine::Size(width, size.height));
    // The x stays at 38 for any width. At 800 the window is 720 wide and starts at 400 - 360 - 2 =
    // 38.
    window_->setPosition(engine::Vec2(size.width / 2 - width / 2 - kWindowShift, 0));
    window_->setClippingEnabled(true);
    if (banner_ != nullptr) banner_->setPosition(engine::Vec2(size.width / 2, kBannerY));
}

// Without the message module the push is dropped, not queued for later.
void UIGameBugle::on_push_message(std::string text, std::string action) {
    if (get_share_global_data()->have_module(kModuleMessage)) play(std::move(text), 1, std::move(action));
}

// An idle call with count 3 queues three copies, takes one out to scroll and leaves two waiting;
// during a scroll all three wait. A count of 0 on an idle strip still starts a message that is
// already queued.
void UIGameBugle::play(std::string text, int count, std::string action) {
    for (int i = 0; i < count; ++i) queue_.emplace_back(text, action);
    if (running_ || queue_.empty()) return;
    std::pair<std::string, std::string> front = std::move(queue_.front());
    queue_.pop_front();
    play(std::move(front.first), std::move(front.second));
}

void UIGameBugle::play(std::string text, std::string action) {
    running_ = true;
    current_text_ = text;
    if (text_ == nullptr || window_ == nullptr) return;
    text_->setText(text.c_str());
    // The action travels on the text widget itself, where current_action reads it until
    // on_play_end clears it.
    text_->setUserObject(engine::String::create(action));
    const engine::Size size = text_->getContentSize();
    // Starts just beyond the window's right edge and ends when the text's right edge reaches 0, so
    // the whole message passes through.
    const engine::Vec2 start(window_->getContentSize().width, getContentSize().height / 2 - size.height / 2);
    const engine::Vec2 end(0 - size.width, start.y);
    text_->setPosition(start);
    // Drops the old sequence before the new one starts; otherwise its closing on_play_end would
    // still fire and cut into the new message.
    text_->stopAllActions();
    text_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_play_start(); }),
                                              engine::MoveTo::create((start.x - end.x) / bugle_horn::kSpeed, end),
                                              engine::CallFunc::create([this] { on_play_end(); })));
    bugle_horn::blink(horns_);
}

void UIGameBugle::on_play_start() {
    if (background_ != nullptr) background_->setVisible(true);
}

// Between queued messages the bar stays visible; the horn rests and the background hides only once
// the queue is empty.
void UIGameBugle::on_play_end() {
    running_ = false;
    if (text_ != nullptr) text_->setUserObject(nullptr);
    if (!queue_.empty()) {
        std::pair<std::string, std::string> front = std::move(queue_.front());
        queue_.pop_front();
        play(std::move(front.first), std::move(front.second));
        return;
    }
    bugle_horn::rest(horns_);
    if (background_ != nullptr) background_->setVisible(false);
}

// Gives an empty string when no message is scrolling, since the widget then carries no action.
std::string UIGameBugle::current_action() const {
    auto* action = text_ != nullptr ? dynamic_cast<engine::String*>(text_->getUserObject()) : nullptr;
    return action != nullptr ? action->getString() : "";
}

// Needs both the widget made in init and the show call: a maker installed after init gives this
// strip no banner.
void UIGameBugle::on_push_vip_enter(int level, std::string name) {
    const banner_maker& maker = banner_maker_slot();
    if (banner_ != nullptr && maker.show) maker.show(banner_, level, name);
}

void UIGameBugle::on_touch_event(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    class_global_data* global = get_share_global_data();
    if (!global->have_module(kModuleMessage) || !global->have_module2(kModuleHistory)) return;
    popup_kit::play_click();
    UIBroadcast::ShowBroadcast();
}
