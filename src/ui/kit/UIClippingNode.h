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

private:
    engine::Node* base_ = nullptr;
    engine::Node* holes_ = nullptr;
};
