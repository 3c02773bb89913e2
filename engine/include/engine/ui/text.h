// Text widgets: Text (a label laid out by the TextRenderer: font family or
// font file, size, colour, alignment, optional text area with wrapping) and
// TextBMFont (a label of an AngelCode bitmap font). TextNode is the plain
// node that draws a text; Text and Button use it as their renderer.
//
// A Text adapts to its text by default: its size is the measured size of the
// laid-out text (with a text area: the area's width, and its height unless
// that is 0). With ignoreContentAdaptWithSize(false) it keeps the size set
// with setSize, and the text is scaled to fill it.
//
// The node's colour is the text colour; its displayed opacity fades it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/text_renderer.h"
#include "engine/ui/widget.h"

namespace engine {

class BitmapFont;

namespace ui {

class TextNode : public Node {
public:
    static TextNode* create();
    std::string getDescription() const override { return "TextNode"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setDimensions(const Size& size);
    const Size& getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return style_.vAlignment; }
    int getLineCount() const;

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    void measure();
    std::string text_;
    TextStyle style_;
};

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);
    std::string getDescription() const override;

    virtual void setText(const std::string& text);
    virtual const std::string& getText() const;
    void setString(const std::string& text) { setText(text); }
    const std::string& getString() const { return getText(); }
    const std::string& getStringValue() const { return getText(); }
    size_t getStringLength() const;

    virtual void setFontSize(float size);
    float getFontSize() const;
    // A family, or a ".ttf"/".otf"/".ttc" font file.
    virtual void setFontName(const std::string& name);
    const std::string& getFontName() const;
    // Width (and height) of the box the text wraps in; 0 x 0 turns it off.
    virtual void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    virtual void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    virtual void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    TextNode* getTextRenderer() const { return renderer_; }

    Text();

protected:
    void onSizeChanged() override;
    TextNode* renderer_ = nullptr;
};

// The usual name of the text label widget.
using Label = Text;

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    std::string getDescription() const override;

    // A font that cannot be loaded leaves the label empty (0 x 0).
    virtual void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    virtual void setText(const std::string& text);
    virtual const std::string& getText() const { return text_; }
    void setString(const std::string& text) { setText(text); }
    const std::string& getString() const { return text_; }
    const std::string& getStringValue() const { return text_; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

    TextBMFont();
    ~TextBMFont() override;

private:
    BitmapFont* font_ = nullptr;
    std::string fntFile_;
    std::string text_;
};

}  // namespace ui
}  // namespace engine
