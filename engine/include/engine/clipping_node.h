// Shows its children only where its stencil node draws.
//
// The stencil is drawn (with its children, in the clipping node's space)
// into a mask: with an alpha threshold of 1 or more (the default) every
// picture counts with its whole rectangle; below 1 only pixels whose alpha
// is above the threshold count. Inverted, the children show everywhere the
// stencil does not. Without a stencil (or with a hidden one) nothing shows,
// unless inverted, when everything does.
//
// The stencil is not a child: it is held by the clipping node, enters and
// leaves the running scene with it.
//
// Thread safety: main thread only.
#pragma once

#include "engine/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);
    std::string getDescription() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
