// The login scene.
#include "scenes/logon/scene_logon.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/director.h"
#include "engine/ui/text.h"
#include "ui/kit/UIRootLayer.h"

namespace {
int g_run_count = 0;
}

scene_logon::scene_logon() {
    class_global_data* global = get_share_global_data();
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(0, 0);
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    class_action_manager::reset();
    class_action_manager::page_start(this);
}

scene_logon::~scene_logon() = default;

bool scene_logon::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    UIRootLayer* root = UIRootLayer::create();
    if (root == nullptr) {
        return false;
    }
    addChild(root);
    get_share_global_data()->set_main_layer(root);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::ui::Text* title = engine::ui::Text::create("登录", "", 40);
    if (title != nullptr) {
        title->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        root->addWidget(title);
    }
    ++g_run_count;
    return true;
}

int scene_logon::get_run_count() {
    return g_run_count;
}
