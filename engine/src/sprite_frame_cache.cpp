/*
 * Loads sprite atlases from plists and keeps their frames by name. load() reads a file and
 * parseFrames() checks every entry through readFrame() before it fetches the picture and adds the
 * frames. Two maps are kept together: frames_ owns a reference per name, and framesByFile_ lists
 * the names each plist brought, so that it is not read twice and can be removed as a whole.
 */
#include "engine/sprite_frame_cache.h"

#include <cmath>
#include <cstdlib>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "plist_reader.h"

namespace engine {
namespace {

// Reads the numbers of "{{x,y},{w,h}}", "{x,y}" or "{w,h}"; exactly `count`.
bool parseNumbers(const std::string& text, float* out, int count) {
    // Braces, commas and spaces are only skipped, so their nesting is not checked:
    // "{{2,4},{10,20}}" gives 2, 4, 10, 20.
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // Refuses text that is not a number, infinities and NaN, and one number too many, which
        // would overrun `out`.
        if (end == p || !std::isfinite(v) || found == count) return false;
        out[found++] = float(v);
        p = end;
    }
    return found == count;
}

// On failure `out` keeps its value, as do the outputs of readPair().
bool readRect(const plist::Value* v, Rect& out) {
    float n[4];
    if (v == nullptr || !parseNumbers(v->asString(), n, 4)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const plist::Value* v, float& a, float& b) {
    float n[2];
    if (v == nullptr || !parseNumbers(v->asString(), n, 2)) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Keeps the slash so that a file name can be appended: "ui/a.plist" gives "ui/", and "a.plist"
// gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct FrameSpec {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Brings the supported plist layouts, formats 0 to 3, into one FrameSpec. On failure it sets
// `error` and `f` may be half filled.
bool readFrame(const plist::Value& desc, int format, FrameSpec& f, std::string& error) {
    if (!desc.isDict()) {
        error = "frame description is not a dict";
        return false;
    }
    if (format == 0) {
        // In format 0 a missing number counts as 0 and is no error.
        auto num = [&desc](const char* key) {
            const plist::Value* v = desc.find(key);
            return v ? float(v->asNumber()) : 0.0f;
        };
        f.rect = Rect(num("x"), num("y"), num("width"), num("height"));
        f.offset = Vec2(num("offsetX"), num("offsetY"));
        f.originalSize = Size(std::fabs(num("originalWidth")), std::fabs(num("originalHeight")));
    } else if (format == 1 || format == 2) {
        if (!readRect(desc.find("frame"), f.rect)) {
            error = "bad or missing \"frame\"";
            return false;
        }
        if (desc.find("offset") && !readPair(desc.find("offset"), f.offset.x, f.offset.y)) {
            error = "bad \"offset\"";
            return false;
        }
        // Format 1 ignores a "rotated" key even when it is present.
        if (format == 2 && desc.find("rotated")) f.rotated = desc.find("rotated")->asBool();
        // Only checked for being readable; the value is not kept.
        if (desc.find("sourceColorRect")) {
            Rect colorRect;
            if (!readRect(desc.find("sourceColorRect"), colorRect)) {
                error = "bad \"sourceColorRect\"";
                return false;
            }
        }
        // A missing or unreadable source size means the frame was not trimmed, so the rect's own
        // size serves.
        if (!readPair(desc.find("sourceSize"), f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
    } else if (format == 3) {
        float sw = 0, sh = 0;
        if (!readRect(desc.find("textureRect"), f.rect) ||
            !readPair(desc.find("spriteSize"), sw, sh)) {
            error = "bad or missing \"textureRect\"/\"spriteSize\"";
            return false;
        }
        // The rect's size comes from "spriteSize", not "textureRect": "{{10,20},{32,64}}" with
        // "{64,32}" gives a 64 by 32 rect at 10,20.
        f.rect.size = Size(sw, sh);
        // An unreadable offset is ignored here, while formats 1 and 2 refuse the frame for it.
        if (desc.find("spriteOffset")) readPair(desc.find("spriteOffset"), f.offset.x, f.offset.y);
        if (desc.find("textureRotated")) f.rotated = desc.find("textureRotated")->asBool();
        if (!readPair(desc.find("spriteSourceSize"), f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
        if (const plist::Value* aliases = desc.find("aliases")) {
            for (const auto& a : aliases->array) f.aliases.push_back(a.asString());
        }
    } else {
        error = "unsupported atlas format " + std::to_string(format);
        return false;
    }
    // Checked after the branches so that it covers each format. A zero size passes.
    if (f.rect.size.width < 0 || f.rect.size.height < 0) {
        error = "negative frame size";
        return false;
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // The static initialiser runs once, so the hook is registered once. The cache is not deleted,
    // which keeps the pointer captured by the hook valid.
    static SpriteFrameCache* cache = [] {
        auto* c = new SpriteFrameCache();
        Director::getInstance()->addCacheHook("sprite_frames", [c] { c->removeSpriteFrames(); });
        return c;
    }();
    return cache;
}

// Uses the resolved path, so different spellings of one file share an entry. A name that cannot be
// resolved stands for itself.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return load(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return load(plist, "", texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesByFile_.count(keyFor(plist)) != 0;
}

bool SpriteFrameCache::load(const std::string& plist, const std::string& textureFile,
                            Texture2D* texture) {
    std::string key = keyFor(plist);
    // A plist already listed succeeds at once, and a texture or picture name passed this time has
    // no effect.
    if (framesByFile_.count(key)) return true;
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readData(plist, bytes)) {
        log("sprite frames: %s: file not found", plist.c_str());
        return false;
    }
    std::string content(bytes.begin(), bytes.end());
    std::vector<std::string> names;
    std::string error;
    if (!parseFrames(content, texture, folderOf(plist), textureFile.empty() ? "" : textureFile,
                     &names, &error)) {
        log("sprite frames: %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    // Recorded only after success, so a failed plist can be tried again.
    framesByFile_[key] = std::move(names);
    return true;
}

// Needs a texture, as there is no folder in which to look for a picture. The names are not
// recorded under a file, so removeSpriteFramesFromFile() cannot remove these frames. `error` may
// be null and is emptied on success.
bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& content,
                                                      Texture2D* texture, std::string* error) {
    std::string why;
    bool ok = texture != nullptr && parseFrames(content, texture, "", "", nullptr, &why);
    if (!texture) why = "no texture";
    if (error) *error = why;
    return ok;
}

// `error` must not be null, but `names` may be.
bool SpriteFrameCache::parseFrames(const std::string& content, Texture2D* texture,
                                   const std::string& folder, const std::string& textureFile,
                                   std::vector<std::string>* names, std::string* error) {
    plist::Value root;
    if (!plist::parse(content, root, *error)) return false;
    if (!root.isDict()) {
        *error = "the top level is not a dict";
        return false;
    }
    const plist::Value* frames = root.find("frames");
    if (frames == nullptr || !frames->isDict()) {
        *error = "no \"frames\" dict";
        return false;
    }
    // Stays 0 unless the metadata gives a format or, without metadata, the first frame has a
    // "frame" key. Only that first entry is looked at.
    int format = 0;
    std::string pictureName;
    if (const plist::Value* meta = root.find("metadata")) {
        if (const plist::Value* f = meta->find("format")) format = int(f->asNumber());
        if (const plist::Value* t = meta->find("realTextureFileName")) pictureName = t->asString();
        if (pictureName.empty()) {
            if (const plist::Value* t = meta->find("textureFileName")) pictureName = t->asString();
        }
    } else if (!frames->dict.empty() && frames->dict.begin()->second.find("frame")) {
        // No metadata: the format shows in the keys.
        format = frames->dict.begin()->second.find("rotated") ? 2 : 1;
    }

    // Validate every frame before touching the cache: a bad atlas adds nothing.
    std::vector<std::pair<std::string, FrameSpec>> specs;
    for (const auto& entry : frames->dict) {
        FrameSpec spec;
        if (!readFrame(entry.second, format, spec, *error)) {
            *error = "frame \"" + entry.first + "\": " + *error;
            return false;
        }
        specs.emplace_back(entry.first, spec);
    }

    // The picture is chosen in order: the given texture, then textureFile as it stands, then the
    // name from the metadata next to the plist. "ui/a.plist" naming "a.png" loads "ui/a.png".
    if (texture == nullptr) {
        std::string picture = textureFile;
        if (picture.empty() && !pictureName.empty()) picture = folder + pictureName;
        if (picture.empty()) {
            *error = "no picture named";
            return false;
        }
        texture = TextureCache::getInstance()->addImage(picture);
        if (texture == nullptr) {
            *error = "picture " + picture + " cannot be loaded";
            return false;
        }
    }
    for (const auto& [name, spec] : specs) {
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, spec.rect, spec.rotated, spec.offset, spec.originalSize);
        // addSpriteFrame() takes a reference for each name. The release at the end of the loop
        // drops the one from new, so a frame with two distinct aliases ends with three references,
        // all held by the map.
        addSpriteFrame(frame, name);
        if (names) names->push_back(name);
        for (const auto& alias : spec.aliases) {
            addSpriteFrame(frame, alias);
            if (names) names->push_back(alias);
        }
        frame->release();
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || name.empty()) return;
    // Retaining before the old entry is released lets the same frame be added again under its
    // name.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

// The pointer is borrowed: a caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesByFile_.find(keyFor(plist));
    if (it == framesByFile_.end()) return;
    // Names that are already gone are skipped by removeSpriteFrameByName().
    for (const auto& name : it->second) removeSpriteFrameByName(name);
    framesByFile_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means this map entry holds the only reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // Forgets a file once none of its names is left, so that load() reads it again when next
    // asked.
    for (auto file = framesByFile_.begin(); file != framesByFile_.end();) {
        bool any = false;
        for (const auto& name : file->second) any = any || frames_.count(name);
        file = any ? std::next(file) : framesByFile_.erase(file);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map holds raw pointers, so the references must be dropped before it is cleared.
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    framesByFile_.clear();
}

}  // namespace engine
