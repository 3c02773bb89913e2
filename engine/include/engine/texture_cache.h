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
// preloadImages() decodes pictures on the cache's worker thread ahead of
// their use (a scene's pictures while an earlier scene shows); addImage()
// then takes the decoded picture, waiting for it when it is still being
// decoded. Emptying the cache keeps what was decoded ahead and not yet taken
// (the login purges the caches just before the lobby that the pictures are
// for is built); a picture whose file changed since it was decoded (an
// update) is decoded again when it is taken.
//
// Thread safety: main thread only (the worker touches only its own
// textures and the preload queue, under the queue's lock).
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file, loaded on first use; null when the
    // picture cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // Decodes these picture files on the worker thread, for later
    // addImage() calls with the same names; pictures already cached or
    // already queued are left out, and so are names no file answers.
    void preloadImages(const std::vector<std::string>& paths);
    // Pictures queued by preloadImages() and not yet taken by addImage().
    size_t getPreloadCount() const;
    // Pictures addImage() took as they were decoded ahead (not decoded on
    // the main thread), since the start.
    size_t getPreloadsTaken() const { return preloadsTaken_; }
    // Blocks until the worker has decoded every queued picture.
    void waitForPreloads();
    // Caches an existing texture under `key` (for pictures made in memory).
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for a name or full path, without loading.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return textures_.size(); }
    // Full paths of the cached textures that something besides the cache
    // holds (a sprite, a widget, a frame): the pictures a scene shows.
    std::vector<std::string> getPathsInUse() const;

    // The paths addImage() could not load since the last clear, in order
    // (at most kMaxKeptFailures kept; the count goes on).
    static constexpr size_t kMaxKeptFailures = 256;
    size_t getLoadFailureCount() const { return failureCount_; }
    const std::vector<std::string>& getLoadFailures() const { return failures_; }
    void clearLoadFailures();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    // One picture queued for the worker: its texture once decoded.
    // What a picture file was when it was decoded: a later change of any of
    // these makes the decoded copy stale.
    struct FileStamp {
        long long size = -1;
        long long modified_ns = -1;
        unsigned long long inode = 0;
        bool operator==(const FileStamp& other) const {
            return size == other.size && modified_ns == other.modified_ns && inode == other.inode;
        }
    };
    static FileStamp stampOf(const std::string& full);
    struct Preload {
        Texture2D* texture = nullptr;  // set with done
        FileStamp stamp;               // the file as the worker found it before decoding
        bool done = false;
    };

    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    // The preloaded texture of a key, waited for; null when none was queued
    // or it could not be decoded (then addImage decodes it and counts it).
    Texture2D* takePreload(const std::string& key);
    void preloadWork();

    std::map<std::string, Texture2D*> textures_;
    std::vector<std::string> failures_;
    size_t failureCount_ = 0;
    size_t preloadsTaken_ = 0;

    // The worker's queue of full paths and the preloads by full path, both
    // under preloadMutex_; the worker starts with the first preload.
    mutable std::mutex preloadMutex_;
    std::condition_variable preloadChanged_;
    std::deque<std::string> preloadQueue_;
    std::map<std::string, Preload> preloads_;
    std::string preloadInFlight_;  // the full path the worker decodes
    std::thread preloadWorker_;
};

}  // namespace engine
