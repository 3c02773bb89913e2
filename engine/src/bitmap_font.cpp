/*
 * Loads text-format bitmap fonts, measures text with them and draws it glyph by glyph. getOrLoad()
 * resolves the file, and initWithFile() passes its bytes to initWithContent(), which fills the
 * glyph, kerning and page tables that measuring and drawing read. measure() and draw() both decode
 * UTF-8, split it into lines and move a pen in font units, applying the scale at the end. Loaded
 * fonts stay in a process-wide cache until purgeCache(), which is also registered with the
 * Director as a cache hook.
 */
#include "engine/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// Stands in for a byte that does not decode, so broken text still yields code points instead of an
// error.
constexpr uint32_t kReplacement = 0xFFFD;
// More pages than this is not a font but a broken file.
constexpr int kMaxPages = 64;

using Fields = std::map<std::string, std::string>;

// Splits `key=value key="quoted value"` after the line's tag.
Fields splitFields(const std::string& line, size_t start) {
    // A word without '=' is skipped, an empty key is dropped and a repeated key keeps its last
    // value. For id=65 file="a b.png" the map holds id as 65 and file as a b.png, without the
    // quotes.
    Fields fields;
    size_t i = start;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // The word ended at a blank or at the end of the line, so the next pass skips the blank
        // and starts on the following word.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; i then lands past the end, which also
            // ends the outer loop.
            if (close == std::string::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) fields[key] = value;
    }
    return fields;
}

// Leaves out untouched when an optional key is absent, so the caller's initial value acts as the
// default. A false result comes with error filled in.
bool number(const Fields& fields, const char* key, double& out, bool required, std::string& error) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        if (required) error = std::string("missing ") + key;
        return !required;
    }
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // Only the start of the text has to be numeric: 12px reads as 12, while an empty value, inf
    // and nan are refused.
    if (end == it->second.c_str() || !std::isfinite(v)) {
        error = std::string("bad ") + key + " \"" + it->second + "\"";
        return false;
    }
    out = v;
    return true;
}

using FontCache = std::map<std::string, BitmapFont*>;
// The map is allocated once and never deleted, so static destructors cannot take it away. The
// first call also registers the purge hook; this happens once per process, so the hook has to stay
// registered with the Director.
FontCache& fontCache() {
    static FontCache* cache = [] {
        auto* c = new FontCache();
        Director::getInstance()->addCacheHook("bitmap_fonts", [] { BitmapFont::purgeCache(); });
        return c;
    }();
    return *cache;
}

}  // namespace

std::vector<uint32_t> BitmapFont::decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte's top bits give the sequence length: 110 means 2 bytes, 1110 means 3 and
        // 11110 means 4. A continuation byte or anything higher gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The second test catches a sequence cut off by the end of the text, before the loop below
        // reads past it.
        if (len == 0 || i + len > n) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. E2 82 AC has length 3, so E2 & 0F
        // gives 2, then 2 << 6 | 02 gives 82 and 82 << 6 | 2C gives 20AC (all hexadecimal).
        uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok || cp > kMaxCodePoint) {
            out.push_back(kReplacement);
            // Moves one byte rather than len, so that a good character after a broken lead byte is
            // not swallowed: C3 41 gives the replacement and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The returned pointer is borrowed from the cache, so a caller that keeps the font past a purge
// has to retain it. A failed load is logged but not cached, and the next call tries again.
BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (full.empty()) {
        log("bitmap font %s: file not found", fntFile.c_str());
        return nullptr;
    }
    FontCache& cache = fontCache();
    // Keyed by the resolved path, so different names that lead to the same file share one font.
    auto it = cache.find(full);
    if (it != cache.end()) return it->second;
    auto* font = new BitmapFont();
    std::string error;
    if (!font->initWithFile(fntFile, &error)) {
        log("bitmap font %s: %s", fntFile.c_str(), error.c_str());
        font->release();
        return nullptr;
    }
    cache[full] = font;
    return font;
}

// A font retained elsewhere lives on after this, but the next getOrLoad() of its file builds a new
// object.
void BitmapFont::purgeCache() {
    FontCache& cache = fontCache();
    for (auto& entry : cache) entry.second->release();
    cache.clear();
}

BitmapFont::BitmapFont() = default;

BitmapFont::~BitmapFont() { clearPages(); }

// Entries may be null, because a page number without a file still occupies its slot.
void BitmapFont::clearPages() {
    for (Texture2D* page : pages_) {
        if (page) page->release();
    }
    pages_.clear();
}

bool BitmapFont::initWithFile(const std::string& fntFile, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readData(fntFile, bytes)) {
        if (error) *error = "file not found";
        return false;
    }
    // Page names are taken relative to the font file: fonts/a.fnt gives the folder fonts/, and a
    // name without a slash gives an empty folder.
    size_t slash = fntFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    return initWithContent(std::string(bytes.begin(), bytes.end()), folder, true, error);
}

// The old contents go before parsing starts, so a failed call does not bring them back. Lines with
// an unknown tag are ignored. With loadPages false only the tables are filled, and getPage() then
// returns null for every number.
bool BitmapFont::initWithContent(const std::string& content, const std::string& folder,
                                 bool loadPages, std::string* errorOut) {
    std::string error;
    auto fail = [&](const std::string& why, int lineNumber) {
        if (errorOut) *errorOut = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    glyphs_.clear();
    kerning_.clear();
    pageFiles_.clear();
    clearPages();
    bool haveCommon = false;
    std::istringstream in(content);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t tagEnd = line.find_first_of(" \t\r");
        std::string tag = line.substr(0, tagEnd);
        Fields f = splitFields(line, tagEnd == std::string::npos ? line.size() : tagEnd);
        if (tag == "info") {
            double size = 0;
            if (!number(f, "size", size, false, error)) return fail(error, lineNumber);
            // A negative size is accepted and only its magnitude is kept.
            fontSize_ = float(std::fabs(size));
        } else if (tag == "common") {
            double lh = 0, base = 0, pages = 1;
            if (!number(f, "lineHeight", lh, true, error) || !number(f, "base", base, false, error) ||
                !number(f, "pages", pages, false, error)) {
                return fail(error, lineNumber);
            }
            if (lh <= 0 || pages < 0 || pages > kMaxPages) return fail("bad common values", lineNumber);
            lineHeight_ = float(lh);
            base_ = float(base);
            haveCommon = true;
        } else if (tag == "page") {
            double id = 0;
            if (!number(f, "id", id, true, error)) return fail(error, lineNumber);
            if (id < 0 || id >= kMaxPages || f.find("file") == f.end()) {
                return fail("bad page", lineNumber);
            }
            // Page lines may come in any order and leave gaps. A gap is an empty name, which
            // counts as an error only if a glyph refers to it.
            if (pageFiles_.size() <= size_t(id)) pageFiles_.resize(size_t(id) + 1);
            pageFiles_[size_t(id)] = f["file"];
        } else if (tag == "char") {
            double id, x, y, w, h, xo = 0, yo = 0, adv = 0, page = 0;
            if (!number(f, "id", id, true, error) || !number(f, "x", x, true, error) ||
                !number(f, "y", y, true, error) || !number(f, "width", w, true, error) ||
                !number(f, "height", h, true, error) || !number(f, "xoffset", xo, false, error) ||
                !number(f, "yoffset", yo, false, error) || !number(f, "xadvance", adv, false, error) ||
                !number(f, "page", page, false, error)) {
                return fail(error, lineNumber);
            }
            // Checked while still doubles, because casting a negative or too large double to an
            // unsigned type is undefined. Zero width or height is allowed, since a blank glyph
            // still carries an advance.
            if (id < 0 || id > kMaxCodePoint || w < 0 || h < 0 || page < 0 || page >= kMaxPages) {
                return fail("bad char", lineNumber);
            }
            BitmapGlyph g;
            g.rect = Rect(float(x), float(y), float(w), float(h));
            g.xOffset = float(xo);
            g.yOffset = float(yo);
            g.xAdvance = float(adv);
            g.page = int(page);
            glyphs_[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            double first, second, amount;
            if (!number(f, "first", first, true, error) || !number(f, "second", second, true, error) ||
                !number(f, "amount", amount, true, error)) {
                return fail(error, lineNumber);
            }
            if (first < 0 || second < 0 || first > kMaxCodePoint || second > kMaxCodePoint) {
                return fail("bad kerning", lineNumber);
            }
            // Each code point fits in 32 bits, so two different pairs cannot share a key.
            // getKerning() has to build the key in the same way.
            kerning_[(uint64_t(first) << 32) | uint64_t(second)] = int(amount);
        }
    }
    if (!haveCommon) return fail("no common line", lineNumber);
    // This waits for the last line because a char line may come before the page line it refers to.
    for (const auto& [id, glyph] : glyphs_) {
        if (size_t(glyph.page) >= pageFiles_.size() || pageFiles_[size_t(glyph.page)].empty()) {
            if (errorOut) *errorOut = "char " + std::to_string(id) + " names a missing page";
            return false;
        }
    }
    if (loadPages) {
        for (const auto& file : pageFiles_) {
            Texture2D* page = file.empty() ? nullptr : TextureCache::getInstance()->addImage(folder + file);
            if (page == nullptr && !file.empty()) {
                if (errorOut) *errorOut = "page picture " + folder + file + " cannot be loaded";
                // Gives back the pages already retained by earlier turns of this loop.
                clearPages();
                return false;
            }
            // The font's own reference keeps the picture alive whatever the texture cache does
            // with its own. Null is pushed for a gap, so that the index stays equal to the page
            // number.
            if (page) page->retain();
            pages_.push_back(page);
        }
    }
    return true;
}

// The pointer refers into the glyph table and is good only until the font is initialised again or
// destroyed.
const BitmapGlyph* BitmapFont::getGlyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    auto it = kerning_.find((uint64_t(first) << 32) | second);
    return it == kerning_.end() ? 0 : it->second;
}

// The static string gives the reference something to refer to when the number is out of range.
const std::string& BitmapFont::getPageFile(int page) const {
    static const std::string empty;
    return page >= 0 && size_t(page) < pageFiles_.size() ? pageFiles_[size_t(page)] : empty;
}

Texture2D* BitmapFont::getPage(int page) const {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)] : nullptr;
}

// Tracks the pen and the furthest right edge drawn, since a glyph can reach past its advance. Two
// glyphs of advance 10, xOffset 1 and width 12 put the pen at 20 but the edge at 10 + 1 + 12 = 23,
// so the width is 23.
float BitmapFont::lineWidth(const std::vector<uint32_t>& line) const {
    float pen = 0, right = 0;
    uint32_t previous = 0;
    for (uint32_t cp : line) {
        const BitmapGlyph* g = getGlyph(cp);
        // A character without a glyph takes no room and leaves previous alone, so its neighbours
        // are kerned as if they were adjacent.
        if (g == nullptr) continue;
        if (previous) pen += float(getKerning(previous, cp));
        right = std::max(right, pen + g->xOffset + g->rect.size.width);
        pen += g->xAdvance;
        previous = cp;
    }
    return std::max(pen, right);
}

namespace {
// Holds at least one line, even for no text. Carriage returns are dropped, and a trailing newline
// adds an empty last line that counts towards the height.
std::vector<std::vector<uint32_t>> splitLines(const std::vector<uint32_t>& text) {
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : text) {
        if (cp == '\n') {
            lines.emplace_back();
        } else if (cp != '\r') {
            lines.back().push_back(cp);
        }
    }
    return lines;
}
}  // namespace

// The height depends on the number of lines alone, not on the glyphs. Two lines of height 21 at
// scale 0.5 give 21, and any fraction is rounded up so that the box covers the text.
Size BitmapFont::measure(const std::string& text, float scale) const {
    if (text.empty()) return Size::ZERO;
    auto lines = splitLines(decodeUtf8(text));
    float width = 0;
    for (const auto& line : lines) width = std::max(width, lineWidth(line));
    return Size(std::ceil(width * scale), std::ceil(lineHeight_ * float(lines.size()) * scale));
}

// The box has its origin at the bottom left with y pointing up, so the first line starts at
// box.height. The pen has to move exactly as in lineWidth(), or centred and right-aligned lines
// would be placed by a width they do not have.
void BitmapFont::draw(Renderer& renderer, const std::string& text, const AffineTransform& transform,
                      float opacity, const Color3B& color, float scale,
                      TextHAlignment alignment) const {
    if (text.empty() || scale <= 0) return;
    auto lines = splitLines(decodeUtf8(text));
    Size box = measure(text, scale);
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = lineWidth(lines[i]) * scale;
        float x = 0;
        if (alignment == TextHAlignment::CENTER) x = (box.width - width) / 2;
        if (alignment == TextHAlignment::RIGHT) x = box.width - width;
        float lineTop = box.height - float(i) * lineHeight_ * scale;
        float pen = 0;
        uint32_t previous = 0;
        for (uint32_t cp : lines[i]) {
            const BitmapGlyph* g = getGlyph(cp);
            if (g == nullptr) continue;
            if (previous) pen += float(getKerning(previous, cp));
            Texture2D* page = getPage(g->page);
            if (page && g->rect.size.width > 0 && g->rect.size.height > 0) {
                float gx = x + (pen + g->xOffset) * scale;
                // yOffset counts down from the top of the line, whereas the destination needs its
                // bottom edge. With lineTop 40, yOffset 3 and height 10 at scale 1, the glyph runs
                // from 27 to 37.
                float gTop = lineTop - g->yOffset * scale;
                float gh = g->rect.size.height * scale;
                renderer.drawTexture(page, g->rect, false,
                                     Rect(gx, gTop - gh, g->rect.size.width * scale, gh), transform,
                                     opacity, color);
            }
            // Advances even when nothing was drawn, so blanks and glyphs without a loaded page
            // keep their room.
            pen += g->xAdvance;
            previous = cp;
        }
    }
}

}  // namespace engine
