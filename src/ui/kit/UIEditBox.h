// UIEditBox: the engine's text-input box inside the widget tree. A layout
// that owns the input box and hands it only the touches the layout itself
// claims, so a text field obeys the touch order and swallowing of the
// popup it sits in (a field under a modal popup cannot be tapped).
//
// Every setter does nothing while the input box is missing (before init);
// getText() then returns null.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/edit_box.h"
#include "engine/ui/layout.h"

class UIEditBox : public engine::ui::Layout {
public:
    UIEditBox() = default;
    ~UIEditBox() override = default;

    static UIEditBox* create(const char* placeholder, const engine::Size& size, const char* fontName, float fontSize);
    virtual bool init(const char* placeholder, const engine::Size& size, const char* fontName, float fontSize);
    using engine::ui::Layout::init;
    std::string getDescription() const override { return "UIEditBox"; }

    void setSize(const engine::Size& size) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void setReturnType(int type);
    void setText(const char* text);
    const char* getText() const;
    void setColor(const engine::Color3B& color) override;
    void setColorSpaceHolder(const engine::Color3B& color);
    void setPlaceHolder(const char* text);
    // Text and placeholder, truncated to an integer.
    void setFontSize(float size);
    void setFontName(const char* name);
    void setMaxLength(int length);
    // The engine's input mode and input flag values, unchanged.
    void setInputMode(int mode);
    void setInputFlag(int flag);
    void setDelegate(engine::ui::EditBoxDelegate* delegate);
    void on_touch_event(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::EditBox* get_input_box() const { return box_; }
    // Puts another input box in place of the current one. Only a box that
    // hangs nowhere yet is taken (not this widget nor one of its parents);
    // any other value leaves the widget unchanged.
    void set_input_box(engine::ui::EditBox* box) {
        if (box == nullptr || box == box_ || box->getParent() != nullptr) return;
        for (engine::Node* node = this; node != nullptr; node = node->getParent()) {
            if (node == box) return;
        }
        if (box_ != nullptr) removeNode(box_);
        box_ = box;
        box_->setAnchorPoint(engine::Vec2(0, 0));
        addNode(box_, 0);
    }

private:
    engine::ui::EditBox* box_ = nullptr;
};
