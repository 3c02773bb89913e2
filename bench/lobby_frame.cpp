// Drawing one full 1280 x 720 lobby frame (background, both bars with their
// buttons and currency boxes, the game list's icons) with the software
// renderer, next to a plain Cairo fill of a surface of the same size in the
// same run. Prints the ratio at the end.
//
// The lobby is built from a temporary writable folder holding the sample
// common package 7000, with five hall game items and the bars' feature bits.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/class_global_data.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "frame_harness.h"
#include "scenes/lobby/scene_room.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;

struct Lobby {
    Lobby() {
        engine::testing::reset();
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(kFrameWidth, kFrameHeight,
                                                          engine::ResolutionPolicy::SHOW_ALL);
        folder = std::filesystem::temp_directory_path() / ("bench_lobby_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "games");
        std::filesystem::copy(std::filesystem::path(HALL_SOURCE_DIR) / "assets/packages/7000", folder / "games/7000",
                              std::filesystem::copy_options::recursive);
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        class_global_data* global = get_share_global_data();
        global->set_local_module();
        global->set_server_words(0, 32 | 1024 | 8192 | 256 | 0x10000 | 0x8000 | 0x20000 | 2048, 64 | 2048, 0);
        global->game_items = {{101, {101}}, {102, {102, 103}}, {104, {104}}, {105, {105}}, {106, {106}}};
        global->set_curr_scene(2);
        scene_room* scene = new scene_room();
        if (scene->init()) {
            scene->autorelease();
            director->runWithScene(scene);
        } else {
            scene->release();
        }
        engine::testing::advance(1.0);  // the first view's fades end
    }
    ~Lobby() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

Lobby& lobby() {
    static Lobby* l = new Lobby();
    return *l;
}

}  // namespace

int main(int argc, char** argv) { return bench::run_frame_benchmark(argc, argv, "BM_LobbyFrame", [] { lobby(); }); }
