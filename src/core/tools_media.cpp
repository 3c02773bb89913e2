// class_tools: sound effects and music through the engine's audio engine,
// screenshots of a node through a render texture, and the online log line.
#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render_texture.h"

namespace {
const char* const kShotFolder = "image/";
const char* const kShotExtension = ".png";
const char* const kPartSuffix = ".part";
}  // namespace

unsigned int class_tools::play_effect(std::string path) {
    // A missing file gives the invalid id, which stop_effect() ignores, so a caller may pass the
    // result on unchecked.
    if (!file_exist(path)) {
        return engine::AudioEngine::kInvalidEffectId;
    }
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    return engine::AudioEngine::getInstance()->playEffect(full, false);
}

void class_tools::stop_effect(unsigned int id) {
    if (id == engine::AudioEngine::kInvalidEffectId) {
        return;
    }
    engine::AudioEngine::getInstance()->stopEffect(id);
}

int class_tools::play_music(std::string path) {
    if (!file_exist(path)) {
        return -1;
    }
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    engine::AudioEngine::getInstance()->playBackgroundMusic(full, true);
    // Says only that the file was found and handed to the audio engine; whether it plays is not
    // checked.
    return 1;
}

void class_tools::stop_music() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

// Moves the node, draws it into an off-screen canvas, saves that under a fresh name in the cache
// folder and moves the node back. Gives the path of the picture, or an empty text when no picture
// was made.
std::string class_tools::save_screen_shot(engine::Node* node, float width, float height) {
    if (node == nullptr) {
        return std::string();
    }
    const engine::Vec2 anchor = node->getAnchorPoint();
    // The shift below adds half the canvas size, which is right only for a node placed by its
    // centre. 0.5 is exact in binary, so comparing floats directly works.
    if (anchor.x != 0.5f || anchor.y != 0.5f) {
        return std::string();
    }
    // Place the node so that the scene origin falls on the canvas origin:
    // the scene origin in the node's own coordinates (from its anchor).
    const engine::Vec2 p = node->convertToNodeSpaceAR(engine::Vec2(0, 0));
    // Taken after the early returns, so those leave the node where it was; from here on the
    // function must reach the setPosition() at its end.
    const engine::Vec2 old = node->getPosition();
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // For an unscaled node at (300, 200) under a parent at the origin, p is (-300, -200), which
    // cancels the old position. A 640 x 480 canvas then puts the node at (320, 240), its middle.
    // The halves are integer divisions, so an odd width of 101 shifts by 50.
    node->setPosition(engine::Vec2(old.x + p.x + w / 2, old.y + p.y + h / 2));

    std::string result;
    engine::RenderTexture* canvas = engine::RenderTexture::create(w, h, engine::Texture2D::PixelFormat::RGBA8888);
    if (canvas != nullptr) {
        canvas->setPosition(engine::Vec2(0, 0));
        canvas->setAnchorPoint(engine::Vec2(0, 0));
        canvas->begin();
        canvas->visit(node);
        canvas->end();
        const std::string folder = get_cache_path() + kShotFolder;
        // The folder has to exist before the canvas is saved into it.
        if (create_directory(folder)) {
            const std::string path = folder + get_guid() + kShotExtension;
            // Written under a temporary name, so a failed write leaves no
            // half-written picture under the real one.
            const std::string part = path + kPartSuffix;
            if (canvas->saveToFile(part) && std::rename(part.c_str(), path.c_str()) == 0) {
                result = path;
            } else {
                // Covers both failures, a save that broke off and a rename that did not succeed;
                // when no file was written the call does nothing.
                std::remove(part.c_str());
                engine::log("quzlog>>screenshot not saved: %s", path.c_str());
            }
        } else {
            engine::log("quzlog>>screenshot folder cannot be made: %s", folder.c_str());
        }
    }
    // Outside the canvas branch, so the node also returns to its place when no canvas could be
    // made.
    node->setPosition(old);
    return result;
}

void class_tools::write_online_logs(int id, std::string message) {
    std::string url = get_share_global_data()->make_url(web_api::kOnlineLog);
    if (url.empty()) {
        return;
    }
    url = string_replace_key_with_integer(url, "{ID}", id);
    url = string_replace_key(url, "{MSG}", url_encode(std::move(message)));
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
}

// Discards its text; calling it has no effect.
void class_tools::winCCLog(std::string text) {
    (void)text;
}
