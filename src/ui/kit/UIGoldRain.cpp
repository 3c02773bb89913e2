/*
 * Drops a fixed set of spinning coins down the screen and hides each one when it is out of sight.
 * ShowGoldRain finds or builds the layer, and show_glod_rain then gives each coin a random place,
 * delay and speed. A coin runs two actions at once, the endless spin from Play and the fall, whose
 * last step calls on_play_finish to end both. The coins are created once in init and reused by
 * each later rain.
 */
#include "ui/kit/UIGoldRain.h"

#include <cstdio>
#include <cstdlib>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/action_ease.h"
#include "engine/actions.h"
#include "engine/animate.h"
#include "engine/animation.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/sprite_frame.h"
#include "ui/kit/UIBaseView.h"

namespace {
const char* const kFramePattern = "common/goldrain/gold_frame_%d.png";
const char* const kSound = "sound/gold.mp3";
const engine::Vec2 kCoinAnchor(0.5f, 0.2f);

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

// ---- UICoin -------------------------------------------------------------------------

bool UICoin::init() {
    return engine::Sprite::init();
}

std::string UICoin::frame_file(int frame) {
    char name[64];
    std::snprintf(name, sizeof name, kFramePattern, frame);
    return common_file(name);
}

void UICoin::Play() {
    stopAllActions();
    const int first = std::rand() % 7;
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < kFrames; ++i) {
        // The frames wrap round from the random start: first = 5 gives 5, 6, 7, 0, 1, 2, 3, 4. A
        // frame that cannot be created is left out, and with none at all the coin falls without
        // spinning.
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(frame_file((first + i) % kFrames), engine::Rect(0, 0, kFrameSide, kFrameSide));
        if (frame != nullptr) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) {
        return;
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameSeconds);
    animation->setRestoreOriginalFrame(true);
    runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// ---- UIGoldRain ---------------------------------------------------------------------

UIGoldRain* UIGoldRain::instance_ = nullptr;

UIGoldRain::UIGoldRain() {
    instance_ = this;
}

UIGoldRain::~UIGoldRain() {
    // A newer layer may have taken over the pointer already, so a dying layer clears it only if it
    // is still its own.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void UIGoldRain::ShowGoldRain() {
    // A layer that no longer hangs under the current main layer is no use here, so a new one is
    // built, and its constructor takes over instance_. Without a main layer the call does nothing.
    if (instance_ == nullptr || !UIBaseView::is_under_main(instance_)) {
        if (UIBaseView::main_root() == nullptr) {
            return;
        }
        auto* rain = new UIGoldRain();
        if (!rain->init()) {
            rain->release();
            if (instance_ == rain) instance_ = nullptr;
            return;
        }
        rain->autorelease();
        UIBaseView::attach_to_main(rain);
        rain->setLocalZOrder(kZOrder);
    }
    instance_->show_glod_rain();
}

bool UIGoldRain::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    setSize(engine::Director::getInstance()->getVisibleSize());
    setPosition(engine::Vec2(0, 0));
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = engine::createAutoreleased<UICoin>();
        if (coin == nullptr) return false;
        coin->setAnchorPoint(kCoinAnchor);
        // The vector holds plain pointers; the coins stay alive as children of the layer through
        // addNode.
        coins_.push_back(coin);
        addNode(coin, 0);
        coin->setVisible(false);
    }
    setVisible(true);
    setTouchEnabled(false);
    instance_ = this;
    return true;
}

void UIGoldRain::show_glod_rain() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::AudioEngine::getInstance()->playEffect(
        engine::FileUtils::getInstance()->fullPathForFilename(common_file(kSound)), false);
    const int width = static_cast<int>(visible.width);
    for (UICoin* coin : coins_) {
        // A rain started during another one restarts every coin from the top instead of adding
        // more.
        coin->stopAllActions();
        // Must come before the fall is started, because Play stops all actions of the coin.
        coin->Play();
        coin->setVisible(true);
        const float x = static_cast<float>(std::rand() % width);
        // Starts 50 to 149 points above the top edge, so a coin stays out of sight while it waits
        // for its delay.
        const float y = static_cast<float>(static_cast<int>(visible.height + 50 + std::rand() % 100));
        coin->setPosition(engine::Vec2(x, y));
        // The fall takes 0.80 to 1.29 seconds and the delay below is 0 to 1.49, so with the 0.2
        // second exit the last coin is gone after at most 2.98 seconds.
        const float fall = static_cast<float>(std::rand() % 50) / 100.0f + 0.8f;
        const float delay = static_cast<float>(std::rand() % 150) / 100.0f;
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::EaseBounceOut::create(engine::MoveTo::create(fall, engine::Vec2(x, 0))),
            engine::MoveTo::create(kBounceOutSeconds, engine::Vec2(x, kBelowScreen)),
            engine::CallFunc::create([this, coin] { on_play_finish(coin); })));
    }
}

void UIGoldRain::on_play_finish(engine::Node* coin) {
    // The spin repeats forever and would go on in a hidden coin if it were not stopped here.
    coin->stopAllActions();
    coin->setVisible(false);
}
