// A loading bar: a picture shown from one side up to a percentage (0 to
// 100) of its width. LEFT fills from the left edge, RIGHT from the right.
// Plain pictures are cut; a nine-slice bar is drawn as a nine-slice of the
// shown width.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0.0f);
    bool init() override;
    std::string getDescription() const override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets);

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

    LoadingBar();
    ~LoadingBar() override;

private:
    Scale9Sprite* picture_ = nullptr;  // not in the tree: drawn by the bar
    float percent_ = 0.0f;
    Direction direction_ = Direction::LEFT;
    bool scale9Enabled_ = false;
    bool prevIgnoreSize_ = true;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace engine
