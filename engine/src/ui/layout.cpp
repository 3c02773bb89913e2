/*
 * Implements a container widget that keeps the size it is given, can paint a background and can
 * clip what it draws. draw paints a solid colour or a gradient first and the background image over
 * it. The image is no child node: the layout owns it by reference count, places it in
 * onSizeChanged and draws it by hand. visit wraps the base visit in a clip rectangle when clipping
 * is on.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/renderer.h"
#include "engine/ui/scale9_sprite.h"

namespace engine {
namespace ui {

Layout::Layout() = default;

Layout::~Layout() {
    if (backGroundImage_) {
        backGroundImage_->release();
    }
}

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreSize_ = false;
    // ScrollView and PageView place layouts by the lower left corner and rely on this anchor.
    Node::setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    gradientStart_ = start;
    gradientEnd_ = end;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (file.empty()) {
        removeBackGroundImage();
        return;
    }
    if (!backGroundImage_) {
        backGroundImage_ = new Scale9Sprite();
        backGroundImage_->init();
        // The mode is set before the picture is loaded, so that loading does not give a stretched
        // sprite the picture's own size.
        backGroundImage_->setScale9Enabled(backGroundScale9_);
    }
    if (type == TextureResType::PLIST) {
        backGroundImage_->initWithSpriteFrameName(file);
    } else {
        backGroundImage_->initWithFile(file);
    }
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    backGroundScale9_ = enabled;
    if (backGroundImage_) {
        backGroundImage_->setScale9Enabled(enabled);
    }
    onSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (backGroundImage_) {
        backGroundImage_->setCapInsets(insets);
    }
}

void Layout::removeBackGroundImage() {
    if (backGroundImage_) {
        backGroundImage_->release();
        backGroundImage_ = nullptr;
    }
}

Size Layout::getBackGroundImageTextureSize() const {
    return backGroundImage_ ? backGroundImage_->getOriginalSize() : Size::ZERO;
}

void Layout::onSizeChanged() {
    if (!backGroundImage_) {
        return;
    }
    const Size& size = getContentSize();
    if (backGroundScale9_) {
        backGroundImage_->setPreferredSize(size);
        backGroundImage_->setAnchorPoint(Vec2::ZERO);
        backGroundImage_->setPosition(Vec2::ZERO);
    } else {
        backGroundImage_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        backGroundImage_->setPosition(Vec2(size.width / 2, size.height / 2));
    }
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    if (!clippingEnabled_ || !isVisible()) {
        Widget::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    AffineTransform transform = getNodeToParentTransform().concat(parentTransform);
    const Size& s = getContentSize();
    // The clip needs the layout's own transform, while Widget::visit below still takes the
    // parent's. The push needs its pop, or the clip would stay on for later nodes.
    renderer.pushClipRect(Rect(0, 0, s.width, s.height), transform);
    Widget::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    const Size& s = getContentSize();
    Rect box(0, 0, s.width, s.height);
    float alpha = opacity * (colorOpacity_ / 255.0f);
    if (colorType_ == BackGroundColorType::SOLID) {
        renderer.fillRect(box, Color4F(color_), transform, alpha);
    } else if (colorType_ == BackGroundColorType::GRADIENT) {
        Vec2 dir = gradientVector_.getNormalized();
        Vec2 c(s.width / 2, s.height / 2);
        // Half the box's extent along the direction, so the end colours fall on the box's
        // outermost points. For a 200 by 100 box and direction (0, -1) it is 50, and the gradient
        // runs from (100, 100) to (100, 0).
        float half = (std::abs(dir.x) * s.width + std::abs(dir.y) * s.height) / 2;
        renderer.fillGradient(box, c - dir * half, c + dir * half, gradientStart_, gradientEnd_, alpha, transform);
    }
    if (backGroundImage_) {
        // The image is tinted like the layout but drawn with the plain opacity; colorOpacity_
        // affects the colour fill alone.
        backGroundImage_->setColor(getDisplayedColor());
        backGroundImage_->draw(renderer, backGroundImage_->getNodeToParentTransform().concat(transform), opacity);
    }
}

}  // namespace ui
}  // namespace engine
