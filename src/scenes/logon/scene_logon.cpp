// The login scene.
#include "scenes/logon/scene_logon.h"

#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/texture_cache.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "scenes/logon/layer_logon.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"

namespace {
int g_run_count = 0;

// Has the lobby's pictures (the resource package's "scene_room/" folder and
// the app's lobby background) decoded on the texture cache's worker, so that
// the lobby's first build, which follows the login, takes them instead of
// decoding them on the main thread (about two thirds of that build). Then
// the mail and notice popup's, which the after-login notice and the lobby's
// mail button open first: their first opening would otherwise decode them
// in its first frame.
void preload_lobby_pictures() {
    class_global_data* global = get_share_global_data();
    std::vector<std::string> files;
    for (const char* folder : {"scene_room/", "common/systemnotice/", "common/mail/", "common/notice/"}) {
        class_tools::get_files(global->get_common_file(global->get_resource_id(), folder), files);
    }
    std::vector<std::string> pictures;
    for (const std::string& file : files) {
        const size_t dot = file.rfind('.');
        const std::string ending = dot == std::string::npos ? std::string() : file.substr(dot);
        if (ending == ".png" || ending == ".jpg") pictures.push_back(file);
    }
    pictures.push_back(global->get_common_file(global->get_resource_id() + global->get_app_id(), "back1.jpg"));
    engine::TextureCache::getInstance()->preloadImages(pictures);
}

}  // namespace

scene_logon::scene_logon() {
    class_payment::reset();
    class_tools::reset();
    class_global_data* global = get_share_global_data();
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(0, 0);
    class_action_manager::reset();
    class_action_manager::page_start(this);
    global->stop_script_engine(0);
    get_share_game_push()->stop_server(true);
    get_share_game_room()->stop_server();
    get_share_game_auxi()->stop();
    get_share_game_lobby()->stop();
    if (!global->get_resource_status()) {
        engine::TextureCache::getInstance()->removeAllTextures();
        global->set_resource_status(true);
    }
    // While the player logs in, the lobby's pictures are decoded ahead.
    preload_lobby_pictures();
    UIBaseView::clearWaitVisible();
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
}

scene_logon::~scene_logon() = default;

bool scene_logon::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) {
        return false;
    }
    addChild(root);
    root->setContentSize(size);
    get_share_global_data()->set_main_layer(root);
    layer_logon* layer = engine::createAutoreleased<layer_logon>();
    if (layer == nullptr) return false;
    root->addWidget(layer);
    layer->setSize(size);
    root->key_delegate = layer;
    layer_ = layer;
    ++g_run_count;
    return true;
}

int scene_logon::get_run_count() {
    return g_run_count;
}
