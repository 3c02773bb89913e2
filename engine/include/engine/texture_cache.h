// The shared picture cache: one Texture2D per picture file.
//
// addImage() finds the file through FileUtils (search paths included) and
// keys the texture by its full path, so two names of the same file share one
// texture. A picture that is missing or cannot be decoded is not cached
// (addImage returns null), so a file that appears later (a finished
// download) loads on the next call.
//
// The cache holds one reference to each texture; sprites and frames hold
// their own. removeUnusedTextures() drops the textures nobody else holds.
// The director's purgeCachedData() empties the cache.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file, loaded on first use; null when the
    // picture cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // Caches an existing texture under `key` (for pictures made in memory).
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for a name or full path, without loading.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return textures_.size(); }

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::map<std::string, Texture2D*> textures_;
};

}  // namespace engine
