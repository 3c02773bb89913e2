// A picture node that can stretch as a nine-slice: the renderer of image
// views, buttons, layout backgrounds, loading bars and edit boxes.
//
// The picture is a file (through the TextureCache) or a sprite frame
// (through the SpriteFrameCache). Without nine-slice the picture is drawn at
// its own size (the content size is the picture's untrimmed size; a node
// scale stretches it). With nine-slice the content size is free
// (setPreferredSize): corners keep their size, edges and centre stretch
// (see Renderer::drawNineSlice); the cap insets are the centre part in
// picture pixels from the picture's top-left, a zero rectangle meaning the
// middle third.
//
// A picture that cannot be loaded leaves the node empty: 0 x 0, drawing
// nothing.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/node.h"

namespace engine {

class Texture2D;
class SpriteFrame;

namespace ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    bool init() override;
    std::string getDescription() const override { return "Scale9Sprite"; }

    // False (and the node empty) when the picture cannot be loaded.
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);
    // Empties the node.
    void clearPicture();

    bool hasPicture() const { return texture_ != nullptr; }
    Texture2D* getTexture() const { return texture_; }
    // The picture's own (untrimmed) size.
    const Size& getOriginalSize() const { return originalSize_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

    Scale9Sprite();
    ~Scale9Sprite() override;

private:
    void setPicture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& trimmedInOriginal,
                    const Size& originalSize);

    Texture2D* texture_ = nullptr;
    Rect rect_;               // in the texture, pixels from its top-left, upright size
    bool rotated_ = false;
    Rect trimmed_;            // where the rectangle lies in the original size, y up
    Size originalSize_;
    bool scale9Enabled_ = false;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace engine
