// scene_logon: the login scene (scene id 2), as far as the launch needs it
// for now: the launch layer builds it, initialises it and hands it to the
// director's ordinary replacement. It records scene id 2, starts a new page
// path with itself, tells the previous scene's downloads to stop and shows
// its own root layer; the login itself comes with the login road.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class scene_logon : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 2;

    scene_logon();
    ~scene_logon() override;

    bool init() override;
    std::string getDescription() const override { return "scene_logon"; }
    std::string page_name() override { return "scene_logon"; }

    // How many login scenes were initialised in this process.
    static int get_run_count();
};
