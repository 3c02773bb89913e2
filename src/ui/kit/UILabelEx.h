// UILabelEx: the text label of the kit. It can draw an underline and a
// strike-through line, and can fit a text into a maximum width (setTextEx):
// cut with "..." at the head, in the middle or at the tail, or broken into
// lines.
//
// Thread safety: main thread only.
#pragma once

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

    // How many candidate layouts the last setTextEx measured (benchmarks).
    int last_layout_count() const { return layouts_; }

private:
    bool fits(const std::string& candidate, int maxWidth);

    bool underline_ = false;
    bool deleteline_ = false;
    int layouts_ = 0;
};
