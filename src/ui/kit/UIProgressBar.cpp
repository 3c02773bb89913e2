/*
 * Shows a percentage as a radial picture with the number over it. create runs the two-argument
 * init, which centres the children on the back picture; setPercent then updates picture and label
 * together and needs that init to have succeeded, as it uses both unchecked.
 */
#include "ui/kit/UIProgressBar.h"

#include <cstdio>

#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/ui/image_view.h"

UIProgressBar* UIProgressBar::create(const char* backFile, const char* barFile) {
    auto* bar = new UIProgressBar();
    if (!bar->init(backFile, barFile)) {
        // Drops the creating reference, which destroys the half-built bar. On success autorelease
        // takes that reference over, so the caller must add the bar to a parent or retain it.
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool UIProgressBar::init(const char* backFile, const char* barFile) {
    if (!engine::ui::Layout::init() || backFile == nullptr || barFile == nullptr) {
        return false;
    }
    engine::ui::ImageView* back = engine::ui::ImageView::create(backFile);
    engine::Sprite* bar = engine::Sprite::create(barFile);
    // A picture that does not load gives no widget rather than a bar
    // without a picture.
    if (back == nullptr || bar == nullptr || bar->getTexture() == nullptr ||
        engine::TextureCache::getInstance()->addImage(backFile) == nullptr) {
        return false;
    }
    progress_ = engine::ProgressTimer::create(bar);
    label_ = engine::ui::Text::create();
    if (progress_ == nullptr || label_ == nullptr) {
        progress_ = nullptr;
        label_ = nullptr;
        return false;
    }
    // The widget takes the back picture's size: 100 by 80 gives the centre (50, 40).
    const engine::Size size = back->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    addChild(back);
    setSize(size);
    back->setPosition(centre);
    progress_->setType(engine::ProgressTimerType::RADIAL);
    progress_->setPercentage(0);
    progress_->setPosition(centre);
    addNode(progress_);
    label_->setFontSize(kFontSize);
    label_->setColor(engine::Color3B(255, 255, 255));
    label_->setPosition(centre);
    label_->setText("");
    addChild(label_);
    return true;
}

void UIProgressBar::setPercent(float percent) {
    progress_->setPercentage(percent);
    char text[32];
    // The cast cuts the fraction off: 99.9 shows as 99% while the picture gets the full value.
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
    label_->setText(text);
}

float UIProgressBar::getPercent() const {
    return progress_->getPercentage();
}
