/*
 * Text nodes that are drawn either by the text renderer or with a bitmap font, chosen by kind_.
 * The factories allocate a label, run init(), fill in style_ and return an autoreleased node, or
 * null on failure. Setters that change the text, font, size or dimensions end in updateContent(),
 * which measures the text again so that the content size follows it; draw() later reads the same
 * fields.
 */
#include "engine/label.h"

#include <new>

#include "engine/renderer.h"

namespace engine {
namespace {

// Settles the reference that creation gave: a label that failed to build is released at once, a
// good one goes to the autorelease pool, so a caller that wants to keep it must retain it.
Label* finish(Label* label, bool ok) {
    if (!ok) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

Label::Label() { anchorPoint_ = Vec2(0.5f, 0.5f); }

// Balances the retain() in setBMFontFilePath().
Label::~Label() {
    if (bmFont_) bmFont_->release();
}

Label* Label::create() {
    auto* label = new (std::nothrow) Label();
    if (label == nullptr) return nullptr;
    return finish(label, label->init());
}

Label* Label::create(const std::string& text, const std::string& font, float fontSize) {
    return createWithSystemFont(text, font, fontSize);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) Label();
    if (label == nullptr) return nullptr;
    bool ok = label->init();
    if (ok) {
        // The style goes straight into the fields rather than through the setters, so the single
        // measurement in setString() already sees all of it.
        label->style_.fontName = font;
        label->style_.fontSize = fontSize;
        label->style_.dimensions = dimensions;
        label->style_.hAlignment = hAlignment;
        label->style_.vAlignment = vAlignment;
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    if (label) {
        label->kind_ = Kind::TTF;
        label->updateContent();
    }
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment) {
    auto* label = new (std::nothrow) Label();
    if (label == nullptr) return nullptr;
    // A font that cannot be loaded fails the whole creation: the caller gets null, not a label
    // without its font.
    bool ok = label->init() && label->setBMFontFilePath(fntFile);
    if (ok) {
        label->style_.hAlignment = hAlignment;
        label->setString(text);
    }
    return finish(label, ok);
}

bool Label::init() {
    if (!Node::init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    style_.fontName = font;
    // Only a bitmap font label changes kind here; a TTF label stays TTF under the new name. The
    // bitmap font stays retained until it is replaced or the label dies.
    if (kind_ == Kind::BMFONT) kind_ = Kind::SYSTEM;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    style_.fontSize = size;
    updateContent();
}

void Label::setTTFFontFile(const std::string& fontFile) {
    style_.fontName = fontFile;
    kind_ = Kind::TTF;
    updateContent();
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    BitmapFont* font = BitmapFont::getOrLoad(fntFile);
    // Nothing has been changed yet, so a failed load leaves the label with its previous font and
    // kind.
    if (font == nullptr) return false;
    // Retain before release: if both pointers are the same font, releasing first could drop its
    // last reference.
    font->retain();
    if (bmFont_) bmFont_->release();
    bmFont_ = font;
    bmFontFile_ = fntFile;
    kind_ = Kind::BMFONT;
    updateContent();
    return true;
}

void Label::setDimensions(float width, float height) {
    style_.dimensions = Size(width, height);
    updateContent();
}

// Stores the alignment without measuring again, unlike setDimensions(); draw() picks it up from
// style_.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    style_.hAlignment = h;
    style_.vAlignment = v;
}

void Label::setHorizontalAlignment(TextHAlignment h) { style_.hAlignment = h; }
void Label::setVerticalAlignment(TextVAlignment v) { style_.vAlignment = v; }

void Label::updateContent() {
    if (kind_ == Kind::BMFONT && bmFont_) {
        setContentSize(bmFont_->measure(text_));
    } else {
        setContentSize(TextRenderer::getInstance().measure(text_, style_));
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (text_.empty()) return;
    Color3B tint = getDisplayedColor();
    if (kind_ == Kind::BMFONT) {
        if (bmFont_) bmFont_->draw(renderer, text_, transform, opacity, tint, 1.0f, style_.hAlignment);
        return;
    }
    // The tint is applied to a copy, so style_ keeps its own colour and repeated draws do not
    // darken it. Each channel is scaled by tint / 255, rounded down: 200 under a tint of 128 gives
    // 25600 / 255 = 100, and a tint of 255 changes nothing. Alpha is left alone, since opacity is
    // passed separately.
    TextStyle style = style_;
    style.color = Color4B(uint8_t(style_.color.r * tint.r / 255), uint8_t(style_.color.g * tint.g / 255),
                          uint8_t(style_.color.b * tint.b / 255), style_.color.a);
    renderer.drawText(text_, style, transform, opacity);
}

}  // namespace engine
