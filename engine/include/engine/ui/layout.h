// The layout widget: a rectangle that holds widgets, with an optional
// background (a solid or gradient colour with its own opacity, or a picture,
// optionally nine-slice) and optional clipping.
//
// A layout's anchor point is (0, 0) and it places its children from its
// bottom-left corner, whatever its anchor. Touch is off by default; a layout
// with touch on takes every touch on its rectangle that no widget above it
// took (a modal popup's full-screen layout does this). With clipping on,
// children are drawn, and can be touched, only inside the rectangle.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;
    std::string getDescription() const override;

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { color_ = color; }
    // A gradient from `start` to `end` along the colour vector.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return color_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    // Direction of the gradient, from start to end colour (default: up).
    void setBackGroundColorVector(const Vec2& vector) { gradientVector_ = vector; }

    // A picture behind the children: centred at its own size, or, with
    // nine-slice on, stretched over the whole rectangle. "" removes it.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backGroundScale9_; }
    void setBackGroundImageCapInsets(const Rect& insets);
    void removeBackGroundImage();
    // The background picture's node (null without one).
    Scale9Sprite* getBackGroundImage() const { return backGroundImage_; }
    Size getBackGroundImageTextureSize() const;

    virtual void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const override { return clippingEnabled_; }

    Vec2 getChildOrigin() const override { return Vec2::ZERO; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

    Layout();
    ~Layout() override;

protected:
    void onSizeChanged() override;

    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B color_{255, 255, 255};
    Color3B gradientStart_{255, 255, 255};
    Color3B gradientEnd_{255, 255, 255};
    Vec2 gradientVector_{0.0f, 1.0f};
    uint8_t colorOpacity_ = 255;
    Scale9Sprite* backGroundImage_ = nullptr;
    bool backGroundScale9_ = false;
    bool clippingEnabled_ = false;
};

}  // namespace ui
}  // namespace engine
