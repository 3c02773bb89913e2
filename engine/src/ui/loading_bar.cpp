/*
 * Draws a progress bar that shows a percentage of a picture from one side. The Scale9Sprite serves
 * as holder of the texture and its size: it is not a child, and draw reads from it and sends the
 * visible part to the renderer itself. setPercent just stores the clamped value, which the next
 * draw uses.
 */
#include "engine/ui/loading_bar.h"

#include <algorithm>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/ui/scale9_sprite.h"

namespace engine {
namespace ui {

LoadingBar::LoadingBar() { ignoreSize_ = true; }

LoadingBar::~LoadingBar() {
    if (picture_) {
        picture_->release();
    }
}

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(file);
        bar->setPercent(percent);
    }
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) {
        return false;
    }
    // Created with new and not added as a child, so the bar holds this reference until its
    // destructor releases it.
    picture_ = new Scale9Sprite();
    return picture_->init();
}

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    if (!picture_) return;
    if (type == TextureResType::PLIST) {
        picture_->initWithSpriteFrameName(file);
    } else {
        picture_->initWithFile(file);
    }
    updateContentSizeWithRendererSize();
}

void LoadingBar::setPercent(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

void LoadingBar::setScale9Enabled(bool enabled) {
    // Enabling twice would overwrite prevIgnoreSize_ with the false set by the first call.
    if (enabled == scale9Enabled_) return;
    scale9Enabled_ = enabled;
    if (enabled) {
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
}

void LoadingBar::setCapInsets(const Rect& insets) { capInsets_ = insets; }

Size LoadingBar::getVirtualRendererSize() const { return picture_ ? picture_->getOriginalSize() : Size::ZERO; }

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!picture_ || !picture_->hasPicture() || percent_ <= 0.0f) {
        return;
    }
    const Size& size = getContentSize();
    float k = percent_ / 100.0f;
    float shown = size.width * k;
    // For a 200 wide bar at 25 percent, 50 units are shown; they start at 0 for LEFT and at 150
    // otherwise, so the bar stays fixed to its side.
    float x = direction_ == Direction::LEFT ? 0.0f : size.width - shown;
    Color3B color = getDisplayedColor();
    Texture2D* texture = picture_->getTexture();
    Size picture = picture_->getOriginalSize();
    if (scale9Enabled_) {
        // The whole picture is fitted into the shown width as nine slices, unlike the plain branch
        // below, which cuts it off.
        AffineTransform t = AffineTransform::makeTranslation(x, 0.0f).concat(transform);
        renderer.drawNineSlice(texture, Rect(Vec2::ZERO, picture), false, capInsets_, Size(shown, size.height), t,
                               opacity, color);
        return;
    }
    // The same share of the picture, from the same side.
    float srcW = picture.width * k;
    float srcX = direction_ == Direction::LEFT ? 0.0f : picture.width - srcW;
    renderer.drawTexture(texture, Rect(srcX, 0.0f, srcW, picture.height), false, Rect(x, 0.0f, shown, size.height),
                         transform, opacity, color);
}

}  // namespace ui
}  // namespace engine
