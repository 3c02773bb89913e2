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
// Every path that could not be loaded is counted (a missing or broken
// picture shows as an empty plate), so that a screen check can tell that a
// view lost a picture while it opened.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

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

    // The paths addImage() could not load since the last clear, in order
    // (at most kMaxKeptFailures kept; the count goes on).
    static constexpr size_t kMaxKeptFailures = 256;
    size_t getLoadFailureCount() const { return failureCount_; }
    const std::vector<std::string>& getLoadFailures() const { return failures_; }
    void clearLoadFailures();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::map<std::string, Texture2D*> textures_;
    std::vector<std::string> failures_;
    size_t failureCount_ = 0;
};

}  // namespace engine
