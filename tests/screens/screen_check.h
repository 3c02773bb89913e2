// The screen check: looks at views as the player sees them on the frame,
// not at what their code computed. Given the views a popup opened (the
// roots), it draws the running scene onto a frame of the view's frame size
// and walks the roots' node trees:
//
//   on_screen  every shown node that shows something (a text, a picture)
//              lies inside the screen and, under a popup's back panel,
//              inside that panel (kTolerance points for shadows, outlines),
//              and no text is cut by a clipping widget on a side it never
//              scrolls (a list scrolling up and down cuts rows only at its
//              top and bottom), no list whose content fits it along a
//              side has that content moved off it, no text written on a
//              picture of its own (a column's count) is wider than it, and
//              no text's glyphs stand on the edge of the picture their
//              parent shows (a cost hanging out of the bottom of its
//              button, a name as wide as its tile running into the tile's
//              outline);
//   hidden     a text is not covered by what is drawn after it: the pixels
//              the text changes in the frame are at least kMinShownShare of
//              what it changes when drawn alone over the same background,
//              and no more than kMaxCoveredBox of its box is covered by what
//              is drawn after it (the pixels that change when the later
//              nodes are left out) while it loses pixels at all (fewer than
//              kMinUncutShare of its own show);
//   legible    the contrast ratio (relative luminance) between the text's
//              colour and the median pixel under its box, drawn without the
//              text, is at least kMinContrast, and no more than
//              kMaxBusyShare of its glyph pixels stand on the strokes of other
//              drawing (a caption drawn into the picture under it), and a
//              text beside its panel covers no more than kMaxCoveredBox of
//              a text of the screen under the popup (a lobby's news line);
//   whole      no picture failed to load while the views opened (the texture
//              cache's failures, given by the caller), and no text shows a
//              placeholder or format left unfilled, an empty name before a
//              count, a negative duration or a refused product;
//   tappable   every shown, enabled button hears a touch at its centre (it,
//              or a node of its own, claims the touch).
//
// A node counts as shown when it and all its parents are visible, its
// displayed opacity is above zero and some of it lies inside the clipping
// widgets above it; what a clipping widget cuts away is not judged.
//
// Thread safety: main thread only (it draws the scene and touches it).
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace screen_check {

constexpr float kTolerance = 6.0f;        // points beyond the screen or panel
constexpr double kMinShownShare = 0.75;   // of a text's own pixels left shown
constexpr double kMaxCoveredBox = 0.25;   // of a text's box under later nodes
constexpr double kMinUncutShare = 0.9;    // of its own pixels: a text this whole is not cut
constexpr double kMinContrast = 3.0;      // text against its background
constexpr double kMaxBusyShare = 0.4;     // of a text's glyphs on the strokes of other drawing
constexpr int kMinTextPixels = 6;         // a text changing fewer is not judged
constexpr float kPlateEdge = 3.0f;        // frame pixels: a plate's outline
constexpr int kTouchFinger = 9;           // the finger of the tap probes

struct finding {
    std::string rule;    // "on_screen", "hidden", "legible", "whole", "tappable"
    std::string path;    // the node's path of names from its root view
    std::string detail;  // what was measured, with the boxes
};

// A finding the row's own layout makes on purpose: its rule, and a part of
// the node path it applies to.
struct allowance {
    std::string rule;
    std::string path_part;
};

struct input {
    std::vector<engine::Node*> roots;         // the views to judge
    std::vector<std::string> failed_pictures;  // pictures that did not load meanwhile
    std::vector<allowance> allowances;
    // Where the frame goes as a PNG (empty: not saved).
    std::string picture_path;
};

// Every finding, in tree order (all of them, not the first).
std::vector<finding> check(const input& in);

// "rule path: detail", one finding a line.
std::string describe(const std::vector<finding>& findings);

// The WCAG contrast ratio of two colours (0..255 channels).
double contrast_ratio(const engine::Color3B& a, const engine::Color3B& b);

// Whether a text a view shows is unfinished: a placeholder or format left
// unfilled, an empty name before a count, a negative duration, or a product
// the server does not know. Empty when it is whole, else the reason.
std::string unfinished_text(const std::string& text);

}  // namespace screen_check
