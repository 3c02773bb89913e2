#include "features/social/UIBugle.h"

#include "core/class_global_data.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "features/social/UIBroadcast.h"
#include "features/social/bugle_horn.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kBackPicture = "common/lobbybugle/back.png";
const engine::Color3B kTextColour(255, 255, 255);
}  // namespace

UIBugle* UIBugle::create() { return engine::createAutoreleased<UIBugle>(); }

bool UIBugle::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0));

    background_ = engine::ui::ImageView::create(popup_kit::common_file(kBackPicture));
    if (background_ != nullptr) {
        background_->setAnchorPoint(engine::Vec2(0, 0));
        background_->setPosition(engine::Vec2(0, 0));
        background_->setTouchEnabled(true);
        background_->addTouchEventListener(this, &UIBugle::on_touch_event);
        addChild(background_);
    }

    window_ = engine::ui::Layout::create();
    if (window_ != nullptr) {
        // The window is 560 - 100 = 460 wide and starts at 280 - 230 = 50.
        const float width = kWidth - kWindowInset;
        // Clipping hides the text while it waits right of the window and after it has left on the
        // left.
        window_->setClippingEnabled(true);
        window_->setSize(engine::Size(width, kHeight));
        window_->setAnchorPoint(engine::Vec2(0, 0));
        window_->setPosition(engine::Vec2(kWidth / 2 - width / 2, 0));
        addChild(window_);
        text_ = UIRichText::create("Arial", kFontSize, kTextColour, 0, 0);
        if (text_ != nullptr) {
            text_->setAnchorPoint(engine::Vec2(0, 0));
            text_->setText("");
            window_->addChild(text_);
        }
    }

    bugle_horn::build(this, horns_);
    return true;
}

void UIBugle::play(std::string text, int count, std::string action) {
    // A count of 3 on an idle strip queues three copies and starts one at once, leaving two
    // waiting; zero or a negative count adds none.
    for (int i = 0; i < count; ++i) queue_.emplace_back(text, action);
    if (running_ || queue_.empty()) return;
    std::pair<std::string, std::string> front = std::move(queue_.front());
    queue_.pop_front();
    play(std::move(front.first), std::move(front.second));
}

// Does not look at running_ itself: both callers here make sure that nothing is scrolling before
// they call it.
void UIBugle::play(std::string text, std::string action) {
    running_ = true;
    current_text_ = text;
    if (text_ == nullptr || window_ == nullptr) return;
    text_->setUserObject(engine::String::create(action));
    text_->setText(text.c_str());
    // Measured after setText, as the centring and the end point need the new text's size.
    const engine::Size size = text_->getContentSize();
    const engine::Vec2 start(window_->getContentSize().width, kHeight / 2 - size.height / 2);
    const engine::Vec2 end(0 - size.width, start.y);
    text_->setPosition(start);
    // The time grows with the distance, so long and short messages scroll equally fast. A text 200
    // wide travels 460 + 200 = 660 points and ends just outside the window.
    text_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_play_start(); }),
                                              engine::MoveTo::create((start.x - end.x) / bugle_horn::kSpeed, end),
                                              engine::CallFunc::create([this] { on_play_end(); })));

    bugle_horn::blink(horns_);
}

void UIBugle::on_play_end() {
    running_ = false;
    // Drops the finished message's action, so current_action gives "" while idle; current_text_
    // keeps the last text.
    if (text_ != nullptr) text_->setUserObject(nullptr);
    if (!queue_.empty()) {
        std::pair<std::string, std::string> front = std::move(queue_.front());
        queue_.pop_front();
        // Sets running_ again within this same call, and the return skips the horn's rest.
        play(std::move(front.first), std::move(front.second));
        return;
    }
    bugle_horn::rest(horns_);
}

std::string UIBugle::current_action() const {
    auto* action = text_ != nullptr ? dynamic_cast<engine::String*>(text_->getUserObject()) : nullptr;
    return action != nullptr ? action->getString() : "";
}

void UIBugle::on_touch_event(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (get_share_global_data()->have_module2(kModuleHistory)) UIBroadcast::ShowBroadcast();
}
