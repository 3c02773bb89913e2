/*
 * Clears away the previous scene in the constructor, then init() stacks the lobby layer on a root
 * layer, both made by replaceable builder functions. The run count, the builders and the list of
 * pictures live outside the scene object, so they carry over from one lobby to the next. onExit()
 * fills that list and preload_pictures_for_return() takes it.
 */
#include "scenes/lobby/scene_room.h"

#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/texture_cache.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"
#include "net/class_game_room.h"
#include "platform/class_payment.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"

namespace {
int g_run_count = 0;  // lobby scenes whose init succeeded
// The pictures the last lobby showed when it was left; emptied once queued.
std::vector<std::string> g_pictures_left;

UIRootLayer* make_root() { return UIRootLayer::create(); }
layer_room* make_layer() { return new layer_room(); }

scene_room::root_builder g_root_builder = make_root;
scene_room::layer_builder g_layer_builder = make_layer;
}  // namespace

void scene_room::set_builders(root_builder root, layer_builder layer) {
    g_root_builder = root != nullptr ? root : make_root;
    g_layer_builder = layer != nullptr ? layer : make_layer;
}

scene_room::scene_room() {
    class_payment::reset();
    class_tools::reset();
    class_global_data* global = get_share_global_data();
    // A false status asks for one purge: the flag goes back to true at once, so later lobbies keep
    // their cached textures until it is cleared again. This runs before init() builds the new
    // layers.
    if (!global->get_resource_status()) {
        engine::TextureCache::getInstance()->removeAllTextures();
        global->set_resource_status(true);
    }
    global->set_curr_scene(kSceneId);
    global->set_curr_scene_param(0, 0);
    class_action_manager::reset();
    class_action_manager::page_start(this);
    global->stop_script_engine(0);
    get_share_game_room()->stop_server();
    get_share_game_auxi()->stop();
    get_share_game_lobby()->stop();
    UIBaseView::clearWaitVisible();
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
}

scene_room::~scene_room() = default;

scene_room* scene_room::create() { return engine::createAutoreleased<scene_room>(); }

bool scene_room::init() {
    if (!engine::Scene::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    root_ = g_root_builder();
    if (root_ == nullptr) return false;
    addChild(root_);
    root_->setContentSize(visible);
    class_global_data* global = get_share_global_data();
    // Set before the lobby layer's init() runs, so that code called from there already finds the
    // new root as main layer.
    global->set_main_layer(root_);
    layer_room* layer = g_layer_builder();
    if (layer == nullptr || !layer->init()) {
        // The builder's layer comes from new and still carries that first reference, which must be
        // given up here by hand.
        if (layer != nullptr) layer->release();
        // The scene is discarded with its root: popups must not hang on it.
        if (global->get_main_layer() == root_) global->set_main_layer(nullptr);
        return false;
    }
    // Passes the first reference to the autorelease pool; addWidget() below gives the root its own
    // before the pool is drained.
    layer->autorelease();
    root_->addWidget(layer);
    layer->setSize(visible);
    root_->key_delegate = layer;
    // Assigned only after the layer's init() has succeeded, so after a failure get_room_layer()
    // gives null and describe_game_list() gives "none".
    layer_ = layer;
    ++g_run_count;
    return true;
}

int scene_room::get_run_count() { return g_run_count; }

void scene_room::onExit() {
    // Every picture the lobby draws is in use now: its nodes still hold them.
    g_pictures_left = engine::TextureCache::getInstance()->getPathsInUse();
    engine::Scene::onExit();
}

void scene_room::preload_pictures_for_return() {
    std::vector<std::string> pictures;
    pictures.swap(g_pictures_left);
    if (!pictures.empty()) engine::TextureCache::getInstance()->preloadImages(pictures);
}

std::string scene_room::describe_game_list() const {
    if (layer_ == nullptr || layer_->game_panel() == nullptr) return "none";
    const std::vector<UIGameItem*>& items = layer_->game_panel()->get_items();
    std::string text;
    size_t drawn = 0;
    for (UIGameItem* item : items) {
        text += std::to_string(item->get_group()) + " ";
        if (item->isNormalTextureLoaded()) ++drawn;
    }
    // Each id brings its own trailing space, which also separates the bracket. Groups 106 and 101
    // with one picture loaded give "106 101 (1 of 2 icons drawn)"; an empty list gives "(0 of 0
    // icons drawn)".
    return text + "(" + std::to_string(drawn) + " of " + std::to_string(items.size()) + " icons drawn)";
}
