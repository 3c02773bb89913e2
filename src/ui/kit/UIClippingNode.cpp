/*
 * Nests two clipping nodes so that what appears is the overlap of the base node and the holes. The
 * base node is used twice, as the stencil of the outer clip and as the content of the inner one,
 * whose stencil is a plain node collecting the holes.
 */
#include "ui/kit/UIClippingNode.h"

#include "engine/sprite.h"

UIClippingNode* UIClippingNode::create(engine::Node* node) {
    auto* clip = new UIClippingNode();
    if (!clip->init(node)) {
        // A new object starts with one reference, so release() frees it on failure; on success
        // autorelease() hands that reference to the pool.
        clip->release();
        return nullptr;
    }
    clip->autorelease();
    return clip;
}

bool UIClippingNode::init(engine::Node* node) {
    if (node == nullptr || !engine::ui::Layout::init()) {
        return false;
    }
    // The qualified call is needed because this class overrides setAnchorPoint() to do nothing.
    engine::ui::Layout::setAnchorPoint(engine::Vec2(0, 0));
    base_ = node;
    base_->setAnchorPoint(engine::Vec2(0, 0));
    base_->setPosition(engine::Vec2(0, 0));
    const engine::Size size = base_->getContentSize();

    // Outer: everything clipped to the base node's shape.
    engine::ClippingNode* outer = engine::ClippingNode::create(base_);
    // Inner: the base node shows only where the holes draw.
    engine::ClippingNode* inner = engine::ClippingNode::create();
    holes_ = engine::Node::create();
    if (outer == nullptr || inner == nullptr || holes_ == nullptr) {
        return false;
    }
    outer->setContentSize(size);
    outer->setAnchorPoint(engine::Vec2(0, 0));
    outer->setPosition(engine::Vec2(0, 0));
    inner->setContentSize(size);
    inner->setInverted(false);
    inner->setAlphaThreshold(kAlphaThreshold);
    inner->addChild(base_);
    holes_->setContentSize(size);
    inner->setStencil(holes_);
    outer->addChild(inner);
    addNode(outer, 0);
    setSize(size);
    setVisible(true);
    engine::ui::Layout::setTouchEnabled(false);
    return true;
}

void UIClippingNode::addChild(engine::Node* node) {
    // holes_ stays null until init(node) has succeeded in creating it, so a node added earlier is
    // ignored.
    if (node == nullptr || holes_ == nullptr) {
        return;
    }
    node->setAnchorPoint(engine::Vec2(0, 0));
    holes_->addChild(node);
}

void UIClippingNode::setOpacity(uint8_t opacity) {
    engine::ui::Layout::setOpacity(opacity);
    // A base node that is not a sprite gets no opacity from here.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(base_)) {
        sprite->setOpacity(opacity);
    }
}

void UIClippingNode::setTouchEnabled(bool) {
    engine::ui::Layout::setTouchEnabled(false);
}
