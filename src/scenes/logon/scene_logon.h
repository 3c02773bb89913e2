// scene_logon: the login scene (scene id 2). The launch layer builds it once
// its updates are done; it is left for the lobby after a login or for a new
// launch scene when the player starts over.
//
// The constructor drops pending payment and Java results, records scene id
// 2, starts a new page path with itself, stops the script engine and the
// push, room, auxiliary and login clients, empties the texture cache when
// asked to, clears the wait-visible queue and tells the previous scene's
// downloads to stop. init() builds the root layer (the main layer) and on it
// the login layer (the key target).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class layer_logon;

class scene_logon : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 2;

    scene_logon();
    ~scene_logon() override;

    bool init() override;
    std::string getDescription() const override { return "scene_logon"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override {
        id = 0;
        text.clear();
        return true;
    }

    layer_logon* get_layer() const { return layer_; }

    // How many login scenes were initialised in this process.
    static int get_run_count();

private:
    layer_logon* layer_ = nullptr;
};
