#include "ui/kit/UILabelEx.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
const char* const kEllipsis = "...";
// Distance of the underline above the label's bottom edge, in points.
constexpr float kUnderlineRise = 3.0f;
constexpr float kLineWidth = 1.0f;

std::string join(const std::vector<std::string>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) {
        out += chars[i];
    }
    return out;
}
}  // namespace

UILabelEx* UILabelEx::create() {
    return engine::createAutoreleased<UILabelEx>();
}

bool UILabelEx::init() {
    if (!engine::ui::Text::init()) {
        return false;
    }
    underline_ = false;
    deleteline_ = false;
    return true;
}

std::vector<std::string> UILabelEx::split_characters(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        if (i + len > text.size()) {
            len = text.size() - i;
        }
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

// Code points of one line of the common scripts whose width only grows as
// characters are added (see widens_with_length), inclusive ranges.
struct code_point_range {
    uint32_t first;
    uint32_t last;
};
constexpr code_point_range kWideningRanges[] = {
    {0x20, 0x7E},        // printable ASCII
    {0xA0, 0xAC},        // Latin-1 punctuation and letters, without the soft hyphen
    {0xAE, 0xFF},        //
    {0x2010, 0x2027},    // dashes, quotation marks, bullets, ellipsis
    {0x2030, 0x205E},    // per mille, primes, angle quotes
    {0x2100, 0x22FF},    // letterlike symbols, number forms, arrows, mathematical operators
    {0x2460, 0x25FF},    // enclosed alphanumerics, box drawing, blocks, geometric shapes
    {0x3000, 0x3029},    // CJK punctuation, without the combining tone marks
    {0x3030, 0x3096},    // ... and hiragana
    {0x309B, 0x30FF},    // katakana, without the combining sound marks
    {0x3100, 0x33FF},    // bopomofo, enclosed CJK letters, CJK compatibility
    {0x3400, 0x4DBF},    // CJK ideographs, extension A
    {0x4E00, 0x9FFF},    // CJK ideographs
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF01, 0xFFEE},    // full-width and half-width forms
    {0x20000, 0x2FA1F},  // CJK ideographs, extensions B and later
};

// The code point of one character of split_characters, or -1 when it is
// not well-formed UTF-8 (the layout shows such bytes as replacement marks).
int64_t code_point(const std::string& c) {
    const unsigned char lead = static_cast<unsigned char>(c[0]);
    size_t len = 0;
    uint32_t cp = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (c.size() != len) return -1;
    for (size_t i = 1; i < len; ++i) {
        const unsigned char b = static_cast<unsigned char>(c[i]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

// Memo of the lengths measured in one search: none is measured twice.
class length_probe {
public:
    length_probe(size_t lo, size_t hi, const std::function<bool(size_t)>& fits)
        : lo_(lo), known_(hi - lo + 1, kUnknown), fits_(fits) {}
    bool operator()(size_t length) {
        signed char& known = known_[length - lo_];
        if (known == kUnknown) known = fits_(length) ? 1 : 0;
        return known == 1;
    }

private:
    static constexpr signed char kUnknown = -1;
    size_t lo_;
    std::vector<signed char> known_;
    const std::function<bool(size_t)>& fits_;
};

// For fits holding up to some length and not beyond: the longest length
// that fits (lo - 1 when none) and the next (hi + 1 when all fit), found by
// steps doubling away from the guess, then by halving the gap between the
// two.
std::pair<size_t, size_t> fit_boundary(size_t lo, size_t hi, size_t guess, length_probe& fits) {
    guess = std::min(std::max(guess, lo), hi);
    size_t good = lo - 1;
    size_t bad = hi + 1;
    size_t step = 1;
    if (fits(guess)) {
        good = guess;
        while (good < hi) {
            const size_t next = hi - good > step ? good + step : hi;
            if (!fits(next)) {
                bad = next;
                break;
            }
            good = next;
            step *= 2;
        }
    } else {
        bad = guess;
        while (bad > lo) {
            const size_t next = bad - lo > step ? bad - step : lo;
            if (fits(next)) {
                good = next;
                break;
            }
            bad = next;
            step *= 2;
        }
    }
    while (bad - good > 1) {
        const size_t mid = good + (bad - good) / 2;
        if (fits(mid)) {
            good = mid;
        } else {
            bad = mid;
        }
    }
    return {good, bad};
}

// How many characters of mean width (whole over n) fill `room`: a first
// guess for the searches, at least 1 and at most n.
size_t characters_in(double room, double whole, size_t n) {
    const double guess = whole > 0 ? room * static_cast<double>(n) / whole : 1.0;
    if (!(guess >= 1.0)) return 1;
    if (guess >= static_cast<double>(n)) return n;
    return static_cast<size_t>(guess);
}

}  // namespace

bool UILabelEx::widens_with_length(const std::vector<std::string>& chars) {
    for (const std::string& c : chars) {
        const int64_t cp = code_point(c);
        bool known = false;
        for (const code_point_range& range : kWideningRanges) {
            if (cp >= range.first && cp <= range.last) {
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return true;
}

// The searched boundary is the scan's answer when the two lengths after it
// do not fit either: with any two added characters widening the text, no
// longer candidate fits then. Otherwise the scan runs over the rest.
size_t UILabelEx::longest_fitting(size_t lo, size_t hi, size_t guess, bool widens,
                                  const std::function<bool(size_t)>& fits) {
    if (hi < lo) {
        return lo - 1;
    }
    if (!widens) {
        for (size_t length = hi; length >= lo; --length) {
            if (fits(length)) return length;
        }
        return lo - 1;
    }
    length_probe probe(lo, hi, fits);
    // When the guess is the answer, the lengths that prove it (the two after
    // it do not fit, it does) are measured first and the guess last, so that
    // its text is the one left set.
    const size_t g = std::min(std::max(guess, lo), hi);
    if (g < hi && !probe(g + 1) && (g + 1 >= hi || !probe(g + 2))) {
        probe(g);
    }
    const auto [good, bad] = fit_boundary(lo, hi, g, probe);
    if (bad >= hi || !probe(bad + 1)) return good;
    for (size_t length = hi; length > bad; --length) {
        if (probe(length)) return length;
    }
    return good;
}

// Likewise downwards: the boundary is the scan's answer when the two
// lengths before it fit.
size_t UILabelEx::shortest_overflowing(size_t lo, size_t hi, size_t guess, bool widens,
                                       const std::function<bool(size_t)>& fits) {
    if (hi < lo) {
        return hi + 1;
    }
    if (!widens) {
        for (size_t length = lo; length <= hi; ++length) {
            if (!fits(length)) return length;
        }
        return hi + 1;
    }
    length_probe probe(lo, hi, fits);
    // As above: the length after the guess does not fit, the one before it
    // does, then the guess itself.
    const size_t g = std::min(std::max(guess, lo), hi);
    if (g < hi && !probe(g + 1) && (g <= lo || probe(g - 1))) {
        probe(g);
    }
    const auto [good, bad] = fit_boundary(lo, hi, g, probe);
    if (good <= lo || probe(good - 1)) return bad;
    for (size_t length = lo; length < good; ++length) {
        if (!probe(length)) return length;
    }
    return bad;
}

void UILabelEx::measure(const std::string& candidate) {
    ++layouts_;
    setText(candidate);
}

bool UILabelEx::fits(const std::string& candidate, int maxWidth) {
    measure(candidate);
    return getContentSize().width < static_cast<float>(maxWidth);
}

// Each mode searches the candidate lengths of the plain scan (one layout per
// candidate, in the mode's order) for the same answer; the label ends with
// the chosen text set.
void UILabelEx::setTextEx(const char* text, int maxWidth, int mode) {
    if (text == nullptr) {
        return;
    }
    layouts_ = 0;
    const std::string whole(text);
    if (fits(whole, maxWidth)) {
        return;
    }
    const float whole_width = getContentSize().width;
    const std::vector<std::string> chars = split_characters(whole);
    const size_t n = chars.size();
    if (n <= 1) {
        return;  // one character (or none) is shown whole
    }
    const bool widens = widens_with_length(chars);
    const size_t guess = characters_in(maxWidth, whole_width, n);

    bool found = false;
    std::string result = whole;
    switch (mode) {
        case kKeepHeadTail: {
            if (n < 3) {
                return;  // the whole text stays
            }
            auto candidate = [&](size_t k) { return join(chars, 0, k) + kEllipsis + join(chars, n - k, n); };
            const size_t k = longest_fitting(1, (n + 1) / 2 - 1, guess / 2, widens,
                                             [&](size_t k) { return fits(candidate(k), maxWidth); });
            if (k >= 1) {
                found = true;
                result = candidate(k);
                break;
            }
        }
            [[fallthrough]];
        case kKeepHead: {
            auto candidate = [&](size_t m) { return join(chars, 0, m) + kEllipsis; };
            const size_t m =
                longest_fitting(1, n - 1, guess, widens, [&](size_t m) { return fits(candidate(m), maxWidth); });
            found = m >= 1;
            result = candidate(found ? m : 1);  // none fits: the last candidate of the scan
            break;
        }
        case kKeepTail: {
            auto candidate = [&](size_t t) { return kEllipsis + join(chars, n - t, n); };
            const size_t t =
                longest_fitting(1, n - 1, guess, widens, [&](size_t t) { return fits(candidate(t), maxWidth); });
            found = t >= 1;
            result = candidate(found ? t : 1);
            break;
        }
        case kBreakLines: {
            // Each line ends before the first character that makes it wider
            // than the maximum. The first line is measured from its first
            // character; a later line starts with the character that
            // overflowed the one before, unmeasured alone.
            result.clear();
            size_t start = 0;
            size_t shortest = 1;
            auto line_fits = [&](size_t length) {
                measure(join(chars, start, start + length));
                return getContentSize().width <= static_cast<float>(maxWidth);
            };
            while (true) {
                const size_t left = n - start;
                const size_t length =
                    shortest > left ? left + 1 : shortest_overflowing(shortest, left, guess, widens, line_fits);
                if (length > left) {
                    result += join(chars, start, n);
                    break;
                }
                result += join(chars, start, start + length - 1);
                result += "\n";
                start += length - 1;
                shortest = 2;
            }
            break;
        }
        default:
            break;
    }
    if (getText() != result) {
        measure(result);
    }
    if (!found) {
        // Nothing fitted (or the text was broken into lines): the label is
        // fitted to its own size again.
        updateContentSizeWithRendererSize();
    }
}

void UILabelEx::draw(engine::Renderer& renderer, const engine::AffineTransform& transform, float opacity) {
    engine::ui::Text::draw(renderer, transform, opacity);
    if (!underline_ && !deleteline_) {
        return;
    }
    const engine::Size& size = getContentSize();
    const engine::Color3B& c = getDisplayedColor();
    const engine::Color4F color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    // The node's drawing space starts at its bottom-left corner; the lines
    // are given from the anchor point and moved back by it.
    const float w = size.width;
    const float h = size.height;
    if (underline_) {
        renderer.drawLine(engine::Vec2(0, kUnderlineRise), engine::Vec2(w, kUnderlineRise), color, kLineWidth,
                          transform, opacity);
    }
    if (deleteline_) {
        renderer.drawLine(engine::Vec2(0, h * 0.5f), engine::Vec2(w, h * 0.5f), color, kLineWidth, transform,
                          opacity);
    }
}
