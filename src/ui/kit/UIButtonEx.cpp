/*
 * Extends the engine button with child widgets built in init(): two armatures, a label that serves
 * as the title, a tip picture and a speech bubble with its own label. The title accessors forward
 * to the label and tolerate its absence, whereas the animation, tip and bubble methods use their
 * children directly and so need a successful init() first. The press hooks, called from
 * UIButtonExPress, rescale the children along with the pictures. The buttons share one bubble
 * counter, which the callbacks at both ends of the bubble's action sequence raise and lower.
 */
#include "ui/kit/UIButtonEx.h"

#include "core/class_global_data.h"
#include "engine/actions.h"
#include "engine/ui/scale9_sprite.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UILabelEx.h"

namespace {
// While this is above 0, show_bubble() refuses on every button, so each increment needs exactly
// one matching decrement.
int g_bubbles = 0;

const char* const kTipPicture = "common/tips.png";
const char* const kBubbleDown = "common/img_bubble_down.png";
const char* const kBubbleUp = "common/img_bubble_up.png";
const engine::Vec2 kTitlePosition(0, 2);
const engine::Color3B kBubbleTextColor(121, 57, 21);
constexpr float kBubbleTextSize = 20.0f;

std::string common_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// s * target / current, or s where the current scale is 0.
float restore(float s, float target, float current) {
    // A child at 0.45 beside a picture going from 0.9 back to 1.0 gets 0.45 * 1.0 / 0.9 = 0.5,
    // which keeps its size relative to the picture. The zero case avoids a division by zero.
    return current == 0.0f ? s : s * target / current;
}
}  // namespace

UIButtonEx::~UIButtonEx() {
    // A button destroyed in the middle of its bubble never reaches the end callback. Without this
    // decrement the counter would stay above 0 and no button could show a bubble again.
    if (bubble_running_) {
        --g_bubbles;
        bubble_running_ = false;
    }
}

UIButtonEx* UIButtonEx::create() {
    return engine::createAutoreleased<UIButtonEx>();
}

bool UIButtonEx::init() {
    if (!engine::ui::Button::init()) {
        return false;
    }
    bottom_armature_ = UIArmature::create();
    title_ = UILabelEx::create();
    top_armature_ = UIArmature::create();
    tip = engine::ui::ImageView::create();
    bubble_ = engine::ui::ImageView::create();
    bubble_label_ = UILabelEx::create();
    // The six widgets are checked together before the first is added, so a failed creation leaves
    // none of them attached.
    if (!bottom_armature_ || !title_ || !top_armature_ || !tip || !bubble_ || !bubble_label_) {
        return false;
    }
    bottom_armature_->setTouchEnabled(false);
    addChild(bottom_armature_, kBottomArmatureZOrder);

    title_->setPosition(kTitlePosition);
    addChild(title_);

    top_armature_->setTouchEnabled(false);
    addChild(top_armature_);

    tip->setVisible(false);
    addChild(tip);
    tip->loadTexture(common_file(kTipPicture));
    tip->setLocalZOrder(kTipZOrder);

    bubble_->setVisible(false);
    addChild(bubble_, kBubbleZOrder);

    bubble_label_->setColor(kBubbleTextColor);
    bubble_label_->setFontSize(kBubbleTextSize);
    // As a child of the bubble, the label is hidden, scaled and rotated together with it.
    bubble_->addChild(bubble_label_);
    return true;
}

void UIButtonEx::setOpacity(uint8_t opacity) {
    engine::ui::Button::setOpacity(opacity);
    // The label is null until init() has made it, so an earlier call reaches the button alone.
    if (title_ != nullptr) {
        title_->setOpacity(opacity);
    }
}

void UIButtonEx::children_pressed(engine::Vec2 to, bool animated) {
    // The children shrink by the same factor as the pictures, from the scale they have.
    for (engine::Node* child : getChildren()) {
        if (is_picture(child)) {
            continue;
        }
        // For a normal scale of 1.0 the factor is 1.0 - 0.1 = 0.9, so a child at 0.5 goes to 0.45
        // and one at 1.0 to 0.9.
        const float x = child->getScaleX() * to.x;
        const float y = child->getScaleY() * to.y;
        if (animated) {
            child->runAction(engine::ScaleTo::create(kPressSeconds, x, y));
        } else {
            child->setScale(x, y);
        }
    }
}

void UIButtonEx::children_released(engine::Vec2 normal_to, engine::Vec2 /*pressed_to*/, engine::Vec2 from,
                                   bool animated) {
    // Undoes the shrink: each child grows by the factor the normal picture grows.
    for (engine::Node* child : getChildren()) {
        if (is_picture(child)) {
            continue;
        }
        // If the picture is already at rest, from equals normal_to and the child keeps its scale,
        // so entering the normal state without a press does not enlarge it.
        const float x = restore(child->getScaleX(), normal_to.x, from.x);
        const float y = restore(child->getScaleY(), normal_to.y, from.y);
        if (animated) {
            child->runAction(engine::ScaleTo::create(kPressSeconds, x, y));
        } else {
            child->setScale(x, y);
        }
    }
}

void UIButtonEx::setTitleText(const std::string& text) {
    if (title_ != nullptr) {
        // The width is read at this moment and truncated to a whole number. Resizing the button
        // later does not refit the title from here; the text has to be set again.
        title_->setTextEx(text.c_str(), static_cast<int>(getSize().width), UILabelEx::kKeepHead);
    }
}

std::string UIButtonEx::getTitleText() const {
    return title_ != nullptr ? title_->getText() : std::string();
}

void UIButtonEx::setTitleColor(const engine::Color3B& color) {
    if (title_ != nullptr) {
        title_->setColor(color);
    }
}

engine::Color3B UIButtonEx::getTitleColor() const {
    return title_ != nullptr ? title_->getColor() : engine::Color3B();
}

void UIButtonEx::setTitleFontSize(float size) {
    if (title_ != nullptr) {
        title_->setFontSize(static_cast<float>(static_cast<int>(size)));
    }
}

float UIButtonEx::getTitleFontSize() const {
    return title_ != nullptr ? title_->getFontSize() : 0.0f;
}

void UIButtonEx::setTitleFontName(const std::string& name) {
    if (title_ != nullptr) {
        title_->setFontName(name);
    }
}

std::string UIButtonEx::getTitleFontName() const {
    return title_ != nullptr ? title_->getFontName() : std::string();
}

void UIButtonEx::playBottomAnimation(std::string file, std::string armature, int index) {
    bottom_armature_->init(std::move(file));
    bottom_armature_->play(std::move(armature), index, true);
}

void UIButtonEx::stopBottomAnimation() {
    bottom_armature_->stop();
}

void UIButtonEx::playTopAnimation(std::string file, std::string armature, int index) {
    top_armature_->init(std::move(file));
    top_armature_->play(std::move(armature), index, true);
}

void UIButtonEx::stopTopAnimation() {
    top_armature_->stop();
}

void UIButtonEx::show_tip(bool bounce) {
    tip->stopAllActions();
    tip->setVisible(true);
    if (!bounce) {
        return;
    }
    // A pulse that was stopped halfway can leave the tip at an in-between scale, so the new one
    // starts from 1.0.
    tip->setScale(1.0f);
    tip->stopAllActions();
    // One round takes 0.1 + 0.2 + 0.1 + 0.2 + 3.0 = 3.6 seconds and ends at scale 1.0, where the
    // next begins. It repeats until hide_tip() or another show_tip() stops it.
    tip->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 1.3f), engine::ScaleTo::create(0.2f, 1.0f), engine::ScaleTo::create(0.1f, 1.2f),
        engine::ScaleTo::create(0.2f, 1.0f), engine::DelayTime::create(3.0f))));
}

void UIButtonEx::hide_tip() {
    tip->stopAllActions();
    tip->setVisible(false);
}

bool UIButtonEx::get_tips() const {
    return tip->isVisible();
}

void UIButtonEx::set_bubble_direction(int direction) {
    if (direction != 0) {
        bubble_->loadTexture(common_file(kBubbleDown));
        bubble_->setPosition(engine::Vec2(0, 33));
        // Anchor y 0 puts the bubble's bottom edge at y 33, so it extends upwards; in the other
        // branch anchor y 1 puts its top edge at -23 and it extends downwards.
        bubble_->setAnchorPoint(engine::Vec2(0.4f, 0.0f));
        bubble_label_->setPosition(engine::Vec2(14, 41));
    } else {
        bubble_->loadTexture(common_file(kBubbleUp));
        bubble_->setPosition(engine::Vec2(0, -23));
        bubble_->setAnchorPoint(engine::Vec2(0.6f, 1.0f));
        bubble_label_->setPosition(engine::Vec2(-15, -37));
    }
}

bool UIButtonEx::show_bubble(std::string text) {
    if (g_bubbles > 0 || text.empty()) {
        return false;
    }
    // No counted bubble is running at this point, so stopping the actions cannot cut off an end
    // callback that the counter still waits for.
    bubble_->stopAllActions();
    bubble_label_->setText(text);
    // The steps add up to 4 seconds: 1.0 of scaling, 1.5 of swinging, 1.0 of scaling and a pause
    // of 0.5. Rotation and scale finish at 0 and 1.0, so the next bubble starts from a neutral
    // pose.
    bubble_->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { on_action_bubble_start(); }), engine::ScaleTo::create(0.5f, 1.05f),
        engine::ScaleTo::create(0.5f, 1.0f), engine::RotateTo::create(0.3f, 2.0f),
        engine::RotateTo::create(0.3f, -2.0f), engine::RotateTo::create(0.3f, 2.0f),
        engine::RotateTo::create(0.3f, -2.0f), engine::RotateTo::create(0.3f, 0.0f),
        engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f), engine::DelayTime::create(0.5f),
        engine::CallFunc::create([this] { on_action_bubble_end(); })));
    return true;
}

void UIButtonEx::on_action_bubble_start() {
    bubble_->setVisible(true);
    ++g_bubbles;
    bubble_running_ = true;
}

// Must follow exactly one on_action_bubble_start(), as the counter is lowered without a check.
// Clearing the flag keeps the destructor from lowering it a second time.
void UIButtonEx::on_action_bubble_end() {
    bubble_->setVisible(false);
    bubble_running_ = false;
    --g_bubbles;
}

int UIButtonEx::get_bubble_count() {
    return g_bubbles;
}
