// The shared sprite frames by name, loaded from atlas property lists.
//
// An atlas is an XML property list of the common TexturePacker kinds
// (formats 0 to 3): a "frames" dict of frame name -> frame description
// ("frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize"
// "{w,h}", "sourceColorRect" in format 2; "textureRect", "textureRotated",
// "spriteOffset", "spriteSourceSize" and "aliases" in format 3; plain numbers
// in format 0) and a "metadata" dict naming the picture ("textureFileName"
// or "realTextureFileName", relative to the atlas's folder). Without
// metadata the picture is the atlas's name with ".png".
//
// Loading the same atlas again is a no-op. A bad atlas is refused as a whole
// with a logged reason; frames already loaded stay.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads an atlas; false when the file is missing or not a valid atlas,
    // or its picture cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Parses atlas text held in memory with a given picture.
    bool addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture,
                                        std::string* error = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    size_t getSpriteFrameCount() const { return frames_.size(); }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    bool parseFrames(const std::string& content, Texture2D* texture, const std::string& folder,
                     const std::string& textureFile, std::vector<std::string>* names,
                     std::string* error);
    std::string keyFor(const std::string& plist) const;

    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::vector<std::string>> framesByFile_;  // atlas full path -> names
};

}  // namespace engine
