// scene_room: the lobby scene (scene id 3), built anew each time the player
// arrives in the hall, after a login or after a game.
//
// Its constructor takes down what the previous scene left (payment and
// platform-bridge callbacks, a running game script, the room, auxiliary and
// login clients; the push client keeps running), drops cached textures when
// the resource status asks for it, records scene id 3 and itself as the
// started page, drops the waiting popups and sends "MSG_STOP_DOWNLOAD".
// init() builds the root layer (the main layer of class_global_data, on
// which every popup hangs) and on it the lobby layer, which takes the keys.
// init() fails, and the engine discards the scene, when either cannot be
// built; the main layer is then cleared, so no popup hangs on the discarded
// root.
//
// When the lobby is left it notes the pictures it shows; a game scene started
// from it has them decoded again ahead (preload_pictures_for_return), so that
// the lobby built when the player comes back takes them instead of decoding
// them on the main thread.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class layer_room;
class UIRootLayer;

class scene_room : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 3;

    scene_room();
    ~scene_room() override;
    static scene_room* create();
    bool init() override;
    // Notes the pictures the lobby shows as it goes (the caches are emptied
    // after it).
    void onExit() override;
    virtual std::string getDescription() const override { return "scene_room"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override {
        id = 0;
        text.clear();
        return true;
    }

    // How the root layer and the lobby layer are made: the root layer
    // created, the lobby layer constructed (init() runs it). A builder that
    // gives null, or a lobby layer whose init fails, fails the scene's init.
    // Tests swap them; null restores the ordinary ones.
    using root_builder = UIRootLayer* (*)();
    using layer_builder = layer_room* (*)();
    static void set_builders(root_builder root, layer_builder layer);

    layer_room* get_room_layer() const { return layer_; }
    // What the game list shows, for the runner's log: the group ids in list
    // order and how many of their icons have a picture, e.g.
    // "106 101 102 104 (4 of 4 icons drawn)".
    std::string describe_game_list() const;
    // How many lobby scenes have been built and initialised in this process.
    static int get_run_count();
    // Queues the pictures the last lobby showed when it was left for decoding
    // on the texture cache's worker, for the next lobby's build; the note is
    // used once (a later call queues nothing until a lobby is left again).
    static void preload_pictures_for_return();
    UIRootLayer* get_root_layer() const { return root_; }

private:
    UIRootLayer* root_ = nullptr;
    layer_room* layer_ = nullptr;
};
