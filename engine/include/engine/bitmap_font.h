// Bitmap fonts in the AngelCode text format (.fnt) with their page pictures.
//
// A .fnt file has "info", "common" (lineHeight, base, pages), "page" (id,
// file: relative to the .fnt's folder), "char" (id: Unicode code point, x,
// y, width, height: rectangle in the page, xoffset, yoffset: where it is
// drawn from the pen and the line's top, xadvance, page) and optional
// "kerning" (first, second, amount) lines.
//
// Text is UTF-8 with line feeds between lines. A character without a glyph
// is skipped (it takes no room). The text box: as wide as the widest line
// (the pen's advance, or the last glyph's right edge where that lies
// further), lineHeight tall per line; everything times the scale.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/text_renderer.h"

namespace engine {

class Renderer;
class Texture2D;

struct BitmapGlyph {
    Rect rect;  // in the page picture, from its top-left
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // The shared font of a .fnt file, loaded on first use; null when the
    // file is missing or bad (the reason is logged).
    static BitmapFont* getOrLoad(const std::string& fntFile);
    static void purgeCache();

    BitmapFont();
    ~BitmapFont() override;

    // Reads the file and loads its pages.
    bool initWithFile(const std::string& fntFile, std::string* error = nullptr);
    // Parses .fnt text; pages are loaded from `folder` + their file names
    // unless `loadPages` is false (then the font measures but draws nothing).
    bool initWithContent(const std::string& content, const std::string& folder, bool loadPages,
                         std::string* error = nullptr);

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    float getFontSize() const { return fontSize_; }
    const BitmapGlyph* getGlyph(uint32_t codePoint) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    int getKerning(uint32_t first, uint32_t second) const;
    size_t getPageCount() const { return pageFiles_.size(); }
    const std::string& getPageFile(int page) const;
    Texture2D* getPage(int page) const;

    Size measure(const std::string& text, float scale = 1.0f) const;
    // Draws the text box with its bottom-left corner at (0, 0); lines are
    // aligned within the box by `alignment`.
    void draw(Renderer& renderer, const std::string& text, const AffineTransform& transform,
              float opacity, const Color3B& color = Color3B::WHITE, float scale = 1.0f,
              TextHAlignment alignment = TextHAlignment::LEFT) const;

    // UTF-8 to code points; a broken sequence becomes U+FFFD.
    static std::vector<uint32_t> decodeUtf8(const std::string& text);

private:
    float lineWidth(const std::vector<uint32_t>& line) const;
    void clearPages();

    float lineHeight_ = 0;
    float base_ = 0;
    float fontSize_ = 0;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::map<uint64_t, int> kerning_;
    std::vector<std::string> pageFiles_;
    std::vector<Texture2D*> pages_;
};

}  // namespace engine
