// Helpers of the game-command tests: the desktop Java host with its sandbox
// in the process, and a running game scene on the recording package
// "notes", its layer seated (own user 1001 at chair 0 of 2, game 106) with
// every packet it sends kept instead of sent, the game list, products and a
// bankruptcy guide of the hall's configuration, and the feature words on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/offer_state.h"
#include "core/class_game_observer.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "engine/value.h"
#include "game/game_test_support.h"
#include "jni/bridge_test_support.h"
#include "kit/closed_port.h"
#include "kit/engine_scene.h"
#include "kit/java_host.h"
#include "kit/shown_views.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

namespace commandtest {

constexpr int kNotes = 9125;  // the recording package
constexpr int kGame = 106;    // the game of the table
constexpr int kOtherGame = 107;
constexpr int kSelf = 1001;

using testkit::java_host_running;

// The host methods called since the last clear, with their arguments.
inline std::vector<std::vector<std::string>> host_calls(const std::string& method) {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : bridge_test::sandbox_calls()) {
        if (!call.empty() && call[0] == method) out.push_back(call);
    }
    return out;
}

using gametest::Packet;

class CommandScene : public gametest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        if (java_host_running()) {
            bridge_test::sandbox_reset();
            bridge_test::sandbox_clear_log();
        }
        install_notes();
        g()->self_user_data.user_id = kSelf;
        g()->set_local_module();
        // The server's words: every bit the build has.
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        configure();
        scene_ = make_scene(kNotes);
        ASSERT_NE(scene_, nullptr);
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene_);
        } else {
            director->replaceScene(scene_);
        }
        engine::testing::advanceFrames(1);
        ASSERT_EQ(director->getRunningScene(), scene_);
        layer_ = scene_->get_game_layer();
        keep_sent_packets(layer_, sent_);
        seat(2);
        // The own record's gold reached the hall: its update is heard now.
        engine::testing::advance(0.1);
        clear_logs();
    }
    void TearDown() override {
        g()->set_server_words(0, 0, 0, 0);
        clear_records();
        engine::Director::getInstance()->removeRunningScene();
        engine::MainQueue::instance().drain();
        GameScene::TearDown();
    }

    void install_notes() {
        namespace fs = std::filesystem;
        const fs::path to = g()->get_game_install_path(kNotes);
        fs::create_directories(to);
        fs::copy(fs::path(HALL_SOURCE_DIR) / "tests/game_commands/packages/notes", to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The configuration records the commands read, emptied.
    static void clear_records() {
        g()->game_list.clear();
        g()->game_items.clear();
        g()->room_list.clear();
        g()->products.clear();
        g()->broken_guides.clear();
        g()->game_versions.clear();
    }
    // Game 106 (type 0, site 100 with a grade rule) and game 107 (type 3),
    // both offered; the gold products priced 30 and 50; the guide of grade 2.
    void configure() {
        clear_records();
        struct_game_data game;
        game.id = kGame;
        game.name = "比大小";
        g()->game_list.push_back(game);
        game.id = kOtherGame;
        game.name = "三张";
        game.type = 3;
        g()->game_list.push_back(game);
        struct_game_item item;
        item.id = 1;
        item.list = {kGame, kOtherGame};
        g()->game_items.push_back(item);
        struct_product_data product;
        product.id = "1030";
        product.alias = "gold30";
        product.type = 1;
        product.price = 30;
        g()->products.push_back(product);
        product.id = "1050";
        product.alias = "gold50";
        product.price = 50;
        g()->products.push_back(product);
    }
    // A room of a game: its site is room_id / 100 * 100.
    void add_room(int game_id, int room_id, int mode, const std::string& rule = "") {
        struct_room_data r;
        r.id = static_cast<int>(g()->room_list.size()) + 1;
        r.roomid = room_id;
        r.gameid = game_id;
        r.address = "127.0.0.1";
        r.port = testkit::held_closed_port();
        r.mode = mode;
        r.chaircount = 2;
        r.rule = rule;
        g()->room_list.push_back(r);
    }

    void send(int main, int sub, std::vector<unsigned char> data) {
        GF_COMMAND head{};
        head.main_cmd = static_cast<uint16_t>(main);
        head.sub_cmd = static_cast<uint16_t>(sub);
        layer_->on_channel_message(&head, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()));
    }
    // Table info (own user at chair 0 of 2, game 106) and the own record.
    void seat(int status, int64_t gold = 500) {
        std::vector<unsigned char> info(24, 0);
        conntest::put32(info, 0, kSelf);
        conntest::put32(info, 4, kGame);
        conntest::put32(info, 8, 1);
        conntest::put32(info, 12, 3);
        conntest::put32(info, 16, 0);
        conntest::put32(info, 20, 2);
        send(4, 1, info);
        std::vector<unsigned char> self(152, 0);
        conntest::put32(self, 0, kSelf);
        for (int i = 0; i < 8; ++i) self[96 + i] = static_cast<unsigned char>(static_cast<uint64_t>(gold) >> (8 * i));
        self[130] = 0;  // chair 0
        self[134] = static_cast<unsigned char>(status);
        send(3, 1, self);
    }
    void clear_logs() {
        sent_.clear();
        shown_views::clear();
        offer_state::clear();
        UIHinting::clear_shown();
        if (java_host_running()) bridge_test::sandbox_clear_log();
        ASSERT_TRUE(run("calls = {} pushed = {}"));
    }
    void command(const std::string& text) { layer_->on_do_task(engine::String::create(text)); }
    std::string calls() { return eval("table.concat(calls, ';')"); }
    static std::string toasts() {
        std::string out;
        for (const auto& t : UIHinting::shown()) out += (out.empty() ? "" : ";") + t.text;
        return out;
    }
    static std::vector<UIMessageBox*> boxes() { return testkit::live_boxes(); }
    static void press_ok(UIMessageBox* box) { testkit::press_ok(box); }
    static void press_cancel(UIMessageBox* box) {
        box->on_btn_cancel(box->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
        engine::testing::advance(0.3);
    }

    scene_game* scene_ = nullptr;
    layer_game* layer_ = nullptr;
    std::vector<Packet> sent_;
};

}  // namespace commandtest
