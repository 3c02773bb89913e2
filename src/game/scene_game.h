// scene_game: the game scene (scene id 4), in which one game's script runs
// while the own user sits in a game room. The room client creates it once
// the own user is seated.
//
// The constructor takes down what the previous scene left (payment and
// Java results, the auxiliary and login clients, downloads, any running
// script), records scene 4, and reports push action 64 with the previous
// scene's parameters when the previous scene was a game too, else action 2
// followed by the platform's game-start notice. init() builds the widget
// tree: the root layer, the game layer (key target of the root layer), the
// broadcast strip along the top, the screenshot widget, and then starts the
// game's script on the game layer and hands it the screenshot image view.
// The destructor stops the script this scene started.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/class_action_manager.h"
#include "engine/scene.h"

class layer_game;
class UIGameBugle;
class UIScreenshot;

class scene_game : public engine::Scene, public class_page_object {
public:
    static constexpr int kSceneId = 4;
    // Height of the broadcast strip and z-order of the screenshot widget.
    static constexpr float kBugleHeight = 36.0f;
    static constexpr int kScreenshotOrder = 100;

    scene_game();
    ~scene_game() override;

    // The game scene of a game, or null when it cannot be built.
    static scene_game* create(int game_id);
    using engine::Scene::init;
    bool init(int game_id);
    std::string getDescription() const override { return "scene_game"; }
    std::string page_name() override { return getDescription(); }
    // The game id as number and the room id as text.
    bool page_context(int& number, std::string& text) override;

    int get_game_id() const { return game_id_; }
    layer_game* get_game_layer() const { return layer_; }
    int get_script_handle() const { return script_handle_; }

    // How many game scenes were initialised in this process.
    static int get_run_count();

private:
    layer_game* layer_ = nullptr;
    int game_id_ = 0;
    int script_handle_ = 0;
};
