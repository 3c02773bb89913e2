/*
 * Keeps textures by resolved file path, so that a picture asked for under several spellings is
 * loaded once. The map owns one reference to each entry, and lookups return borrowed pointers that
 * a caller must retain to keep past a removal. Loading goes through the texture's own file loader,
 * and failed paths are counted and listed instead of being cached. Creating the cache also
 * registers a hook with the director that empties it.
 */
#include "engine/texture_cache.h"

#include "engine/director.h"
#include "engine/file_utils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = [] {
        auto* c = new TextureCache();
        Director::getInstance()->addCacheHook("textures", [c] { c->removeAllTextures(); });
        return c;
    }();
    return cache;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // An unresolved path serves as its own key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImageFile(path)) {
        // Nothing is stored for a failed path, so the next call tries the file again. The counter
        // goes on rising after the list of kept paths is full.
        texture->release();
        ++failureCount_;
        if (failures_.size() < kMaxKeptFailures) failures_.push_back(path);
        return nullptr;
    }
    // The map takes over the reference from new, so there is no retain here.
    textures_[key] = texture;
    return texture;
}

void TextureCache::clearLoadFailures() {
    failures_.clear();
    failureCount_ = 0;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) return;
    // Retained before the old entry is released: adding a texture again under its own key would
    // otherwise free it midway.
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[key] = texture;
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // The exact key goes first, for textures added under a made-up name; only then is it resolved
    // as a path.
    it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace engine
