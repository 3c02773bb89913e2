// The engine's text label node: system font, TTF file or bitmap font.
//
// System and TTF labels are laid out by TextRenderer (Pango): font, size,
// dimensions (0 = follow the text; a width wraps), alignments, text colour.
// The forced label font, when set, replaces the font of every system and TTF
// label. Bitmap-font labels draw the glyphs of a .fnt file. The content size
// is the measured text box and follows every change.
//
// The node's colour tints the text colour; its displayed opacity fades it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/bitmap_font.h"
#include "engine/node.h"
#include "engine/text_renderer.h"

namespace engine {

class Label : public Node {
public:
    enum class Kind { SYSTEM, TTF, BMFONT };

    // An empty system-font label.
    static Label* create();
    // A system-font label (the script's LabelTTF:create(text, font, size)).
    static Label* create(const std::string& text, const std::string& font, float fontSize);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT);

    bool init() override;
    std::string getDescription() const override { return "Label"; }

    Kind getKind() const { return kind_; }
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return style_.fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return style_.fontSize; }
    // Switches to a TTF file (kind TTF).
    void setTTFFontFile(const std::string& fontFile);
    // Switches to a bitmap font; false (label unchanged) when it cannot load.
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return bmFontFile_; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return style_.dimensions; }
    void setWidth(float width) { setDimensions(width, style_.dimensions.height); }
    void setHeight(float height) { setDimensions(style_.dimensions.width, height); }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlignment; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlignment; }

    void setTextColor(const Color4B& color) { style_.color = color; }
    const Color4B& getTextColor() const { return style_.color; }

    // Re-measures (after the forced font changed, for example).
    void updateContent();

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    Label();
    ~Label() override;

private:
    Kind kind_ = Kind::SYSTEM;
    std::string text_;
    TextStyle style_;
    std::string bmFontFile_;
    BitmapFont* bmFont_ = nullptr;
};

}  // namespace engine
