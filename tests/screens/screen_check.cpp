#include "screen_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "ui/kit/UIPopups.h"

namespace screen_check {
namespace {

// Two pixels differ when a channel moves by more than this (antialiasing
// and the scaled copies of pictures move a few steps on their own).
constexpr int kPixelStep = 24;

struct shown_node {
    engine::Node* node;
    std::string path;
    engine::Rect box;      // world (design) box, cut by the clipping widgets above
    engine::Rect panel;    // the back panel it stands on; zero when none
    engine::Rect whole;    // its box before the clipping widgets cut it
    engine::Rect fixed;    // what the clips above show of it whatever they scroll
};

engine::Rect world_box(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

bool empty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return engine::Rect();
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, float tolerance) {
    return inner.getMinX() >= outer.getMinX() - tolerance && inner.getMinY() >= outer.getMinY() - tolerance &&
           inner.getMaxX() <= outer.getMaxX() + tolerance && inner.getMaxY() <= outer.getMaxY() + tolerance;
}

std::string box_text(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

std::string segment(const engine::Node* node) {
    std::string s = node->getDescription();
    if (!node->getName().empty()) s += "[" + node->getName() + "]";
    return s;
}

// What a node shows of its own: a text, or a picture.
const std::string* text_of(const engine::Node* node) {
    if (auto* t = dynamic_cast<const engine::ui::TextNode*>(node)) return &t->getString();
    if (auto* t = dynamic_cast<const engine::Label*>(node)) return &t->getString();
    if (auto* t = dynamic_cast<const engine::ui::TextBMFont*>(node)) return &t->getString();
    return nullptr;
}

bool shows_text(const engine::Node* node) {
    const std::string* text = text_of(node);
    return text != nullptr && text->find_first_not_of(" \t\n") != std::string::npos;
}

bool shows_picture(const engine::Node* node) {
    if (auto* s = dynamic_cast<const engine::Sprite*>(node)) return s->getTexture() != nullptr;
    if (auto* s = dynamic_cast<const engine::ui::Scale9Sprite*>(node)) return s->getTexture() != nullptr;
    return false;
}

// The colour a text is drawn in, where the node holds it (a label's text
// colour); false for a text whose glyphs carry their colours (a bitmap
// font), which is then read from the pixels it draws.
bool text_colour(const engine::Node* node, engine::Color3B* colour) {
    if (dynamic_cast<const engine::ui::TextNode*>(node) != nullptr) {
        *colour = node->getDisplayedColor();
        return true;
    }
    auto* label = dynamic_cast<const engine::Label*>(node);
    if (label != nullptr && label->getKind() != engine::Label::Kind::BMFONT) {
        const engine::Color4B c = label->getTextColor();
        *colour = engine::Color3B(c.r, c.g, c.b);
        return true;
    }
    return false;
}

// The part of a clipping widget's box that it shows whatever it scrolls:
// a list scrolling up and down cuts its rows at its top and bottom on
// purpose, never at its sides.
engine::Rect fixed_part(engine::ui::Widget* widget, const engine::Rect& box) {
    constexpr float kFar = 1e6f;
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(widget);
    if (scroll == nullptr) return box;
    using D = engine::ui::ScrollView::Direction;
    switch (scroll->getDirection()) {
        case D::VERTICAL: return engine::Rect(box.origin.x, -kFar, box.size.width, 2 * kFar);
        case D::HORIZONTAL: return engine::Rect(-kFar, box.origin.y, 2 * kFar, box.size.height);
        case D::BOTH: return engine::Rect(-kFar, -kFar, 2 * kFar, 2 * kFar);
        case D::NONE: return box;
    }
    return box;
}

void collect(engine::Node* node, const std::string& path, engine::Rect clip, engine::Rect fixed, engine::Rect panel,
             std::vector<shown_node>& out) {
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    const std::string here = path.empty() ? segment(node) : path + "/" + segment(node);
    const engine::Rect box = world_box(node);
    if ((shows_text(node) || shows_picture(node) || dynamic_cast<engine::ui::Button*>(node) != nullptr) &&
        !empty(box)) {
        const engine::Rect cut = intersect(box, clip);
        if (!empty(cut)) out.push_back({node, here, cut, panel, box, fixed});
    }
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget != nullptr && widget->isClippingEnabled()) {
        clip = intersect(clip, box);
        fixed = intersect(fixed, fixed_part(widget, box));
    }
    if (empty(clip)) return;
    auto* popup = dynamic_cast<UIPopups*>(node);
    for (engine::Node* child : node->getChildren()) {
        engine::Rect child_panel = panel;
        if (popup != nullptr && child == popup->get_back() && shows_picture(popup->get_back()->getVirtualRenderer())) {
            child_panel = world_box(popup->get_back());
        }
        collect(child, here, clip, fixed, child_panel, out);
    }
}

// A text written on a picture of its own (a text of an image view, within
// the picture's height: a column's count, a tile's caption) that is wider
// than the picture runs past its sides: its ends stand on whatever lies
// beside the plate.
bool wider_than_its_picture(const shown_node& n, engine::Rect* picture) {
    engine::Node* owner = n.node->getParent();
    // A text widget draws its glyphs through a text node of its own.
    if (dynamic_cast<engine::ui::Text*>(owner) != nullptr) owner = owner->getParent();
    auto* plate = dynamic_cast<engine::ui::ImageView*>(owner);
    if (plate == nullptr || !shows_picture(plate->getVirtualRenderer())) return false;
    *picture = world_box(plate);
    const bool on_it = n.whole.getMinY() >= picture->getMinY() - kTolerance &&
                       n.whole.getMaxY() <= picture->getMaxY() + kTolerance;
    const bool centred = n.whole.getMidX() > picture->getMinX() && n.whole.getMidX() < picture->getMaxX();
    return on_it && centred && n.whole.size.width > picture->size.width;
}

// The shown texts of the screen under the roots (the lobby under a popup):
// every text of the running scene outside the roots' trees.
void collect_texts_under(engine::Node* node, const std::vector<engine::Node*>& roots,
                         std::vector<std::pair<engine::Node*, engine::Rect>>& out) {
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    if (std::find(roots.begin(), roots.end(), node) != roots.end()) return;
    if (shows_text(node)) {
        const engine::Rect box = world_box(node);
        if (!empty(box)) out.emplace_back(node, box);
    }
    for (engine::Node* child : node->getChildren()) collect_texts_under(child, roots, out);
}

double area(const engine::Rect& r) { return static_cast<double>(r.size.width) * r.size.height; }

// Scroll views whose content fits them but stands moved: along a side where
// the inner container is no larger than the list there is nothing to scroll
// to, so it covers the list's box exactly; one moved off it has carried its
// first entry past the list's edge while the other end shows nothing.
void check_scrolls(engine::Node* node, const std::string& path,
                   const std::function<void(const std::string&, const std::string&, const std::string&)>& report) {
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    const std::string here = path.empty() ? segment(node) : path + "/" + segment(node);
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(node);
    if (scroll != nullptr && scroll->getInnerContainer() != nullptr) {
        const engine::Rect view = world_box(scroll);
        const engine::Rect content = world_box(scroll->getInnerContainer());
        const bool fits_across = content.size.width <= view.size.width + kTolerance;
        const bool fits_down = content.size.height <= view.size.height + kTolerance;
        const bool off_across = content.getMinX() > view.getMinX() + kTolerance ||
                                content.getMaxX() < view.getMaxX() - kTolerance;
        const bool off_down = content.getMinY() > view.getMinY() + kTolerance ||
                              content.getMaxY() < view.getMaxY() - kTolerance;
        if (!empty(view) && ((fits_across && off_across) || (fits_down && off_down))) {
            report("on_screen", here, "content " + box_text(content) + " scrolled off its view " + box_text(view));
        }
    }
    for (engine::Node* child : node->getChildren()) check_scrolls(child, here, report);
}

// The shown nodes drawn after `node`: for it and each of its parents, the
// siblings that come later in the draw order (a parent keeps its children
// sorted as it draws them).
std::vector<engine::Node*> drawn_after(engine::Node* node) {
    std::vector<engine::Node*> out;
    for (engine::Node* n = node; n->getParent() != nullptr; n = n->getParent()) {
        const std::vector<engine::Node*>& siblings = n->getParent()->getChildren();
        auto at = std::find(siblings.begin(), siblings.end(), n);
        if (at == siblings.end()) continue;
        for (++at; at != siblings.end(); ++at) {
            if ((*at)->isVisible()) out.push_back(*at);
        }
    }
    return out;
}

bool allowed(const std::vector<allowance>& allowances, const std::string& rule, const std::string& path) {
    for (const allowance& a : allowances) {
        if (a.rule == rule && path.find(a.path_part) != std::string::npos) return true;
    }
    return false;
}

// The frame as the screen shows it, drawn onto a canvas of the frame's size.
class frame {
public:
    frame() {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const engine::Size size = view->getFrameSize();
        width_ = static_cast<int>(size.width);
        height_ = static_cast<int>(size.height);
        to_frame_ = view->getDesignToFrameTransform();
    }
    bool valid() const { return width_ > 0 && height_ > 0; }

    // Draws the whole frame, or only the part inside `only` (frame pixels).
    std::unique_ptr<engine::Renderer> draw(const engine::Rect* only = nullptr) const {
        auto renderer = std::make_unique<engine::Renderer>(width_, height_);
        if (only != nullptr) renderer->pushClipRect(*only, engine::AffineTransform());
        engine::Director::getInstance()->drawFrame(*renderer);
        if (only != nullptr) renderer->popClip();
        return renderer;
    }

    // The frame pixels of a world box (whole pixels, on the canvas).
    engine::Rect pixels(const engine::Rect& world) const {
        const engine::Rect r = to_frame_.apply(world);
        const float x0 = std::max(0.0f, std::floor(r.getMinX()));
        const float y0 = std::max(0.0f, std::floor(r.getMinY()));
        const float x1 = std::min(static_cast<float>(width_), std::ceil(r.getMaxX()));
        const float y1 = std::min(static_cast<float>(height_), std::ceil(r.getMaxY()));
        if (x1 <= x0 || y1 <= y0) return engine::Rect();
        return engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // A clear canvas of the frame's size.
    std::unique_ptr<engine::Renderer> blank() const { return std::make_unique<engine::Renderer>(width_, height_); }

    // Draws a node with its children over a canvas, where the scene would.
    void draw_node_on(engine::Renderer& renderer, engine::Node* node, const engine::Rect& only) const {
        engine::Node* parent = node->getParent();
        const engine::AffineTransform parent_to_frame =
            parent != nullptr ? parent->getNodeToWorldTransform().concat(to_frame_) : to_frame_;
        const float opacity = parent != nullptr ? parent->getDisplayedOpacity() / 255.0f : 1.0f;
        renderer.pushClipRect(only, engine::AffineTransform());
        node->visit(renderer, parent_to_frame, opacity);
        renderer.popClip();
    }

private:
    int width_ = 0;
    int height_ = 0;
    engine::AffineTransform to_frame_;
};

bool differ(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) > kPixelStep || std::abs(a.g - b.g) > kPixelStep || std::abs(a.b - b.b) > kPixelStep;
}

// The bounds of the pixels of `box` for which picked(x, y) holds; empty
// for none.
template <class Picked>
engine::Rect picked_bounds(const engine::Rect& box, Picked picked) {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
            if (!picked(x, y)) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x1 < 0) return engine::Rect();
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The bounds of the pixels where two canvases differ inside `box` (what a
// text drew: its glyphs' bounds).
engine::Rect changed_bounds(engine::Renderer& a, engine::Renderer& b, const engine::Rect& box) {
    return picked_bounds(box, [&](int x, int y) { return differ(a.getPixel(x, y), b.getPixel(x, y)); });
}

int changed_pixels(engine::Renderer& a, engine::Renderer& b, const engine::Rect& box) {
    int count = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
            if (differ(a.getPixel(x, y), b.getPixel(x, y))) ++count;
        }
    }
    return count;
}

double channel_luminance(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const engine::Color3B& c) {
    return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) + 0.0722 * channel_luminance(c.b);
}

// The pixel of median luminance among those of `canvas` in the box, all of
// them or only those where `other` differs (what a text drew).
engine::Color3B median_pixel(engine::Renderer& canvas, const engine::Rect& box, engine::Renderer* other = nullptr) {
    std::vector<std::pair<double, engine::Color3B>> pixels;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
            const engine::Color4B p = canvas.getPixel(x, y);
            if (other != nullptr && !differ(p, other->getPixel(x, y))) continue;
            const engine::Color3B c(p.r, p.g, p.b);
            pixels.emplace_back(luminance(c), c);
        }
    }
    if (pixels.empty()) return engine::Color3B(0, 0, 0);
    std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return pixels[pixels.size() / 2].second;
}

// Of the pixels a text draws (where `alone` differs from `without`), the
// share whose ground in `without` is an edge: it differs from the ground
// beside it or below it. A plate, a bar or a gradient under a text gives a
// few edges at most (a bar's end); a caption or another text gives one at
// every stroke.
double busy_share(engine::Renderer& alone, engine::Renderer& without, const engine::Rect& box) {
    int glyphs = 0;
    int busy = 0;
    const int x1 = static_cast<int>(box.getMaxX());
    const int y1 = static_cast<int>(box.getMaxY());
    for (int y = static_cast<int>(box.getMinY()); y < y1; ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < x1; ++x) {
            const engine::Color4B ground = without.getPixel(x, y);
            if (!differ(alone.getPixel(x, y), ground)) continue;
            ++glyphs;
            if ((x + 1 < x1 && differ(ground, without.getPixel(x + 1, y))) ||
                (y + 1 < y1 && differ(ground, without.getPixel(x, y + 1)))) {
                ++busy;
            }
        }
    }
    return glyphs > 0 ? static_cast<double>(busy) / glyphs : 0.0;
}

std::string colour_text(const engine::Color3B& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The picture a text is drawn on as a part of it: the picture its parent
// shows (a button's, a plate's, an icon's), or null when the parent shows
// none (a layout, a plain node).
engine::Node* plate_of(engine::Node* text) {
    engine::Node* parent = text->getParent();
    // A label widget draws its text through a text node of its own.
    if (dynamic_cast<engine::ui::Text*>(parent) != nullptr) parent = parent->getParent();
    if (parent == nullptr) return nullptr;
    engine::Node* picture = parent;
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(parent)) {
        if (dynamic_cast<engine::ui::ImageView*>(widget) == nullptr &&
            dynamic_cast<engine::ui::Button*>(widget) == nullptr) {
            return nullptr;
        }
        picture = widget->getVirtualRenderer();
    }
    return picture != nullptr && picture->isVisible() && shows_picture(picture) ? picture : nullptr;
}

// The frame pixels a picture covers: the bounds of what it draws alone (its
// clear margins, such as a check box's beside its box, are no part of it).
engine::Rect drawn_bounds(const frame& canvas, engine::Node* picture) {
    const engine::Rect box = canvas.pixels(world_box(picture));
    if (empty(box)) return engine::Rect();
    std::unique_ptr<engine::Renderer> alone = canvas.blank();
    canvas.draw_node_on(*alone, picture, box);
    return picked_bounds(box, [&](int x, int y) { return alone->getPixel(x, y).a != 0; });
}

// Whether a text's glyphs stand on an edge of the plate they are drawn on
// (frame pixels): they lie on the plate for more than kTolerance both ways,
// and the line runs into a side of the plate (within kPlateEdge of it, on
// its outline, or past it) or hangs past its top or its bottom. A count
// taller than the thin bar it is centred on reaches past both, on purpose.
bool on_plate_edge(const engine::Rect& glyphs, const engine::Rect& plate) {
    const engine::Rect both = intersect(glyphs, plate);
    if (both.size.width <= kTolerance || both.size.height <= kTolerance) return false;
    const bool left = glyphs.getMinX() < plate.getMinX() + kPlateEdge;
    const bool right = glyphs.getMaxX() > plate.getMaxX() - kPlateEdge;
    const bool low = glyphs.getMinY() < plate.getMinY();
    const bool high = glyphs.getMaxY() > plate.getMaxY();
    return left || right || low != high;
}

bool descends_from(engine::Node* node, engine::Node* ancestor) {
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == ancestor) return true;
    }
    return false;
}

// Whether a tap at the button's centre reaches it: the finger goes down,
// the claimants are read, and the finger is taken away again (a cancel, so
// that nothing is clicked). `taker` names the claimant that took it instead.
bool hears_a_tap(engine::ui::Button* button, const engine::Vec2& point, std::string* taker) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(point.x, point.y, kTouchFinger);
    const std::vector<engine::Node*> claimants = touches->getClaimingNodes(kTouchFinger);
    touches->touchCancelled(point.x, point.y, kTouchFinger);
    for (engine::Node* claimant : claimants) {
        if (claimant != nullptr && descends_from(claimant, button)) return true;
    }
    taker->clear();
    for (engine::Node* claimant : claimants) {
        if (claimant == nullptr) continue;
        std::string path;
        for (engine::Node* n = claimant; n != nullptr; n = n->getParent()) {
            path = path.empty() ? segment(n) : segment(n) + "/" + path;
        }
        *taker += (taker->empty() ? "" : ", ") + path;
    }
    if (taker->empty()) *taker = "nothing";
    return false;
}

}  // namespace

double contrast_ratio(const engine::Color3B& a, const engine::Color3B& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string unfinished_text(const std::string& text) {
    static const std::regex placeholder(R"(\{[A-Za-z_][A-Za-z0-9_]*\})");
    static const std::regex format(R"(%(l{0,2}d|s|u|f|\.\df|lld|x))");
    static const std::regex negative_time(R"(-\d+\s*(天|时|小时|分|秒))");
    if (std::regex_search(text, placeholder)) return "an unfilled placeholder";
    if (std::regex_search(text, format)) return "an unfilled format";
    if (std::regex_search(text, negative_time)) return "a negative duration";
    if (text.find("商品不存在") != std::string::npos) return "a product the server does not know";
    return std::string();
}

std::vector<finding> check(const input& in) {
    std::vector<finding> findings;
    auto report = [&](const std::string& rule, const std::string& path, const std::string& detail) {
        if (!allowed(in.allowances, rule, path)) findings.push_back({rule, path, detail});
    };

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Rect screen(origin.x, origin.y, visible.width, visible.height);

    // Nothing cuts the roots but the clipping widgets in them: a node off
    // the screen is still collected, and reported.
    const engine::Rect uncut(-1e6f, -1e6f, 2e6f, 2e6f);
    std::vector<shown_node> nodes;
    for (engine::Node* root : in.roots) {
        if (root == nullptr || !root->isVisibleInWorld()) continue;
        collect(root, "", uncut, uncut, engine::Rect(), nodes);
    }

    for (engine::Node* root : in.roots) {
        if (root != nullptr && root->isVisibleInWorld()) check_scrolls(root, "", report);
    }

    for (const std::string& picture : in.failed_pictures) report("whole", picture, "the picture did not load");

    // A text a popup places beside its panel stands on the screen under
    // the popup; where that screen has a text of its own there, the two
    // read as one.
    std::vector<std::pair<engine::Node*, engine::Rect>> texts_under;
    if (engine::Scene* scene = director->getRunningScene()) collect_texts_under(scene, in.roots, texts_under);
    for (const shown_node& n : nodes) {
        if (!shows_text(n.node) || empty(n.panel) || inside(n.box, n.panel, kTolerance)) continue;
        for (const auto& [under, box] : texts_under) {
            const engine::Rect both = intersect(n.box, box);
            if (area(both) <= kMaxCoveredBox * std::min(area(n.box), area(box))) continue;
            report("legible", n.path,
                   "\"" + *text_of(n.node) + "\" " + box_text(n.box) + " beside its panel stands on the text \"" +
                       *text_of(under) + "\" " + box_text(box) + " of the screen under it");
        }
    }

    frame canvas;
    std::unique_ptr<engine::Renderer> shown;
    if (canvas.valid()) {
        shown = canvas.draw();
        if (!in.picture_path.empty()) shown->saveToPNG(in.picture_path);
    }

    const bool trace = std::getenv("SCREEN_CHECK_TRACE") != nullptr;
    for (const shown_node& n : nodes) {
        if (trace) std::fprintf(stderr, "screen check: %s %s\n", n.path.c_str(), box_text(n.box).c_str());
        // 1. On the screen and on its panel.
        if (!inside(n.box, screen, kTolerance)) {
            report("on_screen", n.path, box_text(n.box) + " outside the screen " + box_text(screen));
        } else if (!empty(n.panel) && !inside(n.box, n.panel, kTolerance)) {
            report("on_screen", n.path, box_text(n.box) + " outside its panel " + box_text(n.panel));
        }
        if (!shows_text(n.node)) continue;
        engine::Rect picture;
        if (wider_than_its_picture(n, &picture)) {
            report("on_screen", n.path, box_text(n.whole) + " wider than the picture it labels " + box_text(picture));
        }
        // A text cut by a clipping widget where that widget never scrolls it
        // into view (a title past the side of a list that scrolls up and down).
        if (!inside(n.whole, n.fixed, kTolerance)) {
            report("on_screen", n.path, box_text(n.whole) + " cut by a clipping widget at " + box_text(n.fixed));
        }

        // 4. Whole texts.
        const std::string& text = *text_of(n.node);
        const std::string reason = unfinished_text(text);
        if (!reason.empty()) report("whole", n.path, "\"" + text + "\" shows " + reason);

        if (shown == nullptr) continue;
        const engine::Rect px = canvas.pixels(n.box);
        if (empty(px)) continue;
        // 2 and 3: the frame without the text (only its box is drawn again),
        // then the text alone drawn over that.
        n.node->setVisible(false);
        std::unique_ptr<engine::Renderer> without = canvas.draw(&px);
        std::unique_ptr<engine::Renderer> alone = canvas.draw(&px);
        n.node->setVisible(true);
        canvas.draw_node_on(*alone, n.node, px);
        const int own = changed_pixels(*alone, *without, px);
        const int left = changed_pixels(*shown, *without, px);
        if (trace) std::fprintf(stderr, "screen check:   \"%s\" own %d shown %d\n", text.c_str(), own, left);
        if (own < kMinTextPixels) continue;
        // A text on the picture its parent shows stands clear of that
        // picture's outline.
        if (engine::Node* plate = plate_of(n.node)) {
            const engine::Rect bounds = drawn_bounds(canvas, plate);
            const engine::Rect glyphs = changed_bounds(*alone, *without, px);
            if (trace) {
                std::fprintf(stderr, "screen check:   glyphs %s on the plate %s\n", box_text(glyphs).c_str(),
                             box_text(bounds).c_str());
            }
            if (!empty(bounds) && on_plate_edge(glyphs, bounds)) {
                report("on_screen", n.path, "\"" + text + "\" glyphs " + box_text(glyphs) +
                                                " stand on the edge of its plate " + box_text(bounds) + " (frame pixels)");
            }
        }
        if (left < kMinShownShare * own) {
            char detail[160];
            std::snprintf(detail, sizeof detail, "\"%s\" %s: %d of its %d pixels show", text.c_str(),
                          box_text(n.box).c_str(), left, own);
            report("hidden", n.path, detail);
            continue;
        }
        if (left < kMinUncutShare * own) {
            // The box under the nodes drawn after the text: where leaving
            // them out changes the frame, they cover it.
            const std::vector<engine::Node*> later = drawn_after(n.node);
            for (engine::Node* node : later) node->setVisible(false);
            n.node->setVisible(false);
            std::unique_ptr<engine::Renderer> bare = canvas.draw(&px);
            n.node->setVisible(true);
            for (engine::Node* node : later) node->setVisible(true);
            const int covered = changed_pixels(*without, *bare, px);
            const double share = covered / (px.size.width * px.size.height);
            if (trace) {
                std::fprintf(stderr, "screen check:   box covered %.2f by", share);
                for (engine::Node* node : later) {
                    node->setVisible(false);
                    n.node->setVisible(false);
                    std::unique_ptr<engine::Renderer> one = canvas.draw(&px);
                    n.node->setVisible(true);
                    node->setVisible(true);
                    std::fprintf(stderr, " %s(%d)", segment(node).c_str(), changed_pixels(*without, *one, px));
                }
                std::fprintf(stderr, "\n");
            }
            if (share > kMaxCoveredBox) {
                char detail[200];
                std::snprintf(detail, sizeof detail, "\"%s\" %s: %.0f%% of its box is covered, %d of its %d pixels show",
                              text.c_str(), box_text(n.box).c_str(), share * 100, left, own);
                report("hidden", n.path, detail);
                continue;
            }
        }
        engine::Color3B colour;
        if (!text_colour(n.node, &colour)) colour = median_pixel(*alone, px, without.get());
        const engine::Color3B back = median_pixel(*without, px);
        // A text on a plate stands on one colour; where a good share of its
        // glyphs fall on other drawing (a caption drawn into the picture
        // under it, another text), the two read as one smear.
        const double busy = busy_share(*alone, *without, px);
        if (trace) std::fprintf(stderr, "screen check:   busy %.2f\n", busy);
        if (busy > kMaxBusyShare) {
            char detail[200];
            std::snprintf(detail, sizeof detail, "\"%s\" %s: %.0f%% of its glyphs stand on the strokes of other drawing",
                          text.c_str(), box_text(n.box).c_str(), busy * 100);
            report("legible", n.path, detail);
            continue;
        }
        const double ratio = contrast_ratio(colour, back);
        if (ratio < kMinContrast) {
            char detail[200];
            std::snprintf(detail, sizeof detail, "\"%s\" %s: %s on %s, contrast %.2f:1", text.c_str(),
                          box_text(n.box).c_str(), colour_text(colour).c_str(), colour_text(back).c_str(), ratio);
            report("legible", n.path, detail);
        }
    }

    // 5. Tappable buttons (after every picture, since a probe touches them).
    std::vector<const shown_node*> buttons;
    for (const shown_node& n : nodes) {
        auto* button = dynamic_cast<engine::ui::Button*>(n.node);
        if (button != nullptr && button->isEnabled() && button->isTouchEnabled()) buttons.push_back(&n);
    }
    // Two buttons standing on each other, neither a part of the other: a
    // tap on the overlap reaches only one of them.
    for (size_t i = 0; i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const shown_node& a = *buttons[i];
            const shown_node& b = *buttons[j];
            if (descends_from(a.node, b.node) || descends_from(b.node, a.node)) continue;
            const engine::Rect both = intersect(a.box, b.box);
            if (both.size.width <= kTolerance || both.size.height <= kTolerance) continue;
            report("tappable", a.path, box_text(a.box) + " overlaps the button " + b.path + " " + box_text(b.box));
        }
    }
    for (const shown_node* shown_button : buttons) {
        const shown_node& n = *shown_button;
        auto* button = static_cast<engine::ui::Button*>(n.node);
        const engine::Vec2 centre(n.box.getMidX(), n.box.getMidY());
        std::string taker;
        if (!hears_a_tap(button, centre, &taker)) {
            report("tappable", n.path, "a tap at its centre " + box_text(n.box) + " reaches " + taker);
        }
    }
    return findings;
}

std::string describe(const std::vector<finding>& findings) {
    std::ostringstream out;
    for (const finding& f : findings) out << f.rule << " " << f.path << ": " << f.detail << "\n";
    return out.str();
}

}  // namespace screen_check
