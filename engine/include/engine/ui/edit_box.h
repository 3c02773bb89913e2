// A one-field text input box with a nine-slice background, the stand-in for
// the device's native input field and its keyboard.
//
// A click on the box (or openKeyboard()) starts editing: the box becomes the
// editing box, the delegate hears editBoxEditingDidBegin. While editing,
// typed text arrives through insertText() (one call per keyboard input, as
// the device's keyboard sends it; the tests and the runner type this way),
// deleteBackward() removes the last character, and sendReturn() presses the
// return key: the delegate hears editBoxReturn and the editing ends
// (editBoxEditingDidEnd). Each change tells editBoxTextChanged. Starting to
// edit another box ends this one's editing.
//
// The maximum length counts characters (UTF-8 code points); typing beyond
// it is refused, and a longer insert keeps its first characters. 0 or less
// means no limit. The input mode, flag and return type are the keyboard's
// settings; with the PASSWORD flag the box shows one "●" per character.
// An empty box shows its placeholder in the placeholder's font and colour.
//
// Drawing: the background stretches over the box; the text (or the
// placeholder) starts a small inset from the left edge, centred vertically,
// and is cut at the inset on both sides. While the box is being edited a
// caret, a bar in the text colour, stands after the text (at the start of an
// empty box); a text too long for the box then shows its end, so the caret
// stays in view, and its beginning once the editing ends.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class EditBox;
class Scale9Sprite;
class TextNode;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* box) = 0;
};

class EditBox : public Widget {
public:
    enum class InputMode { ANY = 0, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD = 0, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT = 0, DONE, SEND, SEARCH, GO };

    // `background` may be null (no background picture).
    static EditBox* create(const Size& size, Scale9Sprite* background);
    bool init() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);
    std::string getDescription() const override;

    void setText(const char* text);
    const char* getText() const { return text_.c_str(); }
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return placeholder_.c_str(); }

    void setFont(const char* name, int size);
    void setFontName(const char* name);
    void setFontSize(int size);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const char* name, int size);
    void setPlaceholderFontName(const char* name);
    void setPlaceholderFontSize(int size);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }

    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    // Not retained.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // What the box shows: the text (masked for passwords) or the placeholder.
    std::string getDisplayedText() const;
    bool isShowingPlaceholder() const { return text_.empty(); }

    // ---- The keyboard -------------------------------------------------------------
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editingBox_ == this; }
    // The box being edited, or null.
    static EditBox* getEditingBox() { return editingBox_; }
    // Typed input; false when the box is not being edited.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool sendReturn();

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

    EditBox();
    ~EditBox() override;

    static constexpr const char* kPasswordMark = "\u25CF";

protected:
    void onSizeChanged() override;
    void releaseUpEvent() override;
    void refreshLabel();
    // Places the text and the caret for the text, size and editing state.
    void layoutText();
    void changed();

    static EditBox* editingBox_;

    Scale9Sprite* background_ = nullptr;
    Node* textArea_ = nullptr;  // cuts the text at the box's insets
    TextNode* label_ = nullptr;   // child of the text area
    Node* caret_ = nullptr;       // child of the text area
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    int fontSize_ = 20;
    Color3B fontColor_{255, 255, 255};
    std::string placeholderFontName_;
    int placeholderFontSize_ = 20;
    Color3B placeholderColor_{128, 128, 128};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace ui
}  // namespace engine
