// The touch-group layer: the layer that holds a scene's widgets under one
// root widget and hears the device's back and menu keys.
//
// The root widget is a full-screen layout (the design size) without touch,
// so touches that no widget takes fall through. setTouchEnabled(false) makes
// every widget of the group refuse touches until it is switched on again.
//
// Keys: setKeypadEnabled(true) (or setKeyboardEnabled) makes the layer hear
// the keys while it runs; the back key calls keyBackClicked(), the menu key
// keyMenuClicked(), and the key goes no further. Classes that want the keys
// of a layer without being one implement KeypadDelegate.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/layer.h"

namespace engine {
namespace ui {

class Widget;
class Layout;

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class TouchGroup : public Layer, public KeypadDelegate {
public:
    static TouchGroup* create();
    bool init() override;
    std::string getDescription() const override;

    // Adds to the root widget.
    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // Depth-first search of the root's tree.
    Widget* getWidgetByName(const std::string& name) const;
    Widget* getWidgetByTag(int tag) const;
    Layout* getRootWidget() const { return root_; }
    // Removes every widget.
    void clear();

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }
    bool isKeypadEnabled() const { return isKeyboardEnabled(); }

    void onKeyPressed(KeyCode key, Event* event) override;

    TouchGroup();
    ~TouchGroup() override;

private:
    Layout* root_ = nullptr;
    bool touchEnabled_ = true;
};

// The usual name of the touch-group layer.
using UILayer = TouchGroup;

}  // namespace ui
}  // namespace engine
