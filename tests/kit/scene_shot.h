// A picture of what a scene draws, saved for a person to look at: the
// scene drawn over a slate-blue background at the visible size into
// build/<folder>/<name>.png (folder below the build folder, made when
// missing).
//
// Thread safety: main thread of the test.
#pragma once

#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/render_texture.h"

namespace testkit {

// The saved file's path, or "" when the picture could not be drawn or saved.
inline std::string save_scene_shot(engine::Node* scene, const std::string& folder, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(HALL_BINARY_DIR) / folder;
    std::filesystem::create_directories(dir);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::RenderTexture* rt = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (rt == nullptr) return "";
    rt->beginWithClear(0.2f, 0.3f, 0.4f, 1.0f);
    rt->visit(scene);
    rt->end();
    const std::string path = (dir / (name + ".png")).string();
    return rt->saveToFile(path) ? path : "";
}

}  // namespace testkit
