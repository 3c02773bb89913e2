// The friend-room creation popup: the game list and its jumps, the variants
// and options offered, the price test with its prompt or toast, the request
// it packs, the created room it enters, and the guards of OK.
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteRuleItem.h"
#include "features/social/UIFriendSiteRulePanel.h"
#include "friends_fixture.h"
#include "kit/engine_scene.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace friends_test {
namespace {

constexpr uint32_t kAllBits = 0xFFFFFFFF;
// One bit of the second server word. With it a shortage leads to a box that offers to buy; without
// it the same shortage is only a toast.
constexpr uint32_t kShopBit = 1024;

// The price is count pieces of prop. The label carries the id, so a list of shown labels tells
// which options were offered.
struct_friendsite_create_item option(int id, int prop, int count) {
    struct_friendsite_create_item o;
    o.id = id;
    o.prop = prop;
    o.count = count;
    o.desc = "选项" + std::to_string(id);
    return o;
}

// Options are stored under their ids, so the order of the arguments does not matter. Game 104
// relies on this: it passes 5, 2, 4, 3, 1 and expects 1 to 4 on the buttons.
struct_friendsite_item variant(int kind, std::vector<struct_friendsite_create_item> options) {
    struct_friendsite_item v;
    v.kind = kind;
    v.name = "玩法" + std::to_string(kind);
    v.desc = "说明" + std::to_string(kind);
    for (const auto& o : options) v.items[o.id] = o;
    return v;
}

// Variants are keyed by kind in the same way, so 3, 1, 2 as passed are offered lowest first.
struct_friendsite site(int game, std::vector<struct_friendsite_item> variants) {
    struct_friendsite s;
    s.id = game;
    s.name = "好友" + std::to_string(game);
    for (const auto& v : variants) s.items[v.kind] = v;
    return s;
}

// Each test fills the shared game list, opens the popup through open(), taps real buttons and then
// looks at three places: the popup's own state, the requests or rooms at the server, and the
// toasts, boxes or task texts that follow. Tests that tap OK start the server first, so a request
// that should not be sent would be seen.
class Create : public FriendsTest {
protected:
    void SetUp() override {
        FriendsTest::SetUp();
        // 102: one variant; 104: three variants, one with five options, one
        // with an option id 12; then five more games for the list's jumps.
        std::vector<struct_friendsite> sites = {
            site(kGame, {variant(1, {option(1, 2, 10)})}),
            site(104, {variant(3, {option(1, 1, 1000)}),
                       variant(1, {option(5, 1, 50), option(2, 2, 20), option(4, 4000, 4), option(3, 7777, 3),
                                   option(1, 1, 10)}),
                       variant(2, {option(12, 1, 0), option(1, 1, 1)})}),
        };
        // With 102 and 104 this makes seven games, so 108 is the sixth in the list and 109 the
        // seventh. Their options cost 0 and never run into the price test.
        for (int game = 105; game <= 109; ++game) sites.push_back(site(game, {variant(1, {option(1, 1, 0)})}));
        g()->friendsite_list = sites;
        struct_prop_describe described;
        described.id = 4000;
        described.name = "房卡";
        // Only 4000 gets a description here. Prop 7777 goes without one so that the price test can
        // meet a prop whose name is not known.
        g()->prop_describes[4000] = described;
        g()->set_local_module();
        g()->set_server_words(0, kAllBits, kAllBits, 0);
    }
    void TearDown() override {
        // The descriptions are shared by the whole process, so the entry added in SetUp is taken
        // out again.
        g()->prop_describes.erase(4000);
        FriendsTest::TearDown();
    }
    // The frames run after the call let the popup settle before a test reads or taps it.
    UIFriendSiteCreatePanel* open(int game) {
        UIFriendSiteCreatePanel::ShowFriendSiteCreatePanel(game);
        advance(0.2);
        return UIFriendSiteCreatePanel::Instance();
    }
    // Goes through the buttons in their order and skips the hidden ones, so one comparison checks
    // which labels are offered, how many and in what order.
    static strings shown_labels(const UIFriendSiteRulePanel* rule, bool variants) {
        strings out;
        const int n = variants ? UIFriendSiteRulePanel::kVariantButtons : UIFriendSiteRulePanel::kOptionButtons;
        for (int i = 0; i < n; ++i) {
            UIButtonEx* b = variants ? rule->get_variant(i) : rule->get_option(i);
            if (b->isVisible()) out.push_back((variants ? rule->get_variant_label(i) : rule->get_option_label(i))->getText());
        }
        return out;
    }
    // A mark's state is read from its picture, not from its visibility: only the check picture
    // counts as ticked.
    static bool ticked(engine::ui::ImageView* mark) {
        return mark->getTextureFile() == popup_kit_file("common/friendsite/create/check.png");
    }
    static std::string popup_kit_file(const std::string& name) {
        return g()->get_common_file(g()->get_resource_id(), name);
    }
    // Gold is prop 1, the prop that most options here are priced in.
    static void set_gold(int64_t gold) { g()->set_group_prop_data(1, gold, 0, 0); }
};

TEST_F(Create, TheFirstOpeningWithAnUnknownGameChoosesNothing) {
    UIFriendSiteCreatePanel* popup = open(999);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_current(), nullptr);
    // The unknown id does not empty the list: all seven games are there, just none of them chosen.
    EXPECT_EQ(popup->get_items().size(), 7u);
    UIFriendSiteRulePanel* rule = popup->get_rule();
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(ticked(rule->get_variant_mark(i)));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ticked(rule->get_option_mark(i)));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rule->get_variant_label(i)->getText(), "");
    EXPECT_EQ(rule->get_desc()->getText(), "");
    EXPECT_EQ(popup->getDescription(), "UIFriendSiteCreatePanel");
    // OK without a game sends nothing.
    start_server();
    // The server is up, so the missing request comes from the guard in OK and not from a missing
    // connection.
    ASSERT_TRUE(tap(rule->get_ok()));
    EXPECT_EQ(get_share_game_auxi()->get_kind(), 0);
    EXPECT_FALSE(overlay_shown());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(Create, VariantsAndOptionsOffered) {
    UIFriendSiteCreatePanel* popup = open(kGame);
    UIFriendSiteRulePanel* rule = popup->get_rule();
    EXPECT_EQ(shown_labels(rule, true), strings{"玩法1"});
    EXPECT_EQ(shown_labels(rule, false), strings{"选项1"});
    EXPECT_TRUE(ticked(rule->get_variant_mark(0)));
    EXPECT_TRUE(ticked(rule->get_option_mark(0)));
    EXPECT_EQ(rule->get_desc()->getText(), "说明1");

    // Three variants: the two lowest kinds; the first has five options: the
    // four lowest; the second's option 12 (not a single digit) is not offered.
    ASSERT_TRUE(tap(popup->get_items()[1]));
    EXPECT_EQ(popup->get_current(), popup->get_items()[1]);
    // The chosen game's button is the one that is not bright; choosing another makes the earlier
    // one bright again.
    EXPECT_FALSE(popup->get_items()[1]->isBright());
    EXPECT_TRUE(popup->get_items()[0]->isBright());
    EXPECT_EQ(shown_labels(rule, true), (strings{"玩法1", "玩法2"}));
    EXPECT_EQ(shown_labels(rule, false), (strings{"选项1", "选项2", "选项3", "选项4"}));
    // A newly chosen game starts at its lowest kind and that kind's lowest option.
    EXPECT_EQ(rule->get_kind(), 1);
    EXPECT_EQ(rule->get_option_id(), 1);
    ASSERT_TRUE(tap(rule->get_option(2)));
    // Buttons count from 0 and ids from 1 here, so button 2 stands for option 3.
    EXPECT_EQ(rule->get_option_id(), 3);
    EXPECT_TRUE(ticked(rule->get_option_mark(2)));
    EXPECT_FALSE(ticked(rule->get_option_mark(0)));
    ASSERT_TRUE(tap(rule->get_variant(1)));
    EXPECT_EQ(rule->get_kind(), 2);
    EXPECT_EQ(rule->get_desc()->getText(), "说明2");
    EXPECT_EQ(shown_labels(rule, false), strings{"选项1"});
}

TEST_F(Create, TheListJumpsForAGameBelowTheSixth) {
    UIFriendSiteCreatePanel* popup = open(0);
    // Game 0 chooses the first game, unlike an id that is not in the list, which chooses none.
    ASSERT_EQ(popup->get_current(), popup->get_items()[0]);
    const float top = popup->get_list()->getInnerContainer()->getPosition().y;
    popup->setVisible(false);
    advance(0.3);
    open(109);  // the seventh game
    EXPECT_EQ(popup->get_current(), popup->get_items()[6]);
    EXPECT_NE(popup->get_list()->getInnerContainer()->getPosition().y, top);
    // At 0 the inner container shows the end of the list, where the seventh game stands.
    EXPECT_EQ(popup->get_list()->getInnerContainer()->getPosition().y, 0);
    popup->setVisible(false);
    advance(0.3);
    open(108);  // the sixth
    // For the sixth game the list is back at its top position, so the jump of the opening before
    // does not stay.
    EXPECT_EQ(popup->get_list()->getInnerContainer()->getPosition().y, top);
    // Seven rows of 80 make 560. The last centre is 560 - 40 - 480 = 40, half a row above the
    // bottom.
    EXPECT_EQ(popup->get_items()[6]->getPosition(), engine::Vec2(88, 560 - 40 - 80 * 6));
}

TEST_F(Create, ThePriceAgainstTheHoldings) {
    struct price_case {
        const char* name;
        int game;
        // Counts from 0 over the sorted options of game 104: button 0 costs 10 gold, 1 costs 20 of
        // prop 2, 2 costs 3 of prop 7777 and 3 costs 4 of prop 4000.
        int option_button;  // of the first variant
        int64_t gold;
        uint32_t words;
        bool sends;
        strings toasts;
        // Empty when no box may appear.
        std::string box;
    };
    // Holdings equal to the price are enough, and 9 against 10 is not. The row with 2^32 + 5
    // guards the width of the comparison: cut to 32 bits it would be 5, less than 10, and the
    // request would wrongly be refused.
    const price_case cases[] = {
        {"equal holdings send", 104, 0, 10, kAllBits, true, {}, ""},
        {"5,000,000,000 gold against 1000", 104, 0, 5000000000LL, kAllBits, true, {}, ""},
        {"2^32 + 5 gold against 10", 104, 0, 4294967301LL, kAllBits, true, {}, ""},
        {"short of gold with the shop", 104, 0, 9, kAllBits, false, {}, "金币不足，无法创建好友房，是否需要购买？"},
        {"short of gold without the shop", 104, 0, 9, kAllBits & ~kShopBit, false, {"金币不足，无法创建好友房"}, ""},
        {"short of ingots", 104, 1, 0, kAllBits & ~kShopBit, false, {"元宝不足，无法创建好友房"}, ""},
        {"a described prop", 104, 3, 0, kAllBits & ~kShopBit, false, {"房卡不足，无法创建好友房"}, ""},
        {"an undescribed prop", 104, 2, 0, kAllBits, false, {}, "未知道具不足，无法创建好友房，是否需要购买？"},
    };
    start_server();
    for (const price_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so a box left open by the row before is not counted in this
        // one.
        build_scene();
        UIHinting::clear_shown();
        seen_->requests.clear();
        g()->set_server_words(0, c.words, kAllBits, 0);
        set_gold(c.gold);
        UIFriendSiteCreatePanel* popup = open(c.game);
        UIFriendSiteRulePanel* rule = popup->get_rule();
        ASSERT_TRUE(tap(rule->get_option(c.option_button)));
        ASSERT_TRUE(tap(rule->get_ok()));
        // Read right after the tap, while the request is still under way: 101 is the kind of a
        // create request, 0 means none was started.
        EXPECT_EQ(get_share_game_auxi()->get_kind(), c.sends ? 101 : 0);
        ASSERT_TRUE(settle_auxi());
        advance(0.2);
        EXPECT_EQ(toasts(), c.toasts);
        const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]->get_message_label()->getText(), c.box);
            EXPECT_EQ(boxes[0]->get_title(), "提示");
            EXPECT_EQ(boxes[0]->get_kind(), 1);
        }
        size_t creates = 0;
        // Other requests may be in the log as well, so only those with the create command are
        // counted.
        for (const request& r : requests()) creates += r.sub == auxi_commands::kSubCreate ? 1 : 0;
        EXPECT_EQ(creates, c.sends ? 1u : 0u);
    }
}

TEST_F(Create, ACreatedRoomIsEntered) {
    start_server();
    task_log tasks;
    set_gold(100000);
    UIFriendSiteCreatePanel* popup = open(105);
    UIFriendSiteRulePanel* rule = popup->get_rule();
    ASSERT_TRUE(tap(rule->get_ok()));
    // The overlay covers the wait for the reply and must be gone after a refusal too, or the
    // player could not go on.
    EXPECT_TRUE(overlay_shown());
    ASSERT_TRUE(settle_auxi());
    advance(0.2);
    EXPECT_FALSE(overlay_shown());
    const std::vector<devserver::AuxRoom> rooms = server_->rooms();
    ASSERT_EQ(rooms.size(), 0u);  // 105 is no game of this server: refused
    EXPECT_EQ(toasts(), strings{devserver::AuxServer::kTextNoGame});
    EXPECT_TRUE(tasks.texts.empty());

    // The reply of a created room (the server's own for a game it offers).
    rule->on_auxi_result(101, 0, R"({"gameid":102,"roomid":401,"code":"246810"})");
    advance(0.2);
    EXPECT_EQ(tasks.texts, strings{"enter_friendsite:102|401|0"});
    // The code is taken only as a number. As a string, in the reply above, it became 0 in the task
    // text, though the room was still entered; here 246810 arrives whole.
    rule->on_auxi_result(101, 0, R"({"gameid":102,"roomid":401,"code":246810})");
    rule->on_auxi_result(101, 0, "oops");
    // A well-formed reply of another kind, 104, must not lead into a room. Of the four replies
    // given here, only the two readable ones of kind 101 leave a task.
    rule->on_auxi_result(104, 0, R"({"gameid":1,"roomid":1,"code":1})");
    advance(0.2);
    EXPECT_EQ(tasks.texts, (strings{"enter_friendsite:102|401|0", "enter_friendsite:102|401|246810"}));
}

TEST_F(Create, TheRequestPacksGameKindAndOption) {
    start_server();
    task_log tasks;
    set_gold(100000);
    UIFriendSiteCreatePanel* popup = open(kGame);
    // Exactly the price of game 102's only option, 10 of prop 2. The gold set above does not count
    // towards it.
    g()->set_group_prop_data(2, 10, 0, 0);
    ASSERT_TRUE(tap(popup->get_rule()->get_ok()));
    ASSERT_TRUE(settle_auxi());
    advance(0.2);
    const std::vector<devserver::AuxRoom> rooms = server_->rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].gameid, kGame);
    // The room keeps the variant's kind here and the option's id in the next field. Both are 1 for
    // this game.
    EXPECT_EQ(rooms[0].tallykind, 1u);
    EXPECT_EQ(rooms[0].option, 1);
    EXPECT_EQ(rooms[0].creator, kUser);
    // The task text ends in the room's number as the server made it, so the reply's code came
    // through as a number and not as 0.
    EXPECT_EQ(tasks.texts, strings{"enter_friendsite:102|401|" + rooms[0].number});
}

}  // namespace
}  // namespace friends_test
