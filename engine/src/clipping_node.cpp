/*
 * Draws a node's content through a mask painted by a second node, the stencil. The stencil is not
 * visited as a child: this class retains it, passes enter and exit on to it and visits it between
 * beginStencil() and endStencil(). The content follows, and popClip() then ends the masking.
 */
#include "engine/clipping_node.h"

#include <new>

#include "engine/renderer.h"

namespace engine {

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClippingNode();
    if (node == nullptr) return nullptr;
    if (!node->init(stencil)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old stencil is let go, so the new one survives if the old one held its
    // last other reference.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    // A stencil set while the node is already running has missed onEnter(), so it is entered here.
    if (stencil_ && isRunning() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    // The isRunning() tests here and in onEnter() keep the stencil from being entered or left
    // twice.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    if (!isVisible()) return;
    if (stencil_ == nullptr || !stencil_->isVisible()) {
        // Without a visible stencil the mask is empty: inverted, it hides nothing; otherwise it
        // hides everything.
        if (inverted_) Node::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    // The stencil lives in this node's space, so it needs the combined transform. Node::visit()
    // below gets the parent's transform instead.
    AffineTransform transform = getNodeToParentTransform().concat(parentTransform);
    renderer.beginStencil(alphaThreshold_);
    stencil_->visit(renderer, transform, 1.0f);
    renderer.endStencil(inverted_);
    Node::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

}  // namespace engine
