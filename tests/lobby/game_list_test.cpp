// The game list view: the feature column by feature bits, the notices of
// "4000.json" with their filters, the page turns, the grid's places and
// the icons' downloads with the shared pending group.
#include <fstream>

#include "core/class_tools.h"
#include "lobby_fixture.h"
#include "ui/kit/UIProgressBar.h"

namespace lobby_test {
namespace {

// Adds the notice file of package 4000 to the lobby fixture. The tests set items, words and
// notices first and call open_lobby last, since the expected column, pages and grid are those of a
// lobby built from that state.
class GameListTest : public LobbyTest {
protected:
    void TearDown() override {
        // The base teardown resets the items, the game list and the words but not this map, so
        // versions set here would carry over into the next test.
        get_share_global_data()->game_versions.clear();
        LobbyTest::TearDown();
    }
    // Needs folder_ from SetUp. The stream truncates, so a second call in the same test replaces
    // the earlier notices.
    void write_notices(const std::string& json) {
        std::filesystem::create_directories(folder_ / "games/4000");
        std::ofstream(folder_ / "games/4000/4000.json") << json;
        newest(4000, 1);
    }
    // Valid only after open_lobby, which sets layer_. A later open_lobby replaces the layer, so
    // fetch the panel again instead of keeping the pointer.
    UIGamePanel* panel() const { return layer_->game_panel(); }
};

TEST_F(GameListTest, FeatureColumnByBits) {
    struct row {
        const char* title;
        uint32_t module, module2;
        std::vector<UIGamePanel::feature> column;
    };
    using F = UIGamePanel;
    // The order in each row counts, as it is the order from top to bottom. With every bit set the
    // column ends after four entries; taking out 0x400 drops the oracle and the money box, and the
    // month task and the invitation move up into the free places.
    const std::vector<row> rows = {
        {"every bit", 0xFFFFFFFF, 0xFFFFFFFF, {F::kAward, F::kOracle, F::kMoneyBox, F::kGrowthFund}},
        {"no 0x400", 0xFFFFFFFF & ~0x400u, 0xFFFFFFFF, {F::kAward, F::kGrowthFund, F::kMonthTask, F::kInvite}},
        {"none", 0, 0, {F::kAward}},
        {"invite and month card", 0x4 | 0x400, 0, {F::kAward, F::kInvite, F::kMonthCard}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        get_share_global_data()->set_server_words(0, r.module, r.module2, 0);
        open_lobby(2, 0.1);
        const auto& column = panel()->get_column();
        ASSERT_EQ(column.size(), r.column.size());
        for (size_t k = 0; k < column.size(); ++k) {
            EXPECT_EQ(column[k], panel()->feature_button(r.column[k])) << k;
            // Places step down by 100 from 353, so a full column of four sits at 353, 253, 153 and
            // 53.
            EXPECT_FLOAT_EQ(column[k]->getPositionY(), 353 - 100 * static_cast<float>(k));
            EXPECT_TRUE(column[k]->isVisible());
        }
        // Counts over all the features, so a button left visible without a place in the column
        // fails too.
        int visible = 0;
        for (int f = 0; f < UIGamePanel::kFeatures; ++f)
            visible += panel()->feature_button(static_cast<UIGamePanel::feature>(f))->isVisible();
        EXPECT_EQ(visible, static_cast<int>(r.column.size()));
    }
}

TEST_F(GameListTest, NoticesFilteredAndTurned) {
    set_items({{101, {101}}});
    get_share_global_data()->set_server_words(0, 0x20, 0, 0);
    // The "js" delimiter is needed because the rule texts contain a parenthesis followed by a
    // quote, which would end a plain raw string. Against the module word 0x20 and the single game
    // 101, n1 and n4 become pages. The entries without a usable string name, open:5 and open:7,
    // are posted as tasks instead. The mask 64 shares no bit with 0x20, and game 999 is not in the
    // list.
    write_notices(R"js({"notice": [
        {"name": "n1.png", "text": "open:1"},
        {"text": "open:5"},
        {"name": "n2.png", "text": "open:2", "modulemask1": 64},
        {"name": "n3.png", "text": "open:3", "games": [999]},
        {"name": "n4.png", "text": "open:4", "games": [101],
         "luaresult": "result = (&quot;a&quot; == &quot;a&quot;)"},
        {"name": "n6.png", "text": "open:6", "luaresult": "result = false"},
        {"name": 7, "text": "open:7"},
        {"name": "n8.png", "text": "open:8", "authmask": 18446744073709551615},
        {"name": "n9.png", "text": "open:9", "games": [1e30]},
        "not an object"
    ]})js");
    open_lobby(2, 0.1);
    ASSERT_EQ(panel()->get_notices().size(), 2u);
    EXPECT_EQ(panel()->get_notices()[0]->getData(), "open:1");
    EXPECT_EQ(panel()->get_notices()[0]->get_btn_name(), "BtnNoticen1");
    EXPECT_EQ(panel()->get_notices()[1]->getData(), "open:4");
    engine::testing::advanceFrames(3);
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"open:5", "open:7"}));
    EXPECT_FLOAT_EQ(panel()->get_scroll()->getPositionX(), 420);

    // A turn every 10 s; a turn by hand restarts the 10 s.
    EXPECT_EQ(panel()->get_pages()->getCurPageIndex(), 0);
    engine::testing::advance(10.5);
    EXPECT_EQ(panel()->get_pages()->getCurPageIndex(), 1);
    // The first turn came at about 10 s, so the turn by hand falls near 15.5 s. At 21.5 s page 1
    // still shows, though an unrestarted timer would have turned at 20 s. By 26.5 s the restarted
    // one has fired, and the second of two pages wraps to page 0.
    engine::testing::advance(5);
    panel()->on_page_changed(panel()->get_pages(), engine::ui::PageView::EventType::TURNING);
    engine::testing::advance(6);
    EXPECT_EQ(panel()->get_pages()->getCurPageIndex(), 1);
    engine::testing::advance(5);
    EXPECT_EQ(panel()->get_pages()->getCurPageIndex(), 0);

    // A notice tap posts its command.
    tasks_->texts.clear();
    panel()->on_btn_notice(panel()->get_notices()[0], engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"open:1"});
}

// A mask is compared whole, and a rule that gives no answer of its own
// skips its notice even when an earlier rule left "result" true.
TEST_F(GameListTest, NoticeMasksAreWholeAndRulesStartWithoutAResult) {
    set_items({{101, {101}}});
    get_share_global_data()->set_server_words(0, 0x20, 0, 0);
    // 4294967328 is 2^32 + 32: cut to 32 bits it would equal the set bit 32 and let n2 through. n3
    // sets only a local, n4 does not parse and n5 raises an error, so none of them assigns
    // "result".
    write_notices(R"js({"notice": [
        {"name": "n1.png", "text": "open:1", "modulemask1": 32},
        {"name": "n2.png", "text": "open:2", "modulemask1": 4294967328},
        {"name": "n3.png", "text": "open:3", "luaresult": "local unrelated = 1"},
        {"name": "n4.png", "text": "open:4", "luaresult": "result = = true"},
        {"name": "n5.png", "text": "open:5", "luaresult": "error(&quot;stop&quot;)"},
        {"name": "n6.png", "text": "open:6", "luaresult": "result = true"},
        {"name": "n7.png", "text": "open:7", "luaresult": ""}
    ]})js");
    // Runs before the lobby opens, so that a true "result" is already there for n3, n4 and n5 to
    // pick up if it were not reset.
    ASSERT_TRUE(class_tools::get_rule_value_bool("result = true", "result", ""));
    open_lobby(2, 0.1);
    std::vector<std::string> shown;
    for (auto* notice : panel()->get_notices()) shown.push_back(notice->getData());
    EXPECT_EQ(shown, (std::vector<std::string>{"open:1", "open:6"}));
}

TEST_F(GameListTest, BadNoticeFilesLeaveThePagesEmpty) {
    for (const char* text : {"", "not json", "[1, 2]", R"({"notice": 5})", R"({"message": [{"name": "m.png"}]})"}) {
        SCOPED_TRACE(text);
        write_notices(text);
        open_lobby(2, 0.1);
        // The last text keeps its list under "message" instead of "notice" and still gives one
        // page.
        const size_t expected = std::string(text).find("message") != std::string::npos ? 1 : 0;
        EXPECT_EQ(panel()->get_notices().size(), expected);
        // The game list starts at 140 without pages and moves 280 to the right, to 420, when there
        // is at least one.
        EXPECT_FLOAT_EQ(panel()->get_scroll()->getPositionX(), expected == 0 ? 140 : 420);
    }
}

TEST_F(GameListTest, GridPlacesAndDownloads) {
    set_items({{101, {101}}, {102, {102, 103}}, {104, {104}}, {105, {105}}, {106, {106}}});
    // Only 101 gets a newest version, so its tap has to download while a tap on group 102 can
    // enter at once.
    newest(101, 3);
    get_share_global_data()->set_server_words(0, 0x20, 0, 0);
    open_lobby(2, 0.1);
    const auto& items = panel()->get_items();
    ASSERT_EQ(items.size(), 5u);
    // The first icon stands alone at mid height, 180. The others fill columns of two, top before
    // bottom, with the lower one 8 further left; the next column is 216 to the right, as from 352
    // to 568.
    const float places[5][2] = {{122, 180}, {352, 270}, {344, 90}, {568, 270}, {560, 90}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(items[i]->getPositionX(), places[i][0]) << i;
        EXPECT_FLOAT_EQ(items[i]->getPositionY(), places[i][1]) << i;
    }
    // 244 + 216 x 2 is narrower than the view: the view's width.
    EXPECT_FLOAT_EQ(panel()->get_scroll()->getInnerContainerSize().width, 1280 - 140);

    // Group 101 is outdated: the tap downloads and makes it pending.
    UIGameItem* outdated = items[0];
    outdated->on_btn_item(outdated, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_NE(outdated->get_download_id(), 0);
    EXPECT_EQ(UIGamePanel::get_pending_group(), 101);
    ASSERT_NE(outdated->get_progress(), nullptr);
    // A total of 0 gives nothing to divide by; the status text must stay as it was.
    outdated->on_update_progress(0, 0);
    EXPECT_EQ(outdated->get_status()->getString(), "正在下载...");
    // A tap on another group takes the pending group; the first download's
    // success then enters nothing.
    items[1]->on_btn_item(items[1], engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(UIGamePanel::get_pending_group(), 0);
    // The success is reported by hand and no package is installed, which is why the later tap on
    // 101 starts a download again.
    outdated->on_update_result(0, nullptr);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"game:102"});
    EXPECT_FALSE(outdated->get_mask()->isVisible());
    // Downloading again, then the scene's stop message ends it.
    outdated->on_btn_item(outdated, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_NE(outdated->get_download_id(), 0);
    // Ending the download must also drop the pending group that the tap set again, or 101 would
    // stay marked for entry.
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    EXPECT_EQ(outdated->get_download_id(), 0);
    EXPECT_EQ(UIGamePanel::get_pending_group(), 0);
    // Leaving the view clears the pending group.
    UIGamePanel::set_pending_group(104);
    panel()->leave();
    EXPECT_EQ(UIGamePanel::get_pending_group(), 0);
}

}  // namespace
}  // namespace lobby_test
