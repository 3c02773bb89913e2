// UIRichText: a text with inline colour changes, underlined runs and runs in
// bitmap fonts, wrapped to a maximum width by UTF-8 characters.
//
// Markup: "<color value=0xAARRGGBB>" starts a run (the character after the
// eight digits closes the tag). Alpha 0x00-0xEF and 0xFF: a text run in
// RRGGBB with that opacity; 0xF0-0xFD: a run in the bitmap font
// "common/richtext/font{ID}.fnt", ID = alpha - 0xF0; 0xFE: the default
// colour. A run containing ">>" is underlined. Line feeds are dropped.
//
// Labels are kept in pools and reused first-in first-out, so a text that
// changes often (a countdown) creates no labels once the pools are large
// enough. The widget's position is its top-left corner.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/kit/UILabelEx.h"

struct struct_rich_text_item {
    uint8_t alpha = 0xFF;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool underline = false;
    std::string text;
};

class UIRichText : public engine::ui::Layout {
public:
    static constexpr int kNoWrap = 999999999;

    UIRichText() = default;
    ~UIRichText() override;
    static UIRichText* create(const char* fontName, float fontSize, const engine::Color3B& colour, float maxWidth,
                              float lineHeight);
    bool init() override { return engine::ui::Layout::init(); }
    virtual bool init(const char* fontName, float fontSize, const engine::Color3B& colour, float maxWidth,
                      float lineHeight);
    std::string getDescription() const override { return "UIRichText"; }

    void setText(const char* text);

    const std::deque<UILabelEx*>& text_labels() const { return texts_; }
    const std::deque<engine::ui::TextBMFont*>& bitmap_labels() const { return bitmaps_; }
    // Labels made so far (both kinds).
    int created_labels() const { return created_; }
    // Texts the last setText set on its labels (benchmarks).
    int last_layout_count() const { return layouts_; }
    int get_line_height() const { return line_height_; }
    int get_max_width() const { return max_width_; }

    // Settings and label pools as scripts read and write them; they apply
    // from the next setText. A pool keeps only labels of this widget.
    const char* get_font_name() const { return font_name_.c_str(); }
    void set_font_name(const char* name) { font_name_ = name != nullptr ? name : ""; }
    int get_font_size() const { return font_size_; }
    void set_font_size(int size) { font_size_ = size; }
    void set_max_width(int width) { max_width_ = width; }
    void set_line_height(int height) { line_height_ = height; }
    const engine::Color3B& get_colour() const { return colour_; }
    void set_colour(const engine::Color3B& colour) { colour_ = colour; }
    const std::deque<UILabelEx*>& free_text_labels() const { return free_texts_; }
    // Where a text run breaks, its prefix widths come from one layout of the
    // run; off, the prefixes are measured on the label one by one as a
    // search (tests compare the two).
    void set_widths_from_one_layout(bool on) { widths_from_one_layout_ = on; }
    void set_text_labels(const std::deque<UILabelEx*>& labels) { texts_ = own_labels(labels); }
    void set_free_text_labels(const std::deque<UILabelEx*>& labels) { free_texts_ = own_labels(labels); }

private:
    std::deque<UILabelEx*> own_labels(const std::deque<UILabelEx*>& labels) const {
        std::deque<UILabelEx*> own;
        for (UILabelEx* label : labels) {
            if (label != nullptr && label->getParent() == this) own.push_back(label);
        }
        return own;
    }

    std::string font_name_ = "Arial";
    int font_size_ = 24;
    int max_width_ = 99999999;
    int line_height_ = 0;
    engine::Color3B colour_{255, 255, 255};
    std::deque<UILabelEx*> texts_;
    std::deque<UILabelEx*> free_texts_;
    std::deque<engine::ui::TextBMFont*> bitmaps_;
    std::deque<engine::ui::TextBMFont*> free_bitmaps_;
    int created_ = 0;
    int layouts_ = 0;
    // The engine's font generation at the last setText (see setText).
    uint64_t font_generation_ = 0;
    bool widths_from_one_layout_ = true;
};
