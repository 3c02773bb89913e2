// Text layout and drawing with Pango, PangoCairo and FreeType.
//
// Fonts come from the engine's own font set, not from the machine's: the
// default font WenQuanYi Micro Hei (it covers Chinese and Latin), plus every
// TTF/OTF file that is named as a font or set as the forced font. So a text
// measures the same on every machine, run after run. A font name that is a
// family resolves within that set (an unknown family falls back to the
// default); a name ending in ".ttf", ".otf" or ".ttc" is a font file, found
// through FileUtils.
//
// The forced font: when set, every text label uses that font file,
// whatever font it asks for (the launch scene sets the common package's
// "fonts/font.ttf" this way). Bitmap fonts are not affected.
//
// Sizes are in canvas pixels (a 24 font is 24 pixels from ascent to
// descent). Hinting is off, so widths scale smoothly and do not depend on the
// position on the canvas.
//
// Layout box: with a dimension width of 0 the text is as wide as its longest
// line and breaks only at line feeds; with a width the text wraps at that
// width (between words, or between any two characters where a word is too
// long, as Chinese text needs) and the box keeps that width. With a
// dimension height of 0 the box is as tall as the text; with a height the
// box keeps it, the text is aligned vertically inside and cut at its edges.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Renderer;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontName;  // family or font file; "" = the default font
    float fontSize = 12.0f;
    Color4B color = Color4B::WHITE;
    Size dimensions;  // 0 = follow the text (see above)
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
};

class TextRenderer {
public:
    static TextRenderer& getInstance();

    // The size of the laid-out text box; an empty text without dimensions
    // is 0 x 0. Whole pixels (rounded up).
    Size measure(const std::string& text, const TextStyle& style);
    // The widths measure() gives the prefixes of a one-line text, from one
    // layout of the whole text: entry i is the width of its first i + 1
    // UTF-8 characters laid out alone. A prefix is laid out alone with its
    // last glyph not kerned against the character after the cut, which the
    // whole text's layout does; the width takes that glyph's own advance.
    // An entry is -1 where a cut would split what the layout shapes as one
    // (a ligature, a mark on its base). Empty when the text cannot be told
    // this way: broken UTF-8, a line feed, right-to-left text, dimensions.
    std::vector<float> prefixWidths(const std::string& text, const TextStyle& style);
    // Number of lines after wrapping (0 for an empty text).
    int lineCount(const std::string& text, const TextStyle& style);
    // Draws the text box with its bottom-left corner at (0, 0) of the
    // transform's space, in the style's colour times `opacity` (a recording
    // renderer records it, as Renderer::drawText does).
    void draw(Renderer& renderer, const std::string& text, const TextStyle& style,
              const AffineTransform& transform, float opacity);
    // The part of that space (y up) that drawing the text can paint: the
    // glyphs' ink and the laid-out box, cut to the box when it has a fixed
    // height. Kept for the texts asked for lately, so that a frame that
    // draws the same texts again lays none of them out.
    Rect paintBounds(const std::string& text, const TextStyle& style);
    // Counts changes of the font set (a forced font, a font file added):
    // the same text and style may draw differently across a change.
    uint64_t getFontGeneration() const { return fontGeneration_; }

    // Sets the forced font file ("" clears it). False when the file cannot
    // be used as a font; the forced font is then cleared.
    bool setForcedFontFile(const std::string& path);
    const std::string& getForcedFontFile() const { return forcedFile_; }

    // Adds a font file to the engine's font set and gives its family name;
    // "" when the file is missing or not a font.
    std::string registerFontFile(const std::string& path);
    // The family a style's font name stands for (forced font included).
    std::string familyFor(const std::string& fontName);

    // The default font's family and file.
    static const char* defaultFamily();
    static const char* defaultFontFile();

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

private:
    TextRenderer();
    struct Impl;
    Impl* impl_;
    std::string forcedFile_;
    std::string forcedFamily_;
    uint64_t fontGeneration_ = 0;
};

}  // namespace engine
