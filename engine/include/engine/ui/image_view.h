// A picture widget: a file or a sprite-sheet frame, drawn at its own size
// (the widget adapts to the picture), stretched to a given size
// (ignoreContentAdaptWithSize(false)), or as a nine-slice of a given size
// (setScale9Enabled(true): the size set with setSize stays, whatever the
// picture). A picture that cannot be loaded leaves the view empty (0 x 0
// when it adapts to its picture).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& file, TextureResType type = TextureResType::LOCAL);
    std::string getDescription() const override;

    virtual void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return textureFile_; }
    // The part of the picture shown, pixels from its top-left.
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    virtual void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Scale9Sprite* getImageRenderer() const { return renderer_; }

    ImageView();

protected:
    void onSizeChanged() override;

    Scale9Sprite* renderer_ = nullptr;  // child at z-order -1
    std::string textureFile_;
    bool scale9Enabled_ = false;
    bool prevIgnoreSize_ = true;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace engine
