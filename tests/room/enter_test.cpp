// Room entry: which games, sites and rooms are entered, the gold verdicts,
// the busy overlay, and the entry road to the game scene against the bundled
// room server.
#include "engine/scene.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "net/class_game_enter.h"
#include "room_test_support.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIRootLayer.h"

using namespace roomtest;

namespace {

class EnterTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // A lobby stand-in: its root is the main layer, its tick the driver.
        engine::Scene* scene = engine::Scene::create();
        root_ = UIRootLayer::create();
        scene->addChild(root_);
        g()->set_main_layer(root_);
        scene->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::advanceFrames(1);
        g()->set_local_module();
        g()->set_server_module2(0);
        struct_game_item item;
        item.id = 1;
        item.list = {kGame};
        g()->game_items.push_back(item);
        // Sites of the game: 100 (two rooms, gold limits), 300 (no limit),
        // 500 (mode 5), 600 (mode 4).
        add_room(101, 1, 12, 1000, 5000);
        add_room(301, 1, 0, 0, 0);
        add_room(501, 5, 0, 0, 0);
        add_room(601, 4, 0, 0, 0);
        struct_prop_info gold;
        gold.id = 1;
        g()->prop_map[1] = gold;
    }
    void TearDown() override {
        class_game_enter::set_room_picker(nullptr);
        RoomTest::TearDown();
    }
    void add_room(int room_id, int mode, int limit, int mingold, int maxgold) {
        struct_room_data r = g()->room_list.front();
        r.roomid = room_id;
        r.mode = mode;
        r.limit = limit;
        r.mingold = mingold;
        r.maxgold = maxgold;
        g()->room_list.push_back(r);
    }
    void set_gold(int64_t value) { g()->prop_map[1].value = value; }
    bool overlay_shown() {
        UILoading* overlay = UILoading::Instance();
        return overlay != nullptr && overlay->isVisible();
    }
    bool frames_until(const std::function<bool()>& done, int timeout_ms = 5000) {
        return testkit::frames_until(done, timeout_ms);
    }

    UIRootLayer* root_ = nullptr;
};

}  // namespace

TEST_F(EnterTest, GoldVerdictsOfASite) {
    struct Case {
        int site;
        int64_t gold;
        int verdict;
    };
    const Case cases[] = {
        {100, 999, 2}, {100, 1000, 0}, {100, 5000, 0}, {100, 5001, 3},  // limit 12, 1000..5000
        {300, 0, 0},   {300, 1LL << 40, 0},                              // limit 0
        {500, 0, 0},   {600, 0, 0},                                      // modes 5 and 4
        {700, 0, 1},                                                      // no such site
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.site) + " " + std::to_string(c.gold));
        set_gold(c.gold);
        EXPECT_EQ(class_game_enter::enter_site_test(kGame, c.site), c.verdict);
    }
    // A site of another mode cannot be entered this way.
    add_room(801, 2, 0, 0, 0);
    EXPECT_EQ(class_game_enter::enter_site_test(kGame, 800), 1);
    // The test judges the site alone, offered or not.
    g()->game_items.clear();
    set_gold(999);
    EXPECT_EQ(class_game_enter::enter_site_test(kGame, 100), 2);
}

// What is not entered gives false, shows nothing and connects nowhere.
TEST_F(EnterTest, NothingIsEnteredWithoutAnOfferedGameOrARoom) {
    set_gold(2000);
    EXPECT_FALSE(class_game_enter::enter_room(kGame, 199, ""));  // no room record
    EXPECT_FALSE(class_game_enter::enter_site(kGame, 500));      // mode 5
    EXPECT_FALSE(class_game_enter::enter_site(kGame, 600));      // mode 4
    EXPECT_FALSE(class_game_enter::enter_site(kGame, 700));      // no site
    g()->game_items.clear();
    EXPECT_FALSE(class_game_enter::enter_room(kGame, kRoom, ""));
    EXPECT_FALSE(class_game_enter::enter_site(kGame, 100));
    EXPECT_FALSE(class_game_enter::enter_site(kGame));
    EXPECT_FALSE(overlay_shown());
    engine::testing::advanceFrames(5);
    EXPECT_EQ(server_->peer().accepted_count(), 0u);
}

// enter_site picks one of the site's rooms; enter_site(game) takes the first
// enterable site of mode 1.
TEST_F(EnterTest, SitesEnterThePickedRoom) {
    set_gold(2000);
    size_t offered = 0;
    class_game_enter::set_room_picker([&](size_t count) {
        offered = count;
        return 0;
    });
    ASSERT_TRUE(class_game_enter::enter_site(kGame, 100));
    EXPECT_EQ(offered, 2u);  // rooms 102 and 101, in listed order
    EXPECT_EQ(room()->get_room_data().roomid, kRoom);

    set_gold(999);  // site 100 refuses: site 300 is the first enterable
    class_game_enter::set_room_picker([](size_t) { return 0; });
    ASSERT_TRUE(class_game_enter::enter_site(kGame));
    EXPECT_EQ(room()->get_room_data().roomid, 301);
}

TEST_F(EnterTest, OverlayShowsTheTextAndSwallowsUnlessDirectGame) {
    for (uint32_t word : {0u, 4u}) {
        SCOPED_TRACE(word);
        g()->set_server_module2(word);
        ASSERT_TRUE(class_game_enter::enter_room(kGame, kRoom, ""));
        UILoading* overlay = UILoading::Instance();
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->get_text()->getString(), "正在进入游戏，请稍等...");
        EXPECT_EQ(overlay->isTouchEnabled(), word == 0);
        UILoading::ShowLoading(false, "", false);
        room()->stop_server();
    }
}

// The entry road: the overlay shows until the test's listener hides it on
// notice 0, and the game scene gets the table, the users, the start and the
// round, one message per tick.
TEST_F(EnterTest, EnterRoomReachesTheGameScene) {
    notices_.hook = [](int code) {
        if (code == 0) UILoading::ShowLoading(false, "", false);
    };
    bool overlay_at_notice = false;
    NoticeRecorder watcher;
    watcher.hook = [&](int code) {
        if (code == 0) overlay_at_notice = true;
    };
    room()->insert_listener(&watcher);
    ASSERT_TRUE(class_game_enter::enter_room(kGame, kRoom, ""));
    EXPECT_TRUE(overlay_shown());
    UILoading* overlay = UILoading::Instance();
    overlay->retain();
    ASSERT_TRUE(frames_until([] {
        auto* scene = dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
        return scene != nullptr && scene->get_game_layer()->get_messages().size() >= 12;
    }));
    EXPECT_TRUE(overlay_at_notice);
    EXPECT_FALSE(overlay->isVisible());
    overlay->release();
    room()->delete_listener(&watcher);
    auto* scene = dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
    const auto& m = scene->get_game_layer()->get_messages();
    EXPECT_EQ(m[0].head.main_cmd * 10 + m[0].head.sub_cmd, 41);
    EXPECT_EQ(m[4].head.main_cmd * 10 + m[4].head.sub_cmd, 42);
    EXPECT_EQ(m[11].head.main_cmd * 10 + m[11].head.sub_cmd, 35);
    notices_.hook = nullptr;
}
