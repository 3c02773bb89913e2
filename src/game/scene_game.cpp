// The game scene.
#include "game/scene_game.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "game/layer_game.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "ui/kit/UIRootLayer.h"

namespace {
int g_run_count = 0;
// The game layer sits above everything the root layer holds.
constexpr int kGameLayerOrder = 1;
}  // namespace

scene_game::scene_game() {
    class_payment::reset();
    class_tools::reset();
    // The auxiliary and login clients are not needed while a game runs; the
    // room and push clients go on.
    get_share_game_auxi()->stop();
    get_share_game_lobby()->stop();
    class_global_data* global = get_share_global_data();
    const struct_room_data room = get_share_game_room()->get_room_data();
    const unsigned action = global->get_curr_scene() == kSceneId ? kPushActionFromGame : kPushActionFromLobby;
    class_game_room::report_push_action(action, room.gameid, room.roomid, 0, 0);
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(room.gameid, room.roomid);
    class_action_manager::reset();
    class_action_manager::page_start(this);
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
}

scene_game::~scene_game() = default;

scene_game* scene_game::create(int game_id) { return engine::createAutoreleased<scene_game>(game_id); }

bool scene_game::init(int game_id) {
    if (!engine::Scene::init()) return false;
    game_id_ = game_id;
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) return false;
    addChild(root);
    get_share_global_data()->set_main_layer(root);
    layer_game* layer = layer_game::create();
    if (layer == nullptr) return false;
    addChild(layer, kGameLayerOrder);
    layer_ = layer;
    ++g_run_count;
    return true;
}

int scene_game::get_run_count() { return g_run_count; }
