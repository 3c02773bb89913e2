#include "ui/kit/UIRichText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/text_renderer.h"
#include "ui/kit/UILabelEx.h"

namespace {

// Marks that close what stands before them, which no line starts with.
bool closes_text(const std::string& character) {
    static const char* const kClosing[] = {"，", "。", "！", "？", "、", "；", "：", "）", "》", "」", "』", "】",
                                           ",",  ".",  "!",  "?",  ";",  ":",  ")"};
    for (const char* mark : kClosing) {
        if (character == mark) return true;
    }
    return false;
}
const char* const kTag = "<color value=0x";
const char* const kBitmapFont = "common/richtext/font{ID}.fnt";
constexpr uint8_t kFirstBitmap = 0xF0;
constexpr uint8_t kLastBitmap = 0xFD;
constexpr uint8_t kDefaultColour = 0xFE;
// Bytes of a piece before its text: eight digits and the closing character.
constexpr size_t kTextStart = 9;
constexpr size_t kShortestPiece = 10;

// Two hexadecimal digits; a pair read partly gives its leading digits.
uint8_t hex_pair(const std::string& s, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2 && i < s.size(); ++i) {
        const char c = s[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Reading ends at the first character that is no digit: "7g" gives 7 and "g7" gives 0, so
        // a malformed colour still yields a value.
        if (d < 0) break;
        value = value * 16 + d;
    }
    return static_cast<uint8_t>(value);
}

bool is_bitmap(const struct_rich_text_item& item) {
    return item.alpha >= kFirstBitmap && item.alpha <= kLastBitmap;
}

// The style a text label measures its text in.
engine::TextStyle label_style(UILabelEx* label) {
    const engine::ui::TextNode* node = label->getTextRenderer();
    engine::TextStyle style;
    style.fontName = node->getFontName();
    style.fontSize = node->getFontSize();
    style.dimensions = node->getDimensions();
    style.hAlignment = node->getHorizontalAlignment();
    style.vAlignment = node->getVerticalAlignment();
    return style;
}

// The widths of a text run's prefixes of 1..n characters, as the label
// measures each prefix alone, from one layout of the run; empty when one
// layout cannot tell them all.
std::vector<float> prefix_widths(UILabelEx* label, const std::string& text, size_t chars) {
    std::vector<float> widths = engine::TextRenderer::getInstance().prefixWidths(text, label_style(label));
    if (widths.size() != chars || std::any_of(widths.begin(), widths.end(), [](float w) { return w < 0; })) {
        widths.clear();
    }
    return widths;
}
}  // namespace

UIRichText::~UIRichText() {
    texts_.clear();
    free_texts_.clear();
    bitmaps_.clear();
    free_bitmaps_.clear();
}

UIRichText* UIRichText::create(const char* fontName, float fontSize, const engine::Color3B& colour, float maxWidth,
                               float lineHeight) {
    auto* rich = new UIRichText();
    if (!rich->init(fontName, fontSize, colour, maxWidth, lineHeight)) {
        rich->release();
        return nullptr;
    }
    rich->autorelease();
    return rich;
}

bool UIRichText::init(const char* fontName, float fontSize, const engine::Color3B& colour, float maxWidth,
                      float lineHeight) {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    font_name_ = fontName != nullptr ? fontName : "";
    font_size_ = static_cast<int>(fontSize);
    colour_ = colour;
    max_width_ = static_cast<int>(maxWidth);
    // Tested after the cut to a whole number, so a width of 0.5 also means no wrapping.
    if (max_width_ == 0) max_width_ = kNoWrap;
    line_height_ = static_cast<int>(lineHeight);
    if (line_height_ == 0) line_height_ = font_size_;
    // The anchor is the top-left corner, so a taller text grows downwards from the widget's
    // position.
    setAnchorPoint(engine::Vec2(0, 1));
    return true;
}

void UIRichText::setText(const char* raw) {
    for (UILabelEx* label : texts_) {
        label->setVisible(false);
        free_texts_.push_back(label);
    }
    texts_.clear();
    for (engine::ui::TextBMFont* label : bitmaps_) {
        label->setVisible(false);
        free_bitmaps_.push_back(label);
    }
    bitmaps_.clear();
    layouts_ = 0;

    std::string text = class_tools::string_replace_key(raw != nullptr ? raw : "", "\n", "");
    if (text.empty()) {
        return;
    }
    if (!class_tools::string_start_with(text, kTag)) {
        char tag[40];
        std::snprintf(tag, sizeof tag, "<color value=0xff%02x%02x%02x>", colour_.r, colour_.g, colour_.b);
        text = tag + text;
    }
    std::vector<std::string> pieces;
    class_tools::get_space_values(text, pieces, kTag);
    std::vector<struct_rich_text_item> items;
    for (const std::string& piece : pieces) {
        if (piece.size() < kShortestPiece) {
            continue;
        }
        struct_rich_text_item item;
        item.alpha = hex_pair(piece, 0);
        item.red = hex_pair(piece, 2);
        item.green = hex_pair(piece, 4);
        item.blue = hex_pair(piece, 6);
        if (item.alpha == kDefaultColour) {
            item.alpha = 0xFF;
            item.red = colour_.r;
            item.green = colour_.g;
            item.blue = colour_.b;
        }
        item.text = piece.substr(kTextStart);
        if (item.text.empty()) {
            continue;
        }
        item.underline = item.text.find(">>") != std::string::npos;
        items.push_back(std::move(item));
    }

    const float max_width = static_cast<float>(max_width_);
    const float line = static_cast<float>(line_height_);
    // A label from the pool that already shows a run's text keeps its
    // layout, unless the font set changed since this widget laid it out.
    const uint64_t generation = engine::TextRenderer::getInstance().getFontGeneration();
    const bool layouts_current = generation == font_generation_;
    font_generation_ = generation;
    float x = 0;
    float y = 0;
    float h = 0;
    bool stopped = false;
    // A text label whose run moves whole to the next line goes with it.
    UILabelEx* carried = nullptr;
    for (size_t i = 0; i < items.size() && !stopped;) {
        struct_rich_text_item& item = items[i];
        engine::ui::Widget* label = nullptr;
        UILabelEx* text_label = nullptr;
        engine::ui::TextBMFont* bitmap_label = nullptr;
        float k = 1;
        if (!is_bitmap(item)) {
            const bool keeps_text = carried != nullptr;
            if (carried != nullptr) {
                text_label = carried;
                carried = nullptr;
            } else if (!free_texts_.empty()) {
                text_label = free_texts_.front();
                free_texts_.pop_front();
            } else {
                text_label = UILabelEx::create();
                addChild(text_label);
                ++created_;
            }
            // A label from the pool mostly has the font already; setting it
            // again would lay its old text out twice for nothing.
            if (text_label->getFontName() != font_name_) {
                text_label->setFontName(font_name_);
            }
            if (text_label->getFontSize() != static_cast<float>(font_size_)) {
                text_label->setFontSize(static_cast<float>(font_size_));
            }
            text_label->setColor(engine::Color3B(item.red, item.green, item.blue));
            text_label->setOpacity(item.alpha);
            text_label->ignoreContentAdaptWithSize(true);
            text_label->setVisible(true);
            text_label->setTouchEnabled(false);
            text_label->setAnchorPoint(engine::Vec2(0, 0.5f));
            text_label->setPosition(engine::Vec2(x, y));
            if (!keeps_text && !(layouts_current && text_label->getText() == item.text)) {
                text_label->setText(item.text);
                ++layouts_;
            }
            text_label->setUnderline(item.underline);
            label = text_label;
        } else {
            if (!free_bitmaps_.empty()) {
                bitmap_label = free_bitmaps_.front();
                free_bitmaps_.pop_front();
            } else {
                bitmap_label = engine::ui::TextBMFont::create();
                addChild(bitmap_label);
                ++created_;
            }
            class_global_data* global = get_share_global_data();
            bitmap_label->setFntFile(global->get_common_file(
                global->get_resource_id(),
                class_tools::string_replace_key_with_integer(kBitmapFont, "{ID}", item.alpha - kFirstBitmap)));
            bitmap_label->ignoreContentAdaptWithSize(true);
            bitmap_label->setVisible(true);
            bitmap_label->setTouchEnabled(false);
            bitmap_label->setAnchorPoint(engine::Vec2(0, 0.5f));
            bitmap_label->setPosition(engine::Vec2(x, y));
            bitmap_label->setText(item.text);
            ++layouts_;
            bitmap_label->setScale(1.0f);
            const float height = bitmap_label->getContentSize().height;
            if (height > line) {
                k = line / height;
            }
            bitmap_label->setScale(k);
            label = bitmap_label;
        }
        auto keep = [&] {
            if (text_label != nullptr) texts_.push_back(text_label);
            else bitmaps_.push_back(bitmap_label);
        };
        auto drop = [&] {
            label->setVisible(false);
            if (text_label != nullptr) free_texts_.push_back(text_label);
            else free_bitmaps_.push_back(bitmap_label);
        };
        auto label_text = [&]() -> const std::string& {
            return text_label != nullptr ? text_label->getText() : bitmap_label->getText();
        };
        // Sets a candidate text; the label keeps a text it already shows.
        auto set_label_text = [&](const std::string& t) {
            if (label_text() == t) return;
            ++layouts_;
            if (text_label != nullptr) text_label->setText(t);
            else bitmap_label->setText(t);
        };
        auto width = [&] { return k * label->getContentSize().width; };

        h = line - y;
        if (x + width() <= max_width) {
            keep();
            x += width();
            ++i;
            continue;
        }
        // The longest prefix that fits the rest of the line: the growing
        // prefix stops before the first character that overflows it. A text
        // run takes the widths of all its prefixes from one more layout of
        // the run; where that cannot tell them, and for bitmap runs (short
        // numbers in fonts of their own), prefixes are measured on the label:
        // text runs searched with the run's whole width giving the first
        // guess, bitmap runs grown one character at a time.
        const float whole_width = width();
        const std::vector<std::string> chars = UILabelEx::split_characters(item.text);
        // The shortest prefix that overflows, as measuring the prefixes one
        // by one finds it; 0 while unknown.
        size_t overflow = 0;
        std::vector<float> widths;
        if (text_label != nullptr && widths_from_one_layout_) {
            widths = prefix_widths(text_label, item.text, chars.size());
            ++layouts_;
        }
        if (!widths.empty()) {
            overflow = chars.size() + 1;
            for (size_t length = 1; length <= chars.size(); ++length) {
                if (x + widths[length - 1] > max_width) {
                    overflow = length;
                    break;
                }
            }
        }
        if (overflow == 1) {
            // Not even the first character fits the rest of the line; the
            // label keeps the whole run for the next line.
            if (widths.front() > max_width) {
                drop();
                stopped = true;  // nor a whole line
                break;
            }
            carried = text_label;
            y -= line;
            x = 0;
            continue;  // the same item on a new line
        }
        auto prefix = [&](size_t length) {
            std::string out;
            for (size_t c = 0; c < length && c < chars.size(); ++c) out += chars[c];
            return out;
        };
        auto prefix_fits = [&](size_t length) {
            set_label_text(prefix(length));
            return x + width() <= max_width;
        };
        if (overflow == 0) {
            const bool widens = text_label != nullptr && UILabelEx::widens_with_length(chars);
            const double fill = static_cast<double>(max_width - x) * static_cast<double>(chars.size()) /
                                std::max(1.0, static_cast<double>(whole_width));
            const size_t guess =
                static_cast<size_t>(std::min(std::max(1.0, fill), static_cast<double>(chars.size())));
            overflow = UILabelEx::shortest_overflowing(1, chars.size(), guess, widens, prefix_fits);
        }
        if (overflow <= 1) {
            // Not even the first character fits the rest of the line.
            set_label_text(prefix(1));
            const bool wider_than_a_line = width() > max_width;
            drop();
            if (wider_than_a_line) {
                stopped = true;  // nor a whole line
                break;
            }
            y -= line;
            x = 0;
            continue;  // the same item on a new line
        }
        size_t used = overflow - 1;
        // A line never starts with a closing mark ("，" "。" "！"...): the
        // character before it goes to the next line with it.
        if (used >= 2 && used < chars.size() && closes_text(chars[used])) --used;
        set_label_text(prefix(used));
        keep();
        std::string rest;
        for (size_t c = used; c < chars.size(); ++c) rest += chars[c];
        y -= line;
        x = 0;
        if (rest.empty()) {
            ++i;  // the whole run fitted after all
        } else {
            item.text = rest;
        }
    }

    if (items.empty()) {
        setSize(engine::Size(max_width, 0));
    } else if (h == line) {
        setSize(engine::Size(x, h));
    } else {
        setSize(engine::Size(max_width, h));
    }
    const float shift = h - static_cast<float>(line_height_ / 2);
    for (UILabelEx* label : texts_) {
        label->setPosition(label->getPosition() + engine::Vec2(0, shift));
    }
    for (engine::ui::TextBMFont* label : bitmaps_) {
        label->setPosition(label->getPosition() + engine::Vec2(0, shift));
    }
}
