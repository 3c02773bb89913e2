/*
 * Keeps one decoded texture per resolved path and can decode pictures ahead on a worker thread.
 * addImage looks in textures_, then among the preloads, and decodes on the spot as a last resort.
 * The worker never touches textures_, which has no lock, so the methods using it belong on one
 * thread; preloads_, the queue and preloadInFlight_ are shared under preloadMutex_. The cache
 * holds one reference to each entry, and the pointers it returns are borrowed.
 */
#include "engine/texture_cache.h"

#include <sys/stat.h>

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

// Falls back to the path as given, so names that match no file still make usable keys.
std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

// The reference from creating the texture becomes the cache's own, so there is no retain here. A
// failed picture is not remembered: asking again tries the file again and counts another failure,
// while failures_ stops growing at kMaxKeptFailures.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (Texture2D* preloaded = takePreload(key)) {
        ++preloadsTaken_;
        textures_[key] = preloaded;
        return preloaded;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImageFile(path)) {
        texture->release();
        ++failureCount_;
        if (failures_.size() < kMaxKeptFailures) failures_.push_back(path);
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& paths) {
    FileUtils* files = FileUtils::getInstance();
    std::lock_guard<std::mutex> lock(preloadMutex_);
    for (const std::string& path : paths) {
        const std::string full = path.empty() ? std::string() : files->fullPathForFilename(path);
        if (full.empty() || textures_.count(full) != 0 || preloads_.count(full) != 0) continue;
        // The entry and its place in the queue are made under one lock. A path listed twice finds
        // its entry the second time and is skipped.
        preloads_[full] = Preload();
        preloadQueue_.push_back(full);
    }
    if (preloadQueue_.empty()) return;
    // One worker for the life of the process (the cache is never freed).
    if (!preloadWorker_.joinable()) preloadWorker_ = std::thread(&TextureCache::preloadWork, this);
    // Wakes all, because callers of waitForPreloads and takePreload sleep on the same condition
    // and a single wake-up could go to one of them instead of the worker.
    preloadChanged_.notify_all();
}

// Counts entries queued, being decoded, and finished but not yet taken, including those whose
// decoding failed.
size_t TextureCache::getPreloadCount() const {
    std::lock_guard<std::mutex> lock(preloadMutex_);
    return preloads_.size();
}

void TextureCache::waitForPreloads() {
    std::unique_lock<std::mutex> lock(preloadMutex_);
    // The worker takes a path off the queue before decoding it, so an empty queue alone does not
    // mean the work is done.
    preloadChanged_.wait(lock, [this] { return preloadQueue_.empty() && preloadInFlight_.empty(); });
}

void TextureCache::preloadWork() {
    std::unique_lock<std::mutex> lock(preloadMutex_);
    for (;;) {
        preloadChanged_.wait(lock, [this] { return !preloadQueue_.empty(); });
        const std::string full = preloadQueue_.front();
        preloadQueue_.pop_front();
        preloadInFlight_ = full;
        lock.unlock();
        // Taken before decoding: if the file is replaced meanwhile, the older stamp will not match
        // later and the picture is decoded again.
        const FileStamp stamp = stampOf(full);
        auto* texture = new Texture2D();
        if (!texture->initWithFullPath(full)) {
            texture->release();
            texture = nullptr;
        }
        lock.lock();
        preloadInFlight_.clear();
        // The lock stays held until the entry is filled in below, so the threads woken here cannot
        // see it half done.
        preloadChanged_.notify_all();
        auto it = preloads_.find(full);
        if (it == preloads_.end()) {
            // With the entry gone nobody would collect the texture, so its reference is dropped
            // here.
            if (texture != nullptr) texture->release();
            continue;
        }
        it->second.texture = texture;
        it->second.stamp = stamp;
        // Set after a failed decode too, with a null texture, so that takePreload stops waiting
        // and addImage tries the file itself.
        it->second.done = true;
    }
}

// Hands the preloaded texture and its reference to the caller, or returns null when addImage has
// to decode. It can block, but only for the one picture the worker is decoding.
Texture2D* TextureCache::takePreload(const std::string& key) {
    std::unique_lock<std::mutex> lock(preloadMutex_);
    auto it = preloads_.find(key);
    if (it == preloads_.end()) return nullptr;
    // Still queued: taken off the queue and decoded here instead.
    for (auto q = preloadQueue_.begin(); q != preloadQueue_.end(); ++q) {
        if (*q == key) {
            preloadQueue_.erase(q);
            preloads_.erase(it);
            return nullptr;
        }
    }
    preloadChanged_.wait(lock, [this, &key] {
        auto p = preloads_.find(key);
        return p == preloads_.end() || p->second.done;
    });
    // Looked up again, since the entry may have been erased while the lock was released in the
    // wait.
    it = preloads_.find(key);
    if (it == preloads_.end()) return nullptr;
    Texture2D* texture = it->second.texture;
    const FileStamp stamp = it->second.stamp;
    preloads_.erase(it);
    // Checking the file below needs no shared state, so the worker is not held up by disk access.
    lock.unlock();
    // A file replaced since it was decoded (an update) is decoded again.
    if (texture != nullptr && !(stampOf(key) == stamp)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& full) {
    FileStamp stamp;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) return stamp;
    stamp.size = static_cast<long long>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    return stamp;
}

void TextureCache::clearLoadFailures() {
    failures_.clear();
    failureCount_ = 0;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) return;
    // Retained before the old entry is released, so that adding the same texture again under its
    // key cannot free it.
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
    // addTexture stores keys exactly as given, so the raw key is tried first and the resolved path
    // second.
    it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

// Removes at most one entry; a texture stored under a second key stays there.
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
        // A count of 1 means that only the cache still holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::string> TextureCache::getPathsInUse() const {
    std::vector<std::string> paths;
    for (const auto& entry : textures_) {
        if (entry.second->getReferenceCount() > 1) paths.push_back(entry.first);
    }
    return paths;
}

// Gives up only the cache's references. A texture held elsewhere lives on, but the next addImage
// for its path makes a separate one.
void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    // Pictures decoded ahead stay for the scene they are for; each is
    // checked against its file when it is taken.
}

}  // namespace engine
