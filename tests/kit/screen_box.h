// Where a node is drawn: the box its content covers on the screen (in design
// points, after every parent's place, anchor and scale), for tests that ask
// what the player sees rather than where the code put a widget.
//
//   EXPECT_TRUE(testkit::box_inside(testkit::box_on_screen(title), testkit::box_on_screen(back)));
//
// Thread safety: main thread only.
#pragma once

#include "engine/node.h"

namespace testkit {

inline engine::Rect box_on_screen(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

// Whether inner lies wholly inside outer (edges may touch).
inline bool box_inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMinY() >= outer.getMinY() &&
           inner.getMaxX() <= outer.getMaxX() && inner.getMaxY() <= outer.getMaxY();
}

}  // namespace testkit
