#include "ui/kit/UILabelEx.h"

#include "engine/renderer.h"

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

bool UILabelEx::fits(const std::string& candidate, int maxWidth) {
    ++layouts_;
    setText(candidate);
    return getContentSize().width < static_cast<float>(maxWidth);
}

void UILabelEx::setTextEx(const char* text, int maxWidth, int mode) {
    if (text == nullptr) {
        return;
    }
    layouts_ = 0;
    const std::string whole(text);
    if (fits(whole, maxWidth)) {
        return;
    }
    const std::vector<std::string> chars = split_characters(whole);
    const size_t n = chars.size();
    if (n <= 1) {
        return;  // one character (or none) is shown whole
    }

    bool found = false;
    switch (mode) {
        case kKeepHeadTail:
            if (n < 3) {
                setText(whole);
                return;
            }
            for (size_t k = (n + 1) / 2 - 1; k >= 1 && !found; --k) {
                found = fits(join(chars, 0, k) + kEllipsis + join(chars, n - k, n), maxWidth);
            }
            if (found) {
                return;
            }
            [[fallthrough]];
        case kKeepHead:
            for (size_t m = n - 1; m >= 1 && !found; --m) {
                found = fits(join(chars, 0, m) + kEllipsis, maxWidth);
            }
            break;
        case kKeepTail:
            for (size_t j = 1; j <= n - 1 && !found; ++j) {
                found = fits(kEllipsis + join(chars, j, n), maxWidth);
            }
            break;
        case kBreakLines: {
            std::string line;
            std::string result;
            for (const std::string& c : chars) {
                line += c;
                ++layouts_;
                setText(line);
                if (getContentSize().width > static_cast<float>(maxWidth)) {
                    result += "\n";
                    line = c;
                }
                result += c;
            }
            setText(result);
            break;
        }
        default:
            setText(whole);
            break;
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
