// UILabelEx: the text label of the kit. It can draw an underline and a
// strike-through line, and can fit a text into a maximum width (setTextEx):
// cut with "..." at the head, in the middle or at the tail, or broken into
// lines.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/text.h"

class UILabelEx : public engine::ui::Text {
public:
    // How setTextEx fits a text that is too wide.
    enum fit_mode {
        kKeepTail = 0,      // "..." and the last characters
        kKeepHeadTail = 1,  // first characters, "...", last characters
        kKeepHead = 2,      // first characters and "..."
        kBreakLines = 3,    // a line feed before each character that overflows
    };

    UILabelEx() = default;
    ~UILabelEx() override = default;

    // A new label with both lines off; autoreleased, or null on failure.
    static UILabelEx* create();
    bool init() override;
    using engine::ui::Text::init;
    std::string getDescription() const override { return "UILabelEx"; }

    // Sets text fitted to maxWidth by mode (fit_mode). A text fits when the
    // label is strictly narrower than maxWidth with it. A null text does
    // nothing.
    void setTextEx(const char* text, int maxWidth, int mode);

    void setUnderline(bool on) { underline_ = on; }
    bool getUnderline() const { return underline_; }
    void setDeleteline(bool on) { deleteline_ = on; }
    bool getDeleteline() const { return deleteline_; }

    // The label, then the lines in its colour and opacity: the underline 3
    // points above the bottom edge, the strike-through at mid height, both
    // across the whole width.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, float opacity) override;

    // UTF-8 characters by their lead byte (a character is cut short at the
    // end of the text).
    static std::vector<std::string> split_characters(const std::string& text);

    // How many layouts the last setTextEx made (benchmarks).
    int last_layout_count() const { return layouts_; }

    // Whether a text made of these characters only widens as characters are
    // added to it, wherever they go: true for one line of characters of the
    // common scripts (Latin, Chinese, Japanese, Korean and their
    // punctuation), where any two added characters widen it and any one
    // added character narrows it by a kerning adjustment at most. False for
    // line feeds, tabs, control, zero-width and combining characters,
    // scripts that change a letter's shape by its neighbours, and broken
    // UTF-8.
    static bool widens_with_length(const std::vector<std::string>& chars);

    // Length searches over candidates 1 <= lo..hi of a text growing with
    // the length, where fits(length) measures a candidate. Both give what
    // the plain scan in their order gives; when `widens` (see above) they
    // measure about 2 log2 of the distance between `guess` and the answer
    // candidates instead of one per length, else they are that scan.
    //
    // The longest that fits: the scan from hi down to lo, the first that
    // fits; lo - 1 when none does.
    static size_t longest_fitting(size_t lo, size_t hi, size_t guess, bool widens,
                                  const std::function<bool(size_t)>& fits);
    // The shortest that does not fit: the scan from lo up to hi, the first
    // that does not fit; hi + 1 when all do.
    static size_t shortest_overflowing(size_t lo, size_t hi, size_t guess, bool widens,
                                       const std::function<bool(size_t)>& fits);

private:
    bool fits(const std::string& candidate, int maxWidth);
    void measure(const std::string& candidate);

    bool underline_ = false;
    bool deleteline_ = false;
    int layouts_ = 0;
};
