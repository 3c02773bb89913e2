/*
 * Wraps an engine input box in a layout that receives the touches and passes them on by hand. The
 * inner box is built without a listener, so a touch reaches it through the layout's four touch
 * handlers, and the layout's answer to the first touch decides whether the box sees it. The text,
 * font and input setters go straight to the box, which init creates before it uses them. Both
 * factories return an autoreleased object, or null after releasing one whose init failed.
 */
#include "ui/kit/UIEditBox.h"

#include "engine/ui/scale9_sprite.h"

namespace {
// The input box claims only what the layout forwards: it takes part in hit
// tests and clicks, but has no touch listener of its own.
class forwarded_edit_box : public engine::ui::EditBox {
public:
    static forwarded_edit_box* create(const engine::Size& size, engine::ui::Scale9Sprite* background) {
        auto* box = new forwarded_edit_box();
        if (!box->initWithSizeAndBackgroundSprite(size, background)) {
            box->release();
            return nullptr;
        }
        // The order matters: the flag is written directly after the call that drops the listener,
        // since turning touch on through setTouchEnabled would go back through the listener
        // handling.
        box->setTouchEnabled(false);  // drops the listener
        box->touchEnabled_ = true;    // still accepts forwarded touches
        box->autorelease();
        return box;
    }
};
}  // namespace

UIEditBox* UIEditBox::create(const char* placeholder, const engine::Size& size, const char* fontName, float fontSize) {
    auto* box = new UIEditBox();
    if (!box->init(placeholder, size, fontName, fontSize)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool UIEditBox::init(const char* placeholder, const engine::Size& size, const char* fontName, float fontSize) {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    // Created ahead of the setters below, which would silently do nothing without it. The
    // background is an empty sprite, so the field shows no frame of its own.
    box_ = forwarded_edit_box::create(size, engine::ui::Scale9Sprite::create());
    if (box_ == nullptr) {
        return false;
    }
    box_->setAnchorPoint(engine::Vec2(0, 0));
    addNode(box_, 0);
    setFontName(fontName);
    setFontSize(fontSize);
    setPlaceHolder(placeholder);
    setSize(size);
    setTouchEnabled(true);
    setAnchorPoint(engine::Vec2(0, 0));
    // Only the default; setReturnType can replace it after init.
    box_->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
    return true;
}

// Keeps the layout's touch area and the input box the same size. The null check lets the layout be
// sized before the box exists.
void UIEditBox::setSize(const engine::Size& size) {
    engine::ui::Layout::setSize(size);
    if (box_ != nullptr) {
        box_->setSize(size);
    }
}

// The layout decides first, and its answer is the one returned: the box's own result is ignored,
// so the box can neither claim a touch the layout refused nor give up one it took.
bool UIEditBox::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    const bool claimed = engine::ui::Layout::onTouchBegan(touch, event);
    if (claimed && box_ != nullptr) {
        box_->onTouchBegan(touch, event);
    }
    return claimed;
}

// Move, end and cancel are forwarded without asking again whether the touch was claimed; that was
// settled in onTouchBegan. The layout handles each event before the box does.
void UIEditBox::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::ui::Layout::onTouchMoved(touch, event);
    if (box_ != nullptr) {
        box_->onTouchMoved(touch, event);
    }
}

void UIEditBox::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::ui::Layout::onTouchEnded(touch, event);
    if (box_ != nullptr) {
        box_->onTouchEnded(touch, event);
    }
}

void UIEditBox::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::ui::Layout::onTouchCancelled(touch, event);
    if (box_ != nullptr) {
        box_->onTouchCancelled(touch, event);
    }
}

// The number is cast without a range check, so it must be a value of the engine's enumeration; the
// same holds for setInputMode and setInputFlag.
void UIEditBox::setReturnType(int type) {
    if (box_ != nullptr) {
        box_->setReturnType(static_cast<engine::ui::EditBox::KeyboardReturnType>(type));
    }
}

void UIEditBox::setText(const char* text) {
    if (box_ != nullptr) {
        box_->setText(text != nullptr ? text : "");
    }
}

// The pointer comes straight from the input box, so copy the text if it has to outlive the box or
// a later change.
const char* UIEditBox::getText() const {
    return box_ != nullptr ? box_->getText() : nullptr;
}

// Colours the typed text only. The layout's own colour is left alone, and the placeholder has its
// own setter.
void UIEditBox::setColor(const engine::Color3B& color) {
    if (box_ != nullptr) {
        box_->setFontColor(color);
    }
}

void UIEditBox::setColorSpaceHolder(const engine::Color3B& color) {
    if (box_ != nullptr) {
        box_->setPlaceholderFontColor(color);
    }
}

void UIEditBox::setPlaceHolder(const char* text) {
    if (box_ != nullptr) {
        box_->setPlaceHolder(text != nullptr ? text : "");
    }
}

void UIEditBox::setFontSize(float size) {
    if (box_ != nullptr) {
        // The cast drops the fraction, so 23.9 becomes 23 for both text and placeholder.
        box_->setFontSize(static_cast<int>(size));
        box_->setPlaceholderFontSize(static_cast<int>(size));
    }
}

void UIEditBox::setFontName(const char* name) {
    if (box_ != nullptr) {
        box_->setFontName(name != nullptr ? name : "");
        box_->setPlaceholderFontName(name != nullptr ? name : "");
    }
}

void UIEditBox::setMaxLength(int length) {
    if (box_ != nullptr) {
        box_->setMaxLength(length);
    }
}

void UIEditBox::setInputMode(int mode) {
    if (box_ != nullptr) {
        box_->setInputMode(static_cast<engine::ui::EditBox::InputMode>(mode));
    }
}

void UIEditBox::setInputFlag(int flag) {
    if (box_ != nullptr) {
        box_->setInputFlag(static_cast<engine::ui::EditBox::InputFlag>(flag));
    }
}

void UIEditBox::setDelegate(engine::ui::EditBoxDelegate* delegate) {
    if (box_ != nullptr) {
        box_->setDelegate(delegate);
    }
}

void UIEditBox::on_touch_event(engine::Ref*, engine::ui::Widget::TouchEventType) {}
