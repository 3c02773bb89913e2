// The launch scene.
#include "web/scene_update.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/texture_cache.h"
#include "engine/ui/touch_group.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"

namespace {
int g_run_count = 0;
}

scene_update::scene_update() {
    class_payment::reset();
    class_tools::reset();
    class_global_data* global = get_share_global_data();
    if (!global->get_resource_status()) {
        engine::TextureCache::getInstance()->removeAllTextures();
        global->set_resource_status(true);
    }
    // A login still running from the previous scene ends here.
    get_share_game_lobby()->stop();
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(0, 0);
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    // A new page path starts with this scene; no push or friend-room
    // connection lives on at the launch scene.
    class_action_manager::reset();
    class_action_manager::page_start(this);
    get_share_game_push()->stop_server(true);
    get_share_game_auxi()->stop();
    get_share_game_room()->stop_server();
    UIBaseView::clearWaitVisible();
}

scene_update::~scene_update() = default;

scene_update* scene_update::create() {
    return engine::createAutoreleased<scene_update>();
}

bool scene_update::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    // The scene's root widget layer: popups of the launch road hang on it.
    // Its top layer (the launch layer) ignores the back key: no key delegate.
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) {
        return false;
    }
    addChild(root);
    get_share_global_data()->set_main_layer(root);
    ++g_run_count;
    return true;
}

int scene_update::get_run_count() {
    return g_run_count;
}
