/*
 * Makes reference-counted sprites and draws each as part of a texture, or as a plain coloured
 * rectangle when it has none. The factories all end in makeSprite(), which runs an init method and
 * hands back an autoreleased object or null. The init methods feed setTexture() and then
 * setTextureRect() or setSpriteFrame(), which fill the shared state: texture, rect, rotation,
 * offset and content size. drawRect() turns that state into a place inside the content box, and
 * draw() passes it to the renderer.
 */
#include "engine/sprite.h"

#include <new>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Takes over the one reference that new gives. A failed init releases it and returns null; success
// leaves it to the autorelease pool, so a caller that keeps the sprite must retain it. A failed
// nothrow allocation arrives here as null.
template <typename Init>
Sprite* makeSprite(Sprite* sprite, Init init) {
    if (sprite == nullptr) return nullptr;
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite::Sprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() {
    return makeSprite(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) {
        // The result is ignored, so a picture that cannot be loaded still yields a sprite. It has
        // no texture and a zero rect, and draw() skips it.
        s->initWithFile(filename);
        return true;
    });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) {
        s->initWithFile(filename, rect);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new (std::nothrow) Sprite(),
                      [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        log("sprite: no sprite frame named %s", name.c_str());
        // An unknown name gives an empty sprite rather than null, unlike createWithSpriteFrame()
        // with a null frame.
        return create();
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (!init()) return false;
    setTexture(filename);
    return texture_ != nullptr;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (!init()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (texture == nullptr) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init() || texture == nullptr) return false;
    // The qualified name picks this class's version without virtual dispatch.
    Sprite::setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init() || frame == nullptr) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    setTexture(texture);
    // The rect must follow the new picture: setTexture(Texture2D*) leaves it alone. With no
    // texture it becomes zero.
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, and the sprite owns one
    // reference to whatever texture_ holds.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

// A null frame leaves the sprite as it was. The fields are set directly because setTextureRect()
// would reset the offset that a trimmed frame needs.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    setTexture(frame->getTexture());
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        log("sprite: no sprite frame named %s", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// The content size becomes the frame's original size. The frame is autoreleased, and comes back
// even when the sprite has no texture.
SpriteFrame* Sprite::getSpriteFrame() const {
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture_, rect_, rotated_, offset_, contentSize_);
    frame->autorelease();
    return frame;
}

// The original size is not compared, so frames that differ only in it count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame != nullptr && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffset() == offset_;
}

// Centres the rect in the content box, shifts it by the offset, then mirrors it for flips. With
// content 100 wide, rect 60 wide and offset 5, x is 20 + 5 = 25; flipped it is 100 - 25 - 60 = 15.
Rect Sprite::drawRect() const {
    float x = (contentSize_.width - rect_.size.width) / 2 + offset_.x;
    float y = (contentSize_.height - rect_.size.height) / 2 + offset_.y;
    if (flippedX_) x = contentSize_.width - x - rect_.size.width;
    if (flippedY_) y = contentSize_.height - y - rect_.size.height;
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Color3B color = getDisplayedColor();
    if (texture_ == nullptr) {
        // The colour is passed with full alpha because opacity travels separately.
        renderer.fillRect(drawRect(), Color4F(color, 1.0f), transform, opacity);
        return;
    }
    renderer.drawTexture(texture_, rect_, rotated_, drawRect(), transform, opacity, color,
                         flippedX_, flippedY_);
}

}  // namespace engine
