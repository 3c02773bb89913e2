// scene_game: the game scene (scene id 4), in which one game runs.
//
// Its constructor takes down what the previous scene left (payment and
// platform-bridge callbacks, the auxiliary client, a running login), reports push action 64 when
// the previous scene was a game and 2 otherwise, with the room's game and
// room id, records scene id 4 with those two ids, resets the page tracker,
// records itself as a page and sends "MSG_STOP_DOWNLOAD" at once. init()
// builds the scene's root layer (the main layer of class_global_data) with
// the game layer on top of it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class layer_game;

class scene_game : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 4;
    // Push actions of the scene's start.
    static constexpr unsigned kPushActionFromLobby = 2;
    static constexpr unsigned kPushActionFromGame = 64;

    scene_game();
    ~scene_game() override;

    // The game scene of a game, or null when it cannot be built.
    static scene_game* create(int game_id);
    using engine::Scene::init;
    bool init(int game_id);
    std::string getDescription() const override { return "scene_game"; }
    std::string page_name() override { return getDescription(); }

    int get_game_id() const { return game_id_; }
    layer_game* get_game_layer() const { return layer_; }

    // How many game scenes were initialised in this process.
    static int get_run_count();

private:
    int game_id_ = 0;
    layer_game* layer_ = nullptr;
};
