/*
 * Loads skeletal animation data from JSON and plays it on a tree of bones. ArmatureDataManager
 * parses files into shared ArmatureData, counts their uses and looks data up by name; Armature
 * builds a Bone with display sprites for each entry. On each update ArmatureAnimation moves a
 * frame position forward, poses the bones from their key frames and reports movement and frame
 * events. Callbacks may restart the animation or swap the data in the middle of an update, so a
 * generation counter tells the running code to give up. Drawing sorts the bones by z and visits
 * their current displays.
 */
#include "engine/armature.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"

namespace engine {
namespace {

constexpr float kDefaultFrameRate = 60.0f;
constexpr float kMaxFrameRate = 1000.0f;
// A movement longer than this (about 4.6 hours at 60 fps) is a broken file.
constexpr int kMaxMovementFrames = 1000000;
// Slack when comparing accumulated frame positions with a movement's end.
constexpr double kFrameEpsilon = 1e-6;

// Keeps the trailing slash, so the result can be put straight in front of a name: "a/b/c.json"
// gives "a/b/", and a path without a slash gives an empty text.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Typed reads of an object's members; a member of the wrong type is an
// error, a missing one takes the default.
class Reader {
public:
    // Keeps a reference to the caller's text, which must outlive the reader.
    explicit Reader(std::string& error) : error_(error) {}

    // A missing key leaves out as it was, so callers put the default there first.
    bool number(const Json::Value& obj, const char* key, float& out) {
        if (!obj.isMember(key)) return true;
        const Json::Value& v = obj[key];
        if (!v.isNumeric() || !std::isfinite(v.asDouble())) return fail(std::string(key) + " is not a number");
        out = float(v.asDouble());
        return true;
    }
    bool integer(const Json::Value& obj, const char* key, int& out, int lo, int hi) {
        if (!obj.isMember(key)) return true;
        const Json::Value& v = obj[key];
        if (!v.isNumeric() || !std::isfinite(v.asDouble())) return fail(std::string(key) + " is not a number");
        double d = v.asDouble();
        // The range is tested before the cast, so the conversion to int can't overflow. 3.0 passes
        // as 3, while 3.5 is refused.
        if (d < lo || d > hi || d != std::floor(d)) return fail(std::string(key) + " out of range");
        out = int(d);
        return true;
    }
    bool boolean(const Json::Value& obj, const char* key, bool& out) {
        if (!obj.isMember(key)) return true;
        if (!obj[key].isBool()) return fail(std::string(key) + " is not true or false");
        out = obj[key].asBool();
        return true;
    }
    bool text(const Json::Value& obj, const char* key, std::string& out, bool required) {
        if (!obj.isMember(key)) return required ? fail(std::string("missing ") + key) : true;
        if (!obj[key].isString()) return fail(std::string(key) + " is not a text");
        out = obj[key].asString();
        return true;
    }
    // Keeps the first message, which is closest to the cause, and returns false so that callers
    // can write return r.fail(...).
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

private:
    std::string& error_;
};

// Accepts a plain text as a sprite frame name, an object with "frame", or an object with "image".
// An image is a file, so it gets the folder of the armature file in front; a frame name is looked
// up in the sprite frame cache and stays as written.
bool parseDisplay(const Json::Value& v, const std::string& folder, ArmatureDisplayData& d,
                  Reader& r) {
    if (v.isString()) {
        d.kind = ArmatureDisplayData::Kind::FRAME;
        d.name = v.asString();
        return true;
    }
    if (!v.isObject()) return r.fail("a display is neither a frame name nor an object");
    if (v.isMember("frame")) {
        d.kind = ArmatureDisplayData::Kind::FRAME;
        if (!r.text(v, "frame", d.name, true)) return false;
    } else {
        d.kind = ArmatureDisplayData::Kind::IMAGE;
        if (!r.text(v, "image", d.name, true)) return false;
        d.name = folder + d.name;
    }
    if (v.isMember("anchor")) {
        const Json::Value& a = v["anchor"];
        if (!a.isArray() || a.size() != 2 || !a[0].isNumeric() || !a[1].isNumeric()) {
            return r.fail("anchor is not [x, y]");
        }
        d.anchor = Vec2(float(a[0].asDouble()), float(a[1].asDouble()));
    }
    return true;
}

bool parseBone(const Json::Value& v, const std::string& folder, const ArmatureData& arm,
               ArmatureBoneData& b, Reader& r) {
    if (!v.isObject()) return r.fail("a bone is not an object");
    if (!r.text(v, "name", b.name, true) || !r.text(v, "parent", b.parent, false)) return false;
    if (b.name.empty()) return r.fail("a bone has an empty name");
    for (const auto& other : arm.bones) {
        if (other.name == b.name) return r.fail("bone \"" + b.name + "\" is listed twice");
    }
    if (!b.parent.empty()) {
        // The parent has to be listed earlier. Armature::init creates bones in this order and can
        // then find the parent at once, and since a bone can't name itself or a later one, the
        // chain of parents has no cycle.
        bool found = false;
        for (const auto& other : arm.bones) found = found || other.name == b.parent;
        if (!found) return r.fail("bone \"" + b.name + "\": parent \"" + b.parent + "\" is not listed before it");
    }
    if (!r.number(v, "x", b.x) || !r.number(v, "y", b.y) || !r.number(v, "rotation", b.rotation) ||
        !r.number(v, "scaleX", b.scaleX) || !r.number(v, "scaleY", b.scaleY) ||
        !r.number(v, "opacity", b.opacity) || !r.integer(v, "z", b.z, -100000, 100000)) {
        return false;
    }
    if (v.isMember("displays")) {
        const Json::Value& list = v["displays"];
        if (!list.isArray()) return r.fail("displays is not a list");
        for (const auto& item : list) {
            ArmatureDisplayData d;
            if (!parseDisplay(item, folder, d, r)) return false;
            b.displays.push_back(d);
        }
    }
    // Shows the first display unless the file says otherwise, and nothing, as -1, when there are
    // none. The upper limit below follows the list: three displays allow -1 to 2, an empty list
    // allows just -1.
    b.display = b.displays.empty() ? -1 : 0;
    if (!r.integer(v, "display", b.display, -1, int(b.displays.size()) - 1)) return false;
    return true;
}

bool parseMovement(const Json::Value& v, const ArmatureData& arm, ArmatureMovementData& m,
                   Reader& r) {
    if (!v.isObject()) return r.fail("an animation is not an object");
    if (!r.text(v, "name", m.name, true)) return false;
    if (!v.isMember("frames")) return r.fail("animation \"" + m.name + "\" has no frames");
    // Read before the keys and events, because their frame numbers are checked against m.frames.
    if (!r.integer(v, "frames", m.frames, 0, kMaxMovementFrames) || !r.boolean(v, "loop", m.loop)) {
        return false;
    }
    if (v.isMember("bones")) {
        const Json::Value& bones = v["bones"];
        if (!bones.isObject()) return r.fail("animation bones is not an object");
        for (const auto& boneName : bones.getMemberNames()) {
            const ArmatureBoneData* bone = nullptr;
            for (const auto& b : arm.bones) {
                if (b.name == boneName) bone = &b;
            }
            if (bone == nullptr) return r.fail("animation \"" + m.name + "\" moves unknown bone \"" + boneName + "\"");
            const Json::Value& keys = bones[boneName];
            if (!keys.isArray()) return r.fail("key frames of \"" + boneName + "\" are not a list");
            std::vector<ArmatureKeyFrame> frames;
            for (const auto& k : keys) {
                if (!k.isObject() || !k.isMember("frame")) return r.fail("a key frame has no frame number");
                ArmatureKeyFrame f;
                // Values the key leaves out come from the bone's rest pose, not from the key
                // before it. A key that gives just a rotation therefore puts the bone at its rest
                // position.
                f.x = bone->x;
                f.y = bone->y;
                f.rotation = bone->rotation;
                f.scaleX = bone->scaleX;
                f.scaleY = bone->scaleY;
                f.opacity = bone->opacity;
                f.display = bone->display;
                if (!r.integer(k, "frame", f.frame, 0, m.frames) || !r.number(k, "x", f.x) ||
                    !r.number(k, "y", f.y) || !r.number(k, "rotation", f.rotation) ||
                    !r.number(k, "scaleX", f.scaleX) || !r.number(k, "scaleY", f.scaleY) ||
                    !r.number(k, "opacity", f.opacity) ||
                    !r.integer(k, "display", f.display, -1, int(bone->displays.size()) - 1) ||
                    !r.boolean(k, "tween", f.tween)) {
                    return false;
                }
                frames.push_back(f);
            }
            // applyPose searches forward and needs ascending frames. The stable sort keeps keys on
            // the same frame in file order.
            std::stable_sort(frames.begin(), frames.end(),
                             [](const ArmatureKeyFrame& a, const ArmatureKeyFrame& b) { return a.frame < b.frame; });
            m.bones[boneName] = std::move(frames);
        }
    }
    if (v.isMember("events")) {
        const Json::Value& events = v["events"];
        if (!events.isArray()) return r.fail("events is not a list");
        for (const auto& e : events) {
            if (!e.isObject()) return r.fail("an event is not an object");
            ArmatureFrameEventData d;
            if (!r.integer(e, "frame", d.frame, 0, m.frames) || !r.text(e, "name", d.name, true) ||
                !r.text(e, "bone", d.bone, false)) {
                return false;
            }
            m.events.push_back(d);
        }
        // Events are reported in this order; those on the same frame keep their order in the file.
        std::stable_sort(m.events.begin(), m.events.end(),
                         [](const ArmatureFrameEventData& a, const ArmatureFrameEventData& b) { return a.frame < b.frame; });
    }
    return true;
}

bool parseArmature(const Json::Value& v, const std::string& folder, float frameRate,
                   ArmatureData& arm, Reader& r) {
    if (!v.isObject()) return r.fail("an armature is not an object");
    if (!r.text(v, "name", arm.name, true)) return false;
    if (arm.name.empty()) return r.fail("an armature has an empty name");
    // The file's rate serves as the default, and the armature may replace it.
    arm.frameRate = frameRate;
    if (!r.number(v, "frameRate", arm.frameRate)) return false;
    if (arm.frameRate <= 0 || arm.frameRate > kMaxFrameRate) return r.fail("frameRate out of range");
    // Bones are read before animations wherever they stand in the file, because parseMovement
    // looks up the bones it moves and takes default values from them.
    if (v.isMember("bones")) {
        if (!v["bones"].isArray()) return r.fail("bones is not a list");
        for (const auto& b : v["bones"]) {
            ArmatureBoneData bone;
            if (!parseBone(b, folder, arm, bone, r)) return false;
            arm.bones.push_back(bone);
        }
    }
    if (v.isMember("animations")) {
        if (!v["animations"].isArray()) return r.fail("animations is not a list");
        for (const auto& a : v["animations"]) {
            ArmatureMovementData m;
            if (!parseMovement(a, arm, m, r)) return false;
            for (const auto& other : arm.movements) {
                if (other.name == m.name) return r.fail("animation \"" + m.name + "\" is listed twice");
            }
            arm.movements.push_back(std::move(m));
        }
    }
    return true;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- ArmatureDataManager ------------------------------------------------------------

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager* manager = new ArmatureDataManager();
    return manager;
}

// Clears out and error first. On failure out may already hold part of the file, so its content
// counts just when the result is true.
bool ArmatureDataManager::parse(const std::string& json, const std::string& folder,
                                ArmatureFileData& out, std::string& error) {
    out = ArmatureFileData();
    error.clear();
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errs;
    // JsonCpp reports some problems, such as nesting that is too deep, by throwing; these become
    // an ordinary error text here.
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &errs)) {
            error = "bad JSON: " + errs;
            return false;
        }
        Reader r(error);
        if (!root.isObject()) return r.fail("the top level is not an object");
        float frameRate = kDefaultFrameRate;
        if (!r.number(root, "frameRate", frameRate)) return false;
        if (frameRate <= 0 || frameRate > kMaxFrameRate) return r.fail("frameRate out of range");
        if (root.isMember("atlases")) {
            if (!root["atlases"].isArray()) return r.fail("atlases is not a list");
            for (const auto& a : root["atlases"]) {
                if (!a.isString()) return r.fail("an atlas name is not a text");
                out.atlases.push_back(folder + a.asString());
            }
        }
        if (!root.isMember("armatures") || !root["armatures"].isArray()) {
            return r.fail("no armatures list");
        }
        for (const auto& a : root["armatures"]) {
            // Shared ownership lets an Armature that is still in use keep its data after the file
            // is unloaded.
            auto data = std::make_shared<ArmatureData>();
            if (!parseArmature(a, folder, frameRate, *data, r)) return false;
            out.armatures.push_back(data);
        }
    } catch (const std::exception& e) {
        error = std::string("bad armature file: ") + e.what();
        return false;
    }
    return true;
}

// Uses the full path, so different spellings that lead to one file share an entry. A file that
// isn't found is keyed by the name as given.
std::string ArmatureDataManager::keyFor(const std::string& file) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    return full.empty() ? file : full;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    std::string key = keyFor(file);
    auto it = files_.find(key);
    if (it != files_.end()) {
        // The file is already loaded, so this adds a use and skips the parsing. Two adds need two
        // removes.
        ++it->second.uses;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readData(file, bytes)) {
        log("armature: %s: file not found", file.c_str());
        return false;
    }
    // Parsed into a local, so a bad file leaves the manager's lists as they were.
    LoadedFile loaded;
    std::string error;
    if (!parse(std::string(bytes.begin(), bytes.end()), folderOf(file), loaded.data, error)) {
        log("armature: %s: %s", file.c_str(), error.c_str());
        return false;
    }
    loaded.uses = 1;
    for (const auto& atlas : loaded.data.atlases) {
        // Atlases are counted across files, and the first use loads the sprite frames. A failed
        // load is logged but still counted, which keeps the counts even with the ones taken off in
        // unload.
        if (atlasUses_[atlas]++ == 0 && !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) {
            log("armature: %s: atlas %s not loaded", file.c_str(), atlas.c_str());
        }
    }
    for (const auto& arm : loaded.data.armatures) armatures_.emplace_back(arm->name, arm);
    files_[key] = std::move(loaded);
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    std::string key = keyFor(file);
    auto it = files_.find(key);
    if (it == files_.end()) return;
    // Other users remain, so the file stays loaded.
    if (--it->second.uses > 0) return;
    unload(key);
}

// Drops the file whatever its use count; removeArmatureFileInfo checks the count first, while
// removeAll skips that check on purpose of emptying everything.
void ArmatureDataManager::unload(const std::string& key) {
    auto it = files_.find(key);
    if (it == files_.end()) return;
    // Entries are matched by address and not by name, because another file may define an armature
    // of the same name that has to stay.
    std::set<const ArmatureData*> mine;
    for (const auto& arm : it->second.data.armatures) mine.insert(arm.get());
    armatures_.erase(std::remove_if(armatures_.begin(), armatures_.end(),
                                    [&](const auto& entry) { return mine.count(entry.second.get()) != 0; }),
                     armatures_.end());
    for (const auto& atlas : it->second.data.atlases) {
        auto use = atlasUses_.find(atlas);
        if (use != atlasUses_.end() && --use->second <= 0) {
            SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
            atlasUses_.erase(use);
        }
    }
    // Comes last because it is used above through the iterator, and because key may refer to the
    // entry's own key, as it does when removeAll calls.
    files_.erase(it);
}

int ArmatureDataManager::getFileUseCount(const std::string& file) const {
    auto it = files_.find(keyFor(file));
    return it == files_.end() ? 0 : it->second.uses;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    // Searched from the back, so the file loaded last wins when a name occurs twice. Unloading
    // that file brings the earlier definition back.
    for (auto it = armatures_.rbegin(); it != armatures_.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return nullptr;
}

void ArmatureDataManager::removeAll() {
    while (!files_.empty()) unload(files_.begin()->first);
}

// ---- Bone -----------------------------------------------------------------------------

Bone::~Bone() {
    for (Node* d : displays_) {
        if (d) d->release();
    }
}

// Takes a reference on the display. An index outside the list, such as the -1 passed by
// Armature::init, appends; a valid one replaces that entry. The retain comes before the release,
// so putting the same node in its own place is fine.
void Bone::addDisplay(Node* display, int index) {
    if (display == nullptr) return;
    display->retain();
    if (index < 0 || size_t(index) >= displays_.size()) {
        displays_.push_back(display);
    } else {
        if (displays_[size_t(index)]) displays_[size_t(index)]->release();
        displays_[size_t(index)] = display;
    }
}

void Bone::changeDisplayWithIndex(int index, bool /*force*/) {
    // An index outside the list becomes -1, which makes the bone draw nothing.
    displayIndex_ = index >= 0 && size_t(index) < displays_.size() ? index : -1;
}

Node* Bone::getDisplayRenderNode() const {
    return displayIndex_ >= 0 && size_t(displayIndex_) < displays_.size() ? displays_[size_t(displayIndex_)]
                                                                          : nullptr;
}

void Bone::setPose(float x, float y, float rotation, float scaleX, float scaleY, float opacity) {
    x_ = x;
    y_ = y;
    rotation_ = rotation;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    opacity_ = opacity;
}

// Applies scale, then rotation, then translation, and then the parent's transform, up to the root
// bone. It is worked out on each call, so a changed parent pose shows without any notice to the
// children. The recursion ends because a parent is listed before its children.
AffineTransform Bone::getNodeToArmatureTransform() const {
    AffineTransform local = AffineTransform::makeScale(scaleX_, scaleY_)
                                .concat(AffineTransform::makeRotation(rotation_))
                                .concat(AffineTransform::makeTranslation(x_, y_));
    return parent_ ? local.concat(parent_->getNodeToArmatureTransform()) : local;
}

// ---- ArmatureAnimation -----------------------------------------------------------------

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    return data ? int(data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getAnimationNames() const {
    std::vector<std::string> names;
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    if (data) {
        for (const auto& m : data->movements) names.push_back(m.name);
    }
    return names;
}

// The slack keeps a position that fell just short through rounding on its frame: 2.9999999 counts
// as frame 3.
int ArmatureAnimation::getCurrentFrameIndex() const { return int(std::floor(position_ + kFrameEpsilon)); }

void ArmatureAnimation::play(const std::string& name, int /*durationTo*/, int durationTween, int loop,
                             int /*tweenEasing*/) {
    // Playing a single movement ends a list that was running, so that its next entry doesn't
    // follow later.
    list_.clear();
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    int index = -1;
    if (data) {
        for (size_t i = 0; i < data->movements.size(); ++i) {
            if (data->movements[i].name == name) index = int(i);
        }
    }
    // An unknown name leaves index at -1, for which start() stops playback.
    start(index, durationTween, loop);
}

void ArmatureAnimation::playWithIndex(int index, int /*durationTo*/, int durationTween, int loop,
                                      int /*tweenEasing*/) {
    list_.clear();
    start(index, durationTween, loop);
}

// Here loop applies to the list as a whole. Its movements are started with loop 0, since one that
// looped by itself would not complete and the list would not move on.
void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int /*durationTo*/, bool loop) {
    list_ = indexes;
    listPosition_ = 0;
    listLoop_ = loop;
    if (list_.empty()) {
        start(-1, -1, 0);
        return;
    }
    start(list_[0], -1, 0);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop) {
    std::vector<int> indexes;
    std::vector<std::string> known = getAnimationNames();
    for (const auto& name : names) {
        auto it = std::find(known.begin(), known.end(), name);
        // Unknown names are left out. If none is known, the empty list stops playback.
        if (it != known.end()) indexes.push_back(int(it - known.begin()));
    }
    playWithIndexes(indexes, durationTo, loop);
}

void ArmatureAnimation::start(int index, int durationTween, int loop) {
    // Tells an update or event loop further up the call stack that its movement is no longer the
    // current one.
    ++generation_;
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    if (data == nullptr || index < 0 || size_t(index) >= data->movements.size()) {
        playing_ = false;
        startPending_ = false;
        list_.clear();
        return;
    }
    const ArmatureMovementData& m = data->movements[size_t(index)];
    movementIndex_ = index;
    currentName_ = m.name;
    duration_ = m.frames;
    // Stretches the movement to last durationTween frames: 30 frames over a durationTween of 60
    // give 0.5, half the speed. Zero or less keeps the movement's own length.
    scaleTime_ = durationTween > 0 && m.frames > 0 ? double(m.frames) / durationTween : 1.0;
    // A negative value takes the setting from the file, 0 plays once, and a positive value loops.
    loop_ = loop < 0 ? m.loop : loop > 0;
    position_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The START event waits for the next update, so a callback set right after play() still
    // receives it. The pose is applied at once, so the bones don't show the old movement until
    // then.
    startPending_ = true;
    applyPose();
}

// Leaves the bones in their present pose and sends no event. The new generation also ends an
// update that is calling back into this method.
void ArmatureAnimation::stop() {
    ++generation_;
    playing_ = false;
    startPending_ = false;
    list_.clear();
}

void ArmatureAnimation::pause() { paused_ = true; }
void ArmatureAnimation::resume() { paused_ = false; }

void ArmatureAnimation::setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc selector) {
    if (target == nullptr || selector == nullptr) {
        movementCallback_ = nullptr;
        return;
    }
    // The target is captured as a plain pointer without a retain, so the callback has to be
    // cleared, by passing null, before the target goes away.
    movementCallback_ = [target, selector](Armature* a, MovementEventType type, const std::string& id) {
        (target->*selector)(a, type, id);
    };
}

void ArmatureAnimation::setFrameEventCallFunc(Ref* target, SEL_FrameEventCallFunc selector) {
    if (target == nullptr || selector == nullptr) {
        frameCallback_ = nullptr;
        return;
    }
    frameCallback_ = [target, selector](Bone* bone, const std::string& name, int origin, int current) {
        (target->*selector)(bone, name, origin, current);
    };
}

void ArmatureAnimation::emitMovement(MovementEventType type, const std::string& name) {
    if (movementCallback_) {
        MovementEventCallback callback = movementCallback_;  // the call may replace it
        callback(armature_, type, name);
    }
}

// Reports events from from up to but not including to, so consecutive updates share no frame: if
// one ends at 5 and the next begins there, an event on frame 5 fires once, in the second.
// includeEnd adds the final frame when a movement that doesn't loop finishes.
void ArmatureAnimation::fireFrameEvents(double from, double to, bool includeEnd) {
    const ArmatureData* data = armature_->getArmatureData();
    if (!frameCallback_ || data == nullptr || movementIndex_ < 0) return;
    unsigned generation = generation_;
    // Copy: a callback may replace the armature's data.
    std::vector<ArmatureFrameEventData> events = data->movements[size_t(movementIndex_)].events;
    for (const auto& e : events) {
        double f = e.frame;
        bool inside = f >= from - kFrameEpsilon && (f < to - kFrameEpsilon || (includeEnd && f <= to + kFrameEpsilon));
        if (!inside) continue;
        // Null when the event names no bone, since bones can't have an empty name.
        Bone* bone = armature_->getBone(e.bone);
        FrameEventCallback callback = frameCallback_;
        callback(bone, e.name, e.frame, getCurrentFrameIndex());
        // The callback started, stopped or replaced the movement, so the remaining copied events
        // no longer apply.
        if (generation != generation_) return;
    }
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || armature_ == nullptr) return;
    // Holds a reference during the update, because a callback may release the armature, whose
    // destructor also releases this animation.
    RefPtr<Armature> keepAlive(armature_);
    unsigned generation = generation_;
    if (startPending_) {
        startPending_ = false;
        emitMovement(MovementEventType::START, currentName_);
        if (generation != generation_) return;
    }
    // Fetched after the START callback, which may have changed the data.
    const ArmatureData* data = armature_->getArmatureData();
    // The distance in frames: 0.1 s at 60 frames per second with both scales at 1 gives 6. A
    // negative result is raised to 0, so playback holds still and doesn't run backwards.
    double advance = double(dt) * data->frameRate * speedScale_ * scaleTime_;
    if (advance < 0) advance = 0;
    double from = position_;
    double to = from + advance;
    double end = double(duration_);
    if (to < end - kFrameEpsilon) {
        position_ = to;
        applyPose();
        fireFrameEvents(from, to, false);
        return;
    }
    // A movement without frames is kept out of the loop below, which would otherwise subtract 0
    // without end.
    if (loop_ && duration_ > 0) {
        // Handles one pass per round, so a long frame can report several. With 10 frames, from 8
        // and an advance of 5, to is 13: events on frames 8 and 9 fire, the position becomes 3,
        // LOOP_COMPLETE is sent, and the events from 0 up to 3 follow after the loop.
        while (to >= end - kFrameEpsilon) {
            fireFrameEvents(from, end, false);
            if (generation != generation_) return;
            to -= end;
            // The slack lets the loop run when to is a hair below end, which would leave a tiny
            // negative position.
            if (to < 0) to = 0;
            from = 0;
            position_ = to;
            applyPose();
            emitMovement(MovementEventType::LOOP_COMPLETE, currentName_);
            if (generation != generation_) return;
        }
        fireFrameEvents(0, to, false);
        return;
    }
    position_ = end;
    applyPose();
    fireFrameEvents(from, end, true);
    if (generation != generation_) return;
    // Marked as finished before COMPLETE is sent, so a callback that asks sees the final state.
    playing_ = false;
    complete_ = true;
    std::string finished = currentName_;
    // Copied because the callback may change the members. If it starts another movement, the
    // generation differs and the list is given up in favour of that choice.
    std::vector<int> list = list_;
    size_t next = listPosition_ + 1;
    bool listLoop = listLoop_;
    emitMovement(MovementEventType::COMPLETE, finished);
    if (generation != generation_ || list.empty()) return;
    if (next >= list.size()) {
        if (!listLoop) {
            list_.clear();
            return;
        }
        next = 0;
    }
    // The next movement begins at frame 0, so time left over from this frame isn't carried into
    // it.
    start(list[next], -1, 0);
    list_ = list;
    listPosition_ = next;
    listLoop_ = listLoop;
}

void ArmatureAnimation::applyPose() {
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    if (data == nullptr || movementIndex_ < 0 || size_t(movementIndex_) >= data->movements.size()) return;
    const ArmatureMovementData& m = data->movements[size_t(movementIndex_)];
    // Bones are paired with their data by index, so bones_ has to keep the order in which init()
    // built it.
    for (size_t i = 0; i < data->bones.size() && i < armature_->bones_.size(); ++i) {
        Bone* bone = armature_->bones_[i];
        auto keys = m.bones.find(bone->getName());
        // A bone without keys in this movement keeps the pose it has.
        if (keys == m.bones.end() || keys->second.empty()) continue;
        const auto& k = keys->second;
        size_t at = 0;
        while (at + 1 < k.size() && k[at + 1].frame <= position_ + kFrameEpsilon) ++at;
        const ArmatureKeyFrame& a = k[at];
        // Holds the key's pose without blending before the first key, after the last one, or when
        // the key has tween off. The last test keeps the divisor below above zero.
        if (position_ < a.frame || at + 1 >= k.size() || !a.tween || k[at + 1].frame <= a.frame) {
            bone->setPose(a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.opacity);
        } else {
            const ArmatureKeyFrame& b = k[at + 1];
            // With keys at frames 10 and 20 and a position of 14, t is 0.4, so x from 0 to 50
            // gives 20. Rotation is blended as a plain number, so from 350 to 10 it turns back
            // through 180.
            float t = float((position_ - a.frame) / double(b.frame - a.frame));
            bone->setPose(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.rotation, b.rotation, t),
                          lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t),
                          lerp(a.opacity, b.opacity, t));
        }
        // Displays aren't blended: the one named by the current key stays until the next key is
        // reached.
        bone->changeDisplayWithIndex(a.display, false);
    }
}

// ---- Armature ---------------------------------------------------------------------------

Armature::Armature() = default;

Armature::~Armature() {
    clearBones();
    if (animation_) {
        // The animation is reference counted and may outlive the armature, so its back pointer is
        // cleared; its methods test it for null.
        animation_->armature_ = nullptr;
        animation_->release();
    }
}

Armature* Armature::create() {
    auto* a = new (std::nothrow) Armature();
    if (a == nullptr) return nullptr;
    if (!a->init()) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}

Armature* Armature::create(const std::string& name) {
    auto* a = new (std::nothrow) Armature();
    if (a == nullptr) return nullptr;
    if (!a->init() || !a->init(name)) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Armature::init() {
    if (!Node::init()) return false;
    // Created once, so running init() again keeps the animation and the callbacks set on it.
    if (animation_ == nullptr) {
        animation_ = new ArmatureAnimation();
        animation_->armature_ = this;
    }
    scheduleUpdate();
    return true;
}

// Can also be called on an armature in use to give it other data. The animation is stopped first,
// so an update that led here through a callback sees a new generation and returns before it uses
// the old movement index. If the name is unknown, the armature is left without bones or a name.
bool Armature::init(const std::string& name) {
    if (animation_ == nullptr && !init()) return false;
    animation_->stop();
    animation_->movementIndex_ = -1;
    animation_->currentName_.clear();
    clearBones();
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_) {
        name_.clear();
        return false;
    }
    name_ = name;
    for (const auto& bd : data_->bones) {
        auto* bone = new Bone();
        bone->name_ = bd.name;
        bone->z_ = bd.z;
        // The position in the file, which draw() uses to order bones with equal z.
        bone->order_ = bones_.size();
        // Parents come earlier in the data, so getBone() finds them among the bones already built.
        bone->parent_ = bd.parent.empty() ? nullptr : getBone(bd.parent);
        for (const auto& dd : bd.displays) {
            Sprite* sprite = dd.kind == ArmatureDisplayData::Kind::FRAME
                                 ? Sprite::createWithSpriteFrameName(dd.name)
                                 : Sprite::create(dd.name);
            // An empty sprite stands in for a missing image, so that the display numbers used by
            // the key frames still match.
            if (sprite == nullptr) sprite = Sprite::create();
            sprite->setAnchorPoint(dd.anchor);
            bone->addDisplay(sprite, -1);
        }
        bones_.push_back(bone);
    }
    resetPose();
    return true;
}

void Armature::clearBones() {
    // Gives back the reference from new; a bone that is retained elsewhere lives on, but parent_
    // is a plain pointer.
    for (Bone* b : bones_) b->release();
    bones_.clear();
}

// Puts the bones back to the rest pose and default display from the file. It relies on the same
// index pairing as applyPose.
void Armature::resetPose() {
    if (!data_) return;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const ArmatureBoneData& bd = data_->bones[i];
        bones_[i]->setPose(bd.x, bd.y, bd.rotation, bd.scaleX, bd.scaleY, bd.opacity);
        bones_[i]->changeDisplayWithIndex(bd.display, false);
    }
}

// Returns the bone without an extra reference; loading other data into the armature releases it.
Bone* Armature::getBone(const std::string& name) const {
    for (Bone* b : bones_) {
        if (b->getName() == name) return b;
    }
    return nullptr;
}

void Armature::update(float dt) {
    if (animation_) animation_->update(dt);
}

void Armature::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    // Sorts a copy, because bones_ has to stay in file order for the index pairing with the data.
    std::vector<Bone*> order = bones_;
    std::stable_sort(order.begin(), order.end(), [](const Bone* a, const Bone* b) {
        return a->getLocalZOrder() != b->getLocalZOrder() ? a->getLocalZOrder() < b->getLocalZOrder()
                                                          : a->order_ < b->order_;
    });
    for (Bone* bone : order) {
        Node* display = bone->getDisplayRenderNode();
        if (display == nullptr) continue;
        // Opacity runs from 0 to 255 in the data, so 127.5 becomes 0.5. The clamp is needed
        // because the parser accepts values outside that range and a blend may pass them on.
        float boneOpacity = std::clamp(bone->getOpacity() / 255.0f, 0.0f, 1.0f);
        // The display isn't a child node, so it is visited by hand with the bone's transform
        // placed under the armature's. The bone's opacity multiplies the armature's; a parent
        // bone's opacity isn't included.
        display->visit(renderer, bone->getNodeToArmatureTransform().concat(transform), opacity * boneOpacity);
    }
}

}  // namespace engine
