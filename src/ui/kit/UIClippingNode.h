// UIClippingNode: shows a base node only through the shapes ("holes") its
// owner adds, clipped to the base node's own rectangle. Without holes it
// shows nothing. It never takes touches and keeps anchor point (0, 0).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/clipping_node.h"
#include "engine/ui/layout.h"

class UIClippingNode : public engine::ui::Layout {
public:
    static constexpr float kAlphaThreshold = 0.5f;

    UIClippingNode() = default;
    ~UIClippingNode() override = default;
    // Null without a base node.
    static UIClippingNode* create(engine::Node* node);
    bool init() override { return engine::ui::Layout::init(); }
    virtual bool init(engine::Node* node);
    std::string getDescription() const override { return "UIClippingNode"; }

    void setAnchorPoint(const engine::Vec2&) override {}
    // Adds a hole (anchored at its bottom-left corner).
    using engine::ui::Layout::addChild;
    void addChild(engine::Node* node) override;
    void setOpacity(uint8_t opacity) override;
    void setTouchEnabled(bool) override;

    engine::Node* getBaseNode() const { return base_; }
    engine::Node* getHoleNode() const { return holes_; }
    // Put another node in place of the clipped content or of the holes.
    // Only a node that hangs nowhere yet is taken (not this widget nor one
    // of its parents); any other value leaves the widget unchanged.
    void set_base_node(engine::Node* node) {
        engine::ClippingNode* inner = inner_clip();
        auto* outer = inner != nullptr ? dynamic_cast<engine::ClippingNode*>(inner->getParent()) : nullptr;
        if (outer == nullptr || !can_take(node)) return;
        inner->removeChild(base_);
        outer->setStencil(node);
        base_ = node;
        base_->setAnchorPoint(engine::Vec2(0, 0));
        base_->setPosition(engine::Vec2(0, 0));
        inner->addChild(base_);
    }
    void set_holes_node(engine::Node* node) {
        engine::ClippingNode* inner = inner_clip();
        if (inner == nullptr || !can_take(node)) return;
        inner->setStencil(node);
        holes_ = node;
    }

private:
    engine::ClippingNode* inner_clip() const {
        return base_ != nullptr ? dynamic_cast<engine::ClippingNode*>(base_->getParent()) : nullptr;
    }
    bool can_take(const engine::Node* node) const {
        if (node == nullptr || node == base_ || node == holes_ || node->getParent() != nullptr) return false;
        for (const engine::Node* up = this; up != nullptr; up = up->getParent()) {
            if (up == node) return false;
        }
        return true;
    }

    engine::Node* base_ = nullptr;
    engine::Node* holes_ = nullptr;
};
