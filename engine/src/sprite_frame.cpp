/*
 * Describes one picture inside a texture: its rect, rotation, offset and untrimmed size. The
 * create functions narrow down to createWithTexture(), which returns an autoreleased frame, or
 * null without a texture. A frame owns one reference to its texture, taken in setTexture() and
 * dropped in the destructor.
 */
#include "engine/sprite_frame.h"

#include "engine/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) return nullptr;
    return createWithTexture(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// Stores all values even when the texture is null; only the result tells. clone() ignores that
// result, so a frame without a texture can still be copied.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return texture != nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Retaining first keeps the texture alive when the same one is set again.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// An original 100 wide with a rect 60 wide and offset -5 gives x = 20 - 5 = 15.
Rect SpriteFrame::getTrimmedRectInOriginal() const {
    float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
    float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

// The copy shares the texture and takes its own reference to it.
SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->initWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
    copy->autorelease();
    return copy;
}

}  // namespace engine
