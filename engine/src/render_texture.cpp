/*
 * A node with a canvas of its own that can be drawn into and then shown like a picture. The canvas
 * is a Renderer, and texture_ is laid over the same surface, so drawing needs no copying but must
 * be followed by a change mark. clear() and visit() draw and mark; draw() paints the texture into
 * another renderer. begin() and end() keep the drawing_ flag, which clear() and visit() do not
 * consult.
 */
#include "engine/render_texture.h"

#include <cmath>
#include <new>

#include "engine/file_utils.h"

namespace engine {

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    // Runs before the members are destroyed, so the texture's reference is dropped while the
    // renderer still exists.
    if (texture_) texture_->release();
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new (std::nothrow) RenderTexture();
    if (rt == nullptr) return nullptr;
    if (!rt->initWithWidthAndHeight(width, height)) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    switch (format) {
        case Texture2D::PixelFormat::RGBA8888:
            return create(width, height);
    }
    return nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    auto renderer = std::make_unique<Renderer>(width, height);
    // Fails for an edge of zero or less or above the renderer's limit. renderer_ is filled only
    // after this test, which is why the other methods take a null renderer_ to mean that there is
    // no canvas.
    if (!renderer->isValid()) return false;
    renderer_ = std::move(renderer);
    texture_ = new Texture2D();
    texture_->initWithSurface(renderer_->getSurface());
    setContentSize(Size(float(width), float(height)));
    return true;
}

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    drawing_ = true;
}

void RenderTexture::end() {
    drawing_ = false;
    if (renderer_) cairo_surface_flush(renderer_->getSurface());
}

// The texture shares the canvas's pixels: every drawing into the canvas
// gives it a new stamp, so that a frame showing it draws it again.
void RenderTexture::clear(float r, float g, float b, float a) {
    if (!renderer_) return;
    // Rounds to the nearest step, so 0.5 becomes 128. fmax() prefers a number to a NaN, which
    // therefore ends as 0.
    auto byte = [](float v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    renderer_->clear(Color4B(byte(r), byte(g), byte(b), byte(a)));
    texture_->markContentChanged();
}

void RenderTexture::visit(Node* node) {
    if (!renderer_ || node == nullptr) return;
    // Starts from the identity, so the node is placed relative to the canvas and not to this
    // node's parents.
    node->visit(*renderer_, AffineTransform::IDENTITY, 1.0f);
    texture_->markContentChanged();
}

bool RenderTexture::saveToFile(const std::string& path) {
    if (!renderer_ || path.empty()) return false;
    // A relative path is put below the writable directory.
    std::string target = FileUtils::isAbsolutePath(path) ? path : FileUtils::getInstance()->getWritablePath() + path;
    return renderer_->saveToPNG(target);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    // A canvas cannot be its own source, so drawing this node into its own renderer is skipped.
    if (!renderer_ || &renderer == renderer_.get()) return;
    cairo_surface_flush(renderer_->getSurface());
    // The canvas may have been drawn into through getRenderer(): shown as
    // this node it always counts as changed.
    texture_->markContentChanged();
    Size size = getContentSize();
    renderer.drawTexture(texture_, Rect(Vec2::ZERO, texture_->getContentSize()), false,
                         Rect(Vec2::ZERO, size), transform, opacity, getDisplayedColor());
}

}  // namespace engine
