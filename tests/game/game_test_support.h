// Helpers of the game tests: the script tests' fixture with the host
// package installed, push reports recorded, and game scenes kept alive.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/layer_game.h"
#include "game/scene_game.h"
#include "net/class_game_room.h"
#include "script_api/script_api_test_support.h"
#include "ui/kit/UIBaseView.h"

namespace gametest {


constexpr int kHostGame = 9101;

// An open view that takes the back key.
class popup_view : public UIBaseView {
public:
    bool on_key_back_clicked() override {
        ++keys;
        return false;
    }
    int keys = 0;
};

struct Report {
    unsigned action;
    int a, b, c, d;
};

// A packet the game layer sent, with its body.
struct Packet {
    int main, sub;
    std::vector<unsigned char> data;
};

// Every packet the layer sends goes to sent instead of the room.
inline void keep_sent_packets(layer_game* layer, std::vector<Packet>& sent) {
    layer->send_hook = [&sent](int main, int sub, const unsigned char* data, int size) {
        Packet p{main, sub, {}};
        if (data != nullptr && size > 0) p.data.assign(data, data + size);
        sent.push_back(p);
        return true;
    };
}

// Counts the lobby scenes the game layer builds after a game while it lives;
// the scenes themselves are still built by the factory it found.
class lobby_scene_count {
public:
    lobby_scene_count() : saved_(layer_game::lobby_scene_factory()) {
        layer_game::lobby_scene_factory() = [this]() -> engine::Scene* {
            engine::Scene* scene = saved_ ? saved_() : nullptr;
            if (scene != nullptr) ++built_;
            return scene;
        };
    }
    ~lobby_scene_count() { layer_game::lobby_scene_factory() = saved_; }
    lobby_scene_count(const lobby_scene_count&) = delete;
    lobby_scene_count& operator=(const lobby_scene_count&) = delete;

    int built() const { return built_; }

private:
    std::function<engine::Scene*()> saved_;
    int built_ = 0;
};

class GameScene : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path to = g()->get_game_install_path(kHostGame);
        fs::create_directories(to);
        fs::copy(fs::path(HALL_SOURCE_DIR) / "tests/game/packages/host", to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        reports_.clear();
        class_game_room::set_push_action_sink(
            [this](unsigned action, int a, int b, int c, int d) { reports_.push_back({action, a, b, c, d}); });
    }
    void TearDown() override {
        for (scene_game* s : scenes_) s->release();
        scenes_.clear();
        class_game_room::set_push_action_sink(nullptr);
        g()->set_main_layer(nullptr);
        ScriptTest::TearDown();
    }

    scene_game* make_scene(int game = kHostGame) {
        scene_game* s = scene_game::create(game);
        if (s != nullptr) {
            s->retain();
            scenes_.push_back(s);
        }
        return s;
    }
    void drop_scene(scene_game* s) {
        for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
            if (*it == s) {
                scenes_.erase(it);
                break;
            }
        }
        s->release();
        engine::AutoreleasePool::instance().clear();
    }
    std::string calls() { return eval("table.concat(calls, ';')"); }

    std::vector<Report> reports_;
    std::vector<scene_game*> scenes_;
};

}  // namespace gametest
