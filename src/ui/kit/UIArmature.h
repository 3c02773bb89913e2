// UIArmature: one skeletal animation as a widget. Armature files are loaded
// into the engine's shared armature data once and counted by every widget
// that uses them; the last widget to let go of a file removes it again.
//
// Use: init(file) to take a use of a file, then play(armature, index, loop)
// to show an armature of it; nothing shows before a play succeeds.
//
// Thread safety: main thread only (the use counts have no lock).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/ui/widget.h"

class UIArmature : public engine::ui::Widget {
public:
    UIArmature() = default;
    ~UIArmature() override;

    static UIArmature* create();
    // An empty armature node as a node of the widget.
    bool init() override;
    std::string getDescription() const override { return "UIArmature"; }
    // Takes a use of the armature file (moving this widget's use from the
    // file it held); false only for an empty name.
    virtual bool init(std::string file);

    // Stops the current animation, rebuilds the armature node as `armature`
    // and, when that exists, plays one animation (by index or name) or a
    // list of them, looping as asked.
    void play(std::string armature, int index, bool loop);
    void play(std::string armature, std::string movement, bool loop);
    void play(std::string armature, std::vector<int> indexes, bool loop);
    void play(std::string armature, std::vector<std::string> names, bool loop);
    void stop();

    void set_frame_event(engine::Ref* target, engine::SEL_FrameEventCallFunc callback);
    void set_movement_event(engine::Ref* target, engine::SEL_MovementEventCallFunc callback);

    engine::Armature* get_armature() const { return armature_; }
    const std::string& get_file() const { return file_; }

    // Number of widgets holding a file; 0 when none (no entry).
    static int get_use_count(const std::string& file);
    static const std::map<std::string, int>& use_counts();

private:
    // Blend-in of one frame, the animation's own tween length and easing.
    static constexpr int kBlendFrames = 1;
    static constexpr int kOwnTween = -1;
    static constexpr int kOwnEasing = 10000;

    bool rebuild(const std::string& armature);
    static void release_use(const std::string& file);

    engine::Armature* armature_ = nullptr;
    std::string file_;
};
