// The welfare centre: every entry builder over feature bits and group
// props, the status order and the entry positions, the first tab by gold,
// the fallbacks between empty tabs (and a centre without any entry), the
// tab buttons closing up, the discount tab's red-dot day under a moved
// server date, a "switch" command, and the hot games' file and rules.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/clock.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UIWelfareCenter.h"
#include "features/welfare/UIWelfareCenterItem.h"
#include "features/welfare/UIWelfareCenterPanel.h"
#include "growth_fund_fixture.h"

namespace growthfundtest {
namespace {

using namespace feature_bits;
// Exercises the panel's record builders and the popup around them by writing feature words, props,
// tasks and web values into the shared objects behind g() and w(), then reading back records,
// buttons and tabs. The path under test is bits and props to reload_* methods to records, then
// sort_select_item to visible buttons. Because that state outlives a case, the fixture resets it
// on both sides and pins the time zone and server time. State has to be in place before a reload
// or before the popup opens. Feature words start with all bits set, and a test clears the ones it
// wants off.
constexpr uint32_t kAll = 0xFFFFFFFF;
// 2026-01-04 12:00 UTC.
constexpr int32_t kNoon = 1767528000;

// One record's four numbers, its command and its type.
struct entry {
    // A status also ranks its entry: 1 comes first, then 3, and 2 goes last, so the numeric order
    // is not the display order.
    int status, hint, label;
    bool tip;
    std::string common;
    int type;
    // Lets EXPECT_EQ compare whole vectors, so a missing, extra or reordered entry fails as surely
    // as a wrong field.
    bool operator==(const entry& o) const {
        return status == o.status && hint == o.hint && label == o.label && tip == o.tip && common == o.common &&
               type == o.type;
    }
};
// Google Test prints a failing entry through this operator; without it the report would show raw
// bytes.
std::ostream& operator<<(std::ostream& out, const entry& e) {
    return out << "{" << e.status << "," << e.hint << "," << e.label << "," << e.tip << "," << e.common << ","
               << e.type << "}";
}
// Copies the records in the order the panel holds them. Fields outside the struct, such as
// game_id, are dropped and need their own checks.
std::vector<entry> entries(const UIWelfareCenterPanel* panel) {
    std::vector<entry> out;
    for (const struct_welfare_item_data& r : panel->get_records()) {
        out.push_back({r.status, r.hint_pic, r.label_pic, r.tip, r.common, r.type});
    }
    return out;
}

// Fixture that gives each case a fixed day in UTC, all feature bits on and an empty game list, and
// puts the process-wide values back afterwards.
class WelfareCenterTest : public GrowthFundTest {
protected:
    void SetUp() override {
        GrowthFundTest::SetUp();
        // The pointer from getenv may go stale once setenv runs, so the text is copied first.
        // had_tz_ keeps an unset variable apart from one set to empty text.
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        // The stored red-dot day is a day of the month in local time, so the zone must be fixed
        // for the expected 4 to hold on any machine. tzset makes the C library pick the change up.
        setenv("TZ", "UTC0", 1);
        tzset();
        g()->set_server_time(kNoon);
        words(kAll, kAll);
        g()->game_list.clear();
        // Settings are cached for the process: no day from an earlier case.
        g()->set_config_value("welfare_center_point_10001", 0);
    }
    // Undoes the shared web values and the clock before the base class tears down, since those
    // objects live on into later tests.
    void TearDown() override {
        g()->game_list.clear();
        w()->limited_time_expires = 0;
        w()->money_box_now = 0;
        // Now 0 and max 1 describe a box that is not full; a max of 0 would make the two equal.
        w()->money_box_max = 1;
        w()->money_box_product_id = 0;
        // The server time goes back to the real clock, so later tests do not run on the pinned
        // noon.
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Needed after either branch, or the C library would go on using UTC.
        tzset();
        GrowthFundTest::TearDown();
    }
    // Sets the two feature words a test varies; the outer two arguments stay at kAll so that they
    // hold nothing back.
    static void words(uint32_t module, uint32_t module2) {
        g()->set_local_module();
        g()->set_server_words(kAll, module, module2, kAll);
    }
    // Fills in only the id and name. Hot games are kept only when their id is in this list.
    static void add_game(int id) {
        struct_game_data game;
        game.id = id;
        game.name = "game " + std::to_string(id);
        g()->game_list.push_back(game);
    }
    // Writes the hot games' file under the test's own folder, creating the directories as needed.
    // The stream is a temporary, so the file is flushed and closed before the next statement can
    // read it.
    void write_hot_games(const std::string& text) {
        const std::filesystem::path path = folder_ / "games/7000/common/welfarecenter/welfarecenter.json";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Makes a new panel on each call, so records built for one table row cannot turn up in the
    // next.
    static UIWelfareCenterPanel* panel() {
        UIWelfareCenterPanel* p = UIWelfareCenterPanel::create();
        return p;
    }
    // Shows the popup and lets 0.3 seconds of engine time pass before a test looks at it.
    UIWelfareCenter* open() {
        UIWelfareCenter::ShowWelfareCenter();
        engine::testing::advance(0.3);
        return UIWelfareCenter::Instance();
    }
    static int today() { return 4; }

    std::string saved_tz_;
    bool had_tz_ = false;
};

// Runs one builder per row on a fresh panel and compares the complete record list. An empty
// expected list means the builder must add nothing.
TEST_F(WelfareCenterTest, EveryBuilderByItsBitsAndProps) {
    struct row {
        const char* name;
        uint32_t module, module2;
        std::function<void()> state;
        // A pointer to a member function fits std::function when the object is the first
        // parameter, so &P::reload_task_data is later called as build(panel).
        std::function<void(UIWelfareCenterPanel*)> build;
        std::vector<entry> expected;
    };
    // For rows where the feature bits alone decide the outcome.
    auto none = [] {};
    using P = UIWelfareCenterPanel;
    // Expected values read status, hint, label, tip, command, type. In "lottery done", prop 101019
    // ends at kNoon + 60, one minute after the server time, so it still counts and turns {1, 3, 1,
    // true} into {2, 0, 2, false}.
    const std::vector<row> rows = {
        {"lottery off", kAll & ~kModuleLuckWheel, kAll, none, &P::reload_lottery_data, {}},
        {"lottery open", kAll, kAll, none, &P::reload_lottery_data, {{1, 3, 1, true, "open:22", 2}}},
        {"lottery done", kAll, kAll, [] { g()->set_group_prop_data(101019, 1, 0, kNoon + 60); },
         &P::reload_lottery_data, {{2, 0, 2, false, "open:22", 2}}},
        {"official off", kAll, kAll & ~kModule2Official, none, &P::reload_official_data, {}},
        {"official done", kAll, kAll, [] { g()->set_group_prop_data(220008, 1, 0, kNoon + 60); },
         &P::reload_official_data, {{2, 0, 2, false, "open:30", 11}}},
        {"official open", kAll, kAll, none, &P::reload_official_data, {{1, 3, 1, true, "open:30", 11}}},
        {"month token off", kAll, kAll & ~kModule2MonthToken, none, &P::reload_month_token_data, {}},
        {"month token nothing", kAll, kAll, none, &P::reload_month_token_data, {{3, 0, 6, false, "open:20", 4}}},
        {"growth fund off", kAll, kAll & ~kModule2GrowthFund, none, &P::reload_growth_fund_data, {}},
        {"growth fund claimed", kAll, kAll, [] { fund(12500, 12, 0, false); }, &P::reload_growth_fund_data,
         {{3, 0, 6, false, "open:32", 5}}},
        {"growth fund low open", kAll, kAll, [] { fund(12500, 11, 0, false); }, &P::reload_growth_fund_data,
         {{1, 3, 1, true, "open:32", 5}}},
        {"growth fund high open", kAll, kAll, [] { fund(12500, 12, 11, true); }, &P::reload_growth_fund_data,
         {{1, 3, 1, true, "open:32", 5}}},
        {"growth fund capped", kAll, kAll, [] { fund(45000, 30, 30, true); }, &P::reload_growth_fund_data,
         {{3, 0, 6, false, "open:32", 5}}},
        {"growth fund task", kAll, kAll,
         [] {
             // The same fund values give status 3 in "growth fund claimed", so the task added next
             // is what opens the entry.
             fund(12500, 12, 0, false);
             // A task with 4096 belongs to the growth fund: here it gives status 1, while in
             // "tasks of other labels" it leaves the task entry at 3.
             w()->task_list = {welfaretest::task(1, 4096, 2)};
         },
         &P::reload_growth_fund_data, {{1, 3, 1, true, "open:32", 5}}},
        {"tasks off", kAll & ~kModuleTask, kAll, none, &P::reload_task_data, {}},
        {"tasks claimable", kAll, kAll, [] { w()->task_list = {welfaretest::task(1, 128, 2)}; }, &P::reload_task_data,
         {{1, 3, 1, true, "open:5", 6}}},
        {"tasks of other labels", kAll, kAll,
         [] { w()->task_list = {welfaretest::task(1, 4096, 2), welfaretest::task(2, 3, 1)}; }, &P::reload_task_data,
         {{3, 0, 6, false, "open:5", 6}}},
        {"invite", kAll, kAll, none, &P::reload_invite_data, {{1, 3, 1, false, "open:15", 7}}},
        {"invite off", kAll & ~kModuleWechatShare, kAll, none, &P::reload_invite_data, {}},
        {"cornucopia without props", kAll, kAll, none, &P::reload_cornucopia_data, {}},
        {"cornucopia", kAll, kAll,
         [] {
             // With neither prop the builder adds nothing, as the row before shows. Prop 220001
             // also removes the first shop entry, see "first shop bought".
             g()->set_group_prop_data(220001, 1, 0, 0);
             g()->set_group_prop_data(220015, 1, 0, 0);
         },
         &P::reload_cornucopia_data, {{1, 2, 3, true, "open:29", 8}}},
        {"flash sale none", kAll, kAll, none, &P::reload_flash_sale_data, {{2, 2, 6, false, "open:23", 9}}},
        {"flash sale running", kAll, kAll, [] { w()->limited_time_expires = 1; }, &P::reload_flash_sale_data,
         {{1, 2, 3, true, "open:23", 9}}},
        {"flash sale without shop", kAll & ~kModuleShop, kAll, none, &P::reload_flash_sale_data, {}},
        {"first shop", kAll, kAll, none, &P::reload_first_shop_data, {{1, 2, 3, true, "buy:3006", 10}}},
        {"first shop bought", kAll, kAll, [] { g()->set_group_prop_data(220001, 1, 0, 0); },
         &P::reload_first_shop_data, {}},
        {"money box full", kAll, kAll,
         [] {
             // The box is full because 220023 has reached the 50 held in 220024. With 220024 alone
             // the next row expects status 2 and label 8.
             g()->set_group_prop_data(220023, 50, 0, 0);
             g()->set_group_prop_data(220024, 50, 0, 0);
         },
         &P::reload_money_box_data, {{1, 2, 3, true, "open:31", 1}}},
        {"money box filling", kAll, kAll, [] { g()->set_group_prop_data(220024, 50, 0, 0); },
         &P::reload_money_box_data, {{2, 2, 8, false, "open:31", 1}}},
        {"money box taken five times", kAll, kAll, [] { g()->set_group_prop_data(220022, 5, 0, 0); },
         &P::reload_money_box_data, {{2, 2, 10, false, "open:31", 1}}},
        {"web money box closed", kAll, kAll & ~kModule2NewShop, none, &P::reload_money_box_data,
         {{2, 2, 10, false, "open:31", 1}}},
        {"web money box full", kAll, kAll & ~kModule2NewShop,
         [] {
             // With the kModule2NewShop bit cleared the builder goes by these web values instead
             // of the props. 3 of 3 is full, while the reset values (product 0, 0 of 1) give the
             // closed entry with label 10.
             w()->money_box_product_id = 7;
             w()->money_box_now = 3;
             w()->money_box_max = 3;
         },
         &P::reload_money_box_data, {{1, 2, 3, true, "open:31", 1}}},
        {"oracle not drawn", kAll, kAll, none, &P::reload_oracle_data, {{1, 2, 3, true, "open:26", 3}}},
        {"oracle drawing", kAll, kAll, [] { g()->set_group_prop_data(220030, 1, kNoon - 60, kNoon + 60); },
         &P::reload_oracle_data, {{1, 2, 7, false, "open:26", 3}}},
        {"oracle drawn out", kAll, kAll,
         [] {
             // The window runs from a minute before the server time to a minute after it, so the
             // prop is in force. Alone it gives label 7 and status 1.
             g()->set_group_prop_data(220030, 1, kNoon - 60, kNoon + 60);
             // A count of 5 on 220032 is what moves the entry to status 2 and label 9.
             g()->set_group_prop_data(220032, 5, 0, 0);
         },
         &P::reload_oracle_data, {{2, 2, 9, false, "open:26", 3}}},
        {"old oracle waiting", kAll, kAll & ~kModule2NewShop,
         [] {
             // Without the kModule2NewShop bit the oracle goes by props 101028 and 101032. The
             // first alone gives label 7, and the second, still running, makes it wait with label
             // 9.
             g()->set_group_prop_data(101028, 1, kNoon - 60, kNoon + 60);
             g()->set_group_prop_data(101032, 1, 0, kNoon + 60);
         },
         &P::reload_oracle_data, {{2, 2, 9, false, "open:26", 3}}},
        {"old oracle ready", kAll, kAll & ~kModule2NewShop,
         [] { g()->set_group_prop_data(101028, 1, kNoon - 60, kNoon + 60); }, &P::reload_oracle_data,
         {{1, 2, 7, false, "open:26", 3}}},
        {"oracle off", kAll, kAll & ~kModule2Oracle, none, &P::reload_oracle_data, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // g() and w() are shared by the rows, so whatever an earlier row set must go first; a
        // leftover prop 220001, for one, would hide the first shop entry.
        g()->prop_map.clear();
        w()->task_list.clear();
        w()->limited_time_expires = 0;
        w()->money_box_product_id = 0;
        w()->money_box_now = 0;
        w()->money_box_max = 1;
        // The words are set before the row's own state, and the panel is made after both, so the
        // builder sees the finished set-up.
        words(r.module, r.module2);
        r.state();
        UIWelfareCenterPanel* p = panel();
        // Stops the whole test, as the next call would go through a null panel.
        ASSERT_NE(p, nullptr);
        r.build(p);
        EXPECT_EQ(entries(p), r.expected);
    }
}

// Checks that the build order of the discount tab changes when prop 12, the VIP experience, goes
// from 199 to 200.
TEST_F(WelfareCenterTest, TabTwosOrderFollowsTheVipExperience) {
    // Gives all four entries something to show: the flash sale runs, 220001 and 220015 bring the
    // cornucopia and take the first shop away, and 220022 at 5 leaves the money box at status 2.
    w()->limited_time_expires = 1;
    g()->set_group_prop_data(220001, 1, 0, 0);
    g()->set_group_prop_data(220015, 1, 0, 0);
    g()->set_group_prop_data(220022, 5, 0, 0);
    auto commands = [] {
        UIWelfareCenterPanel* p = panel();
        // No sort follows, so this is build order and not status order: at 199 the money box
        // (status 2) stands before the cornucopia (status 1).
        p->reload_discount_benefits_data();
        std::vector<std::string> out;
        for (const entry& e : entries(p)) out.push_back(e.common);
        return out;
    };
    // 199 is the last value with the low order and 200 the first with the high one, which pins the
    // limit from both sides.
    g()->set_group_prop_data(12, 199, 0, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"open:23", "open:26", "open:31", "open:29"}));
    g()->set_group_prop_data(12, 200, 0, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{"open:29", "open:23", "open:31", "open:26"}));
}

// Lays out one, two and three entries on the same panel and checks order, positions, scroll width
// and bounce, then shrinks back to one.
TEST_F(WelfareCenterTest, EntriesShowInStatusOrderAndStandByTheirCount) {
    struct row {
        uint32_t module, module2;
        std::vector<std::string> commands;
        // The positions depend on the count: one entry stands at 350, two at 180 and 500, three at
        // 130, 380 and 630, which is a step of 250.
        std::vector<float> xs;
        bool bounce;
    };
    const uint32_t tab1_bits = kModuleLuckWheel | kModuleTask | kModuleWechatShare;
    const std::vector<row> rows = {
        {kModuleWechatShare, 0, {"open:15"}, {350}, false},
        {kModuleWechatShare | kModuleTask, 0, {"open:15", "open:5"}, {180, 500}, false},
        // Luck wheel done (status 2) goes last; the task (status 3) after the invite (1).
        {tab1_bits, 0, {"open:15", "open:5", "open:22"}, {130, 380, 630}, true},
    };
    // Puts the luck wheel at status 2, the rank that goes last and is drawn grey.
    g()->set_group_prop_data(101019, 1, 0, kNoon + 60);
    // One panel serves all rows on purpose here, since the reuse of its buttons is part of the
    // test.
    UIWelfareCenterPanel* p = panel();
    for (const row& r : rows) {
        SCOPED_TRACE(r.commands.size());
        words(r.module, r.module2);
        // The reload only rebuilds the records; the buttons follow with sort_select_item, so both
        // calls are needed in this order.
        p->reload_free_glod_data();
        p->sort_select_item(1);
        std::vector<std::string> commands;
        std::vector<float> xs;
        for (const UIWelfareCenterItem* item : p->shown_items()) {
            commands.push_back(item->get_common());
            xs.push_back(item->getPosition().x);
            EXPECT_EQ(item->getPosition().y, 215);
            // Just the finished luck wheel is greyed; an entry at status 3 stays in colour
            // although it has nothing to claim.
            EXPECT_EQ(item->get_grey()->isVisible(), item->get_common() == "open:22");
        }
        EXPECT_EQ(commands, r.commands);
        EXPECT_EQ(xs, r.xs);
        EXPECT_EQ(p->get_shown_count(), static_cast<int>(r.commands.size()));
        EXPECT_EQ(p->isBounceEnabled(), r.bounce);
        // Three entries at 250 each need 750, which makes the panel scroll; one or two keep the
        // width at 680.
        EXPECT_EQ(p->getInnerContainerSize().width, r.commands.size() > 2 ? 750 : 680);
    }
    // Buttons are kept: fewer records hide the rest.
    words(kModuleWechatShare, 0);
    p->reload_free_glod_data();
    p->sort_select_item(1);
    // get_items counts the buttons made so far, shown_items those in use. Code that walks
    // get_items must expect hidden leftovers.
    EXPECT_EQ(p->get_items().size(), 3u);
    EXPECT_EQ(p->shown_items().size(), 1u);
    EXPECT_TRUE(p->shown_items()[0]->get_hint()->isVisible());
    EXPECT_EQ(p->shown_items()[0]->get_bg_path(), g()->get_common_file(7000, "common/welfarecenter/invite.png"));
}

// Adds props 1 and 8 and compares the sum with a limit of 100000, or 500000 while prop 220050
// runs. Reaching it gives tab 3; below it the answer is tab 1, or tab 2 while the prop runs. So
// 50000 + 50000 gives 3, and 499999 with the prop gives 2.
TEST_F(WelfareCenterTest, TheFirstTabFollowsGoldAndBankGold) {
    struct row {
        int64_t gold, bank;
        bool running;
        int tab;
    };
    for (const row& r : std::vector<row>{{99999, 0, false, 1},
                                         {50000, 50000, false, 3},
                                         {0, 100000, false, 3},
                                         {499999, 0, true, 2},
                                         {400000, 100000, true, 3},
                                         {0, 0, true, 2}}) {
        SCOPED_TRACE(testing::Message() << r.gold << "+" << r.bank << " " << r.running);
        // Also removes 220050, which would otherwise carry over from a running row into the next.
        g()->prop_map.clear();
        g()->set_group_prop_data(1, r.gold, 0, 0);
        g()->set_group_prop_data(8, r.bank, 0, 0);
        if (r.running) g()->set_group_prop_data(220050, 1, kNoon - 60, kNoon + 60);
        EXPECT_EQ(UIWelfareCenter::first_tab(), r.tab);
    }
}

// Starts from the tab that the gold picks and checks that an empty one hands over to the next in
// the circle 1, 2, 3, 1, while the remaining buttons move up.
TEST_F(WelfareCenterTest, EmptyTabsPassTheSelectionOnAndButtonsCloseUp) {
    write_hot_games(R"({"recommon":[{"areaid":0,"channelid":0,"appid":0,"game_lists":[301]}],
        "gamelists":[{"game_id":301,"icon":"g301.png","do_common":"game:301"}]})");
    // A listed game outside the game list is dropped, so without this tab 3 would be empty in all
    // rows.
    add_game(301);
    // One bit per tab is enough for an entry: the share bit brings the invite, the shop bit the
    // flash sale and the lobby-list bit the hot game.
    const uint32_t tab1 = kModuleWechatShare;
    const uint32_t tab2 = kModuleShop;
    const uint32_t tab3 = kModuleLobbyList;
    struct row {
        const char* name;
        uint32_t module;
        int64_t gold;
        bool running;
        // 0 stands for no tab at all.
        int selected;
        std::vector<float> button_ys;  // of the visible tab buttons, tabs 1 to 3
    };
    // In "tab 3 to 1 to 2" the 200000 gold picks tab 3, which is empty, as is tab 1, so tab 2
    // opens. Buttons are 72 apart from 125 downwards, and a lone tab 2 takes the top place.
    const std::vector<row> rows = {
        {"tab 1", tab1 | tab2 | tab3, 0, false, 1, {125, 53, -19}},
        {"tab 1 to 2", tab2 | tab3, 0, false, 2, {125, 53}},
        {"tab 2 to 3", tab1 | tab3, 0, true, 3, {125, 53}},
        {"tab 3 to 1", tab1 | tab2, 200000, false, 1, {125, 53}},
        {"tab 1 to 2 to 3", tab3, 0, false, 3, {125}},
        {"tab 3 to 1 to 2", tab2, 200000, false, 2, {125}},
        {"nothing", 0, 0, false, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        g()->prop_map.clear();
        g()->set_group_prop_data(1, r.gold, 0, 0);
        if (r.running) g()->set_group_prop_data(220050, 1, kNoon - 60, kNoon + 60);
        words(r.module, 0);
        // Tab 3 is built with the popup: a new main layer gives a new one.
        WelfareSceneTest::TearDown();
        // The words, props, clock and file are set once more after the scene is rebuilt, so the
        // popup opens on the row's state whatever the base set-up resets.
        WelfareSceneTest::SetUp();
        g()->set_server_time(kNoon);
        words(r.module, 0);
        g()->set_group_prop_data(1, r.gold, 0, 0);
        if (r.running) g()->set_group_prop_data(220050, 1, kNoon - 60, kNoon + 60);
        write_hot_games(R"({"recommon":[{"areaid":0,"channelid":0,"appid":0,"game_lists":[301]}],
            "gamelists":[{"game_id":301,"icon":"g301.png","do_common":"game:301"}]})");
        UIWelfareCenter* popup = open();
        ASSERT_NE(popup, nullptr);
        // Holds for the "nothing" row too: a centre without entries still opens.
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->get_selected_tab(), r.selected);
        std::vector<float> ys;
        for (int tab = 1; tab <= 3; ++tab) {
            if (popup->get_tab_button(tab)->isVisible()) {
                ys.push_back(popup->get_tab_button(tab)->getPosition().y);
                EXPECT_EQ(popup->get_tab_button(tab)->getPosition().x, -355);
            }
            // With 0 selected no tab matches, so the last row expects three hidden panels.
            EXPECT_EQ(popup->get_panel(tab)->isVisible(), tab == r.selected);
            EXPECT_EQ(popup->get_tab_button(tab)->is_selected(), tab == r.selected);
        }
        EXPECT_EQ(ys, r.button_ys);
    }
}

// Follows the dot from shown, through opening the tab, to silent, and on to the next day.
TEST_F(WelfareCenterTest, OpeningTheDiscountTabSilencesItsDotForTheDay) {
    words(kModuleShop, 0);
    w()->limited_time_expires = 1;  // the flash sale has its dot
    // The popup is taken without being shown, so the dot is read before any tab has been opened.
    UIWelfareCenter* popup = UIWelfareCenter::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(UIWelfareCenter::get_red_point_status());
    EXPECT_TRUE(popup->get_tab_button(2)->get_tips());
    // Empties the queue first, so that the sink counts only what opening the tab posts.
    welfaretest::WelfareSceneTest::drain_bus();
    testkit::task_sink* sink = new testkit::task_sink();
    get_share_game_observer()->insert_listener(sink, &testkit::task_sink::on_task, "MSG_WELFFARE_RED_POINT");
    popup = open();  // gold 0: tab 1 is empty, tab 2 opens
    EXPECT_EQ(popup->get_selected_tab(), 2);
    drain_bus();
    EXPECT_EQ(sink->texts.size(), 1u);
    // The stored value is the day of the month: 4 for 4 January in UTC.
    EXPECT_EQ(g()->get_config_value("welfare_center_point_10001", 0), 4);
    EXPECT_FALSE(UIWelfareCenter::get_red_point_status());
    EXPECT_FALSE(popup->get_tab_button(2)->get_tips());
    // The next day the dot is back.
    g()->set_server_time(kNoon + 86400);
    // The server's day is now 5 while the setting still holds 4, so the silence has run out.
    EXPECT_TRUE(UIWelfareCenter::get_red_point_status());
    // The sink must leave the observer before its reference is released, or the observer would be
    // left with a dead listener.
    get_share_game_observer()->delete_listener(sink, "MSG_WELFFARE_RED_POINT");
    sink->release();
}

// Taps the same entry with an ordinary command and with a switch command; both are posted, but
// only the second closes the popup.
TEST_F(WelfareCenterTest, ASwitchCommandAlsoClosesTheCentre) {
    words(kModuleWechatShare, 0);
    UIWelfareCenter* popup = open();
    ASSERT_EQ(popup->get_selected_tab(), 1);
    UIWelfareCenterItem* item = popup->get_panel(1)->shown_items().at(0);
    testkit::task_sink* sink = new testkit::task_sink();
    get_share_game_observer()->insert_listener(sink, &testkit::task_sink::on_task, "MSG_DO_TASK");
    // The order matters: the switch command hides the popup, after which the item could no longer
    // be tapped.
    for (const char* command : {"open:15", "open:switch|3"}) {
        SCOPED_TRACE(command);
        sink->texts.clear();
        item->set_common(command);
        ASSERT_TRUE(engine::testing::tapWidget(item));
        engine::testing::advance(0.5);
        // The command goes out unchanged, "|3" included, so closing comes on top of the post and
        // does not replace it.
        EXPECT_EQ(sink->texts, std::vector<std::string>{command});
        EXPECT_EQ(popup->isVisible(), std::string(command) == "open:15");
    }
    EXPECT_FALSE(popup->is_open());
    get_share_game_observer()->delete_listener(sink, "MSG_DO_TASK");
    sink->release();
    // Shown again by the next call.
    EXPECT_TRUE(open()->isVisible());
}

// Looks up area, channel and app as an exact triple. Falling back from one triple to a wider one
// is left to the caller: area 2 finds nothing although an entry for area 0 exists.
TEST_F(WelfareCenterTest, RecommendationsFallBackStepByStep) {
    const std::string file = R"({"recommon":[
        {"areaid":1,"channelid":7,"appid":5,"game_lists":[1]},
        {"areaid":1,"channelid":0,"appid":5,"game_lists":[2]},
        {"areaid":1,"channelid":7,"appid":0,"game_lists":[3]},
        {"areaid":1,"channelid":0,"appid":0,"game_lists":[4]},
        {"areaid":1,"channelid":9,"game_lists":[8]},
        {"areaid":0,"channelid":0,"appid":0,"game_lists":[5,5]}]})";
    Json::Value document;
    ASSERT_TRUE(parse_json_text(file, document));
    struct row {
        int area, channel, app;
        bool found;
        std::vector<int> ids;
    };
    // Channel 9 has an entry without "appid", and asking for app 0 does not find it, so a missing
    // field is not read as 0. The doubled 5 comes back twice.
    for (const row& r : std::vector<row>{{1, 7, 5, true, {1}},
                                         {1, 0, 5, true, {2}},
                                         {1, 7, 0, true, {3}},
                                         {1, 0, 0, true, {4}},
                                         {0, 0, 0, true, {5, 5}},
                                         {1, 9, 0, false, {}},
                                         {2, 0, 0, false, {}}}) {
        SCOPED_TRACE(testing::Message() << r.area << "," << r.channel << "," << r.app);
        std::vector<int> out;
        EXPECT_EQ(UIWelfareCenterPanel::json_compare(document, r.area, r.channel, r.app, out), r.found);
        EXPECT_EQ(out, r.ids);
    }
    std::vector<int> out;
    // A document that is a plain number must give false, as must an empty "recommon" list, without
    // trying to read members from it.
    EXPECT_FALSE(UIWelfareCenterPanel::json_compare(Json::Value(3), 0, 0, 0, out));
    Json::Value empty(Json::objectValue);
    empty["recommon"] = Json::Value(Json::arrayValue);
    EXPECT_FALSE(UIWelfareCenterPanel::json_compare(empty, 0, 0, 0, out));
}

// Runs the listed ids through the file's "gamelists", the game list and each rule. 11 falls to a
// false rule, 12 to a rule that raises an error, and 13 stays because its &quot; marks are turned
// into quotes before the rule runs.
TEST_F(WelfareCenterTest, HotGamesKeepListedGamesWhoseRulesHold) {
    // The sample's area 1, channel 0, app 0: (1, 0, 0) is the fourth step.
    write_hot_games(R"json({"recommon":[{"areaid":1,"channelid":0,"appid":0,"game_lists":[10,11,12,13,14,15,10]}],
        "gamelists":[
          {"game_id":10,"icon":"g10.png","hint":1,"do_common":"game:10"},
          {"game_id":11,"rule":"result = false","icon":"g11.png"},
          {"game_id":12,"rule":"error(&quot;stop&quot;)","icon":"g12.png"},
          {"game_id":13,"rule":"result = (&quot;a&quot; == &quot;a&quot;)","icon":"g13.png","do_common":"game:13"},
          {"game_id":14,"rule":"result = true","icon":"g14.png"},
          {"icon":"none.png"}]})json");
    for (int id : {10, 11, 12, 13, 15}) add_game(id);  // 14 is not in the game list
    UIWelfareCenterPanel* p = panel();
    p->reload_hot_game_data();
    std::vector<int> ids;
    for (const struct_welfare_item_data& r : p->get_records()) {
        ids.push_back(r.game_id);
        // Hot games are built with the same status, label and tip; the hint, icon and command come
        // from the file.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.label_pic, 5);
        EXPECT_FALSE(r.tip);
    }
    // 15 has no "gamelists" entry; 10 is listed twice.
    EXPECT_EQ(ids, (std::vector<int>{10, 13, 10}));
    EXPECT_EQ(p->get_records()[0].hint_pic, 1);
    EXPECT_EQ(p->get_records()[1].common, "game:13");
    // The statuses are equal, so sorting has to keep the file's order and game 13 stays in the
    // middle.
    p->sort_select_item(3);
    EXPECT_EQ(p->shown_items()[1]->get_bg_path(), g()->get_common_file(7000, "common/welfarecenter/g13.png"));
    // Without the lobby-list bits tab 3 is left as it was.
    words(kAll & ~kModuleLobbyList, kAll & ~kModule2AllGroups);
    // The file is now empty text, which is no JSON. Three records remaining shows that the bits
    // are checked before the old records are cleared.
    write_hot_games("");
    p->reload_hot_game_data();
    EXPECT_EQ(p->get_records().size(), 3u);
    // A broken file leaves it empty.
    words(kAll, kAll);
    // Same empty file, but with the bits back on: the old records go even though nothing can
    // replace them.
    p->reload_hot_game_data();
    EXPECT_TRUE(p->get_records().empty());
}

}  // namespace
}  // namespace growthfundtest
