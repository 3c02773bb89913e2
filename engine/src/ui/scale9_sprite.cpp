/*
 * Holds one picture, from an image file or a sprite frame, and draws it plainly or as nine slices.
 * The initWith calls end in setPicture on success and in clearPicture on failure, so texture and
 * geometry change together. In plain mode loading sets the content size to the picture's; in
 * nine-slice mode that size belongs to the caller and loading leaves it alone. Without a texture
 * nothing is drawn.
 */
#include "engine/ui/scale9_sprite.h"

#include "engine/renderer.h"
#include "engine/sprite_frame.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace engine {
namespace ui {

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() {
    if (texture_) {
        texture_->release();
    }
}

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    Scale9Sprite* s = create();
    if (s) {
        // A failed load still returns a sprite, without a picture.
        s->initWithFile(file);
    }
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* s = create();
    if (s) {
        s->initWithSpriteFrameName(name);
    }
    return s;
}

bool Scale9Sprite::init() { return Node::init(); }

void Scale9Sprite::clearPicture() {
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    rect_ = Rect::ZERO;
    trimmed_ = Rect::ZERO;
    originalSize_ = Size::ZERO;
    rotated_ = false;
    if (!scale9Enabled_) {
        setContentSize(Size::ZERO);
    }
}

void Scale9Sprite::setPicture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& trimmedInOriginal,
                              const Size& originalSize) {
    // Retain comes before release: when the same texture is set again, releasing first could
    // destroy it.
    texture->retain();
    if (texture_) {
        texture_->release();
    }
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    trimmed_ = trimmedInOriginal;
    originalSize_ = originalSize;
    if (!scale9Enabled_) {
        setContentSize(originalSize);
    }
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    // A texture without an image counts as a failed load, and a failed load also drops the
    // previous picture.
    if (!texture || !texture->hasImage()) {
        clearPicture();
        return false;
    }
    Size s = texture->getContentSize();
    setPicture(texture, Rect(0, 0, s.width, s.height), false, Rect(0, 0, s.width, s.height), s);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    // A null result from the cache is treated by initWithSpriteFrame as a failed load.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture() || !frame->getTexture()->hasImage()) {
        clearPicture();
        return false;
    }
    setPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getTrimmedRectInOriginal(),
               frame->getOriginalSize());
    return true;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    scale9Enabled_ = enabled;
    // While stretched, the sprite may have been given a different size; plain drawing starts from
    // the picture's own size again.
    if (!enabled && texture_) {
        setContentSize(originalSize_);
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    Color3B color = getDisplayedColor();
    if (scale9Enabled_) {
        // The trimmed rectangle stands for the whole picture here: a
        // stretched picture has no transparent border worth keeping.
        renderer.drawNineSlice(texture_, rect_, rotated_, capInsets_, size, transform, opacity, color);
        return;
    }
    // Untrimmed size to content size (equal unless someone set the size).
    float kx = originalSize_.width > 0 ? size.width / originalSize_.width : 1.0f;
    float ky = originalSize_.height > 0 ? size.height / originalSize_.height : 1.0f;
    // An original of 100 by 50 with its trimmed part at (10, 5), 80 by 40, drawn at 200 by 50
    // gives kx 2, ky 1 and a target at (20, 5), 160 by 40.
    Rect dest(trimmed_.origin.x * kx, trimmed_.origin.y * ky, trimmed_.size.width * kx, trimmed_.size.height * ky);
    renderer.drawTexture(texture_, rect_, rotated_, dest, transform, opacity, color);
}

}  // namespace ui
}  // namespace engine
