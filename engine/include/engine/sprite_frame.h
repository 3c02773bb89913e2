// One picture of a texture: a rectangle of an atlas, maybe stored rotated,
// maybe trimmed of its transparent border.
//
// rect: the picture's place in the texture in pixels from the top-left, in
// its upright size (a rotated frame covers rect.height x rect.width texture
// pixels). originalSize: the size before trimming (the size a sprite of the
// frame has). offset: where the trimmed rectangle's centre lies from the
// original's centre, x right and y up.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The rectangle of a picture file (loaded through the TextureCache);
    // null when the picture cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

    // Where the trimmed picture lies inside the original size, y up from
    // the bottom-left: what a sprite of this frame covers.
    Rect getTrimmedRectInOriginal() const;

    SpriteFrame* clone() const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
