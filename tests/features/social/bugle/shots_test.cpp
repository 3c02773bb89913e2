// Pictures of the bugle strips, the broadcast history and bullet comments
// for a person to look at, under build/tests/features/social/bugle/shots/: the lobby
// strip and the game's strip mid-scroll, the history with a few lines, and
// bullet comments over the sample game's table. Each must differ from the
// others.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bugle_fixture.h"
#include "engine/render_texture.h"
#include "features/social/UIBarrage.h"
#include "features/social/UIBroadcast.h"
#include "features/social/UIBugle.h"
#include "features/social/UIGameBugle.h"
#include "kit/scene_shot.h"
#include "net/class_game_push.h"

namespace bugle_test {
namespace {

class Shots : public BugleTest {
protected:
    void TearDown() override {
        get_share_game_push()->message_history.clear();
        BugleTest::TearDown();
    }
    std::string save_shot(const std::string& name) {
        const std::string path = testkit::save_scene_shot(scene_, "tests/features/social/bugle/shots", name);
        EXPECT_FALSE(path.empty()) << name;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The sample game's felt over the whole screen.
    void add_table() {
        engine::ui::ImageView* table =
            engine::ui::ImageView::create(std::string(HALL_SOURCE_DIR) + "/assets/packages/106/table.png");
        ASSERT_NE(table, nullptr);
        table->setPosition(engine::Vec2(480, 320));
        table->setScale(960.0f / 1280, 640.0f / 720);
        root_->addChild(table, -1);
    }
};

TEST_F(Shots, TheStripsTheHistoryAndBulletCommentsAsThePlayerSeesThem) {
    std::vector<std::string> shots;

    UIBugle* lobby = UIBugle::create();
    lobby->setPosition(engine::Vec2(480 - 280, 640 - 120));
    root_->addChild(lobby);
    lobby->play("<color value=0xFFFFD86E>系统公告：<color value=0xFEFFFFFF>每日签到可领取金币，别忘了哦。", 1, "");
    advance(2.0);
    shots.push_back(save_shot("lobby_bugle"));
    lobby->removeFromParent();

    add_table();
    UIGameBugle* game = UIGameBugle::create();
    root_->addChild(game);
    game->setSize(engine::Size(960, 36));
    game->setPosition(engine::Vec2(0, 640 - 36));
    game->play("<color value=0xFFFFD86E>玩家小明<color value=0xFEFFFFFF>在比大小中赢得了一万金币！", 1, "");
    advance(3.0);
    shots.push_back(save_shot("game_bugle"));

    for (const char* text : {"精彩的对决！", "这把牌太好了！", "666", "围观群众前来报到", "再来一局，下把翻盘！"}) {
        UIBarrage::ShowBarrage(text);
        advance(0.4);
    }
    advance(0.5);
    shots.push_back(save_shot("barrage"));
    build_scene();

    get_share_game_push()->message_history = {
        {0, "欢迎来到游戏大厅，祝您游戏愉快！", ""},
        {0, "每日签到可领取金币，<color value=0xFF2E8B57>点击前往签到<color value=0xFE000000>别忘了哦。", "open:7"},
        {0, "<color value=0xFFC0392B>系统将于今晚二十三点维护三十分钟，维护期间无法进入游戏，给您带来不便敬请谅解。", ""},
    };
    UIBroadcast::ShowBroadcast();
    advance(0.5);
    shots.push_back(save_shot("broadcast"));

    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FALSE(shots[i].empty()) << i;
        for (size_t j = i + 1; j < shots.size(); ++j) EXPECT_NE(shots[i], shots[j]) << i << " " << j;
    }
}

}  // namespace
}  // namespace bugle_test
