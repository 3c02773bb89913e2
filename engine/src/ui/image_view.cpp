/*
 * Shows one picture as a widget. The picture sits in a Scale9Sprite child made by init;
 * loadTexture fills that child and then refreshes the widget's size from it. A size change reaches
 * onSizeChanged, which either stretches the sprite as nine slices or scales it to the widget's
 * box.
 */
#include "engine/ui/image_view.h"

#include "engine/ui/scale9_sprite.h"

namespace engine {
namespace ui {

namespace {
constexpr int kRendererZ = -1;
}

ImageView::ImageView() { ignoreSize_ = true; }

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    return createAutoreleased<ImageView>(file, type);
}

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    renderer_ = Scale9Sprite::create();
    if (!renderer_) {
        return false;
    }
    // create returns an autoreleased sprite, so the child list is what keeps it alive.
    Node::addChild(renderer_, kRendererZ);
    placeRenderer(renderer_);
    return true;
}

bool ImageView::init(const std::string& file, TextureResType type) {
    if (!init()) {
        return false;
    }
    loadTexture(file, type);
    return true;
}

std::string ImageView::getDescription() const { return "ImageView"; }

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    if (!renderer_) {
        return;
    }
    textureFile_ = file;
    if (type == TextureResType::PLIST) {
        renderer_->initWithSpriteFrameName(file);
    } else {
        renderer_->initWithFile(file);
    }
    updateContentSizeWithRendererSize();
}

void ImageView::setScale9Enabled(bool enabled) {
    // Repeated calls must stop here: enabling twice would save the already cleared ignoreSize_ and
    // lose the value to restore.
    if (enabled == scale9Enabled_ || !renderer_) {
        return;
    }
    scale9Enabled_ = enabled;
    renderer_->setScale9Enabled(enabled);
    if (enabled) {
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
}

void ImageView::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    if (renderer_) {
        renderer_->setCapInsets(insets);
    }
}

Size ImageView::getVirtualRendererSize() const { return renderer_ ? renderer_->getOriginalSize() : Size::ZERO; }

Node* ImageView::getVirtualRenderer() { return renderer_; }

void ImageView::onSizeChanged() {
    if (!renderer_) {
        return;
    }
    const Size& size = getContentSize();
    if (scale9Enabled_) {
        renderer_->setPreferredSize(size);
        // A scale left from plain mode would enlarge the preferred size a second time.
        renderer_->setScale(1.0f);
    } else {
        Size picture = renderer_->getOriginalSize();
        // Without a picture the size is zero, and the division below must not run.
        if (ignoreSize_ || picture.width <= 0 || picture.height <= 0) {
            renderer_->setScale(1.0f);
        } else {
            // A 50 by 20 picture in a 100 by 60 widget gets the scales 2 and 3.
            renderer_->setScale(size.width / picture.width, size.height / picture.height);
        }
    }
    placeRenderer(renderer_);
}

}  // namespace ui
}  // namespace engine
