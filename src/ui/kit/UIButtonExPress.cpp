/*
 * Turns the engine button's three state callbacks into a scaling effect on its pictures, and
 * passes the scales to derived buttons through two hooks so that their children can follow. With a
 * pressed picture loaded, the change is animated and depends on the press-action switch; without
 * one, the normal picture is rescaled at once. The callbacks do nothing while there is no normal
 * picture.
 */
#include "ui/kit/UIButtonExPress.h"

#include "engine/actions.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"

bool UIButtonExPress::is_picture(const engine::Node* child) const {
    return child == normalRenderer_ || child == pressedRenderer_ || child == disabledRenderer_ ||
           child == titleRenderer_;
}

void UIButtonExPress::onPressStateChangedToPressed() {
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
        // The shrink is subtracted, not multiplied: scale 1.0 becomes 0.9 and scale 2.0 becomes
        // 1.9.
        const engine::Vec2 to(p.x - kPressShrink, p.y - kPressShrink);
        // An action left over from a quick release would otherwise keep changing the scale against
        // the new one.
        normalRenderer_->stopAllActions();
        pressedRenderer_->stopAllActions();
        pressedRenderer_->runAction(engine::ScaleTo::create(kPressSeconds, to.x, to.y));
        // The normal picture is hidden now, but the release reads its scale as the starting point,
        // so it has to take the shrunken value here.
        normalRenderer_->setScale(to.x, to.y);
        children_pressed(to, true);
        return;
    }
    normalRenderer_->setVisible(true);
    pressedRenderer_->setVisible(true);
    disabledRenderer_->setVisible(false);
    if (!pressedActionEnabled_ && !shrinks_without_press_action()) {
        return;
    }
    const engine::Vec2 to(n.x - kPressShrink, n.y - kPressShrink);
    normalRenderer_->stopAllActions();
    normalRenderer_->setScale(to.x, to.y);
    children_pressed(to, false);
}

void UIButtonExPress::onPressStateChangedToNormal() {
    if (normalRenderer_ == nullptr) {
        return;
    }
    const engine::Vec2 n = normalScale_;
    const engine::Vec2 p = pressedScale_;
    showOnly(normalRenderer_);
    if (pressedLoaded_) {
        // With the press action off, the press scaled nothing on this path, so there is nothing to
        // undo.
        if (!pressedActionEnabled_) {
            return;
        }
        normalRenderer_->stopAllActions();
        pressedRenderer_->stopAllActions();
        const engine::Vec2 from(normalRenderer_->getScaleX(), normalRenderer_->getScaleY());
        normalRenderer_->runAction(engine::ScaleTo::create(kPressSeconds, n.x, n.y));
        pressedRenderer_->setScale(p.x, p.y);
        children_released(n, p, from, true);
        return;
    }
    normalRenderer_->stopAllActions();
    // Read before the next line resets the picture; afterwards it would equal the resting scale
    // and the children could not work out how much to grow.
    const engine::Vec2 from(normalRenderer_->getScaleX(), normalRenderer_->getScaleY());
    normalRenderer_->setScale(n.x, n.y);
    children_released(n, p, from, false);
}

void UIButtonExPress::onPressStateChangedToDisabled() {
    if (normalRenderer_ == nullptr) {
        return;
    }
    showOnly(disabledLoaded_ ? disabledRenderer_ : normalRenderer_);
    normalRenderer_->setScale(normalScale_.x, normalScale_.y);
    pressedRenderer_->setScale(pressedScale_.x, pressedScale_.y);
}
