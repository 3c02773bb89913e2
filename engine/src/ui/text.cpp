/*
 * Provides two labels and the node that one of them draws with. Text owns no glyph logic: it
 * forwards its settings to a TextNode child, which measures itself again when the string, font or
 * dimensions change, and then takes over the new size. TextBMFont has no child and measures and
 * draws through a shared BitmapFont. Both start with ignoreSize_ set, so the widget follows the
 * text; once that is off, the text is stretched to the widget instead.
 */
#include "engine/ui/text.h"

#include "engine/bitmap_font.h"
#include "engine/renderer.h"

namespace engine {
namespace ui {

// ---- TextNode ------------------------------------------------------------------

TextNode* TextNode::create() { return createAutoreleased<TextNode>(); }

// The content size is the measured text size, and Text reads it from there. A setter that changes
// the extent must therefore end with this call.
void TextNode::measure() { setContentSize(TextRenderer::getInstance().measure(text_, style_)); }

void TextNode::setString(const std::string& text) {
    text_ = text;
    measure();
}

void TextNode::setFontName(const std::string& name) {
    style_.fontName = name;
    measure();
}

void TextNode::setFontSize(float size) {
    // Zero, negative and NaN sizes all end up as 0, which draw treats as nothing to show.
    style_.fontSize = size > 0 ? size : 0;
    measure();
}

void TextNode::setDimensions(const Size& size) {
    style_.dimensions = size;
    measure();
}

// Alignment does not trigger a new measurement, so the content size stays as it was.
void TextNode::setHorizontalAlignment(TextHAlignment alignment) { style_.hAlignment = alignment; }
void TextNode::setVerticalAlignment(TextVAlignment alignment) { style_.vAlignment = alignment; }

int TextNode::getLineCount() const { return TextRenderer::getInstance().lineCount(text_, style_); }

void TextNode::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (text_.empty() || style_.fontSize <= 0) {
        return;
    }
    // Work on a copy, so the displayed colour does not overwrite the stored style. Alpha stays at
    // 255 because opacity is passed separately.
    TextStyle style = style_;
    style.color = Color4B(getDisplayedColor(), 255);
    renderer.drawText(text_, style, transform, opacity);
}

// ---- Text ----------------------------------------------------------------------

namespace {
constexpr float kDefaultFontSize = 10.0f;
}

Text::Text() { ignoreSize_ = true; }

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>(text, fontName, fontSize);
}

bool Text::init() {
    if (!Widget::init()) {
        return false;
    }
    renderer_ = TextNode::create();
    if (!renderer_) {
        return false;
    }
    renderer_->setFontSize(kDefaultFontSize);
    // Added through Node directly, as an internal child rather than a widget. The order of -1 puts
    // it behind children added at 0 or above.
    Node::addChild(renderer_, -1);
    updateContentSizeWithRendererSize();
    return true;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    // The plain init creates renderer_, which the calls below use without a check.
    if (!init()) {
        return false;
    }
    renderer_->setFontName(fontName);
    renderer_->setFontSize(fontSize);
    // Comes last because setText also updates the widget's size, which then already reflects the
    // font name and size.
    setText(text);
    return true;
}

std::string Text::getDescription() const { return "Label"; }

void Text::setText(const std::string& text) {
    renderer_->setString(text);
    updateContentSizeWithRendererSize();
}

const std::string& Text::getText() const { return renderer_->getString(); }

// Counts decoded characters, not bytes: a two-byte "é" adds one.
size_t Text::getStringLength() const { return BitmapFont::decodeUtf8(getText()).size(); }

void Text::setFontSize(float size) {
    renderer_->setFontSize(size);
    updateContentSizeWithRendererSize();
}

float Text::getFontSize() const { return renderer_->getFontSize(); }

void Text::setFontName(const std::string& name) {
    renderer_->setFontName(name);
    updateContentSizeWithRendererSize();
}

const std::string& Text::getFontName() const { return renderer_->getFontName(); }

void Text::setTextAreaSize(const Size& size) {
    renderer_->setDimensions(size);
    updateContentSizeWithRendererSize();
}

const Size& Text::getTextAreaSize() const { return renderer_->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) { renderer_->setHorizontalAlignment(alignment); }
TextHAlignment Text::getTextHorizontalAlignment() const { return renderer_->getHorizontalAlignment(); }
void Text::setTextVerticalAlignment(TextVAlignment alignment) { renderer_->setVerticalAlignment(alignment); }
TextVAlignment Text::getTextVerticalAlignment() const { return renderer_->getVerticalAlignment(); }

// Zero is returned before init has created the node, since the size code in Widget may ask that
// early.
Size Text::getVirtualRendererSize() const { return renderer_ ? renderer_->getContentSize() : Size::ZERO; }

Node* Text::getVirtualRenderer() { return renderer_; }

void Text::onSizeChanged() {
    if (!renderer_) {
        return;
    }
    Size own = renderer_->getContentSize();
    const Size& size = getContentSize();
    // A text with no width or height would mean dividing by zero below, so it keeps scale 1, as
    // does a label that follows its text.
    if (ignoreSize_ || own.width <= 0 || own.height <= 0) {
        renderer_->setScale(1.0f);
    } else {
        // Text measuring 100 by 20 in a widget of 200 by 20 gets scale 2 across and 1 down. The
        // axes are independent, so the proportions can change.
        renderer_->setScale(size.width / own.width, size.height / own.height);
    }
    // Runs after a change of anchor as well as of size, because the node's position depends on
    // both.
    placeRenderer(renderer_);
}

// ---- TextBMFont ------------------------------------------------------------------

TextBMFont::TextBMFont() { ignoreSize_ = true; }

TextBMFont::~TextBMFont() {
    if (font_) {
        font_->release();
    }
}

TextBMFont* TextBMFont::create() { return createAutoreleased<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* label = create();
    if (label) {
        label->setFntFile(fntFile);
        label->setText(text);
    }
    return label;
}

bool TextBMFont::init() { return Widget::init(); }

std::string TextBMFont::getDescription() const { return "LabelBMFont"; }

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    // An empty file name drops the font. Without a font the label measures zero and draws nothing.
    BitmapFont* font = fntFile.empty() ? nullptr : BitmapFont::getOrLoad(fntFile);
    if (font) {
        // Retain the new font before releasing the old one: when both are the same object, the
        // opposite order could destroy it in between.
        font->retain();
    }
    if (font_) {
        font_->release();
    }
    font_ = font;
    updateContentSizeWithRendererSize();
}

void TextBMFont::setText(const std::string& text) {
    text_ = text;
    updateContentSizeWithRendererSize();
}

Size TextBMFont::getVirtualRendererSize() const { return font_ ? font_->measure(text_) : Size::ZERO; }

void TextBMFont::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (!font_ || text_.empty()) {
        return;
    }
    // Measured again at each draw, so the scale always fits the current text and font.
    Size own = font_->measure(text_);
    const Size& size = getContentSize();
    AffineTransform t = transform;
    if (!ignoreSize_ && own.width > 0 && own.height > 0) {
        // The scale acts in the label's own space, before the node's transform places the result.
        t = AffineTransform::makeScale(size.width / own.width, size.height / own.height).concat(transform);
    }
    font_->draw(renderer, text_, t, opacity, getDisplayedColor());
}

}  // namespace ui
}  // namespace engine
