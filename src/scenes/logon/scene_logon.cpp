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

// The folders of the resource package whose pictures every first build of
// the lobby draws, whoever logs in: its own folder, the shared pictures at
// the top of "common/", the welfare centre (built hidden for its red
// point), the bugle bar and the armatures of the lobby's buttons; and the
// mail and notice popup's, which the after-login notice and the lobby's mail
// button open first (its first opening would otherwise decode them in its
// first frame). Then the small folders of the popups a login brings up
// before the lobby runs (the login award, the payment offer, the activity,
// the returning player's award, the month card's expiry hint and the action
// guide, about 8 MB decoded together): they are built in the lobby's first
// build, and decoding them there took about 30 ms of the login. The larger
// folders (the contest's, the growth fund's, the tasks', the month
// token's), of which such a build draws one or two pictures, are left out.
const char* const kLobbyPictureFolders[] = {
    "scene_room/",         "common/welfarecenter/", "common/lobbybugle/", "ani/",
    "common/systemnotice/", "common/mail/",         "common/notice/",     "common/award/",
    "common/pay/",         "common/activity/",      "common/regression/", "common/monthexpirehint/",
    "common/guide/",
};
const char* const kLobbySharedFolder = "common/";

bool is_picture(const std::string& file) {
    const size_t dot = file.rfind('.');
    const std::string ending = dot == std::string::npos ? std::string() : file.substr(dot);
    return ending == ".png" || ending == ".jpg";
}

void add_pictures(const std::string& folder, bool top_only, std::vector<std::string>& pictures) {
    std::vector<std::string> files;
    class_tools::get_files(folder, files);
    for (const std::string& file : files) {
        if (!is_picture(file)) continue;
        if (top_only && file.find('/', folder.size()) != std::string::npos) continue;
        pictures.push_back(file);
    }
}

// Has the lobby's pictures (the folders above, the lobby package's notice
// pictures and the app's lobby background) decoded on the texture cache's
// worker, so that the lobby's first build, which follows the login, takes
// them instead of decoding them on the main thread (about two thirds of
// that build).
void preload_lobby_pictures() {
    class_global_data* global = get_share_global_data();
    const int resources = global->get_resource_id();
    std::vector<std::string> pictures;
    for (const char* folder : kLobbyPictureFolders) {
        add_pictures(global->get_common_file(resources, folder), false, pictures);
    }
    add_pictures(global->get_common_file(resources, kLobbySharedFolder), true, pictures);
    // The lobby package the launch brought up to date: the app's own when it
    // has one installed.
    for (int lobby : {4000 + global->get_app_id(), 4000}) {
        if (global->get_local_game_version(lobby) > 0) {
            add_pictures(global->get_common_file(lobby, ""), false, pictures);
            break;
        }
    }
    pictures.push_back(global->get_common_file(resources + global->get_app_id(), "back1.jpg"));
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
    // Set before the login layer is built, so code that asks for the main layer during that build
    // gets this scene's root.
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
