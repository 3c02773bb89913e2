// The rights page: the time texts, which rights it lists and in which
// order and places, the selection over refreshes, the renewal part of the
// detail panel, the renew button and a right running out.
#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserRight.h"
#include "features/user/UIUserRightRenew.h"
#include "kit/drawn_layout.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

constexpr int64_t kNow = 1000000;
constexpr int64_t kHour = 3600;

class UserRight : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        g()->set_server_time(kNow);
        g()->set_local_module();
        // The second word is the one RenewalPart varies: with 1024 a right can be renewed though
        // none of its props is held, with 0 it cannot.
        g()->set_server_words(0, 1024, 0, 0);
        g()->self_user_data.user_id = 10001;
        g()->prop_map.clear();
        g()->status_describes.clear();
    }
    void TearDown() override {
        g()->prop_map.clear();
        g()->status_describes.clear();
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }
    // Delivering an event may post another, so the loop runs until nothing is pending; a handler
    // that posts on each delivery would keep it running for good.
    static void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // A right described (show as told) ending in hours (0: ended).
    static void right(int id, int hours, bool show = true, int prop_use = 0, std::vector<int32_t> props = {}) {
        struct_status_describe describe;
        describe.id = id;
        describe.name = "特权" + std::to_string(id);
        describe.desc = "说明" + std::to_string(id);
        describe.show = show;
        describe.prop_use = prop_use;
        describe.props = std::move(props);
        g()->status_describes.push_back(describe);
        // The right began 100 seconds before kNow. With 49 hours it ends at 1000000 + 49 * 3600 =
        // 1176400; with 0 or less at 999999, one second ago.
        g()->set_group_prop_data(static_cast<uint32_t>(id), 1, kNow - 100, hours > 0 ? kNow + hours * kHour : kNow - 1);
    }
    // The tests set the rights and server words before this call; later changes need
    // update_user_data() and pump_bus(). Null when there is no centre or the tab holds a page of
    // another type, so callers assert on the result.
    UIUserRight* open_page() {
        build_scene();
        advance(0.1);
        UIUserCenter::ShowUserCenter();
        UIUserCenter* centre = UIUserCenter::Instance();
        if (centre == nullptr) return nullptr;
        centre->SwitchItem(UIUserCenter::kRightsTab, 0);
        advance(0.3);
        return dynamic_cast<UIUserRight*>(centre->get_page(UIUserCenter::kRightsTab));
    }
    static std::vector<int> tags(UIUserRight* page) {
        std::vector<int> out;
        for (UIUserRightItem* cell : page->get_cells()) out.push_back(cell->getTag());
        return out;
    }
};

// From 24 hours on the texts count in days: 49 hours is 2 days and 1 hour, of which the cell shows
// the days and the detail both. At exactly 48 the detail drops the hours part too. 1 stands for
// the last hour, hence "less than one hour", and a negative value reads as ended.
TEST(UserRightTexts, TimeTexts) {
    struct text_case {
        int hours;
        const char* cell;
        const char* detail;
    };
    const text_case cases[] = {
        {0, "已过期", "已过期"},         {1, "小于1小时", "小于1小时"},   {2, "剩2小时", "剩2小时"},
        {23, "剩23小时", "剩23小时"},   {24, "剩1天", "剩1天"},           {48, "剩2天", "剩2天"},
        {49, "剩2天", "剩2天1小时"},     {-3, "已过期", "已过期"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(UIUserRight::cell_time_text(c.hours), c.cell);
        EXPECT_EQ(UIUserRight::detail_time_text(c.hours), c.detail);
    }
}

TEST_F(UserRight, OrderPlacesAndSelection) {
    right(100007, 0);       // ended: after the others
    right(100008, 49);
    right(100009, 1, false);  // not shown
    right(100010, 23);
    right(210001, 5);
    // Described, shown and running like the listed ones, so its id alone keeps it out.
    right(200005, 5);       // between the ranges
    right(1007, 5);         // a prop, no right
    UIUserRight* page = open_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tags(page), (std::vector<int>{100008, 100010, 210001, 100007}));
    EXPECT_EQ(page->get_grid()->getInnerContainerSize().height, 460);
    // Three cells to a row, 158 apart. The fourth opens the second row, 160 lower, and stands at x
    // 80 rather than 83.
    const engine::Vec2 places[] = {{83, 385}, {241, 385}, {399, 385}, {80, 225}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(page->get_cells()[i]->getPosition(), places[i]);
    EXPECT_EQ(page->get_cells()[0]->get_time()->getString(), "剩2天");
    EXPECT_EQ(page->get_cells()[3]->get_time()->getString(), "已过期");
    EXPECT_EQ(page->get_selected(), 100008);
    EXPECT_EQ(page->get_time()->getString(), "剩2天1小时");
    EXPECT_EQ(page->get_name()->getString(), "特权100008");
    EXPECT_EQ(page->get_desc()->getString(), "说明100008");
    EXPECT_FALSE(page->get_cells()[0]->isTouchEnabled());

    // A kept selection stays; a lost one gives way to the first cell.
    ASSERT_TRUE(tap(page->get_cells()[2]));
    EXPECT_EQ(page->get_selected(), 210001);
    // The page learns of changed data through the observer, so the bus is drained before the
    // checks read it.
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(page->get_selected(), 210001);
    // The description stays; a right whose prop is no longer held leaves the list, and the
    // selection goes with it.
    g()->prop_map.erase(210001);
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(tags(page), (std::vector<int>{100008, 100010, 100007}));
    EXPECT_EQ(page->get_selected(), 100008);
    save_shot("UIUserRight");

    // A right running out moves behind the others and reads "已过期".
    g()->set_server_time(kNow + 24 * kHour);
    // A day later the 23 hours of 100010 are over while 100008 has 25 left. Of the two ended
    // rights 100007 comes before 100010.
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(tags(page), (std::vector<int>{100008, 100007, 100010}));
    EXPECT_EQ(page->get_cells()[2]->get_time()->getString(), "已过期");

    // No listed right: only the hint.
    g()->prop_map.clear();
    // The descriptions are still there, so the empty page comes from holding no prop.
    g()->update_user_data();
    pump_bus();
    EXPECT_TRUE(page->get_hint()->isVisible());
    EXPECT_FALSE(page->get_grid()->isVisible());
    EXPECT_FALSE(page->get_detail()->isVisible());
    EXPECT_FALSE(page->get_back()->isVisible());
}

// The icon of a cell reaches down to its time text: the text must be drawn
// after the icon, or a picture taller than the cell's middle hides it.
TEST_F(UserRight, TimeTextDrawnOverIcon) {
    right(100008, 49);
    right(100010, 0);
    UIUserRight* page = open_page();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->get_cells().size(), 2u);
    for (UIUserRightItem* cell : page->get_cells()) {
        SCOPED_TRACE(cell->getTag());
        EXPECT_TRUE(drawn_layout::drawn_after(page, cell->get_time(), cell->get_icon()));
        EXPECT_TRUE(drawn_layout::inside(drawn_layout::world_box(cell->get_time()), drawn_layout::world_box(cell)))
            << drawn_layout::world_box(cell->get_time()) << " in " << drawn_layout::world_box(cell);
    }
}

TEST_F(UserRight, RenewalPart) {
    struct renew_case {
        const char* what;
        int prop_use;
        std::vector<int32_t> props;
        uint32_t module;
        bool renew;
        const char* count;  // "" : hidden
    };
    const renew_case cases[] = {
        {"no renewal", 0, {1007}, 1024, false, ""},
        {"held props", 1, {1007, 1008}, 0, true, "当前剩余5个"},
        {"none held, shop", 1, {1009}, 1024, true, ""},
        {"none held, no shop", 1, {1009}, 0, false, ""},
        {"no props, no shop", 1, {}, 0, false, ""},
    };
    // Held through all the rows, as the loop removes 100007 alone: 2 + 3 gives the count of 5.
    // Prop 1009 is not given anywhere and stands for one the user lacks.
    g()->set_group_prop_data(1007, 2, kNow - 100, kNow + 100);
    g()->set_group_prop_data(1008, 3, kNow - 100, kNow + 100);
    for (const renew_case& c : cases) {
        SCOPED_TRACE(c.what);
        // right() appends, so without the clearing each row would leave a further description of
        // 100007 for the page to find.
        g()->status_describes.clear();
        g()->prop_map.erase(100007);
        right(100007, 5, true, c.prop_use, c.props);
        g()->set_server_words(0, c.module, 0, 0);
        UIUserRight* page = open_page();
        ASSERT_NE(page, nullptr);
        // prop_use 0 hides the button even with a held prop and 1024 set. With prop_use 1 a held
        // prop shows it, and so does a listed one that is not held as long as 1024 is set.
        EXPECT_EQ(page->get_renew()->isVisible(), c.renew);
        EXPECT_EQ(page->get_count()->isVisible(), *c.count != '\0');
        if (*c.count != '\0') {
            EXPECT_EQ(page->get_count()->getString(), c.count);
        }
        if (c.renew) {
            // An earlier row may have opened the renew view as well; clearing the record makes the
            // check speak for this row's tap.
            shown_views::clear();
            ASSERT_TRUE(tap(page->get_renew()));
            EXPECT_TRUE(shown_views::was_shown("UIUserRightRenew"));
            ASSERT_NE(UIUserRightRenew::Instance(), nullptr);
            EXPECT_EQ(UIUserRightRenew::Instance()->get_status_id(), 100007);
        }
    }
}

}  // namespace
}  // namespace user_centre_test
