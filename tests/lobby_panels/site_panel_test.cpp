// The site list: rows of 104 from y 312, the friend-room site only with the
// second word's bit 0x800, captions and level names from the rule values,
// the picture fallback to the game type's folder, and the tap commands.
#include "panels_fixture.h"
#include "scenes/lobby/lobby_site_panel.h"

namespace panels_test {
namespace {

// Checks the site list that a panel builds from the room records of one game: row places, the
// friend-room entry, labels, pictures and tap commands. Tests add a group and its rooms, set the
// server words where the friend room matters, and then create the panel. A room number maps to its
// site by dropping the last two digits, so rooms 101 and 105 both belong to site 100. Mode 4 marks
// the friend room, which is filtered, labelled and tapped differently from the other sites. The
// records are shared, so panels created later in a test see the rooms added earlier.
class SitePanelTest : public PanelsTest {
protected:
    // Game 101 as bundled: sites 100, 200, 300 and the friend-room site 400.
    static void sites_of_101() {
        add_group(101, {101}, 1);
        // A rule is a text of name=value lines; the labels come from caption and caption_ex, both
        // optional.
        add_room(101, 101, 1, "caption=\"底分100\"\nmin_grade=0");
        add_room(101, 201, 1, "caption=\"底分5000\"");
        add_room(101, 301, 1, "caption=\"底分300\"\ncaption_ex=\"限额练习场\"\ntopup=\"30\"");
        add_room(101, 401, 4, "caption=\"好友\"");
    }
};

// Row i stands at y 312 - 104 x i, so four rows of 104 fill the panel's height of 416 exactly,
// with the last at y 0.
TEST_F(SitePanelTest, RowsFromTheTopAndTheFriendSiteOnlyWithItsBit) {
    struct row {
        uint32_t module2;
        std::vector<int> sites;
        std::vector<float> ys;
    };
    const std::vector<row> rows = {
        {0, {100, 200, 300}, {312, 208, 104}},
        {0x800, {100, 200, 300, 400}, {312, 208, 104, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.module2);
        clear_records();
        sites_of_101();
        // Must come after clear_records(), which sets the server words back to zero.
        get_share_global_data()->set_server_words(0, 0, r.module2, 0);
        UISitePanel* panel = UISitePanel::create(101);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getSize().width, 390);
        EXPECT_EQ(panel->getSize().height, 416);
        ASSERT_EQ(panel->get_items().size(), r.sites.size());
        for (size_t i = 0; i < r.sites.size(); ++i) {
            const UISiteItem* item = panel->get_items()[i];
            EXPECT_EQ(item->get_site().id, r.sites[i]);
            EXPECT_EQ(item->getPosition().x, 0);
            EXPECT_EQ(item->getPosition().y, r.ys[i]);
            EXPECT_EQ(item->getSize().width, 362);
            EXPECT_EQ(item->getSize().height, 104);
        }
    }
    // The friend-room button shows no caption, gold icon or level name.
    const UISiteItem* friend_site = nullptr;
    {
        // Built from the records of the last row above, where bit 0x800 is on; that is why the
        // last item is the friend room.
        UISitePanel* panel = place(UISitePanel::create(101), 890, 98);
        friend_site = panel->get_items().back();
        ASSERT_EQ(friend_site->get_site().mode, 4);
        // The friend room's rule has a caption, so the label exists and is hidden. That differs
        // from a site without a caption, whose label is null.
        ASSERT_NE(friend_site->get_caption(), nullptr);
        EXPECT_FALSE(friend_site->get_caption()->isVisible());
        EXPECT_FALSE(friend_site->get_gold_icon()->isVisible());
        EXPECT_FALSE(friend_site->get_level_name()->isVisible());
        EXPECT_TRUE(panel->get_items()[0]->get_level_name()->isVisible());
    }
}

// Sites 100, 200 and 400 get a level name from their number, caption_ex replaces it for 300, and
// 500 has none, so its label is empty.
TEST_F(SitePanelTest, CaptionAndLevelNameFromTheRuleValues) {
    struct row {
        int site;
        std::string rule;
        std::string caption;  // empty: no caption label and no gold icon
        std::string level;
    };
    const std::vector<row> rows = {
        {100, "caption=\"底分100\"", "底分100", "新手入门场"},
        {200, "", "", "新手进阶场"},
        {300, "caption_ex=\"限额练习场\"", "", "限额练习场"},
        {400, "caption=\"底分9\"", "底分9", "王者对决场"},
        {500, "caption=\"底分50\"", "底分50", ""},
    };
    add_group(231, {231}, 1);
    // Site 300 becomes room 301, and so on. All rooms have mode 1, so site 400 is an ordinary site
    // here and shows its labels.
    for (const row& r : rows) add_room(231, r.site + 1, 1, r.rule);
    UISitePanel* panel = UISitePanel::create(231);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->get_items().size(), rows.size());
    // The fifth row continues the same steps: 312 - 4 x 104 = -104.
    EXPECT_EQ(panel->get_items()[4]->getPosition().y, -104) << "a fifth site stands below the panel";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].site);
        const UISiteItem* item = panel->get_items()[i];
        if (rows[i].caption.empty()) {
            // Without a caption the label and the gold icon are not created at all, so the test
            // looks for null and not for a hidden widget.
            EXPECT_EQ(item->get_caption(), nullptr);
            EXPECT_EQ(item->get_gold_icon(), nullptr);
        } else {
            ASSERT_NE(item->get_caption(), nullptr);
            EXPECT_EQ(item->get_caption()->getText(), rows[i].caption);
            EXPECT_TRUE(item->get_gold_icon()->isVisible());
        }
        EXPECT_EQ(item->get_level_name()->getText(), rows[i].level);
    }
}

TEST_F(SitePanelTest, TapsPostTheSiteCodeOrTheFriendRoomCreation) {
    add_group(231, {231}, 1);
    add_room(231, 201, 1, "");
    add_room(231, 401, 4, "");
    add_group(7, {7}, 1);
    // Room 105 checks that the command carries the site and not the room: 7 x 1000 + 100 gives
    // "site:7100".
    add_room(7, 105, 1, "");
    get_share_global_data()->set_server_words(0, 0, 0x800, 0);
    UISitePanel* panel = place(UISitePanel::create(231), 890, 98);
    ASSERT_EQ(panel->get_items().size(), 2u);
    tap(panel->get_items()[0]);
    tap(panel->get_items()[1]);
    // Placed far to the left of the first panel, which stays on the root, so the two do not
    // overlap and the tap reaches this one.
    UISitePanel* small = place(UISitePanel::create(7), 100, 98);
    ASSERT_EQ(small->get_items().size(), 1u);
    tap(small->get_items()[0]);
    // An ordinary site posts game x 1000 + site, 231 x 1000 + 200 = 231200. The friend room posts
    // "create:" with the game id alone.
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"site:231200", "create:231", "site:7100"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click.mp3", "click.mp3", "click.mp3"}));
}

// The picture in the game's own folder is used if it exists, otherwise the one in the folder of
// the game's type. The fallback is not checked for existence: game 105 of type 9 still gets a
// path, though no file is there.
TEST_F(SitePanelTest, PictureByGameIdElseByTheGamesType) {
    // Bundled pictures: sites/101/100.png; sites/1/... and sites/2/... by type.
    add_group(101, {101}, 1);
    add_room(101, 101, 1, "");
    add_group(103, {103}, 1);
    add_room(103, 301, 1, "");
    add_group(105, {105}, 9);
    add_room(105, 101, 1, "");
    struct row {
        int game;
        std::string ends_with;
        bool exists;
    };
    const std::vector<row> rows = {
        {101, "scene_room/icons/sites/101/100.png", true},
        {103, "scene_room/icons/sites/1/300.png", true},
        {105, "scene_room/icons/sites/9/100.png", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.game);
        UISitePanel* panel = UISitePanel::create(r.game);
        ASSERT_EQ(panel->get_items().size(), 1u);
        const std::string& picture = panel->get_items()[0]->get_picture();
        ASSERT_GE(picture.size(), r.ends_with.size());
        // Compares the end of the path only, because a folder prefix may stand in front of it.
        EXPECT_EQ(picture.substr(picture.size() - r.ends_with.size()), r.ends_with);
        EXPECT_EQ(class_tools::file_exist(picture), r.exists);
    }
    // A friend-room card shows no labels: the bundled games' friend rooms
    // have pictures of their own, which carry the caption.
    get_share_global_data()->set_server_words(0, 0, 0x800, 0);
    for (int game : {101, 106}) {
        SCOPED_TRACE(game);
        add_group(game, {game}, 1);
        add_room(game, 401, 4, "");
        UISitePanel* panel = UISitePanel::create(game);
        ASSERT_FALSE(panel->get_items().empty());
        // Game 101 still has its room 101 from above, so its list holds two sites; the friend room
        // is the last one for both games.
        const UISiteItem* card = panel->get_items().back();
        ASSERT_EQ(card->get_site().mode, 4);
        const std::string own = "scene_room/icons/sites/" + std::to_string(game) + "/400.png";
        const std::string& picture = card->get_picture();
        ASSERT_GE(picture.size(), own.size());
        EXPECT_EQ(picture.substr(picture.size() - own.size()), own);
        EXPECT_TRUE(class_tools::file_exist(picture));
    }
}

// A group without rooms must still give a panel, not null, so callers can place it as usual.
TEST_F(SitePanelTest, AGameWithoutSitesGivesAnEmptyPanel) {
    add_group(300, {300}, 1);
    UISitePanel* panel = UISitePanel::create(300);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->get_items().empty());
}

}  // namespace
}  // namespace panels_test
