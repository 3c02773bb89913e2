// Skeletal animations ("armatures") in the engine's own JSON description
// (engine/docs/armature_format.md): bones in a tree, each showing one of its
// displays (pictures from the atlases the file names), and movements that
// move the bones by key frames at the file's frame rate.
//
// ArmatureDataManager holds the loaded files. Loading is counted per file:
// every addArmatureFileInfo(file) must be matched by one
// removeArmatureFileInfo(file); the data goes when the last use goes. An
// Armature shares the data it was made from, so an armature on screen keeps
// working when its file is removed.
//
// Armature is a node; it updates itself every frame while it runs (or by
// update(dt) directly) and draws its bones' current displays in their z
// order. ArmatureAnimation plays its movements: by name or index, looped or
// once, a list one after another, at a speed scale; it reports movement
// events (START when a movement begins, COMPLETE when a movement that does not
// loop ends, LOOP_COMPLETE at the end of each pass of a looping one) and the
// movements' frame events through callbacks. A movement of n frames at a frame
// rate r takes n / r seconds at speed 1.
//
// Callbacks may play, stop or remove the armature; the armature stays alive
// until the callback returns.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

class Armature;
class Bone;

// ---- Data ---------------------------------------------------------------------
struct ArmatureDisplayData {
    enum class Kind { FRAME, IMAGE };
    Kind kind = Kind::FRAME;
    std::string name;  // sprite frame name, or picture path (resolved)
    Vec2 anchor{0.5f, 0.5f};
};

struct ArmatureBoneData {
    std::string name;
    std::string parent;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    int z = 0;
    int display = 0;
    std::vector<ArmatureDisplayData> displays;
};

struct ArmatureKeyFrame {
    int frame = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    int display = 0;
    bool tween = true;
};

struct ArmatureFrameEventData {
    int frame = 0;
    std::string name;
    std::string bone;
};

struct ArmatureMovementData {
    std::string name;
    int frames = 0;
    bool loop = false;
    std::map<std::string, std::vector<ArmatureKeyFrame>> bones;  // sorted by frame
    std::vector<ArmatureFrameEventData> events;                  // sorted by frame
};

struct ArmatureData {
    std::string name;
    float frameRate = 60;
    std::vector<ArmatureBoneData> bones;  // parents before children
    std::vector<ArmatureMovementData> movements;
};

// What one armature file holds.
struct ArmatureFileData {
    std::vector<std::string> atlases;  // resolved atlas paths
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
};

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    // Takes a use of an armature file, loading it (and its atlases) on the
    // first use. False when the file is missing or invalid (no use taken).
    bool addArmatureFileInfo(const std::string& file);
    // Gives back one use; the last one unloads the file.
    void removeArmatureFileInfo(const std::string& file);
    int getFileUseCount(const std::string& file) const;

    // The armature of that name from the loaded files (the latest file to
    // define it wins), or null.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

    // Parses an armature file's JSON text; `folder` is where the file lies
    // (atlas and picture names are relative to it).
    static bool parse(const std::string& json, const std::string& folder, ArmatureFileData& out,
                      std::string& error);

    // Unloads everything (tests).
    void removeAll();

    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

private:
    ArmatureDataManager() = default;
    std::string keyFor(const std::string& file) const;
    void unload(const std::string& key);

    struct LoadedFile {
        int uses = 0;
        ArmatureFileData data;
    };
    std::map<std::string, LoadedFile> files_;  // full path -> file
    std::map<std::string, int> atlasUses_;     // atlas -> files using it
    std::vector<std::pair<std::string, std::shared_ptr<const ArmatureData>>> armatures_;  // load order
};

// ---- Bones ----------------------------------------------------------------------
class Bone : public Ref {
public:
    const std::string& getName() const { return name_; }
    Bone* getParentBone() const { return parent_; }

    // Puts `display` at `index` of the display list (replacing what was
    // there; an index past the end appends). The bone holds a reference.
    // When the bone shows that index, the new display shows at once.
    void addDisplay(Node* display, int index);
    // Shows display `index`; -1 shows nothing. `force` shows it even when
    // the index is already current (it is redrawn from its node).
    void changeDisplayWithIndex(int index, bool force);
    int getDisplayIndex() const { return displayIndex_; }
    size_t getDisplayCount() const { return displays_.size(); }
    // The node shown now, or null.
    Node* getDisplayRenderNode() const;

    // The current pose in the parent bone's space (the armature's for roots).
    float getPositionX() const { return x_; }
    float getPositionY() const { return y_; }
    float getRotation() const { return rotation_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getOpacity() const { return opacity_; }
    int getLocalZOrder() const { return z_; }
    // Bone space -> armature space.
    AffineTransform getNodeToArmatureTransform() const;

    ~Bone() override;

private:
    friend class Armature;
    friend class ArmatureAnimation;
    Bone() = default;
    void setPose(float x, float y, float rotation, float scaleX, float scaleY, float opacity);

    std::string name_;
    Bone* parent_ = nullptr;
    std::vector<Node*> displays_;
    int displayIndex_ = -1;
    float x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, opacity_ = 255;
    int z_ = 0;
    size_t order_ = 0;
};

// ---- Animation ------------------------------------------------------------------------
enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

using MovementEventCallback =
    std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
using FrameEventCallback = std::function<void(Bone* bone, const std::string& eventName,
                                              int originFrameIndex, int currentFrameIndex)>;
using SEL_MovementEventCallFunc = void (Ref::*)(Armature*, MovementEventType, const std::string&);
using SEL_FrameEventCallFunc = void (Ref::*)(Bone*, const std::string&, int, int);

class ArmatureAnimation : public Ref {
public:
    // The play arguments follow the usual conventions: durationTween (-1 =
    // the movement's own length) stretches the movement to that many frames;
    // loop -1 takes the movement's own setting, 0 plays once, above 0 loops.
    // durationTo (a blend-in, in frames) and tweenEasing (10000 = the
    // movement's own) are accepted for compatibility: a movement starts at
    // its first key frame at once and tweens linearly. A play restarts the
    // movement from its first frame. An unknown name or index plays nothing
    // (the current movement is stopped).
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = 10000);
    void playWithIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                       int tweenEasing = 10000);
    // Plays the movements one after another, each once; with `loop` the
    // list starts again after the last.
    void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);

    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }

    void setSpeedScale(float scale) { speedScale_ = scale; }
    float getSpeedScale() const { return speedScale_; }

    int getMovementCount() const;
    std::vector<std::string> getAnimationNames() const;
    const std::string& getCurrentMovementID() const { return currentName_; }
    // The frame the movement is at (whole frames from its start).
    int getCurrentFrameIndex() const;
    // Length of the current movement in frames.
    int getRawDuration() const { return duration_; }

    void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
    void setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc selector);
    void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }
    void setFrameEventCallFunc(Ref* target, SEL_FrameEventCallFunc selector);

    // Moves the movement on by dt seconds (times the speed scale).
    void update(float dt);

private:
    friend class Armature;
    ArmatureAnimation() = default;
    void start(int index, int durationTween, int loop);
    void applyPose();
    void fireFrameEvents(double from, double to, bool includeEnd);
    void emitMovement(MovementEventType type, const std::string& name);

    Armature* armature_ = nullptr;  // owner, not retained
    int movementIndex_ = -1;
    std::string currentName_;
    int duration_ = 0;  // frames
    double scaleTime_ = 1.0;  // movement frames per played frame
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    double position_ = 0;  // frames into the movement
    float speedScale_ = 1.0f;
    unsigned generation_ = 0;  // changes with every play/stop

    std::vector<int> list_;
    size_t listPosition_ = 0;
    bool listLoop_ = false;

    MovementEventCallback movementCallback_;
    FrameEventCallback frameCallback_;
};

// ---- The node -----------------------------------------------------------------------
class Armature : public Node {
public:
    // An empty armature (no bones) to be set up with init(name) later.
    static Armature* create();
    // The armature `name` from the loaded files; null when it is unknown.
    static Armature* create(const std::string& name);

    bool init() override;
    // (Re)builds the bones and the animation from the armature `name`;
    // false when it is unknown (the armature is then empty).
    virtual bool init(const std::string& name);
    std::string getDescription() const override { return "Armature"; }

    const std::string& getArmatureName() const { return name_; }
    ArmatureAnimation* getAnimation() const { return animation_; }
    Bone* getBone(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return bones_; }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    Armature();
    ~Armature() override;

private:
    friend class ArmatureAnimation;
    void clearBones();
    void resetPose();

    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    std::vector<Bone*> bones_;  // in data order (parents first)
    ArmatureAnimation* animation_ = nullptr;
};

}  // namespace engine
