// What a picture shows under another node: the pixels of an image view's
// picture that lie under a node's box on the screen, compared with one
// colour of that picture. Tests of popups whose pictures carry words use it
// to prove that a label or plate the layout puts over a picture covers none
// of the picture's words; the box a node is drawn in on the screen, for
// tests of where a node lands.
//
// Thread safety: main thread only (it reads the node tree).
#pragma once

#include <cstdlib>

#include "engine/node.h"
#include "engine/texture.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scale9_sprite.h"

namespace testkit {

// The box a node's content is drawn in, in world (screen) points.
inline engine::Rect world_box(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The picture's pixel at (x, y) of the picture, (0, 0) being its top-left.
inline engine::Color4B picture_pixel(const engine::ui::Scale9Sprite* picture, int x, int y) {
    const engine::Texture2D* texture = picture->getTexture();
    return texture != nullptr ? texture->getPixel(x, y) : engine::Color4B();
}

// The picture's pixel under the centre of node's box (on the screen).
inline engine::Color4B picture_pixel_under(const engine::ui::Scale9Sprite* picture, const engine::Node* node) {
    const engine::Texture2D* texture = picture->getTexture();
    const engine::Size drawn = picture->getContentSize();
    if (texture == nullptr || drawn.width <= 0 || drawn.height <= 0) return engine::Color4B();
    const engine::Size box = node->getContentSize();
    const engine::Vec2 at =
        picture->convertToNodeSpace(node->convertToWorldSpace(engine::Vec2(box.width / 2, box.height / 2)));
    const int x = static_cast<int>(at.x * texture->getPixelsWide() / drawn.width);
    const int y = static_cast<int>(at.y * texture->getPixelsHigh() / drawn.height);
    return texture->getPixel(x, texture->getPixelsHigh() - 1 - y);
}

// How many of the picture's pixels under cover's box (on the screen) differ
// from colour by more than tolerance in a channel, leaving out a margin of
// margin pixels along the picture's own edges (its border). The picture is
// a widget's renderer (an image view's, a button's normal one), drawn over
// the renderer's box; -1 without a picture.
inline int pixels_under_unlike(const engine::ui::Scale9Sprite* picture, const engine::Node* cover,
                               const engine::Color4B& colour, int margin, int tolerance = 24) {
    const engine::Texture2D* texture = picture->getTexture();
    const engine::Size drawn = picture->getContentSize();
    if (texture == nullptr || drawn.width <= 0 || drawn.height <= 0) return -1;
    const engine::Size box = cover->getContentSize();
    const engine::Vec2 low = picture->convertToNodeSpace(cover->convertToWorldSpace(engine::Vec2(0, 0)));
    const engine::Vec2 high =
        picture->convertToNodeSpace(cover->convertToWorldSpace(engine::Vec2(box.width, box.height)));
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    const float sx = static_cast<float>(width) / drawn.width;
    const float sy = static_cast<float>(height) / drawn.height;
    int unlike = 0;
    for (int y = static_cast<int>(low.y * sy); y < static_cast<int>(high.y * sy); ++y) {
        for (int x = static_cast<int>(low.x * sx); x < static_cast<int>(high.x * sx); ++x) {
            if (x < margin || x >= width - margin || y < margin || y >= height - margin) continue;
            // Node space counts up from the bottom, the picture down from its top.
            const engine::Color4B p = texture->getPixel(x, height - 1 - y);
            if (std::abs(p.r - colour.r) > tolerance || std::abs(p.g - colour.g) > tolerance ||
                std::abs(p.b - colour.b) > tolerance) {
                ++unlike;
            }
        }
    }
    return unlike;
}

}  // namespace testkit
