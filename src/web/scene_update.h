// scene_update: the launch scene (scene id 1).
//
// Its constructor takes down what the previous scene left (payment and
// platform-bridge callbacks, the texture cache when the resource flag was
// cleared, a running game script, a running login and the own user's rights,
// props and data, so that nothing of one user holds for the next one to log
// in), records scene id 1 with the parameters 0 and 0, starts a new page
// path with the scene itself, stops the push client (dropping its waiting
// reports) and the auxiliary client, and sends "MSG_STOP_DOWNLOAD" at once.
// init() builds the scene's
// root touch-group layer, makes it the main layer of class_global_data and
// hangs the launch layer (layer_update: packages, splash, init request,
// updates, then the login scene) on it as its key target.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class layer_update;

class scene_update : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 1;

    scene_update();
    ~scene_update() override;

    static scene_update* create();
    bool init() override;
    std::string getDescription() const override { return "scene_update"; }

    // How many launch scenes were initialised in this process.
    static int get_run_count();

    // The scene switch back to the launch road (log-out, account switch,
    // re-login): the running scene is taken down at once, so that its exit
    // and clean-up have run before the launch scene is built, then a new
    // launch scene is built and run. False when it could not be built.
    // Call it from a safe point (a scheduled or queued callback), never from
    // inside a handler of a node of the running scene that still runs on.
    static bool restart();

    // The page of the page tracker: the scene starts a new page path.
    std::string page_name() override { return "scene_update"; }
    bool page_context(int& id, std::string& text) override {
        id = 0;
        text.clear();
        return true;
    }

    layer_update* get_layer() const { return layer_; }

private:
    layer_update* layer_ = nullptr;
};
