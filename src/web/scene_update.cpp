// The launch scene.
#include "web/scene_update.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "engine/ui/touch_group.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"
#include "web/layer_update.h"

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
    if (global->get_last_scene() != 0) {
        class_action_manager::page_start(this);
    }
    // A login still running from the previous scene ends here, and with it
    // the previous user's session: whoever logs in next starts afresh.
    get_share_game_lobby()->stop();
    global->forget_self_user();
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(0, 0);
    global->stop_script_engine(0);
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

bool scene_update::restart() {
    engine::Director* director = engine::Director::getInstance();
    director->removeRunningScene();
    scene_update* scene = create();
    if (scene == nullptr) {
        engine::log("launch: the launch scene could not be built");
        return false;
    }
    director->pushScene(scene);
    return true;
}

bool scene_update::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    // The scene's root widget layer: popups of the launch road hang on it.
    // Its key target is the launch layer, which ignores the back and menu keys.
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) {
        return false;
    }
    addChild(root);
    root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    get_share_global_data()->set_main_layer(root);
    ++g_run_count;
    // The launch layer: packages, splash, init request, updates.
    layer_update* layer = engine::createAutoreleased<layer_update>();
    if (layer == nullptr) return true;
    layer->setSize(engine::Director::getInstance()->getVisibleSize());
    root->addWidget(layer);
    root->key_delegate = layer;
    layer_ = layer;
    return true;
}

int scene_update::get_run_count() {
    return g_run_count;
}
