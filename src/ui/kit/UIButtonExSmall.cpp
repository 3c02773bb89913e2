#include "ui/kit/UIButtonExSmall.h"

#include "engine/actions.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"

UIButtonExSmall* UIButtonExSmall::create() {
    return engine::createAutoreleased<UIButtonExSmall>();
}

bool UIButtonExSmall::init() {
    return engine::ui::Button::init();
}

bool UIButtonExSmall::is_picture(const engine::Node* child) const {
    return child == normalRenderer_ || child == pressedRenderer_ || child == disabledRenderer_ ||
           child == titleRenderer_;
}

void UIButtonExSmall::scale_children(float x, float y) {
    for (engine::Node* child : getChildren()) {
        if (!is_picture(child)) {
            child->setScale(x, y);
        }
    }
}

void UIButtonExSmall::onPressStateChangedToPressed() {
    if (normalRenderer_ == nullptr) {
        return;
    }
    const engine::Vec2 n = normalScale_;
    const engine::Vec2 p = pressedScale_;
    if (pressedLoaded_) {
        showOnly(pressedRenderer_);
        if (!pressedActionEnabled_) {
            return;
        }
        normalRenderer_->stopAllActions();
        pressedRenderer_->stopAllActions();
        pressedRenderer_->runAction(engine::ScaleTo::create(kPressSeconds, p.x - kPressShrink, p.y - kPressShrink));
        normalRenderer_->setScale(p.x - kPressShrink, p.y - kPressShrink);
        scale_children(p.x - kPressShrink, p.y - kPressShrink);
        return;
    }
    normalRenderer_->setVisible(true);
    pressedRenderer_->setVisible(true);
    disabledRenderer_->setVisible(false);
    normalRenderer_->stopAllActions();
    normalRenderer_->setScale(n.x - kPressShrink, n.y - kPressShrink);
    scale_children(n.x - kPressShrink, n.y - kPressShrink);
}

void UIButtonExSmall::onPressStateChangedToNormal() {
    if (normalRenderer_ == nullptr) {
        return;
    }
    const engine::Vec2 n = normalScale_;
    const engine::Vec2 p = pressedScale_;
    if (pressedLoaded_) {
        showOnly(normalRenderer_);
        if (!pressedActionEnabled_) {
            return;
        }
        normalRenderer_->stopAllActions();
        pressedRenderer_->stopAllActions();
        normalRenderer_->runAction(engine::ScaleTo::create(kPressSeconds, n.x, n.y));
        pressedRenderer_->setScale(p.x, p.y);
        scale_children(p.x, p.y);
        return;
    }
    showOnly(normalRenderer_);
    normalRenderer_->stopAllActions();
    normalRenderer_->setScale(n.x, n.y);
    scale_children(n.x, n.y);
}

void UIButtonExSmall::onPressStateChangedToDisabled() {
    if (normalRenderer_ == nullptr) {
        return;
    }
    showOnly(disabledLoaded_ ? disabledRenderer_ : normalRenderer_);
    normalRenderer_->setScale(normalScale_.x, normalScale_.y);
    pressedRenderer_->setScale(pressedScale_.x, pressedScale_.y);
}
