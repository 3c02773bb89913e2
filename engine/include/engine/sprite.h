// A node that draws a picture: a whole texture, a rectangle of one, or a
// sprite frame of an atlas (rotated and trimmed frames included). A sprite
// without a texture but with a rectangle draws that rectangle filled with
// its colour.
//
// The content size is the picture's untrimmed size; a sprite of a picture
// that cannot be loaded exists with a content size of 0 x 0 and draws
// nothing. The node's colour tints the picture, its displayed opacity fades
// it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame of that name from the SpriteFrameCache; an empty sprite when
    // the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    std::string getDescription() const override { return "Sprite"; }

    // The whole picture of a file (0 x 0 when it cannot be loaded).
    virtual void setTexture(const std::string& filename);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }

    // The part of the texture shown, untrimmed; the content size follows.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& frameName);
    // A new (autoreleased) frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    Sprite();
    ~Sprite() override;
    // Where the shown rectangle lies in the content box (y up).
    Rect drawRect() const;

    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;  // trimmed centre from the untrimmed centre, y up
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
