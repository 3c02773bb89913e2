// An off-screen canvas: nodes are drawn into it and it is saved as a PNG
// file. As a node it shows its canvas in its content box (w x h).
//
//   RenderTexture* rt = RenderTexture::create(w, h);
//   rt->begin();
//   rt->visit(node);        // the node and its children, from its own position
//   rt->end();
//   rt->saveToFile(path);   // false when the file cannot be written
//
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Null for sizes the canvas cannot have (zero, negative, huge).
    static RenderTexture* create(int width, int height);
    // The same with the canvas's pixel format named (32-bit RGBA).
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format);
    bool initWithWidthAndHeight(int width, int height);
    std::string getDescription() const override { return "RenderTexture"; }

    // Drawing into the canvas happens between begin() and end(); begin()
    // keeps what was drawn before, beginWithClear() clears first.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Draws `node` with its children into the canvas: its position places
    // it in the canvas (y up from the bottom-left). Also works outside
    // begin()/end().
    void visit(Node* node);
    using Node::visit;

    // Writes the canvas as a PNG file. A relative name goes into the
    // writable folder. False when the file cannot be written.
    bool saveToFile(const std::string& path);

    // The canvas's renderer. Drawing through it directly is not noticed by
    // a frame that shows the texture through another node (a sprite):
    // call getTexture()->markContentChanged() after it.
    Renderer* getRenderer() const { return renderer_.get(); }
    // The canvas as a texture (its pixels follow later drawing; clear() and
    // visit() give it a new content stamp).
    Texture2D* getTexture() const { return texture_; }
    bool isDrawing() const { return drawing_; }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    RenderTexture();
    ~RenderTexture() override;

private:
    std::unique_ptr<Renderer> renderer_;
    Texture2D* texture_ = nullptr;
    bool drawing_ = false;
};

}  // namespace engine
