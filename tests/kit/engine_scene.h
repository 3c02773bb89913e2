// Helpers of the tests that run the hall's scenes on the engine in virtual
// time: a fresh engine at a design size, a writable folder of the test's own
// with sample packages installed, a running scene whose root layer is the
// main layer, and readers of what the scenes played, posted and showed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/value.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIRootLayer.h"

namespace testkit {

inline void set_design_size(float width, float height) {
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(width, height,
                                                                             engine::ResolutionPolicy::SHOW_ALL);
}

// The engine in virtual time with no scene, touches, textures or sounds left
// from an earlier test, at a design size.
inline void reset_engine(float width, float height) {
    engine::testing::reset();
    engine::TouchDispatcher::getInstance()->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AudioEngine::getInstance()->reset();
    set_design_size(width, height);
}

// "<temp>/<prefix>_<pid>_<test name>", made empty.
inline std::filesystem::path fresh_test_folder(const std::string& prefix) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Copies the sample packages (assets/packages/<id>) into games/<id>/ of a
// writable folder.
inline void install_sample_packages(const std::filesystem::path& folder, std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
        std::filesystem::create_directories(folder / "games" / id);
        std::filesystem::copy(std::filesystem::path(HALL_SOURCE_DIR) / "assets/packages" / id, folder / "games" / id,
                              std::filesystem::copy_options::recursive);
    }
}

// Makes a scene the running one (in place of the running one, if any, at
// the next frame).
inline void run_scene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

// A new scene whose root layer, as large as the visible area, is the main
// layer and runs the driver's 0.02 s tick. The caller runs it.
struct root_scene {
    engine::Scene* scene = nullptr;
    UIRootLayer* root = nullptr;
};
inline root_scene make_root_scene() {
    root_scene out;
    out.scene = engine::Scene::create();
    out.root = UIRootLayer::create();
    out.scene->addChild(out.root);
    out.root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    get_share_global_data()->set_main_layer(out.root);
    out.root->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
    return out;
}

// The newest version of a game's package, as the configuration gives it.
inline void set_newest_version(int game, int version) {
    struct_version_data v;
    v.id = game;
    v.version = version;
    get_share_global_data()->game_versions[game] = v;
}

// Records the texts posted as "MSG_DO_TASK".
class task_sink : public engine::Ref {
public:
    std::vector<std::string> texts;
    void on_task(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        texts.push_back(text != nullptr ? text->getCString() : "");
    }
};

// File names of the sound effects played since the audio engine's reset.
inline std::vector<std::string> played_effects() {
    std::vector<std::string> out;
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
        if (call.op == "playEffect") out.push_back(std::filesystem::path(call.path).filename().string());
    }
    return out;
}

// Texts of the toasts shown since UIHinting::clear_shown().
inline std::vector<std::string> toast_texts() {
    std::vector<std::string> out;
    for (const auto& call : UIHinting::shown()) out.push_back(call.text);
    return out;
}

// The open, visible message boxes on the current main layer, oldest first.
inline std::vector<UIMessageBox*> main_root_boxes() {
    std::vector<UIMessageBox*> out;
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* box = dynamic_cast<UIMessageBox*>(view);
        if (box != nullptr && box->getParent() != nullptr && box->isVisible() &&
            box->getParent() == UIBaseView::main_root()) {
            out.push_back(box);
        }
    }
    return out;
}

// Every message box alive now, shown or not, oldest first.
inline std::vector<UIMessageBox*> live_boxes() {
    std::vector<UIMessageBox*> out;
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (auto* box = dynamic_cast<UIMessageBox*>(view)) out.push_back(box);
    }
    return out;
}

// A press on a box's OK button as a finished touch delivers it, and the
// 0.3 s of its closing.
inline void press_ok(UIMessageBox* box) {
    box->on_btn_ok(box->get_ok(), engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
}

}  // namespace testkit
