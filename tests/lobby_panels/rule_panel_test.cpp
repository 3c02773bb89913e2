// The variant panel: the mosaics of two to four tiles, the tile pictures and
// armature names, the "rule:" command of game id x 1000 + variant, and the
// in-place downloads with the shared pending variant (two downloads in turn,
// cancel, leave, failure, stop).
#include "panels_fixture.h"
#include "scenes/lobby/lobby_rule_panel.h"
#include "engine/armature.h"
#include "ui/kit/UIProgressBar.h"

namespace panels_test {
namespace {

// Drives the variant panel through its real taps: a group is added to the shared data, the panel
// builds its tiles from it, and a tap ends either in a command in tasks_->texts or in a download.
// When a download ends, its tile sends the command only if it is still the pending variant, a
// static value shared by the tiles and outliving a panel. A tile's download id is non-zero while
// its download is queued or running, so the tests wait on it frame by frame. Download tests start
// the server first, then serve a package and announce its newest version, and only then tap.
class RulePanelTest : public PanelsTest {
protected:
    // The pending variant is static, so without this reset a download left pending by one test
    // would still be pending in the next one run in the same process.
    void SetUp() override {
        PanelsTest::SetUp();
        UIRulePanel::set_pending_variant(0);
    }
    // The group must be added before this call, because the tiles exist as soon as create returns.
    UIRulePanel* open(int group) { return place(UIRulePanel::create(group), 400, 100); }
};

// Size comes first, then position: {210, 180, 220, 180} is a tile 210 wide and 180 high placed at
// x 220, y 180.
struct rect {
    float w, h, x, y;
};

TEST_F(RulePanelTest, MosaicsByVariantCount) {
    struct row {
        int count;
        std::vector<rect> tiles;
    };
    // Neighbouring tiles overlap slightly: with two variants the first spans x 0 to 220 and the
    // second starts at 215. Two rows of 180 fill the panel height of 360. Counts without a mosaic
    // (0, 1 and 5) still give a panel of full size, but with no tiles.
    const std::vector<row> rows = {
        {0, {}},
        {1, {}},
        {2, {{220, 360, 0, 0}, {220, 360, 215, 0}}},
        {3, {{220, 360, 0, 0}, {210, 180, 220, 180}, {220, 180, 210, 0}}},
        {4, {{220, 180, 0, 180}, {210, 180, 0, 0}, {210, 180, 220, 180}, {220, 180, 210, 0}}},
        {5, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.count);
        clear_records();
        std::vector<int> variants;
        // Variant ids start at 301 while the group id is 300 plus the count, so four variants are
        // 301 to 304 in group 304. A tile's tag must follow the variant, and its game the group.
        for (int i = 0; i < r.count; ++i) variants.push_back(301 + i);
        add_group(300 + r.count, variants);
        UIRulePanel* panel = UIRulePanel::create(300 + r.count);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getSize().width, 455);
        EXPECT_EQ(panel->getSize().height, 360);
        EXPECT_TRUE(panel->isTouchEnabled());
        // Has to be an ASSERT: the loop below indexes the panel's items by the expected count.
        ASSERT_EQ(panel->get_items().size(), r.tiles.size());
        for (size_t i = 0; i < r.tiles.size(); ++i) {
            const UIRuleItem* item = panel->get_items()[i];
            EXPECT_EQ(item->getSize().width, r.tiles[i].w) << i;
            EXPECT_EQ(item->getSize().height, r.tiles[i].h) << i;
            EXPECT_EQ(item->getPosition().x, r.tiles[i].x) << i;
            EXPECT_EQ(item->getPosition().y, r.tiles[i].y) << i;
            EXPECT_EQ(item->getTag(), 301 + static_cast<int>(i));
            EXPECT_EQ(item->get_game(), 300 + r.count);
        }
    }
}

TEST_F(RulePanelTest, TilePicturesAndTheArmatureNamedByVariantCountAndN) {
    // The bundled group 102 has an animated first tile: its file is named by
    // count, variant and n, its armature by variant, count and n.
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    ASSERT_EQ(panel->get_items().size(), 2u);
    const UIRuleItem* first = panel->get_items()[0];
    const UIRuleItem* second = panel->get_items()[1];
    EXPECT_NE(first->get_armature_file().find("scene_room/icons/rule/2/102_1_rule_ani.json"), std::string::npos);
    auto* armature = dynamic_cast<engine::Armature*>(first->get_armature());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getArmatureName(), "102_2_1_rule_ani");
    EXPECT_TRUE(second->get_armature_file().empty()) << "no file, no armature";
    EXPECT_EQ(second->get_armature(), nullptr);
    // The mask is named by the tile's place in the mosaic, 2, not by its variant 103.
    EXPECT_NE(second->get_mask()->getTextureFile().find("scene_room/icons/rule/2/mask_2.png"), std::string::npos);
    EXPECT_FALSE(first->get_mask()->isVisible());
    EXPECT_FALSE(first->get_status()->isVisible());
}

TEST_F(RulePanelTest, AnUpToDateTileEntersAtOnceWithGameTimesThousandPlusVariant) {
    struct row {
        int group;
        std::vector<int> variants;
        size_t tapped;
        std::string command;
    };
    // Only the group 7 row tells the sum from plain joining of digits: 7 x 1000 + 12 = 7012,
    // whereas 231 and 200 give 231200 either way. The last row taps the fourth tile, so the
    // variant has to come from the tapped tile and not from the first.
    const std::vector<row> rows = {
        {231, {200, 201}, 0, "rule:231200"},
        {7, {12, 13, 14}, 0, "rule:7012"},  // not "rule:712"
        {106, {106, 107, 108, 109}, 3, "rule:106109"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        clear_records();
        tasks_->texts.clear();
        engine::AudioEngine::getInstance()->reset();
        add_group(r.group, r.variants);
        UIRulePanel* panel = open(r.group);
        ASSERT_GT(panel->get_items().size(), r.tapped);
        tap(panel->get_items()[r.tapped]);
        EXPECT_EQ(tasks_->texts, std::vector<std::string>{r.command});
        EXPECT_EQ(sounds(), std::vector<std::string>{"click.mp3"});
        EXPECT_EQ(UIRulePanel::get_pending_variant(), 0);
        panel->removeFromParent();
    }
}

TEST_F(RulePanelTest, TwoDownloadsInTurnOnlyTheLastTappedGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start_server());
    serve_package(102, 2);
    serve_package(103, 2);
    newest(102, 2);
    newest(103, 2);
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    UIRuleItem* a = panel->get_items()[0];
    UIRuleItem* b = panel->get_items()[1];

    // The order of the taps matters: A occupies the running download, so B can only queue, and B's
    // tap moves the pending variant from 102 to 103.
    tap(a);
    ASSERT_NE(a->get_download_id(), 0);
    EXPECT_EQ(a->get_status()->getText(), "正在下载...");
    EXPECT_TRUE(a->get_mask()->isVisible());
    EXPECT_TRUE(a->get_progress()->isVisible());
    tap(b);
    ASSERT_NE(b->get_download_id(), 0);
    EXPECT_EQ(b->get_status()->getText(), "正在排队...");
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 103);

    ASSERT_TRUE(testkit::frames_until([&] { return a->get_download_id() == 0; }));
    EXPECT_FALSE(a->get_mask()->isVisible());
    EXPECT_FALSE(a->get_status()->isVisible());
    // The extra frames give a wrongly sent command time to show up before the list is checked for
    // being empty.
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(tasks_->texts.empty()) << "A is no longer the pending variant";
    // Losing the pending place costs A only its command; the package is still installed and its
    // version recorded.
    EXPECT_EQ(get_share_global_data()->get_local_game_version(102), 2);

    ASSERT_TRUE(testkit::frames_until([&] { return b->get_download_id() == 0; }));
    // Waited for separately, since the command may come some frames after the download id has
    // dropped to 0.
    ASSERT_TRUE(testkit::frames_until([&] { return !tasks_->texts.empty(); }));
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"rule:102103"});
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 0);
    EXPECT_TRUE(toasts().empty());

    // Both are now up to date: a tap enters at once.
    tap(a);
    // An id still at 0 right after the tap shows that no new download began. The list still holds
    // B's command, hence the look at its last entry.
    EXPECT_EQ(a->get_download_id(), 0);
    EXPECT_EQ(tasks_->texts.back(), "rule:102102");
}

TEST_F(RulePanelTest, ASecondTapCancelsSilentlyAndAThirdStartsOver) {
    ASSERT_NO_FATAL_FAILURE(start_server());
    serve_package(102, 2);
    newest(102, 2);
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    UIRuleItem* a = panel->get_items()[0];
    tap(a);
    ASSERT_NE(a->get_download_id(), 0);
    EXPECT_EQ(sounds().size(), 1u);
    // No frames are advanced between this tap and the checks, so the cancel must take effect
    // within the tap itself.
    tap(a);
    EXPECT_EQ(a->get_download_id(), 0);
    EXPECT_FALSE(a->get_mask()->isVisible());
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 0);
    EXPECT_EQ(sounds().size(), 1u) << "the cancel plays no sound";
    tap(a);
    EXPECT_NE(a->get_download_id(), 0);
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 102);
}

TEST_F(RulePanelTest, LeavingTheViewLetsTheDownloadEndWithoutACommand) {
    ASSERT_NO_FATAL_FAILURE(start_server());
    serve_package(103, 4);
    newest(103, 4);
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    UIRuleItem* b = panel->get_items()[1];
    tap(b);
    ASSERT_NE(b->get_download_id(), 0);
    // Leaving clears the pending variant but does not cancel: the download runs on, the tile still
    // resets itself at the end, and version 4 is recorded without a command.
    panel->leave();
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 0);
    ASSERT_TRUE(testkit::frames_until([&] { return b->get_download_id() == 0; }));
    engine::testing::advanceFrames(3);
    EXPECT_FALSE(b->get_mask()->isVisible());
    EXPECT_TRUE(tasks_->texts.empty());
    EXPECT_EQ(get_share_global_data()->get_local_game_version(103), 4);
}

TEST_F(RulePanelTest, AFailedDownloadLeavesTheTileIdleWithAToastAndTheNextTapRetries) {
    ASSERT_NO_FATAL_FAILURE(start_server());
    devserver::WebServer& server = server_.server();
    serve_package(102, 2);
    newest(102, 2);
    server.set_fault("/games/102/list.xml", devserver::WebFault::status, 500);
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    UIRuleItem* a = panel->get_items()[0];
    tap(a);
    ASSERT_TRUE(testkit::frames_until([&] { return a->get_download_id() == 0; }));
    ASSERT_EQ(toasts().size(), 1u);
    // rfind with position 0 is a prefix test; what follows the bracket is left open.
    EXPECT_EQ(toasts()[0].rfind("下载时发生错误(", 0), 0u) << toasts()[0];
    EXPECT_FALSE(a->get_mask()->isVisible());
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(tasks_->texts.empty());

    // The fault stays in force until cleared, so the retry could not succeed without this.
    server.clear_faults();
    tap(a);
    ASSERT_NE(a->get_download_id(), 0);
    ASSERT_TRUE(testkit::frames_until([&] { return !tasks_->texts.empty(); }));
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"rule:102102"});
}

TEST_F(RulePanelTest, StopDownloadMessageStopsTheTile) {
    ASSERT_NO_FATAL_FAILURE(start_server());
    devserver::WebServer& server = server_.server();
    serve_package(102, 2);
    newest(102, 2);
    // A stalled list keeps the download from finishing or failing by itself, so the id can return
    // to 0 only through the message sent below.
    server.set_fault("/games/102/list.xml", devserver::WebFault::stall);
    add_group(102, {102, 103}, 2);
    UIRulePanel* panel = open(102);
    UIRuleItem* a = panel->get_items()[0];
    tap(a);
    // Kept in a local because the tile forgets its id on stopping, and the last check needs it to
    // ask the updater about that download.
    const int id = a->get_download_id();
    ASSERT_NE(id, 0);
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    EXPECT_EQ(a->get_download_id(), 0);
    EXPECT_EQ(UIRulePanel::get_pending_variant(), 0);
    EXPECT_FALSE(a->get_mask()->isVisible());
    EXPECT_EQ(get_share_game_update()->select_download(id), 0);
    server.stop();
}

}  // namespace
}  // namespace panels_test
