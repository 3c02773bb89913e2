// Buttons and check boxes.
//
// Button: a normal, a pressed and a disabled picture (files or sheet
// frames), each plain or nine-slice, and a title text. The button adapts to
// its normal picture unless it is nine-slice or ignoreContentAdaptWithSize
// (false) was called; a plain picture is then scaled to fit the size (the
// "scale in size" values below). The three pictures are children drawn at
// z-order -2, the title at -1, so widgets added to the button lie above.
//
// Press states: the normal picture while not pressed; while the finger is on
// the button the pressed picture (or the normal one when none is loaded);
// with setBright(false) or setEnabled(false) the disabled picture (or the
// normal one). With the pressed action on, the shown picture and the title
// grow by the zoom scale (0.1) in 0.05 s while pressed, and shrink back
// when released. The handlers are virtual; a derived button can replace
// them using the renderers and values exposed here.
//
// A click is a touch that ends on the button (TouchEventType::ENDED).
//
// CheckBox: a background, a selected background, a cross (the tick), and
// the disabled pictures of background and cross. A click toggles the
// selection and tells the event listener (SELECTED or UNSELECTED) before the
// touch listener hears ENDED; setSelected does not tell anyone.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;
class TextNode;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type);
    std::string getDescription() const override;

    // An empty name leaves that picture as it is.
    virtual void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type = TextureResType::LOCAL);
    virtual void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    virtual void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    virtual void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    virtual void setCapInsets(const Rect& insets);
    void setCapInsetsNormalRenderer(const Rect& insets);
    void setCapInsetsPressedRenderer(const Rect& insets);
    void setCapInsetsDisabledRenderer(const Rect& insets);

    virtual void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // ---- Title ---------------------------------------------------------------
    virtual void setTitleText(const std::string& text);
    virtual std::string getTitleText() const;
    virtual void setTitleColor(const Color3B& color);
    virtual Color3B getTitleColor() const;
    virtual void setTitleFontSize(float size);
    virtual float getTitleFontSize() const;
    // A family or a font file.
    virtual void setTitleFontName(const std::string& name);
    virtual std::string getTitleFontName() const;
    TextNode* getTitleRenderer() const { return titleRenderer_; }

    // ---- Renderers and their fitting scales -------------------------------------------
    Scale9Sprite* getNormalRenderer() const { return normalRenderer_; }
    Scale9Sprite* getPressedRenderer() const { return pressedRenderer_; }
    Scale9Sprite* getDisabledRenderer() const { return disabledRenderer_; }
    bool isNormalTextureLoaded() const { return normalLoaded_; }
    bool isPressedTextureLoaded() const { return pressedLoaded_; }
    bool isDisabledTextureLoaded() const { return disabledLoaded_; }
    // The scale at which a plain picture fits the button's size (1 for
    // nine-slice pictures and for a button that adapts to its picture).
    Vec2 getNormalTextureScaleInSize() const { return normalScale_; }
    Vec2 getPressedTextureScaleInSize() const { return pressedScale_; }
    Vec2 getDisabledTextureScaleInSize() const { return disabledScale_; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    Button();

protected:
    void onSizeChanged() override;
    bool loadInto(Scale9Sprite* renderer, const std::string& file, TextureResType type);
    Vec2 fit(Scale9Sprite* renderer) const;
    void showOnly(Scale9Sprite* renderer);

    Scale9Sprite* normalRenderer_ = nullptr;
    Scale9Sprite* pressedRenderer_ = nullptr;
    Scale9Sprite* disabledRenderer_ = nullptr;
    TextNode* titleRenderer_ = nullptr;
    bool normalLoaded_ = false;
    bool pressedLoaded_ = false;
    bool disabledLoaded_ = false;
    bool scale9Enabled_ = false;
    bool prevIgnoreSize_ = true;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    Vec2 normalScale_{1.0f, 1.0f};
    Vec2 pressedScale_{1.0f, 1.0f};
    Vec2 disabledScale_{1.0f, 1.0f};
};

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    std::string getDescription() const override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setSelectedState(bool selected) { setSelected(selected); }
    bool getSelectedState() const { return selected_; }

    void addEventListener(const ccCheckBoxCallback& callback) { callback_ = callback; }
    template <typename T>
    void addEventListener(T* target, void (T::*method)(Ref*, EventType)) {
        callback_ = [target, method](Ref* sender, EventType type) { (target->*method)(sender, type); };
    }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    CheckBox();

protected:
    void onSizeChanged() override;
    void updateLook();
    void releaseUpEvent() override;

    Scale9Sprite* background_ = nullptr;
    Scale9Sprite* backgroundSelected_ = nullptr;
    Scale9Sprite* cross_ = nullptr;
    Scale9Sprite* backgroundDisabled_ = nullptr;
    Scale9Sprite* crossDisabled_ = nullptr;
    bool selected_ = false;
    bool pressed_ = false;
    ccCheckBoxCallback callback_;
};

}  // namespace ui
}  // namespace engine
