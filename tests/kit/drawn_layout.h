// drawn_layout: where a node lands on the screen and in which order the
// renderer draws it, for tests that ask what the player sees rather than the
// positions the code set.
//
//   EXPECT_TRUE(drawn_layout::inside(drawn_layout::world_box(label), drawn_layout::world_box(plate)));
//   EXPECT_TRUE(drawn_layout::drawn_after(cell, cell->get_time(), cell->get_icon()));
//
// world_box() is the node's content rectangle in world points. drawn_after()
// walks a tree in the renderer's order (Node::visit: the children of
// negative z-order, the node itself, then the other children, each list in
// its sorted order) and tells whether one node is drawn after another.
//
// Thread safety: main thread only.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace drawn_layout {

inline engine::Rect world_box(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

// Whether inner lies inside outer, give or take `slack` points on each side.
inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Whether two boxes share an area (touching edges do not count).
inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

namespace detail {
inline void walk(const engine::Node* node, std::vector<const engine::Node*>& order) {
    const std::vector<engine::Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i], order);
    order.push_back(node);
    for (; i < children.size(); ++i) walk(children[i], order);
}
}  // namespace detail

// The nodes of the tree under root in the order they are drawn.
inline std::vector<const engine::Node*> drawing_order(const engine::Node* root) {
    std::vector<const engine::Node*> order;
    detail::walk(root, order);
    return order;
}

// Whether `later` is drawn after `earlier` in the tree under root (false
// when either is not in it).
inline bool drawn_after(const engine::Node* root, const engine::Node* later, const engine::Node* earlier) {
    const std::vector<const engine::Node*> order = drawing_order(root);
    const auto a = std::find(order.begin(), order.end(), later);
    const auto b = std::find(order.begin(), order.end(), earlier);
    return a != order.end() && b != order.end() && a > b;
}

}  // namespace drawn_layout

namespace engine {
// Boxes read as "(x,y w x h)" in failure messages.
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << ")";
}
}  // namespace engine
