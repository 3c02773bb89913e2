// The dress page: the head and frame grids (which cells, in which order and
// places, what each cell shows, which is selected), the red dot it clears,
// the selection over tab switches, putting on a frame with each kind of
// reply, and the custom head road: the storage permission, the picker's
// answers, the picture's size, the upload and the face change with their
// failures, and a built-in head uploaded as the next custom head.
#include <cairo.h>

#include <cstdio>
#include <filesystem>

#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/feature_bits.h"
#include "core/web_api.h"
#include "engine/file_utils.h"
#include "engine/texture.h"
#include "engine/ui/scale9_sprite.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserDress.h"
#include "jni/bridge_test_support.h"
#include "kit/digest.h"
#include "kit/java_host.h"
#include "kit/web_session.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIPermissions.h"
#include "ui/kit/popup_kit.h"
#include "web_server.h"
#include "web/UIWebImage.h"
#include "web/class_game_download.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

constexpr uint32_t kUser = 10001;
// An upload takes the number after the present face id, so from 3 the first file sent is
// 10001-4.png and the face change asks for faceid=4. The tests below count on from this value.
constexpr uint32_t kFaceId = 3;
constexpr const char kSession[] = "sess1";
constexpr const char kItemBack[] = "common/usercenter/userprop/item_back_1.png";
// A cell shows that it is selected through its background file, so selected() compares against
// this path.
constexpr const char kItemBackSelected[] = "common/usercenter/userprop/item_back_2.png";

// Fixture for the dress page. A test fills the prop records and held props first and opens the
// page afterwards, because the grids are built from them. A later change of the held props reaches
// an open page through update_user_data() followed by pump_bus().
class UserDress : public AccountTest {
protected:
    // The base set-up runs first, since the local web server and the url table used below come
    // from it. The user, the props and the server words are global state, so whatever is set here
    // or in a test stays until it is overwritten.
    void SetUp() override {
        AccountTest::SetUp();
        g()->set_server_time(1000000);
        g()->set_local_module();
        // Turns on the custom head feature, which the upload entry 3400 needs beside its record.
        // HeadGrids switches it off again for some of its cases.
        g()->set_server_words(0, 0, feature_bits::kModule2CustomHead, 0);
        struct_global_user_data& self = g()->self_user_data;
        self.user_id = kUser;
        self.face_id = kFaceId;
        self.face_sex = 1;
        self.head_frame = 1;
        self.session = kSession;
        g()->prop_map.clear();
        g()->prop_describes.clear();
        set_url(web_api::kChangeFrame, "/frame?frameid={FRAMEID}&session={SESSION}");
        set_url(web_api::kUpload, "/up/{SESSION}");
        set_url(web_api::kChangeFace, "/face?faceid={FACEID}&session={SESSION}");
        set_url(web_api::kUserProps, "/props");
        // The props address answers with an empty list, so that the reload after a frame change
        // has something to succeed with. PuttingOnAFrame counts the hits on it to tell whether a
        // reload took place.
        http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
    }
    // Undoes the global changes before the base tears down, so that the next test finds no props,
    // no records and no feature bits.
    void TearDown() override {
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }
    // Runs the observer until its queue is empty, not just for one round, so that events posted by
    // a handler during an update are delivered too.
    static void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // Builds the name and the description from the id, so that a label tells which record it
    // shows: 3304 gives 名称3304.
    static void describe(int id) {
        struct_prop_describe record;
        record.id = id;
        record.name = "名称" + std::to_string(id);
        record.desc = "说明" + std::to_string(id);
        g()->prop_describes[id] = record;
    }
    // Holds one piece with zero for both time values. The tests expect a frame held like this to
    // count as owned.
    static void own(int id) { g()->set_group_prop_data(static_cast<uint32_t>(id), 1, 0, 0); }
    // Heads 3300-3305 and the upload entry, frames 3000-3006 with 3002 and
    // 3005 owned.
    static void sample_records() {
        for (int id = 3300; id <= 3305; ++id) describe(id);
        describe(3400);
        for (int id = 3000; id <= 3006; ++id) describe(id);
        // The owned frames are the third and the sixth by id, so that moving them to the front of
        // the grid is visible in the order of the cells.
        own(3002);
        own(3005);
    }
    // Builds a new scene on each call, so a test that loops over cases gets a fresh page and must
    // not use cells of the page before. Gives null when the centre did not come up or the tab
    // holds another kind of page; callers check this before going on.
    UIUserDress* open_page() {
        build_scene();
        advance(0.1);
        UIUserCenter::ShowUserCenter();
        UIUserCenter* centre = UIUserCenter::Instance();
        if (centre == nullptr) return nullptr;
        centre->SwitchItem(UIUserCenter::kDressTab, 0);
        advance(0.3);
        return dynamic_cast<UIUserDress*>(centre->get_page(UIUserCenter::kDressTab));
    }
    // Keeps the order of the cells, so a comparison checks the order of the grid as well as its
    // content.
    static std::vector<int> ids(const std::vector<UIDressItem*>& cells) {
        std::vector<int> out;
        for (UIDressItem* cell : cells) out.push_back(cell->get_id());
        return out;
    }
    // Reads the selection from what the cells show and not from the page's own record. Two cells
    // left highlighted would come out as two ids, and a lost highlight as an empty list.
    static std::vector<int> selected(const std::vector<UIDressItem*>& cells) {
        std::vector<int> out;
        for (UIDressItem* cell : cells) {
            if (cell->getTextureFile() == popup_kit::common_file(kItemBackSelected)) out.push_back(cell->get_id());
        }
        return out;
    }
    // Gives null for an id without a cell, for instance 3400 while the upload entry is off.
    static UIDressItem* cell_of(const std::vector<UIDressItem*>& cells, int id) {
        for (UIDressItem* cell : cells) {
            if (cell->get_id() == id) return cell;
        }
        return nullptr;
    }
    // A PNG of the given size in the writable folder.
    std::string picture(const std::string& name, int width, int height) {
        // An existing file of the same name is overwritten, which lets the picker test ask for
        // picked.png again and again with other sizes.
        const std::string path = writable() + name;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.8, 0.3, 0.2);
        cairo_paint(cr);
        // The drawing context goes before the surface is written. The surface has its own
        // reference and lives on until it is destroyed after the write.
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    }
    // Gives the file as a string so that it can be compared with a request's body or hashed in the
    // same way.
    static std::string bytes_of(const std::string& path) {
        const std::vector<uint8_t> data = engine::FileUtils::getInstance()->getDataFromFile(path);
        return std::string(data.begin(), data.end());
    }
    // Picks the uploads out of the requests the server has received so far, in their order. The
    // list grows through a test, so a test with several uploads notes the size beforehand and
    // compares the difference.
    std::vector<testkit::ReceivedRequest> puts() const {
        std::vector<testkit::ReceivedRequest> out;
        for (const auto& request : http_.requests()) {
            if (request.method == "PUT") out.push_back(request);
        }
        return out;
    }
    // Shows the head tab and selects a head cell by a tap.
    void pick_head(UIUserDress* page, int id) {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns nothing.
        ASSERT_TRUE(tap(page->get_head_tab()));
        UIDressItem* cell = cell_of(page->get_head_cells(), id);
        ASSERT_NE(cell, nullptr);
        page->get_head_grid()->jumpToTop();
        // A tap needs the cell in view. 3300 to 3305 fill the first two rows of three, while 3400
        // is the seventh cell and starts the third row, so the grid is moved to its end for it.
        // The short advance lets the jump take effect before the tap.
        if (id > 3305) page->get_head_grid()->jumpToBottom();
        advance(0.05);
        ASSERT_TRUE(tap(cell));
        // Makes sure that the tap hit the wanted cell, since the callers go on to press the use
        // button for whatever head is selected.
        ASSERT_EQ(page->get_selected_head(), id);
    }
};

// Opens the page anew for each set of records and checks the head grid before and after its tab is
// tapped.
TEST_F(UserDress, HeadGrids) {
    struct head_case {
        const char* what;
        int first_head;  // records 3300.. up to last_head; 0: none
        int last_head;
        bool upload;     // second-word bit 0x400
        std::vector<int> cells;
        // The head selected when the tab is first shown: 3301 where it has a cell, else 0.
        int selected;
        // The inner height of the grid. Seven cells in three columns take three rows, 3 * 160 =
        // 480, while the cases with two rows or fewer stay at 420.
        float height;
    };
    const head_case cases[] = {
        {"no head records", 0, 0, true, {3400}, 0, 420},
        {"no head records, no upload", 0, 0, false, {}, 0, 420},
        {"3300-3305", 3300, 3305, true, {3300, 3301, 3302, 3303, 3304, 3305, 3400}, 3301, 480},
        // Ids run on from 3300 whatever the records' ids are.
        {"3301, 3303", 3301, 3303, false, {3300, 3301}, 3301, 420},
    };
    for (const head_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->prop_describes.clear();
        // A start at 3301 goes up in steps of two and so describes 3301 and 3303, leaving a gap at
        // 3302. A start of 0 ends the loop before its first round.
        for (int id = c.first_head; c.first_head != 0 && id <= c.last_head; id += c.first_head == 3301 ? 2 : 1) {
            describe(id);
        }
        if (c.upload) describe(3400);
        // The record 3400 and the feature bit are switched together here, so a case has either
        // both or neither.
        g()->set_server_words(0, 0, c.upload ? feature_bits::kModule2CustomHead : 0, 0);
        UIUserDress* page = open_page();
        ASSERT_NE(page, nullptr);
        // The page opens on the frames; the heads come with their tab.
        EXPECT_TRUE(page->get_frame_grid()->isVisible());
        EXPECT_FALSE(page->get_head_grid()->isVisible());
        // The tab of the grid that is shown is the one that is not bright; tapping the other swaps
        // the two.
        EXPECT_FALSE(page->get_frame_tab()->isBright());
        // No head cell exists until the head tab is opened, so the records could still change up
        // to that tap.
        EXPECT_TRUE(page->get_head_cells().empty());
        ASSERT_TRUE(tap(page->get_head_tab()));
        EXPECT_TRUE(page->get_head_grid()->isVisible());
        EXPECT_TRUE(page->get_head_preview()->isVisible());
        EXPECT_FALSE(page->get_frame_grid()->isVisible());
        EXPECT_FALSE(page->get_head_tab()->isBright());
        EXPECT_TRUE(page->get_frame_tab()->isBright());
        EXPECT_EQ(ids(page->get_head_cells()), c.cells);
        EXPECT_EQ(page->get_selected_head(), c.selected);
        EXPECT_EQ(page->get_head_grid()->getInnerContainerSize().height, c.height);
        if (!c.cells.empty()) {
            // Heights count from the bottom of the inner container, so the first row hangs from
            // its top: y is 480 - 75 = 405 in the tall grid and 420 - 75 = 345 in the short one.
            EXPECT_EQ(page->get_head_cells()[0]->getPosition(), engine::Vec2(83, c.height - 75));
        }
        // With four cells the row change can be seen. In the 480 grid the third cell stands at 83
        // + 316 = 399 in the first row, and the fourth is back at 83 with y = 480 - 75 - 160 =
        // 245.
        if (c.cells.size() >= 4) {
            EXPECT_EQ(page->get_head_cells()[2]->getPosition(), engine::Vec2(83 + 2 * 158, c.height - 75));
            EXPECT_EQ(page->get_head_cells()[3]->getPosition(), engine::Vec2(83, c.height - 75 - 160));
        }
        if (c.selected != 0) {
            EXPECT_EQ(selected(page->get_head_cells()), std::vector<int>{c.selected});
            EXPECT_EQ(page->get_head_name()->getString(), "名称3301");
            EXPECT_TRUE(page->get_head_use()->isVisible());
            EXPECT_TRUE(page->get_head_picture()->isVisible());
            // The picture's number is the id less 3300, so 3301 shows big_head_1.png.
            EXPECT_EQ(page->get_head_picture()->getTextureFile(), popup_kit::common_file("face/big_head_1.png"));
        } else {
            EXPECT_TRUE(selected(page->get_head_cells()).empty());
        }
    }
}

// Checks the three kinds of head cell, the present head, a built-in one and the upload entry, and
// then the preview that goes with each.
TEST_F(UserDress, HeadCellsAndPreviews) {
    sample_records();
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tap(page->get_head_tab()));
    // The present head: the avatar with the flag, no frame.
    UIDressItem* current = cell_of(page->get_head_cells(), 3300);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->get_face()->isVisible());
    EXPECT_TRUE(current->get_flag()->isVisible());
    EXPECT_FALSE(current->get_picture()->isVisible());
    EXPECT_FALSE(current->get_face()->get_frame()->isVisible());
    UIDressItem* built_in = cell_of(page->get_head_cells(), 3304);
    ASSERT_NE(built_in, nullptr);
    EXPECT_EQ(built_in->get_picture()->getTextureFile(), popup_kit::common_file("face/big_head_4.png"));
    EXPECT_FLOAT_EQ(built_in->get_picture()->getScale(), 0.375f);
    EXPECT_FALSE(built_in->get_flag()->isVisible());
    EXPECT_EQ(built_in->get_name()->getString(), "名称3304");
    UIDressItem* upload = cell_of(page->get_head_cells(), 3400);
    ASSERT_NE(upload, nullptr);
    // The upload entry follows the same rule as the built-in heads: 3400 - 3300 = 100.
    EXPECT_EQ(upload->get_picture()->getTextureFile(), popup_kit::common_file("face/big_head_100.png"));

    // What the preview shows for a head: whether there is a use button and with which picture, and
    // whether the large picture or the avatar is visible. The upload entry shows neither of the
    // two.
    struct preview_case {
        int id;
        bool use;
        const char* use_picture;
        bool picture;
        bool face;
    };
    const preview_case cases[] = {
        {3300, false, "", false, true},
        {3400, true, "common/usercenter/userdress/btn_load.png", false, false},
        {3302, true, "common/usercenter/userdress/btn_use.png", true, false},
    };
    for (const preview_case& c : cases) {
        SCOPED_TRACE(c.id);
        // Switches directly and not by a tap, so the cell need not be scrolled into view.
        page->switch_head(c.id);
        EXPECT_EQ(page->get_selected_head(), c.id);
        EXPECT_EQ(page->get_head_name()->getString(), "名称" + std::to_string(c.id));
        EXPECT_EQ(page->get_head_use()->isVisible(), c.use);
        // With the button hidden the table has no picture to compare, so its texture is read just
        // for the visible cases.
        if (c.use) {
            EXPECT_EQ(page->get_head_use()->getNormalRenderer()->getTexture()->getPath(),
                      popup_kit::common_file(c.use_picture));
        }
        EXPECT_EQ(page->get_head_picture()->isVisible(), c.picture);
        EXPECT_EQ(page->get_head_face()->isVisible(), c.face);
    }
    advance(0.3);
    // The last case leaves 3302 selected. Both the screenshot and the check after the unknown id
    // 3399 rest on that, so a case added at the end would change them.
    save_shot("UIUserDressHeads");
    // An id without a cell selects nothing and keeps the selected head.
    page->switch_head(3399);
    EXPECT_EQ(page->get_selected_head(), 3302);
    // The highlight goes although the selected id stays at 3302, so the cells and the page's
    // record differ after an unknown id.
    EXPECT_TRUE(selected(page->get_head_cells()).empty());
    // The head preview wears the worn frame.
    EXPECT_EQ(page->get_head_frame()->getTextureFile(), popup_kit::common_file("face/facebox/box3001.png"));
}

// Checks the order of the frame grid, the look of owned and other frames, and the rebuild after a
// frame is gained while the page is open.
TEST_F(UserDress, FrameGridOwnedFirst) {
    sample_records();
    g()->self_user_data.head_frame = 5;
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    const std::vector<UIDressItem*>& cells = page->get_frame_cells();
    // Owned frames come first and the others follow, with both groups in rising order of their
    // ids.
    EXPECT_EQ(ids(cells), (std::vector<int>{3002, 3005, 3000, 3001, 3003, 3004, 3006}));
    EXPECT_EQ(page->get_frame_grid()->getInnerContainerSize().height, 480);
    // The seventh cell starts the third row: y is 480 - 75 - 320 = 85.
    EXPECT_EQ(cells[6]->getPosition(), engine::Vec2(83, 480 - 75 - 2 * 160));
    for (UIDressItem* cell : cells) {
        SCOPED_TRACE(cell->get_id());
        const bool owned = cell->get_id() == 3002 || cell->get_id() == 3005;
        EXPECT_EQ(cell->is_owned(), owned);
        EXPECT_EQ(cell->get_look()->isVisible(), !owned);
        // A frame that is not owned is dimmed to grey 166 and has its look widget on top, while an
        // owned one keeps its full colours.
        EXPECT_EQ(cell->get_picture()->getColor(), owned ? engine::Color3B(255, 255, 255) : engine::Color3B(166, 166, 166));
        EXPECT_EQ(cell->get_picture()->getTextureFile(),
                  popup_kit::common_file("face/facebox/box" + std::to_string(cell->get_id()) + ".png"));
        // The flag marks the worn frame alone and not the other owned one, 3002.
        EXPECT_EQ(cell->get_flag()->isVisible(), cell->get_id() == 3005);
    }
    // The worn frame is selected, owned: its use button shows.
    EXPECT_EQ(selected(cells), std::vector<int>{3005});
    EXPECT_EQ(page->get_selected_frame().id, 3005);
    EXPECT_EQ(page->get_frame_name()->getString(), "名称3005");
    EXPECT_TRUE(page->get_frame_use()->isVisible());
    save_shot("UIUserDress");
    // A frame not owned shows without the button.
    ASSERT_TRUE(tap(cells[2]));
    EXPECT_EQ(page->get_selected_frame().id, 3000);
    EXPECT_EQ(page->get_frame_picture()->getTextureFile(), popup_kit::common_file("face/facebox/box3000.png"));
    EXPECT_FALSE(page->get_frame_use()->isVisible());

    // A new own frame re-sorts the grid from the cells it had, and the worn
    // frame is selected again.
    std::vector<UIDressItem*> before = cells;
    own(3000);
    // Holding the prop changes the data alone. The page hears of it through the event that this
    // call queues and pump_bus() delivers.
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(ids(page->get_frame_cells()), (std::vector<int>{3000, 3002, 3005, 3001, 3003, 3004, 3006}));
    // The widgets are reused in their old order with new content: the one that showed 3002 now
    // shows 3000, and the next one goes from 3005 to 3002. A cell pointer kept over a rebuild may
    // therefore stand for another frame.
    EXPECT_EQ(page->get_frame_cells(), before);  // the oldest free cell first
    // The tap had selected 3000, so this shows that a rebuild goes back to the worn frame and does
    // not keep the player's choice.
    EXPECT_EQ(page->get_selected_frame().id, 3005);
}

// A worn frame without a record must not stop the grid from being filled, and must leave the
// detail part empty.
TEST_F(UserDress, AMissingWornFrameSelectsNothing) {
    sample_records();
    g()->self_user_data.head_frame = 7;  // 3007 has no record
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_frame_cells().size(), 7u);
    EXPECT_TRUE(selected(page->get_frame_cells()).empty());
    // Nothing was selected before, so the record is still an empty one with id 0.
    EXPECT_EQ(page->get_selected_frame().id, 0);
    EXPECT_EQ(page->get_frame_name()->getString(), "");
    EXPECT_FALSE(page->get_frame_use()->isVisible());
    // A later missing one keeps the previous selection's record.
    page->switch_frame(3002);
    page->switch_frame(3099);
    EXPECT_EQ(page->get_selected_frame().id, 3002);
    EXPECT_EQ(page->get_frame_name()->getString(), "名称3002");
    // The highlight is taken away before the lookup's failure counts, so no cell is marked while
    // name and record stay those of 3002.
    EXPECT_TRUE(selected(page->get_frame_cells()).empty());
}

TEST_F(UserDress, EnteringClearsTheDotAndKeepsTheHeadSelection) {
    sample_records();
    char key[64];
    // The dot is stored per user, here under qndata_show_dress_10001.
    std::snprintf(key, sizeof key, "qndata_show_dress_%d", static_cast<int>(kUser));
    g()->set_config_value(key, 1);
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    // Reading with -1 as the default tells a stored 0 from a missing key, so the check proves that
    // the page wrote the value.
    EXPECT_EQ(g()->get_config_value(key, -1), 0);
    pump_bus();
    EXPECT_FALSE(UIUserCenter::Instance()->get_dress_button()->isVisible() &&
                 g()->get_config_value(key, -1) == 1);
    pick_head(page, 3304);
    // Leaves the dress tab with the frames in front, so that the head selection has to survive
    // both the change of grid and the change of page.
    ASSERT_TRUE(tap(page->get_frame_tab()));
    UIUserCenter::Instance()->SwitchItem(UIUserCenter::kProfileTab, 0);
    advance(0.3);
    // Sets the dot again to show that a return to the tab clears it as well, not just the first
    // opening.
    g()->set_config_value(key, 1);
    UIUserCenter::Instance()->SwitchItem(UIUserCenter::kDressTab, 0);
    advance(0.3);
    EXPECT_EQ(g()->get_config_value(key, -1), 0);
    ASSERT_TRUE(tap(page->get_head_tab()));
    // The page and its cells are the same objects as before the switch. A rebuilt page would have
    // 3301 selected here.
    EXPECT_EQ(page->get_selected_head(), 3304);
    EXPECT_EQ(selected(page->get_head_cells()), std::vector<int>{3304});
}

// Sends the frame change against a different reply in each case and checks the toast, the worn
// frame and the reload of the props.
TEST_F(UserDress, PuttingOnAFrame) {
    sample_records();
    struct frame_case {
        const char* what;
        int status;
        const char* body;
        std::vector<std::string> toasts;
        uint32_t head_frame;  // after the reply
        bool reloaded;
    };
    // A refusal is shown as its message with the code in brackets. Values of the wrong type are
    // read as empty and 0, which gives the bare "(0)". A body that is not JSON, or a status of
    // 500, brings no toast, even when the body of the 500 carries a rescode of 1.
    const frame_case cases[] = {
        {"worn", 200, R"({"rescode":1,"resmsg":"ok"})", {"头像框使用成功！"}, 2, true},
        {"refused", 200, R"({"rescode":3,"resmsg":"没有这个头像框"})", {"没有这个头像框(3)"}, 1, false},
        {"rescode of the wrong type", 200, R"({"rescode":"1","resmsg":7})", {"(0)"}, 1, false},
        {"not JSON", 200, "<html>", {}, 1, false},
        {"server error", 500, R"({"rescode":1})", {}, 1, false},
    };
    for (const frame_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves frame 2 worn, so the start value is put back for the checks of the
        // later ones.
        g()->self_user_data.head_frame = 1;
        http_.serve("/frame", c.body, "application/json", c.status);
        UIUserDress* page = open_page();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(tap(cell_of(page->get_frame_cells(), 3002)));
        ASSERT_TRUE(page->get_frame_use()->isVisible());
        UIHinting::clear_shown();
        // The server's counters run on over the cases, so the hits are noted and compared with the
        // later count.
        const size_t frames_before = http_.hits("/frame");
        const size_t props_before = http_.hits("/props");
        ASSERT_TRUE(tap(page->get_frame_use()));
        // Waits until the request has arrived before settling. Without that the settling could end
        // before anything had been sent.
        ASSERT_TRUE(testkit::frames_until([&] { return http_.hits("/frame") > frames_before; }));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(http_.requests("/frame").back().query, std::string("frameid=3002&session=") + kSession);
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(g()->self_user_data.head_frame, c.head_frame);
        // The props are fetched again after a success and not after a failed change.
        EXPECT_EQ(http_.hits("/props") > props_before, c.reloaded);
    }
}

// A built-in head is uploaded from the common package as the next custom
// head and put on; the package's picture stays.
TEST_F(UserDress, ABuiltInHeadIsUploadedAsTheNextHead) {
    sample_records();
    // Accepts a PUT below the upload path; the exact path is checked from the recorded request
    // further down.
    http_.receivePut("/up/.*");
    http_.serve("/face", R"({"rescode":1,"resmsg":"ok"})", "application/json");
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    pick_head(page, 3302);
    // 3302 is picture 2 of the common package, the same file that the preview shows.
    const std::string file = popup_kit::common_file("face/big_head_2.png");
    ASSERT_TRUE(tap(page->get_head_use()));
    ASSERT_TRUE(testkit::frames_until([&] { return http_.hits("/face") == 1; }));
    ASSERT_TRUE(testkit::settle());
    const auto sent = puts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, std::string("/up/") + kSession + "/head/10001-4.png");
    // Compares digests and not the bytes, so that a failure prints two short strings instead of a
    // whole picture.
    EXPECT_EQ(testkit::md5_hex(sent[0].body), testkit::md5_hex(bytes_of(file)));
    EXPECT_EQ(http_.requests("/face")[0].query, std::string("faceid=4&session=") + kSession);
    EXPECT_EQ(toasts(), std::vector<std::string>{"使用头像成功！"});
    EXPECT_EQ(g()->self_user_data.face_id, 4u);
    // The picture belongs to the package and must remain. A file from the picker is removed after
    // its upload, so the two sources have to be kept apart.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(UILoading::Instance()->isVisible());
    // Every avatar of the page follows the new face id.
    pump_bus();
    // The cache file is derived from the head's address, which holds the face id. The avatar can
    // match it only after it has moved on from 3 to 4.
    const std::string head = g()->get_head_url(static_cast<int>(kUser), 4, 1, 121);
    EXPECT_EQ(page->get_head_face()->get_head()->getTextureFile(), UINetImageView::cache_file_for(head));
}

// The upload's replies: the PUT's failures end the road; the face change's
// failures go to the system message box.
TEST_F(UserDress, UploadAndFaceChangeReplies) {
    // The failures of the face change are read from the calls made to the Java host, so without a
    // running VM there is nothing to check.
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    sample_records();
    struct reply_case {
        const char* what;
        int put_status;  // 0: the upload address refuses connections
        int face_status;
        const char* face_body;
        const char* toast;
        const char* box;  // the message box's text, "" for none
        uint32_t face_id;
    };
    // An upload answered with an error status gives code 3 and one without a connection code 2. A
    // face change that fails shows its rescode or its HTTP status in a message box and leaves the
    // face id at 3; the last case raises it to 4.
    const reply_case cases[] = {
        {"upload 404", 404, 200, "", "上传头像失败(3)...", "", kFaceId},
        {"upload 500", 500, 200, "", "上传头像失败(3)...", "", kFaceId},
        {"no connection", 0, 200, "", "上传头像失败(2)...", "", kFaceId},
        {"face refused", 200, 200, R"({"rescode":5,"resmsg":"头像审核中"})", "", "头像审核中(5)", kFaceId},
        {"face 502", 200, 502, "", "", "修改头像失败...(502)", kFaceId},
        {"face not JSON", 200, 200, "[1,2", "", "解析修改头像回执失败...", kFaceId},
        {"face put on", 200, 200, R"({"rescode":1})", "使用头像成功！", "", kFaceId + 1},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->self_user_data.face_id = kFaceId;
        // Forgets the host calls of the case before, or its message box would be counted again.
        bridge_test::sandbox_reset();
        if (c.put_status == 0) {
            g()->url_map[web_api::kUpload] = "http://127.0.0.1:1/up";
        } else {
            set_url(web_api::kUpload, "/up/{SESSION}");
            http_.receivePut("/up/.*", c.put_status);
        }
        http_.serve("/face", c.face_body, "application/json", c.face_status);
        UIUserDress* page = open_page();
        ASSERT_NE(page, nullptr);
        pick_head(page, 3301);
        UIHinting::clear_shown();
        const size_t faces_before = http_.hits("/face");
        ASSERT_TRUE(tap(page->get_head_use()));
        // A failed upload ends in a toast and does not reach the face address, while a good one
        // does. Waiting for either of the two covers both roads.
        ASSERT_TRUE(testkit::frames_until([&] { return !UIHinting::shown().empty() || http_.hits("/face") > faces_before; }));
        ASSERT_TRUE(testkit::settle());
        // Lets the host finish its queued calls before they are read below.
        ASSERT_TRUE(bridge_test::sandbox_drain());
        EXPECT_EQ(toasts(), c.toast[0] != '\0' ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        // The face change is sent after a PUT answered with 200 and left out otherwise, so the
        // server is not asked to use a picture it did not get.
        EXPECT_EQ(http_.hits("/face") > faces_before, c.put_status == 200);
        std::vector<std::string> boxes;
        for (const auto& call : bridge_test::sandbox_calls()) {
            // A recorded call starts with the method's name and has the box's text at index 2, so
            // its length is checked before that entry is read.
            if (call[0] == "show_messagebox" && call.size() > 2) boxes.push_back(call[2]);
        }
        EXPECT_EQ(boxes, c.box[0] != '\0' ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(g()->self_user_data.face_id, c.face_id);
        EXPECT_FALSE(UILoading::Instance()->isVisible());
    }
}

// The upload entry: the storage permission asked of the host, the
// explanation popup when it is missing, the picker's answers, the size check,
// and two uploads in a row under the next numbers.
TEST_F(UserDress, OwnPictureThroughThePicker) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    sample_records();
    http_.receivePut("/up/.*");
    http_.serve("/face", R"({"rescode":1})", "application/json");
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);
    pick_head(page, 3400);
    // The host gets this text as it stands, so the names and their order are compared exactly.
    EXPECT_EQ(UIUserDress::storage_permissions(),
              R"({"permissions":["android.permission.READ_EXTERNAL_STORAGE","android.permission.WRITE_EXTERNAL_STORAGE"]})");

    struct picker_case {
        const char* what;
        const char* permitted;  // the host's permission check
        int explained;          // the explanation popup's answer: 1 OK, 0 cancel; -1 not shown
        const char* code;       // the picker's answer code
        int width, height;      // the picture the picker made
        // The methods called on the host, in the order of the calls.
        std::vector<std::string> methods;
        std::vector<std::string> toasts;
        bool uploaded;
    };
    // The check of the permission comes before the picker. After the explanation is accepted the
    // picker opens without a second check, so that case expects the same two calls although the
    // host still answers "false".
    const std::vector<std::string> picked = {"get_permissions_check", "create_custom_image"};
    // Just 240 x 240 is accepted. The number in the size toast is the picture's width, hence 240
    // for 240 x 241 and 300 for 300 x 240. A picker code of 1 ends the road without a toast.
    const picker_case cases[] = {
        {"permitted", "true", -1, "0", 240, 240, picked, {"使用头像成功！"}, true},
        {"permitted again", "true", -1, "0", 240, 240, picked, {"使用头像成功！"}, true},
        {"explained and accepted", "false", 1, "0", 240, 240, picked, {"使用头像成功！"}, true},
        {"explained and cancelled", "false", 0, "0", 240, 240, {"get_permissions_check"},
         {"友情提示：权限未开启可能导致部分功能无法正常使用，可前往设置中打开"}, false},
        {"picker code 1", "true", -1, "1", 240, 240, picked, {}, false},
        {"240 x 241", "true", -1, "0", 240, 241, picked, {"自定义头像尺寸不正确(240)..."}, false},
        {"300 x 240", "true", -1, "0", 300, 240, picked, {"自定义头像尺寸不正确(300)..."}, false},
    };
    // The face id expected so far. It goes up with each successful upload and stays for the other
    // cases, so the first three send 10001-4, 10001-5 and 10001-6.
    uint32_t face = kFaceId;
    for (const picker_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = picture("picked.png", c.width, c.height);
        // The bytes are read before the tap because a successful upload removes the file.
        const std::string bytes = bytes_of(path);
        bridge_test::sandbox_reset();
        // The host's answers are set after the reset above and before the tap that asks for them.
        bridge_test::sandbox_set("get_permissions_check", "returns", c.permitted);
        bridge_test::sandbox_set("create_custom_image", "text", path);
        bridge_test::sandbox_set("create_custom_image", "code", c.code);
        UIHinting::clear_shown();
        const size_t puts_before = puts().size();
        // The page is opened once for the whole table, and the upload entry stays selected from
        // one case to the next.
        ASSERT_TRUE(tap(page->get_head_use()));
        if (c.explained >= 0) {
            UIPermissions* explanation = UIPermissions::Instance();
            ASSERT_NE(explanation, nullptr);
            ASSERT_TRUE(explanation->isVisible());
            EXPECT_EQ(explanation->get_picture()->getTextureFile(),
                      popup_kit::common_file(UIPermissions::picture_for(UIPermissions::kKindStorage, g()->get_channel_id())));
            ASSERT_TRUE(tap(c.explained == 1 ? explanation->get_ok() : explanation->get_cancel()));
            advance(0.5);
        }
        // The order matters: the host's answer has to arrive first, then a frame can act on it,
        // and the requests that follow can settle.
        ASSERT_TRUE(bridge_test::sandbox_drain());
        advance(0.1);
        ASSERT_TRUE(testkit::settle());
        if (c.uploaded) {
            ASSERT_TRUE(testkit::frames_until([&] { return !UIHinting::shown().empty(); }));
        }
        EXPECT_EQ(bridge_test::sandbox_methods(), c.methods);
        EXPECT_EQ(toasts(), c.toasts);
        const auto sent = puts();
        ASSERT_EQ(sent.size() - puts_before, c.uploaded ? 1u : 0u);
        if (c.uploaded) {
            ++face;
            EXPECT_EQ(sent.back().path,
                      std::string("/up/") + kSession + "/head/10001-" + std::to_string(face) + ".png");
            EXPECT_EQ(testkit::md5_hex(sent.back().body), testkit::md5_hex(bytes));
            EXPECT_EQ(http_.requests("/face").back().query,
                      "faceid=" + std::to_string(face) + "&session=" + kSession);
            // The picker's file has gone.
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_EQ(g()->self_user_data.face_id, face);
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (call[0] == "create_custom_image") {
                // The picker is told the wanted width and height. In the cancelled case there is
                // no such call, and the loop checks nothing.
                EXPECT_EQ(call, (std::vector<std::string>{call[0], "240", "240"}));
            }
        }
    }
    // Three of the seven cases upload a picture, so the id ends at 3 + 3 = 6.
    EXPECT_EQ(face, kFaceId + 3);
}

// The upload address: the template's placeholders filled, and a template
// without any used as it is.
TEST_F(UserDress, UploadAddress) {
    // The address is built from the global data alone, so no page is opened here.
    set_url(web_api::kUpload, "/up/{SESSION}");
    EXPECT_EQ(UIUserDress::head_upload_url(), http_.url(std::string("/up/") + kSession + "/head/10001-4.png"));
    g()->url_map[web_api::kUpload] = "http://127.0.0.1:9/upload";
    // The number is the face id plus one also from 0, which gives 10001-1.png. The head folder and
    // the file name are added to a template without placeholders too.
    g()->self_user_data.face_id = 0;
    EXPECT_EQ(UIUserDress::head_upload_url(), "http://127.0.0.1:9/upload/head/10001-1.png");
}

// With the bundled web server: demo1 wears an owned frame, and a head goes
// up under demo1's login session, is put on and comes back as the avatar's
// picture; under another session the upload is refused.
TEST_F(UserDress, WithTheBundledWebServer) {
    // The sample configuration's templates lead to this server, and its
    // upload address to the server's package listener.
    testkit::sample_web_setup setup;
    // Port 0 leaves the choice of a free port to the system. The real one is known after the
    // start, which is why package_base() is read later.
    setup.server.package_port = 0;
    setup.server.threads = 8;
    testkit::sample_web web;
    std::string error;
    ASSERT_TRUE(web.start(setup, error)) << error;
    // The server must know the same session that the client sends, or it would refuse the upload.
    web.log_in(kUser, kSession);
    devserver::WebServer& server = web.server();
    g()->url_map[web_api::kUpload] = server.package_base() + "/upload/{SESSION}";
    sample_records();
    // sample_records() holds 3002 and 3005. The use button needs this frame to be owned on the
    // client's side as well.
    own(3003);
    UIUserDress* page = open_page();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(tap(cell_of(page->get_frame_cells(), 3003)));
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_frame_use()));
    // The toast marks the end of the exchange here, as the requests go to the bundled server and
    // not to the one that counts hits.
    ASSERT_TRUE(testkit::frames_until([] { return !UIHinting::shown().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"头像框使用成功！"});
    EXPECT_EQ(g()->self_user_data.head_frame, 3u);
    ASSERT_TRUE(testkit::settle());

    pick_head(page, 3302);
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_head_use()));
    ASSERT_TRUE(testkit::frames_until([] { return !UIHinting::shown().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"使用头像成功！"});
    EXPECT_EQ(g()->self_user_data.face_id, kFaceId + 1);
    const std::string picture = bytes_of(popup_kit::common_file("face/big_head_2.png"));
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0].path, std::string("/upload/") + kSession + "/head/10001-4.png");
    // The avatar fetches the new head and shows it.
    const std::string head = g()->get_head_url(static_cast<int>(kUser), static_cast<int>(kFaceId + 1), 1, 121);
    const std::string cache = UINetImageView::cache_file_for(head);
    // Comparing the content as well keeps the wait going while the file is there but still being
    // written.
    ASSERT_TRUE(testkit::frames_until([&] { return std::filesystem::exists(cache) && bytes_of(cache) == picture; }));
    // Other widgets fetch the same address into the same file: the file may
    // be whole before the avatar's own download has been delivered to it.
    ASSERT_TRUE(testkit::frames_until([] { return get_share_game_download()->is_idle(); }));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(page->get_head_face()->get_head()->getTextureFile(), cache);

    // Another session may not put up demo1's head.
    g()->self_user_data.session = "someone-else";
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_head_use()));
    ASSERT_TRUE(testkit::frames_until([] { return !UIHinting::shown().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"上传头像失败(3)..."});
    EXPECT_EQ(g()->self_user_data.face_id, kFaceId + 1);
    // The refused upload is not recorded by the server, so the count stays at the one from before.
    EXPECT_EQ(server.uploads().size(), 1u);
    ASSERT_TRUE(testkit::settle());
}

}  // namespace
}  // namespace user_centre_test
