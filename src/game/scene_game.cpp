// The game scene.
#include "game/scene_game.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/lua_engine.h"
#include "engine/lua_stack.h"
#include "engine/script_engine.h"
#include "engine/texture_cache.h"
#include "features/social/UIGameBugle.h"
#include "features/social/UIScreenshot.h"
#include "game/layer_game.h"
#include "game/script_host.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIRootLayer.h"

namespace {
// Builds the scene a game is played in and ties the game script's lifetime to it. The constructor
// clears shared state and reports the entry before the widgets exist; init() then builds the
// layers, starts the script on the game layer and keeps the returned handle. The destructor gives
// that handle back to stop the script. The game id and room id live in the shared global data,
// where the constructor writes them and page_context() reads them back.
int g_run_count = 0;
}  // namespace

scene_game::scene_game() {
    class_payment::reset();
    class_tools::reset();
    // The auxiliary and login clients are not needed while a game runs; the
    // room and push clients go on.
    get_share_game_auxi()->stop();
    get_share_game_lobby()->stop();
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    class_global_data* global = get_share_global_data();
    global->stop_script_engine(0);
    class_action_manager::page_start(this);
    global->set_curr_scene(kSceneId);
    const struct_room_data room = get_share_game_room()->get_room_data();
    // The texture cache is emptied when the resource status is unset; setting it afterwards lets
    // later game scenes keep the cached textures until something clears the status.
    if (!global->get_resource_status()) {
        engine::TextureCache::getInstance()->removeAllTextures();
        global->set_resource_status(true);
    }
    if (global->get_last_scene() == kSceneId) {
        // Re-seated, reconnected or jumped to another game: the previous
        // game's parameters go with the report.
        int p1 = 0;
        int p2 = 0;
        // Must be read before set_curr_scene_param() below overwrites them with the new room's
        // ids. Going from game 12, room 3 to game 15, room 7 reports 15 and 7 with the parameters
        // 12 and 3.
        global->get_curr_scene_param(p1, p2);
        class_game_room::report_push_action(class_game_room::kPushActionFromGame, room.gameid, room.roomid, p1, p2);
    } else {
        class_game_room::report_push_action(class_game_room::kPushActionFromLobby, room.gameid, room.roomid, 0, 0);
        class_tools::notice_game_start();
    }
    global->set_curr_scene_param(room.gameid, room.roomid);
    class_action_manager::reset();
    class_action_manager::page_start(this);
}

scene_game::~scene_game() {
    // Handle 0 would stop whatever script is running, so a scene whose init() failed before the
    // start must not pass it on.
    if (script_handle_ != 0) {
        get_share_global_data()->stop_script_engine(script_handle_);
        script_handle_ = 0;
    }
}

scene_game* scene_game::create(int game_id) { return engine::createAutoreleased<scene_game>(game_id); }

// For game 12 in room 345 this gives the number 12 and the text "345".
bool scene_game::page_context(int& number, std::string& text) {
    int first = 0;
    int second = 0;
    get_share_global_data()->get_curr_scene_param(first, second);
    number = first;
    text = class_tools::string_replace_key_with_integer("{ID}", "{ID}", second);
    return true;
}

// The false returns come before the script start, so after a failure script_handle_ is still 0 and
// the destructor stops nothing.
bool scene_game::init(int game_id) {
    if (!engine::Scene::init()) return false;
    game_id_ = game_id;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) return false;
    addChild(root);
    root->setContentSize(size);
    get_share_global_data()->set_main_layer(root);

    layer_game* layer = layer_game::create();
    if (layer == nullptr) return false;
    layer_ = layer;
    layer->setSize(size);
    root->addChild(layer);
    root->key_delegate = layer;

    UIGameBugle* bugle = UIGameBugle::create();
    // The strip and the screenshot widget are optional: the scene goes on without one that cannot
    // be created.
    if (bugle != nullptr) {
        root->addChild(bugle);
        bugle->setSize(engine::Size(size.width, kBugleHeight));
        // With a visible height of 720 the strip sits at y = 684 and fills the top 36 units.
        bugle->setPosition(engine::Vec2(0.0f, size.height - kBugleHeight));
    }
    UIScreenshot* screenshot = UIScreenshot::create();
    if (screenshot != nullptr) {
        root->addChild(screenshot, kScreenshotOrder);
        screenshot->setSize(size);
        screenshot->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    }

    script_handle_ = get_share_global_data()->start_script_engine(game_id, layer, "");
    if (auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine())) {
        engine::LuaStack* stack = lua->getLuaStack();
        // A start or stop requested by initScreenshot waits until this guard goes at the end of
        // the block.
        hall_script_host::call_guard guard;
        if (screenshot != nullptr && screenshot->get_image_view() != nullptr) {
            stack->pushObject(screenshot->get_image_view(), "ImageView");
        } else {
            // nil keeps the place of the missing view, so the argument count of 2 below still
            // holds.
            stack->pushNil();
        }
        stack->pushString("", 0);
        stack->executeGlobalFunction("initScreenshot", 2);
    }
    // While the round is played, the pictures of the lobby it was started from
    // are decoded again ahead, for the lobby's build when the player leaves
    // (about 50 ms of the main thread on the sample lobby).
    scene_room::preload_pictures_for_return();
    ++g_run_count;
    return true;
}

int scene_game::get_run_count() { return g_run_count; }
