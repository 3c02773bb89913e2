// The lobby scene: start-up views and stacks, the back key, the bars'
// layouts and buttons, the view switch over time, quick start, the rule
// start button, the red-packet countdown and pictures of the whole lobby.
#include "scenes/lobby/lobby_noble_banner.h"
#include <cmath>

#include "engine/renderer.h"
#include "engine/ui/image_view.h"
#include "features/contest/UIContest.h"
#include "kit/drawn_layout.h"
#include "lobby_fixture.h"
#include "net/class_game_room.h"
#include "features/exchange/centre/exchange_screen.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIRootLayer.h"

namespace lobby_test {
namespace {

// Each entry is an item id with its rule ids. Item 102 holds two rules and the others one, so the
// set covers both shapes. With three items, no single item can decide the first view as it does in
// the one-item rows of the start-up table.
const std::vector<struct_game_item> kThreeItems = {{101, {101}}, {102, {102, 103}}, {104, {104}}};

// Makes the room client's last room the given entry (a connection to a
// closed loopback port that is stopped at once).
void enter_room(int entry_id, int game_id, int room_id) {
    // Leaves just one thing behind, the room client's memory of its last room. The entry must be
    // in room_list before start_server, and the list is emptied again afterwards so that no later
    // lookup finds it. The entry id and the room id are separate arguments because the quick start
    // test needs them to differ.
    class_global_data* global = get_share_global_data();
    global->room_list.clear();
    struct_room_data room;
    room.id = entry_id;
    room.roomid = room_id;
    room.gameid = game_id;
    room.address = "127.0.0.1";
    room.port = testkit::held_closed_port();
    global->room_list.push_back(room);
    get_share_game_room()->start_server(game_id, room_id, "");
    get_share_game_room()->stop_server();
    global->room_list.clear();
}

// Packs one stack entry the way the fixture's stack() does, so op(2, 7, 7) is 20707. Parameters
// above 99 run into the next field: op(2, 102, 102) is 30302, the same number as op(3, 3, 2). Such
// values still compare well against stack(), but they can't be taken apart again.
int op(int view, int p1, int p2) { return view * 10000 + p1 * 100 + p2; }

// Searches the direct children of the main root alone and returns the first visible box. A box
// that is hidden but still attached counts as closed, and a missing root gives null just as no box
// does.
UIMessageBox* find_box() {
    engine::Node* main = UIBaseView::main_root();
    if (main == nullptr) return nullptr;
    for (engine::Node* child : main->getChildren()) {
        if (auto* box = dynamic_cast<UIMessageBox*>(child)) {
            if (box->isVisible()) return box;
        }
    }
    return nullptr;
}

// Each row builds a whole new lobby. Arriving from scene 2 the old stack is dropped and the items
// and the list bit choose the first view. Arriving from scene 4 the stack is kept as it is and its
// top entry is reopened, or nothing is entered when it is empty.
TEST_F(LobbyTest, StartUpChoosesViewAndStack) {
    struct row {
        const char* title;
        int last_scene;
        std::vector<struct_game_item> items;
        bool lobby_list;  // module bit 32
        std::vector<int> before;
        std::vector<int> stack;
        int shown_view;  // 0 none
        bool close_shown;
    };
    const std::vector<row> rows = {
        {"login, list bit, three items", 2, kThreeItems, true, {op(2, 7, 7)}, {op(1, 0, 0)}, 1, true},
        {"login, one item with one rule", 2, {{7, {12}}}, false, {}, {op(3, 7, 12)}, 3, true},
        {"login, one item with two rules", 2, {{7, {12, 13}}}, false, {}, {op(2, 7, 7)}, 2, true},
        {"login, list bit, one item: the item decides", 2, {{7, {12, 13}}}, true, {}, {op(2, 7, 7)}, 2, true},
        {"login, no items, no list bit: bars only", 2, {}, false, {op(1, 0, 0)}, {}, 0, false},
        {"login, no items, list bit: game list", 2, {}, true, {}, {op(1, 0, 0)}, 1, true},
        {"game, filled stack: top reopens", 4, {{7, {12, 13}}}, true, {op(1, 0, 0), op(2, 7, 7)},
         {op(1, 0, 0), op(2, 7, 7)}, 2, false},
        {"game, empty stack: nothing entered", 4, kThreeItems, true, {}, {}, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.title);
        set_items(r.items);
        get_share_global_data()->set_server_words(0, r.lobby_list ? 32 : 0, 0, 0);
        // The lobby of the row before has left its own entries on the shared stack, so it is
        // emptied before this row's are pushed.
        get_share_global_data()->clear_operation();
        // Undoes op(): 20707 gives view 2, then 207 % 100 = 7, then 7. This holds only for
        // parameters below 100, so the rows must keep to small ids in their before lists.
        for (int o : r.before) get_share_global_data()->push_operation(o / 10000, o / 100 % 100, o % 100);
        open_lobby(r.last_scene);
        EXPECT_EQ(stack(), r.stack);
        EXPECT_EQ(layer_->game_panel()->isVisible(), r.shown_view == 1);
        // Views 2 and 3 share the node panel and differ in what stands beside it, the rule panel
        // in view 2 and the site panel in view 3. View 1 has neither, so the three pointers must
        // be null there as well.
        EXPECT_EQ(layer_->current_node_panel() != nullptr, r.shown_view == 2 || r.shown_view == 3);
        EXPECT_EQ(layer_->current_rule_panel() != nullptr, r.shown_view == 2);
        EXPECT_EQ(layer_->current_site_panel() != nullptr, r.shown_view == 3);
        // Close and return are two faces of one place: the first view of a login shows close, a
        // view reopened after a game shows return. With no view entered neither is checked.
        if (r.shown_view != 0) {
            EXPECT_EQ(layer_->button("close")->isVisible(), r.close_shown);
            EXPECT_EQ(layer_->button("return")->isVisible(), !r.close_shown);
            // The fixture's design height is 720 and the bar's settled position is 100 below it,
            // so 620 also shows that the slide has finished within the settle time.
            EXPECT_FLOAT_EQ(layer_->top_bar()->getPositionY(), 720 - 100);
        }
    }
}

// Covers what the scene writes into shared state when it is built, then what must be gone from
// that state once another scene takes its place.
TEST_F(LobbyTest, SceneRecordsItselfAndTheLayerLeavesTheBus) {
    set_items(kThreeItems);
    get_share_global_data()->set_server_words(0, 32, 0, 0);
    open_lobby(2);
    EXPECT_EQ(get_share_global_data()->get_curr_scene(), 3);
    EXPECT_EQ(get_share_global_data()->get_last_scene(), 2);
    EXPECT_EQ(class_action_manager::path().back().name, "scene_room");
    EXPECT_EQ(get_share_global_data()->get_main_layer(), static_cast<engine::Node*>(scene_->get_root_layer()));
    EXPECT_EQ(layer_->get_silent_queue(), std::vector<int>{});

    // A second lobby replaces the first; the first layer is gone from the bus
    // and a message reaches only the new one (no crash on the freed layer).
    open_lobby(4);
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    get_share_game_observer()->send("MSG_PAY_SUCCESS", nullptr);
    engine::testing::advanceFrames(2);
    SUCCEED();
}

// A lobby left for a game: the pictures it showed are decoded ahead while
// the game runs, and the lobby built on the way back takes every one of them
// as decoded; the note is used once.
TEST_F(LobbyTest, PicturesOfALobbyLeftAreDecodedAheadForItsReturn) {
    set_items(kThreeItems);
    open_lobby(4);  // both from a game: the same hints, the same pictures
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const size_t shown = cache->getPathsInUse().size();
    // Guards the comparisons below, which would also hold if the lobby had shown no pictures and
    // each count were 0.
    ASSERT_GT(shown, 10u);

    engine::Director::getInstance()->removeRunningScene();  // empties the caches
    engine::testing::advanceFrames(1);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    scene_room::preload_pictures_for_return();
    scene_room::preload_pictures_for_return();  // nothing more
    // Still the number of distinct pictures after two calls, so the second call has queued no
    // duplicates.
    EXPECT_EQ(cache->getPreloadCount(), shown);
    // Decoding must be finished before the lobby is built, or the count of pictures taken
    // ready-made would depend on timing.
    cache->waitForPreloads();

    // The counter runs on across scenes, so only its growth while the second lobby is built says
    // anything about that lobby.
    const size_t taken = cache->getPreloadsTaken();
    open_lobby(4);
    EXPECT_EQ(cache->getPreloadsTaken() - taken, shown);
    EXPECT_EQ(cache->getPreloadCount(), 0u);
}

// Walks through what the back key does in each state: an open box swallows it, an open switch
// panel closes, a return button that takes touches is used, and the home view gets the exit box.
// The steps build on each other, so their order matters.
TEST_F(LobbyTest, BackKeySteps) {
    set_items(kThreeItems);
    get_share_global_data()->set_server_words(0, 32, 0, 0);
    open_lobby(2);

    // Home view, ordinary build: the exit box.
    engine::testing::pressBack();
    engine::testing::advance(0.5);
    UIMessageBox* box = find_box();
    ASSERT_NE(box, nullptr);
    // A second back key goes to the box, which swallows it: still one box.
    engine::testing::pressBack();
    engine::testing::advance(0.5);
    EXPECT_EQ(find_box(), box);
    // The handler is called directly with the end of a touch, so this step doesn't depend on where
    // the box's button lies on the screen.
    box->on_btn_cancel(box, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.5);
    EXPECT_EQ(find_box(), nullptr);

    // The switch panel open: the key closes it.
    layer_->switch_panel()->enter();
    engine::testing::pressBack();
    engine::testing::advanceFrames(1);
    EXPECT_FALSE(layer_->switch_panel()->isVisible());
    EXPECT_EQ(find_box(), nullptr);

    // Inside a game's view the return button shows: the key returns.
    get_share_global_data()->push_operation(2, 102, 102);
    // The first three arguments are the view being left and the last three the view being entered.
    // do_switch moves the panels but does not push, so the stack entry has to be pushed by hand
    // first. Without it the key would find no view 2 to take off the stack.
    layer_->do_switch(1, 0, 0, 2, 102, 102);
    engine::testing::advance(0.3);
    // The return button shows but its touches are still off: nothing happens.
    ASSERT_TRUE(layer_->button("return")->isVisible());
    ASSERT_FALSE(layer_->button("return")->isTouchEnabled());
    engine::testing::pressBack();
    EXPECT_EQ(find_box(), nullptr);
    EXPECT_EQ(stack(), (std::vector<int>{op(1, 0, 0), op(2, 102, 102)}));
    // Brings the time since the switch began to 0.9 seconds, by which the return button takes
    // touches. The same key press that did nothing at 0.3 seconds now acts.
    engine::testing::advance(0.6);
    // Drops the sounds played so far, so that the list checked below holds just the one made by
    // the return.
    engine::AudioEngine::getInstance()->clearCalls();
    engine::testing::pressBack();
    engine::testing::advance(0.6);
    EXPECT_EQ(stack(), (std::vector<int>{op(1, 0, 0)}));
    EXPECT_EQ(sounds(), std::vector<std::string>{"close.mp3"});
    EXPECT_TRUE(layer_->button("close")->isVisible());
    EXPECT_TRUE(layer_->game_panel()->isVisible());
}

// On the home view the close button asks before logging out. The launch scene appears only after
// the box has been answered, and the fixture's closed port keeps that scene from reaching a real
// host.
TEST_F(LobbyTest, LogOutBoxBuildsTheLaunchSceneAfterTheBox) {
    set_items(kThreeItems);
    get_share_global_data()->set_server_words(0, 32, 0, 0);
    open_lobby(2);
    press(layer_->button("close"));
    engine::testing::advance(0.3);
    UIMessageBox* box = find_box();
    ASSERT_NE(box, nullptr);
    box->on_btn_ok(box, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.5);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getDescription(), "scene_update");
    // The default passed is 1, so a 0 proves that the log-out stored the value; an unset one would
    // come back as 1.
    EXPECT_EQ(get_share_global_data()->get_temp_value("auth_auto", 1), 0);
}

// The widths lie on both sides of the points where the layout changes. Between 1100 and 1136 the
// first button and the step grow, and between 1300 and 1400 the outer margins do. All heights are
// 640, so width alone makes the difference.
TEST_F(LobbyTest, BottomAndTopLayoutsByWidth) {
    struct row {
        float width;
        float close_x;
        float shop_x;
        float first_x;
        // At 960 the six buttons share the room left over: (960 - 437 - 150) / 5 = 74.6 for five
        // gaps, which puts the last one at 150 + 5 * 74.6 = 523, or 437 from the right edge. Wider
        // rows use a fixed step.
        float step;
        float start_x;
        float contest_x;
    };
    // Shop, contest and all six feature buttons visible.
    const std::vector<row> rows = {
        {960, 40, 60, 150, (960 - 437 - 150) / 5.0f, 960 - 140 + 30, 960 - 140 + 30 - 190},
        {1100, 40, 60, 150, 90, 1100 - 110, 1100 - 300},
        {1136, 40, 60, 180, 100, 1136 - 110, 1136 - 300},
        {1300, 40, 60, 180, 100, 1300 - 110, 1300 - 300},
        {1400, 60, 80, 200, 100, 1400 - 140, 1400 - 360},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.width);
        // The size has to be set before the lobby is built, and the items must include 124, the
        // one the contest button opens.
        set_size(r.width, 640);
        set_items({{124, {124}}, {7, {12}}, {8, {13}}});
        get_share_global_data()->set_server_words(0, 32 | 1024 | 8192 | 256 | 0x10000 | 0x8000 | 0x20000,
                                                  64 | 0x20000, 0);
        open_lobby(2);
        EXPECT_FLOAT_EQ(layer_->button("close")->getPositionX(), r.close_x);
        EXPECT_FLOAT_EQ(layer_->button("shop")->getPositionX(), r.shop_x);
        EXPECT_FLOAT_EQ(layer_->button("contest")->getPositionX(), r.contest_x);
        EXPECT_FLOAT_EQ(layer_->button("more_game")->getPositionX(), r.start_x);
        // Left to right as they stand on the bar; button i is expected at first_x + i * step. A
        // button hidden by a missing module bit would shift the ones after it, so the words above
        // turn all of them on.
        const char* order[] = {"activity", "bottom_noble", "exchange", "task", "customer", "bank"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(layer_->button(order[i])->getPositionX(), r.first_x + i * r.step, 0.01) << order[i];
        }
    }
    EXPECT_NEAR((960 - 437 - 150) / 5.0, 74.6, 1e-9);
}

// Exactly one of the two boxes shows. Bit 256 of the first word brings the lottery box, but bit
// 0x200000 of the second word overrules it, as the third row shows.
TEST_F(LobbyTest, LotteryOrIngotBox) {
    struct row {
        uint32_t module, module2;
        bool lottery, ingot;
    };
    const std::vector<row> rows = {{256, 0, true, false}, {0, 0, false, true}, {256, 0x200000, false, true}};
    for (const row& r : rows) {
        get_share_global_data()->set_server_words(0, r.module, r.module2, 0);
        open_lobby(2);
        EXPECT_EQ(layer_->widget("lottery_box")->isVisible(), r.lottery);
        EXPECT_EQ(layer_->widget("ingot_box")->isVisible(), r.ingot);
    }
}

// Every button is pressed twice, once with its row's bits and once with both words zero. A row
// without bits has no gate, so it must open its popup in both passes.
TEST_F(LobbyTest, ButtonsGateSoundAndPopup) {
    struct row {
        const char* button;
        uint32_t module, module2;
        std::vector<std::string> calls;  // with the bit on
        bool sound_without_bit;          // the gate is tested after the sound
    };
    // Exchange appears twice because bit 16 of the second word changes the tab it opens on, from 1
    // to 3, without being the gate itself.
    const std::vector<row> rows = {
        {"gold_box", 1024, 0, {"UIShop shown", "UIShop page 0"}, false},
        {"shop", 1024, 0, {"UIShop shown", "UIShop page 3"}, false},
        {"activity", 8192, 0, {"UIActivity shown"}, false},
        {"exchange", 256, 0, {"UIExchange shown", "UIExchange tab 1"}, false},
        {"exchange", 256, 16, {"UIExchange shown", "UIExchange tab 3"}, false},
        {"task", 0x10000, 0, {"UITask shown"}, false},
        {"bank", 0x20000, 0, {"UIBankHint shown"}, false},
        {"notice", 2048, 0, {"UISystemNotice shown"}, false},
        {"bottom_noble", 0, 64, {"UINoble shown"}, false},
        {"shop_first", 1024 | 0x800000, 0, {"UISimpleShop shown"}, false},  // the offer of product 3006
        {"package", 0, 0, {"UIUserCenter shown"}, true},
        {"setting", 0, 0, {"UISetting shown"}, true},  // the real settings popup
        {"newbie_task", 0, 0, {"UINewbieTaskEx shown"}, true},
        {"regression", 0, 0, {"UIRegression shown"}, true},
        {"lottery_box", 0x1000, 0, {"UILottery shown"}, true},  // shown with a way of earning tickets
    };
    // The first-purchase product the first-purchase button offers.
    struct_product_data first;
    first.id = "3006";
    first.type = 3;
    first.price = 6;
    get_share_global_data()->products = {first};
    shop_screen::stocked_shop stock;
    for (const row& r : rows) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(r.button) + (on ? " on" : " off"));
            get_share_global_data()->set_server_words(0, on ? r.module : 0, on ? r.module2 : 0, 0);
            open_lobby(2, 0.1);
            // Cleared after the lobby is up, so that views and sounds of the start itself don't
            // count as results of the press.
            shown_views::clear();
            engine::AudioEngine::getInstance()->clearCalls();
            // The fixture's press() makes the widget visible and touchable first. A button that
            // its missing bit has hidden is therefore still hit, and what is tested is the check
            // inside its handler.
            press(layer_->widget(r.button));
            const bool gated = r.module != 0 || r.module2 != 0;
            if (on || !gated) {
                EXPECT_EQ(exchange_screen::screen(), r.calls);
                EXPECT_EQ(sounds(), std::vector<std::string>{"click.mp3"});
            } else {
                EXPECT_TRUE(shown_views::screen().empty());
                // Among the gated rows only the lottery box clicks before it looks at its bit. The
                // others stay silent as well as closed.
                EXPECT_EQ(sounds().empty(), !r.sound_without_bit);
            }
        }
    }
}

// The three presses collect their messages in one list, compared at the end: first item 7, then
// the last room, then rule 14 of the view on screen. The view's rule wins over the last room,
// which is still set at the third press.
TEST_F(LobbyTest, QuickStartCodes) {
    set_items({{7, {12, 13}}, {9, {14}}});
    get_share_global_data()->set_server_words(0, 32, 2048, 0);
    open_lobby(2);
    // View 1: no room entered yet: the first item's game.
    press(layer_->button("site_start"));
    engine::testing::advanceFrames(2);
    // A last room whose entry id differs from its room id: the code uses
    // the room id.
    enter_room(55, 12, 201);
    press(layer_->button("site_start"));
    engine::testing::advanceFrames(2);
    // View 3: the rule of the view.
    get_share_global_data()->push_operation(3, 9, 14);
    layer_->do_switch(1, 0, 0, 3, 9, 14);
    engine::testing::advance(1);
    press(layer_->button("site_start"));
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"enter:7", "fenter:12201", "enter:14"}));
    // The room client is shared by all tests and the fixture's TearDown leaves it alone, so the
    // last room is overwritten with zeros here.
    enter_room(0, 0, 0);
}

TEST_F(LobbyTest, SwitchOverTime) {
    set_items({{7, {12, 13}}});
    get_share_global_data()->set_server_words(0, 32, 0, 0);
    // Coming from a game the top of the stack is reopened, so these two entries make the lobby
    // start in view 2 with something to return to.
    get_share_global_data()->push_operation(1, 0, 0);
    get_share_global_data()->push_operation(2, 7, 7);
    open_lobby(4);
    UINodePanel* node = layer_->current_node_panel();
    ASSERT_NE(node, nullptr);
    UIRulePanel* rule = layer_->current_rule_panel();
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(layer_->button("return")->isVisible());

    get_share_global_data()->push_operation(3, 7, 12);
    layer_->do_switch(2, 7, 7, 3, 7, 12);
    UISitePanel* site = layer_->current_site_panel();
    ASSERT_NE(site, nullptr);
    const float H = 720;
    struct sample {
        double at;
        bool rule_visible;
        bool site_touch;
        bool rule_part;
        // The top bar moves between H - 100, where it rests, and H, where it is out of sight.
        // During the move only this range is checked; by 0.45 seconds both bounds are equal, so it
        // must be back at 620.
        float top_y_min, top_y_max;
    };
    // Cumulative times after the switch began.
    const std::vector<sample> samples = {
        {0.1, true, false, false, H - 100, H},
        {0.25, false, false, true, H - 100, H},
        {0.45, false, true, true, H - 100, H - 100},
    };
    double now = 0;
    for (const sample& s : samples) {
        SCOPED_TRACE(s.at);
        // The sample times count from the start of the switch, so only the difference is advanced:
        // 0.1, then 0.15, then 0.2 seconds.
        engine::testing::advance(s.at - now);
        now = s.at;
        EXPECT_EQ(rule->isVisible(), s.rule_visible);
        EXPECT_TRUE(site->isVisible());
        EXPECT_EQ(site->isTouchEnabled(), s.site_touch);
        EXPECT_EQ(layer_->rule_top()->isVisible(), s.rule_part);
        EXPECT_GE(layer_->top_bar()->getPositionY(), s.top_y_min);
        EXPECT_LE(layer_->top_bar()->getPositionY(), s.top_y_max);
    }
    // Both views belong to item 7 and share its node panel, so it must come through the switch
    // visible and fully opaque while only the panel beside it changes.
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(site->getOpacity(), 255);
    EXPECT_FALSE(layer_->lobby_top()->isVisible());
    EXPECT_EQ(layer_->button("rules")->getTag(), 12);
    EXPECT_EQ(layer_->current_rule_panel(), nullptr);

    // A switch during a switch: the second wins and the first's queued
    // callbacks never run.
    get_share_global_data()->pop_operation();
    // Starts the way back to view 2 and is cut short after 0.1 seconds by the switch to rule 13.
    // The stack is popped and pushed alongside each switch to stay in step with the view.
    layer_->do_switch(3, 7, 12, 2, 7, 7);
    engine::testing::advance(0.1);
    get_share_global_data()->push_operation(3, 7, 13);
    layer_->do_switch(2, 7, 7, 3, 7, 13);
    engine::testing::advance(1);
    // The panel is no longer current but stays cached, so the pointer taken at the start is still
    // good. A leftover callback of the interrupted switch would have shown it again.
    EXPECT_FALSE(rule->isVisible());
    EXPECT_EQ(layer_->current_site_panel()->get_panel_id(), 13);
    EXPECT_TRUE(layer_->current_site_panel()->isVisible());
    EXPECT_EQ(layer_->current_site_panel()->getOpacity(), 255);
    // Caches: rule 7, sites 12 and 13, node 7.
    EXPECT_EQ(layer_->panel_count(), 4u);
}

// The second press comes 0.1 seconds into the first switch. It must not push the contest view
// again, or one return would not lead back to the game list.
TEST_F(LobbyTest, ContestTwiceAndBack) {
    set_items({{124, {124}}, {7, {12}}, {8, {13}}});
    get_share_global_data()->set_server_words(0, 32 | 256, 0x20000, 0);
    open_lobby(2);
    ASSERT_TRUE(layer_->button("contest")->isVisible());
    press(layer_->button("contest"));
    engine::testing::advance(0.1);
    press(layer_->button("contest"));
    engine::testing::advance(1);
    EXPECT_EQ(stack(), (std::vector<int>{op(1, 0, 0), op(4, 124, 124)}));
    EXPECT_FALSE(layer_->bottom_bar()->isVisible());
    EXPECT_TRUE(layer_->contest_top()->isVisible());
    // The build's second word has bit 0x200000: the lottery box stays.
    EXPECT_FALSE(layer_->widget("ingot_box")->isVisible());
    EXPECT_TRUE(layer_->widget("lottery_box")->isVisible());
    // The view entered: it waits for its lists and ticks.
    EXPECT_TRUE(layer_->contest_panel()->isVisible());
    EXPECT_TRUE(layer_->contest_panel()->is_ticking());
    EXPECT_TRUE(layer_->contest_panel()->get_loading()->isVisible());

    press(layer_->button("return"));
    engine::testing::advance(0.2);
    // The bottom bar comes back from below the screen: its y is still negative after 0.2 seconds
    // and exactly 0 by 0.5 seconds.
    EXPECT_LT(layer_->bottom_bar()->getPositionY(), 0);
    engine::testing::advance(0.3);
    EXPECT_FLOAT_EQ(layer_->bottom_bar()->getPositionY(), 0);
    EXPECT_TRUE(layer_->bottom_bar()->isVisible());
    EXPECT_TRUE(layer_->lobby_top()->isVisible());
    EXPECT_TRUE(layer_->widget("lottery_box")->isVisible());
    EXPECT_FALSE(layer_->widget("ingot_box")->isVisible());
    EXPECT_TRUE(layer_->game_panel()->isVisible());
    EXPECT_FALSE(layer_->contest_panel()->is_ticking()) << "left";
}

// The later time wins. Equal times go to the second rule if they were played at all (1000 and 1000
// give 13), while two zeros, meaning no play recorded, fall back to the first rule, 12.
TEST_F(LobbyTest, RuleStartPicksTheLatestPlayedRule) {
    struct row {
        long long played12, played13;
        int chosen;
    };
    const std::vector<row> rows = {{1000, 1000, 13}, {2000, 1000, 12}, {0, 0, 12}, {0, 5, 13}};
    for (const row& r : rows) {
        set_items({{7, {12, 13}}});
        get_share_global_data()->game_list[1].desc = "快速";
        get_share_global_data()->set_config_value("last_playtime_12", r.played12);
        get_share_global_data()->set_config_value("last_playtime_13", r.played13);
        get_share_global_data()->set_server_words(0, 0, 0, 0);
        open_lobby(2);
        EXPECT_EQ(layer_->button("rule_start")->getTag(), r.chosen);
        EXPECT_TRUE(layer_->button("rule_start")->isVisible());
        press(layer_->button("rule_start"));
        engine::testing::advanceFrames(2);
        ASSERT_FALSE(tasks_->texts.empty());
        // The messages of all rows pile up in one list, so the newest entry is the one that
        // belongs to this row.
        EXPECT_EQ(tasks_->texts.back(), "enter:" + std::to_string(r.chosen));
    }
}

TEST_F(LobbyTest, RedPacketCountdown) {
    open_lobby(2);
    class_global_data* global = get_share_global_data();
    struct row {
        int left;
        bool visible;
        std::string text;
    };
    // Minutes and seconds are both padded to two digits: 601 is 10 * 60 + 1, so 10:01, and 59
    // gives 00:59. A time already past hides the picture and writes no text.
    const std::vector<row> rows = {{601, true, "还有10:01"}, {59, true, "还有00:59"}, {125, true, "还有02:05"},
                                   {754, true, "还有12:34"}, {-1, false, ""}, {-5, false, ""}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.left);
        // Emptied first, so that a text left by the row before can't be taken for this row's; the
        // rows with a past time expect it to stay empty.
        layer_->redpacket_label()->setText("");
        // The end is given as an absolute server time, hence the sum. The update is then called by
        // hand rather than waiting for the next second, which would take one off the expected
        // text.
        layer_->set_redpacket(1, static_cast<int>(global->get_server_time()) + r.left, "还有{TIME}");
        layer_->on_update_by_second(1);
        EXPECT_EQ(layer_->redpacket_image()->isVisible(), r.visible);
        EXPECT_EQ(layer_->redpacket_label()->getString(), r.text);
    }
}

// The sample countdown, at its widest ("红包雨10:00后开始"), stands on its
// plate, inside the plate's rim.
TEST_F(LobbyTest, RedPacketCountdownStaysOnItsPlate) {
    open_lobby(2);
    class_global_data* global = get_share_global_data();
    for (int left : {600, 59}) {
        SCOPED_TRACE(left);
        layer_->set_redpacket(1, static_cast<int>(global->get_server_time()) + left, "红包雨{TIME}后开始");
        layer_->on_update_by_second(1);
        ASSERT_TRUE(layer_->redpacket_image()->isVisible());
        const engine::Rect plate = drawn_layout::world_box(layer_->redpacket_image());
        const engine::Rect label = drawn_layout::world_box(layer_->redpacket_label());
        // An empty or tiny label would lie inside the plate without proving anything, so a real
        // width is required first.
        EXPECT_GT(label.size.width, 100);
        // The rim is taken as 3 points on the left and right, which is why x moves by 3 and the
        // width shrinks by 6. The height is used in full.
        EXPECT_TRUE(drawn_layout::inside(label, engine::Rect(plate.getMinX() + 3, plate.getMinY(), plate.size.width - 6,
                                                             plate.size.height)))
            << label << " on " << plate;
    }
}

// The pictures are written to the build folder for people to look at, under names such as
// lobby_1280x720.png. The test itself checks only that each was captured and is larger than 1000
// bytes, not what it shows.
TEST_F(LobbyTest, PicturesAtThreeSizes) {
    const std::filesystem::path out = std::filesystem::path(HALL_BINARY_DIR) / "lobby_pictures";
    std::filesystem::create_directories(out);
    struct row {
        float w, h;
    };
    for (const row& r : std::vector<row>{{1280, 720}, {1136, 640}, {960, 640}}) {
        set_size(r.w, r.h);
        set_items({{101, {101}}, {102, {102, 103}}, {104, {104}}, {105, {105}}, {106, {106}}});
        get_share_global_data()->set_server_words(
            0, 32 | 1024 | 8192 | 256 | 0x10000 | 0x8000 | 0x20000 | 2048, 64 | 2048, 0);
        open_lobby(2, 1.0);
        ASSERT_EQ(layer_->game_panel()->get_items().size(), 5u);
        layer_->noble_banner()->show(7, "演示玩家二");
        engine::testing::advance(1.0f);
        const std::string path =
            (out / ("lobby_" + std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)) + ".png")).string();
        ASSERT_TRUE(engine::Renderer::captureScene(path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// The layer keeps a baseline count for props and one for dress items, and sets a mark in the
// configuration when a refresh finds more than the baseline. Items already held when the lobby is
// built only set the baselines and mark nothing.
TEST_F(LobbyTest, TopBarRefreshMarksNewProps) {
    class_global_data* global = get_share_global_data();
    global->prop_map.clear();
    global->set_prop_value_by_id(1201, 1);
    global->set_prop_value_by_id(3001, 1);
    // The marks are stored per user, so the keys carry the user's id. Both start at "0" so that a
    // "1" can only come from this test's refreshes.
    const std::string user = std::to_string(global->self_user_data.user_id);
    global->set_config_value("qndata_show_prop_" + user, "0");
    global->set_config_value("qndata_show_dress_" + user, "0");
    open_lobby(2);
    EXPECT_EQ(layer_->get_prop_baseline(), 1);
    EXPECT_EQ(layer_->get_dress_baseline(), 1);
    EXPECT_EQ(global->get_config_value("qndata_show_prop_" + user, "0"), "0");

    struct step {
        bool have_prop, have_dress;
        int prop_baseline, dress_baseline;
        const char* prop_mark;
        const char* dress_mark;
    };
    // Both lost: the prop baseline falls, the dress baseline stays. Both
    // back: the prop counts as new again, the dress item does not.
    const std::vector<step> steps = {{false, false, 0, 1, "0", "0"}, {true, true, 1, 1, "1", "0"}};
    for (const step& s : steps) {
        // Both items are removed first so that each step holds exactly what its flags say,
        // whatever the step before left.
        global->prop_map.erase(1201);
        global->prop_map.erase(3001);
        if (s.have_prop) global->set_prop_value_by_id(1201, 1);
        if (s.have_dress) global->set_prop_value_by_id(3001, 1);
        get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
        // For the prop the count goes 1, 0, 1 and the baseline follows it down, so the last 1 is
        // above 0 and is marked. The dress baseline stays at 1 through the loss, so the returning
        // item only equals it and the mark stays "0".
        EXPECT_EQ(layer_->get_prop_baseline(), s.prop_baseline);
        EXPECT_EQ(layer_->get_dress_baseline(), s.dress_baseline);
        EXPECT_EQ(global->get_config_value("qndata_show_prop_" + user, "0"), s.prop_mark);
        EXPECT_EQ(global->get_config_value("qndata_show_dress_" + user, "0"), s.dress_mark);
    }
    // A third dress item raises the count above the baseline: marked.
    global->set_prop_value_by_id(3002, 1);
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    // The dress count is now 2 against a baseline of 1, so the refresh sets the mark and raises
    // the baseline to 2.
    EXPECT_EQ(layer_->get_dress_baseline(), 2);
    EXPECT_EQ(global->get_config_value("qndata_show_dress_" + user, "0"), "1");
    // The fixture's TearDown doesn't empty prop_map, so these items would otherwise be carried
    // into the next test.
    global->prop_map.clear();
}

}  // namespace
}  // namespace lobby_test
