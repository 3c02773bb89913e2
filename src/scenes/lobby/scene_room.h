// scene_room: the lobby scene (scene id 3), as far as the login needs it for
// now: it records scene id 3, starts a new page path with itself, tells the
// previous scene's downloads to stop and shows its own root layer with a
// title. The lobby itself comes with the lobby's own work.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class scene_room : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 3;

    scene_room();
    ~scene_room() override;

    bool init() override;
    std::string getDescription() const override { return "scene_room"; }
    std::string page_name() override { return "scene_room"; }

    // How many lobby scenes were initialised in this process.
    static int get_run_count();
};
