/*
 * Lays out text with Pango, answers questions about its size and paints it through cairo. Font
 * names are first resolved to a family, which may load a font file into the fontconfig set the
 * font map uses. Measuring, line counting, prefix widths, paint bounds and drawing then build a
 * fresh layout through the same helper, so their results agree. A font generation counter rises
 * whenever the usable or forced fonts change, and the kept paint bounds are dropped when it has
 * moved on. Placement in draw() and paintBounds() follows the same arithmetic, so a change to one
 * needs the same change in the other.
 */
#include "engine/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {
namespace {

constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Paint bounds kept at most (a screen shows a few hundred texts); past it
// they are all dropped and found again as frames ask for them.
constexpr size_t kMaxKeptPaintBounds = 4096;

void appendBytes(std::string& key, const void* data, size_t size) {
    key.append(static_cast<const char*>(data), size);
}

// Tells a file name from a family name by its last four characters, ignoring case: "Title.TTF" is
// a file, "Title" is a family.
bool isFontFileName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Owns a PangoLayout.
struct LayoutPtr {
    PangoLayout* layout = nullptr;
    ~LayoutPtr() {
        if (layout) g_object_unref(layout);
    }
};

}  // namespace

// Holds the Pango and fontconfig state, along with the two lookup tables that save repeated work.
struct TextRenderer::Impl {
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<std::string, std::string> familyByFile;  // full path -> family, "" = unusable
    // Paint bounds by text and layout style, for the font generation
    // `boundsGeneration`.
    std::unordered_map<std::string, Rect> paintBounds;
    // The paint bounds are valid only while this equals the renderer's fontGeneration_.
    uint64_t boundsGeneration = 0;

    // Fills an empty LayoutPtr, which then owns the new layout. The family must already be
    // resolved through familyFor(); an empty one means the default alone.
    void makeLayout(LayoutPtr& out, const std::string& text, const std::string& family,
                    const TextStyle& style) {
        out.layout = pango_layout_new(context);
        PangoFontDescription* desc = pango_font_description_new();
        // The default family follows the wanted one in the list, so characters the first font
        // lacks can still be found in the second.
        std::string families = family.empty() ? std::string(kDefaultFamily)
                                              : family + "," + kDefaultFamily;
        pango_font_description_set_family(desc, families.c_str());
        // A zero or negative size becomes 1. The absolute size is in Pango units, 1024 to one unit
        // of ours, so size 24 is passed as 24576.
        double size = style.fontSize > 0 ? style.fontSize : 1.0;
        pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
        pango_layout_set_font_description(out.layout, desc);
        pango_font_description_free(desc);
        // Broken UTF-8 is shown with replacement characters instead of being
        // refused as a whole.
        gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
        pango_layout_set_text(out.layout, valid, -1);
        g_free(valid);
        if (style.dimensions.width > 0) {
            // Rounded up so the wrap width is never narrower than the box. Lines break between
            // words, or inside a word too long for a line. Without a width, only breaks in the
            // text itself start new lines.
            pango_layout_set_width(out.layout, int(std::ceil(style.dimensions.width * PANGO_SCALE)));
            pango_layout_set_wrap(out.layout, PANGO_WRAP_WORD_CHAR);
        }
        PangoAlignment align = PANGO_ALIGN_LEFT;
        if (style.hAlignment == TextHAlignment::CENTER) align = PANGO_ALIGN_CENTER;
        if (style.hAlignment == TextHAlignment::RIGHT) align = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(out.layout, align);
    }
};

const char* TextRenderer::defaultFamily() { return kDefaultFamily; }
const char* TextRenderer::defaultFontFile() { return kDefaultFontFile; }

TextRenderer& TextRenderer::getInstance() {
    // Created on first use and never deleted, so it remains usable while other static objects are
    // destroyed at exit.
    static TextRenderer* instance = new TextRenderer();
    return *instance;
}

TextRenderer::TextRenderer() : impl_(new Impl()) {
    // A font set of our own: the default font and the files named later.
    impl_->config = FcConfigCreate();
    // If the default file cannot be added, the empty set is replaced by the system's
    // configuration, so there are still fonts to choose from.
    if (!FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(kDefaultFontFile))) {
        log("text: default font %s missing, using the system's fonts", kDefaultFontFile);
        FcConfigDestroy(impl_->config);
        impl_->config = FcInitLoadConfigAndFonts();
    }
    impl_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (impl_->fontMap == nullptr) impl_->fontMap = pango_cairo_font_map_new();
    // Only a fontconfig-backed map can take our font set. registerFontFile() makes the same check
    // before telling the map of a change.
    if (PANGO_IS_FC_FONT_MAP(impl_->fontMap)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl_->fontMap), impl_->config);
    }
    impl_->context = pango_font_map_create_context(impl_->fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off for shapes and metrics, and glyph positions left unrounded below, advances
    // keep their fractions. The sums in prefixWidths() and the measured sizes rest on this.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(impl_->context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(impl_->context, 72.0);
    pango_context_set_round_glyph_positions(impl_->context, FALSE);
}

// Makes a font file usable and returns its family name, or "" on failure. Results are kept by full
// path, unusable files included, so each is read once. A path that is not found is not kept and is
// looked up again next time.
std::string TextRenderer::registerFontFile(const std::string& path) {
    if (path.empty()) return "";
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("text: font file %s not found", path.c_str());
        return "";
    }
    auto known = impl_->familyByFile.find(full);
    if (known != impl_->familyByFile.end()) return known->second;

    std::string family;
    int count = 0;
    // Reads the first face only (index 0), so a collection is known by the family of that face.
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(full.c_str()), 0,
                                         nullptr, &count);
    if (pattern != nullptr) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name) {
            // The name belongs to the pattern, so it is copied before the pattern is destroyed.
            family = reinterpret_cast<const char*>(name);
        }
        FcPatternDestroy(pattern);
    }
    if (family.empty() ||
        !FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(full.c_str()))) {
        log("text: %s is not a usable font file", full.c_str());
        family.clear();
    } else {
        // New fonts can change how any text is laid out, even by fallback, so kept bounds become
        // stale. Pango's map and context hold cached fonts of their own and must be told as well.
        ++fontGeneration_;
        if (PANGO_IS_FC_FONT_MAP(impl_->fontMap)) {
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(impl_->fontMap));
            pango_context_changed(impl_->context);
        }
    }
    impl_->familyByFile[full] = family;
    return family;
}

// Makes one font file replace every requested font; an empty path ends that. On failure no font is
// forced, not even the former one.
bool TextRenderer::setForcedFontFile(const std::string& path) {
    // Raised here as well because registerFontFile() does not raise it for a file it already
    // knows, and because dropping the forced font changes layouts too.
    ++fontGeneration_;
    forcedFile_.clear();
    forcedFamily_.clear();
    if (path.empty()) return true;
    std::string family = registerFontFile(path);
    if (family.empty()) return false;
    forcedFile_ = path;
    forcedFamily_ = family;
    return true;
}

// A forced family wins over everything, then come the default for an empty name, the family of a
// font file, and lastly the name itself. An unusable file falls back to the default.
std::string TextRenderer::familyFor(const std::string& fontName) {
    if (!forcedFamily_.empty()) return forcedFamily_;
    if (fontName.empty()) return kDefaultFamily;
    if (isFontFileName(fontName)) {
        std::string family = registerFontFile(fontName);
        return family.empty() ? std::string(kDefaultFamily) : family;
    }
    return fontName;
}

// A positive side of the box is returned as it is, and the other side comes from the text, rounded
// up. Text 37.2 high in a box 100 by 0 gives 100 by 38. Empty text has no size of its own.
Size TextRenderer::measure(const std::string& text, const TextStyle& style) {
    Size box = style.dimensions;
    if (text.empty()) {
        return Size(std::max(0.0f, box.width), std::max(0.0f, box.height));
    }
    LayoutPtr layout;
    impl_->makeLayout(layout, text, familyFor(style.fontName), style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.layout, &ink, &logical);
    float w = std::ceil(float(logical.width) / PANGO_SCALE);
    float h = std::ceil(float(logical.height) / PANGO_SCALE);
    return Size(box.width > 0 ? box.width : w, box.height > 0 ? box.height : h);
}

// Entry i is the width of the first i + 1 characters, or -1 where that prefix would end inside a
// cluster. An empty result means no answer was worked out: empty text, a box, broken UTF-8,
// several lines or right-to-left runs.
std::vector<float> TextRenderer::prefixWidths(const std::string& text, const TextStyle& style) {
    std::vector<float> widths;
    if (text.empty() || style.dimensions.width > 0 || style.dimensions.height > 0) return widths;
    // makeLayout() would replace broken bytes, and the byte offsets in the layout would then no
    // longer fit this text.
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return widths;
    LayoutPtr layout;
    impl_->makeLayout(layout, text, familyFor(style.fontName), style);
    if (pango_layout_get_line_count(layout.layout) != 1) return widths;
    const size_t chars = size_t(g_utf8_strlen(text.data(), gssize(text.size())));
    // By character: the advances of the glyphs of the cluster starting there,
    // and the same with the cluster's last glyph at its own advance.
    std::vector<int64_t> kerned(chars, 0);
    std::vector<int64_t> alone(chars, 0);
    std::vector<bool> starts(chars + 1, false);
    // A start past the last character, so the search for a cluster's end below always stops.
    starts[chars] = true;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.layout, 0);
    for (GSList* l = line->runs; l != nullptr; l = l->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(l->data);
        const PangoItem* item = run->item;
        // Odd levels run right to left, where adding up advances from the left does not give the
        // width of a prefix.
        if (item->analysis.level % 2 != 0) return {};
        const PangoGlyphString* glyphs = run->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            // Cluster offsets count bytes from the start of the item, so the item's own offset is
            // added before converting to a character index.
            const int byte = item->offset + glyphs->log_clusters[i];
            const size_t at = size_t(g_utf8_pointer_to_offset(text.data(), text.data() + byte));
            if (at >= chars) return {};
            starts[at] = true;
            const PangoGlyphInfo& glyph = glyphs->glyphs[i];
            const bool last_of_cluster =
                i + 1 == glyphs->num_glyphs || glyphs->log_clusters[i + 1] != glyphs->log_clusters[i];
            int own = glyph.geometry.width;
            // The advance in the layout may include kerning towards the next glyph. A prefix
            // ending here has no next glyph, so the font's own advance is asked for. Unknown
            // glyphs have no such advance and keep the layout's.
            if (last_of_cluster && (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
                PangoRectangle logical;
                pango_font_get_glyph_extents(item->analysis.font, glyph.glyph, nullptr, &logical);
                own = logical.width;
            }
            kerned[at] += glyph.geometry.width;
            alone[at] += last_of_cluster ? own : glyph.geometry.width;
        }
    }
    widths.assign(chars, -1.0f);
    int64_t before = 0;  // the kerned advances of the clusters before
    for (size_t at = 0; at < chars; ++at) {
        if (!starts[at]) continue;
        size_t end = at + 1;
        while (!starts[end]) ++end;
        // If A advances 8 before V but 10 alone, and V advances 10, "AV" gives 10 and then 8 + 10
        // = 18. The value goes to the cluster's last character.
        widths[end - 1] = std::ceil(float(before + alone[at]) / PANGO_SCALE);
        before += kerned[at];
    }
    return widths;
}

int TextRenderer::lineCount(const std::string& text, const TextStyle& style) {
    if (text.empty()) return 0;
    LayoutPtr layout;
    impl_->makeLayout(layout, text, familyFor(style.fontName), style);
    return pango_layout_get_line_count(layout.layout);
}

// Finds the area draw() can touch, covering both the logical box and the ink, which may reach
// beyond it. The result has y up: text from 70 to 100 down a box 100 high gets y 0 and height 30.
Rect TextRenderer::paintBounds(const std::string& text, const TextStyle& style) {
    if (text.empty()) return Rect::ZERO;
    if (impl_->boundsGeneration != fontGeneration_ || impl_->paintBounds.size() >= kMaxKeptPaintBounds) {
        impl_->paintBounds.clear();
        impl_->boundsGeneration = fontGeneration_;
    }
    // Everything of the style that moves glyphs (not the colour); the font
    // as the family it resolves to now (a font file's name may find another
    // file once the search paths change).
    const std::string family = familyFor(style.fontName);
    std::string key;
    key.reserve(text.size() + family.size() + 24);
    key.append(text);
    // The zero bytes keep text and family apart, so "ab" with "c" does not share a key with "a"
    // with "bc".
    key.push_back('\0');
    key.append(family);
    key.push_back('\0');
    appendBytes(key, &style.fontSize, sizeof style.fontSize);
    appendBytes(key, &style.dimensions.width, sizeof style.dimensions.width);
    appendBytes(key, &style.dimensions.height, sizeof style.dimensions.height);
    const char alignments[2] = {char(style.hAlignment), char(style.vAlignment)};
    appendBytes(key, alignments, sizeof alignments);
    auto kept = impl_->paintBounds.find(key);
    if (kept != impl_->paintBounds.end()) return kept->second;

    // Laid out and placed as draw() places it, in the box's space (y down
    // from the top-left corner).
    LayoutPtr layout;
    impl_->makeLayout(layout, text, family, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.layout, &ink, &logical);
    double textW = std::ceil(double(logical.width) / PANGO_SCALE);
    double textH = std::ceil(double(logical.height) / PANGO_SCALE);
    double boxW = style.dimensions.width > 0 ? style.dimensions.width : textW;
    double boxH = style.dimensions.height > 0 ? style.dimensions.height : textH;
    double y = 0;
    // With a box 100 high and text 30 high, the top lies at 35 when centred and at 70 at the
    // bottom. Text taller than the box gives a negative y when centred and sticks out on both
    // sides.
    if (style.vAlignment == TextVAlignment::CENTER) y = (boxH - textH) / 2;
    if (style.vAlignment == TextVAlignment::BOTTOM) y = boxH - textH;
    // With a box width Pango has already aligned the lines inside it, so x stays 0. Otherwise the
    // logical left edge is moved to 0.
    double ox = style.dimensions.width > 0 ? 0 : -double(logical.x) / PANGO_SCALE;
    double oy = y - double(logical.y) / PANGO_SCALE;
    auto place = [&](const PangoRectangle& r, double& x0, double& y0, double& x1, double& y1) {
        x0 = std::min(x0, ox + double(r.x) / PANGO_SCALE);
        y0 = std::min(y0, oy + double(r.y) / PANGO_SCALE);
        x1 = std::max(x1, ox + double(r.x + r.width) / PANGO_SCALE);
        y1 = std::max(y1, oy + double(r.y + r.height) / PANGO_SCALE);
    };
    // Starts from a corner of the logical box, so the minimum and maximum take in no point outside
    // the text.
    double x0 = ox + double(logical.x) / PANGO_SCALE, y0 = oy + double(logical.y) / PANGO_SCALE;
    double x1 = x0, y1 = y0;
    place(logical, x0, y0, x1, y1);
    // Text such as spaces has no ink, and an empty rectangle must not stretch the bounds.
    if (ink.width > 0 && ink.height > 0) place(ink, x0, y0, x1, y1);
    // draw() clips only when the box has a height, so the same test is used here. Text wholly
    // outside the box ends with a size of zero, not a negative one.
    if (style.dimensions.height > 0) {
        x0 = std::max(x0, 0.0);
        y0 = std::max(y0, 0.0);
        x1 = std::min(x1, boxW);
        y1 = std::min(y1, boxH);
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
    }
    // Into the transform's space: y up from the box's bottom-left corner.
    Rect bounds(float(x0), float(boxH - y1), float(x1 - x0), float(y1 - y0));
    impl_->paintBounds.emplace(std::move(key), bounds);
    return bounds;
}

void TextRenderer::draw(Renderer& renderer, const std::string& text, const TextStyle& style,
                        const AffineTransform& transform, float opacity) {
    // A recording renderer gets the call unchanged, before the checks for empty text and a valid
    // target.
    if (renderer.isRecording()) {
        renderer.drawText(text, style, transform, opacity);
        return;
    }
    if (text.empty() || !renderer.isValid()) return;
    LayoutPtr layout;
    impl_->makeLayout(layout, text, familyFor(style.fontName), style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.layout, &ink, &logical);
    double textW = std::ceil(double(logical.width) / PANGO_SCALE);
    double textH = std::ceil(double(logical.height) / PANGO_SCALE);
    double boxW = style.dimensions.width > 0 ? style.dimensions.width : textW;
    double boxH = style.dimensions.height > 0 ? style.dimensions.height : textH;

    cairo_t* cr = renderer.getContext();
    // The transform, clip and colour set below last until the matching restore, which also runs
    // when applyTransform() returns false and nothing is painted.
    cairo_save(cr);
    if (renderer.applyTransform(cr, transform)) {
        // Box space: origin at the top-left corner, y down, as Pango lays out.
        cairo_translate(cr, 0, boxH);
        // Turns y downwards after moving to the top edge; without it the glyphs would appear
        // upside down.
        cairo_scale(cr, 1, -1);
        if (style.dimensions.height > 0) {
            cairo_rectangle(cr, 0, 0, boxW, boxH);
            cairo_clip(cr);
        }
        double y = 0;
        if (style.vAlignment == TextVAlignment::CENTER) y = (boxH - textH) / 2;
        if (style.vAlignment == TextVAlignment::BOTTOM) y = boxH - textH;
        double x = style.dimensions.width > 0 ? 0 : -double(logical.x) / PANGO_SCALE;
        // The logical box may not start at 0, so its offset is taken off to bring its top to y.
        cairo_move_to(cr, x, y - double(logical.y) / PANGO_SCALE);
        const Color4B& c = style.color;
        // Opacity is limited to 0 to 1 and multiplied by the colour's alpha: 0.5 with alpha 128
        // gives about 0.25.
        float alpha = std::clamp(opacity, 0.0f, 1.0f) * (c.a / 255.0f);
        // For a stencil the text's colour is dropped and black is used, but its alpha is kept.
        if (renderer.isDrawingStencil()) {
            cairo_set_source_rgba(cr, 0, 0, 0, alpha);
        } else {
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
        }
        pango_cairo_show_layout(cr, layout.layout);
    }
    cairo_restore(cr);
}

}  // namespace engine
