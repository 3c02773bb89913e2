// The own friend rooms: the list fetched at every opening, the rooms left
// out, the rows reused last hidden first, the refusals, and a dismissal
// that always fetches the list again.
#include <algorithm>

#include "features/social/UIFriendSiteRoomItem.h"
#include "features/social/UIFriendSiteRoomPanel.h"
#include "friends_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace friends_test {
namespace {

// Builds one entry of a list answer. The roomid is fixed at 401, so a case varies just the game,
// the number shown in the row and the variant (tallykind).
std::string room_json(int game, int number, int kind) {
    return R"({"gameid":)" + std::to_string(game) + R"(,"roomid":401,"code":)" + std::to_string(number) +
           R"(,"tallykind":)" + std::to_string(kind) + "}";
}

// Numbers count up from 100001, so rooms_json(3) ends with 100003 and a row's text tells which
// entry it came from. A count of 0 gives "[]".
std::string rooms_json(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + room_json(kGame, 100001 + i, 1);
    return out + "]";
}

class Rooms : public FriendsTest {
protected:
    // Showing the popup starts a list fetch of its own. A test that feeds answers by hand has to
    // stop or settle that fetch first, or the real answer could replace its rows.
    UIFriendSiteRoomPanel* open() {
        UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel();
        advance(0.2);
        return UIFriendSiteRoomPanel::Instance();
    }
    // Reads the rows in list order and checks on the way that each one is visible, so a hidden row
    // left among the active ones fails here and not just in the comparison of numbers.
    static strings numbers(const UIFriendSiteRoomPanel* popup) {
        strings out;
        for (const UIFriendSiteRoomItem* row : popup->get_rows()) {
            EXPECT_TRUE(row->isVisible());
            out.push_back(row->get_number()->getText());
        }
        return out;
    }
};

// Runs each answer against a popup that already holds one row. Without that row, a refused or
// unreadable answer that left the old list standing would look the same as one that cleared it.
TEST_F(Rooms, ListTable) {
    struct list_case {
        const char* name;
        int code;
        std::string text;
        strings numbers;
        bool no_room;
        strings toasts;
    };
    // The no-room picture belongs to an empty list from the server. A list whose entries were all
    // left out, a refusal and unreadable text give no rows either, but the picture stays hidden.
    // In the second case game 999 and variant 7 drop out, while variants 1 and 2 stay.
    const list_case cases[] = {
        {"empty", 0, "[]", {}, true, {}},
        {"three rooms, one of an unlisted game, one of an unknown variant",
         0, "[" + room_json(kGame, 111111, 1) + "," + room_json(999, 222222, 1) + "," + room_json(kGame, 333333, 2) +
                "," + room_json(kGame, 444444, 7) + "]",
         {"111111", "333333"}, false, {}},
        {"a game without an entry", 0, "[" + room_json(kOtherGame, 555555, 1) + "]", {}, false, {}},
        {"refused", 4, "房间不存在", {}, false, {"房间不存在"}},
        {"busy", 1, "服务器繁忙，请稍后再试。", {}, false, {"服务器繁忙，请稍后再试。"}},
        {"not json", 0, "oops", {}, false, {}},
        {"an object, not a list", 0, room_json(kGame, 111111, 1), {}, false, {}},
    };
    // The fetch of each opening stays unanswered; the answers come by hand.
    start_server();
    *hold_ = true;
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        UIHinting::clear_shown();
        UIFriendSiteRoomPanel* popup = open();
        ASSERT_NE(popup, nullptr);
        // Ends the held fetch, so that the answers below are the ones that fill the list.
        get_share_game_auxi()->stop();
        popup->on_auxi_result(104, 0, rooms_json(1));
        ASSERT_EQ(popup->get_rows().size(), 1u);
        // Drops toasts raised while opening and stopping, so the comparison below sees just those
        // of the case's own answer.
        UIHinting::clear_shown();
        // Puts the overlay up by hand. The check after the answer then proves that the answer
        // takes it down, also when it is refused or unreadable.
        UILoading::ShowLoading(true, "", true);
        popup->on_auxi_result(104, c.code, c.text);
        advance(0.2);
        EXPECT_FALSE(overlay_shown());
        EXPECT_EQ(numbers(popup), c.numbers);
        EXPECT_EQ(popup->get_no_room()->isVisible(), c.no_room);
        EXPECT_EQ(toasts(), c.toasts);
        for (const UIFriendSiteRoomItem* spare : popup->get_spares()) EXPECT_FALSE(spare->isVisible());
        if (c.numbers.size() == 2) {
            // Rows hang from the top of an area four rows high, even when there are two: 4 * 115 -
            // 57.5 = 402.5 for the first and 115 less, 287.5, for the second.
            EXPECT_EQ(popup->get_rows()[0]->getPosition(), engine::Vec2(306, 4 * 115 - 57.5f));
            EXPECT_EQ(popup->get_rows()[1]->getPosition(), engine::Vec2(306, 4 * 115 - 57.5f - 115));
            // The answer carries no name, just the gameid, so this text has to come from the
            // game's own entry. That is why a game without an entry gets no row.
            EXPECT_EQ(popup->get_rows()[0]->get_name()->getText(), "好友斗地主");
        }
        // Another kind is ignored.
        popup->on_auxi_result(103, 0, rooms_json(3));
        // The ignored answer held three rooms, so a handler that did not look at the kind would
        // show 100001 to 100003 here.
        EXPECT_EQ(numbers(popup), c.numbers);
    }
}

// A new list first hides the old rows as spares and then takes them from the back. With spares r0,
// r1, r2, r3 the first new row is r3, then r2, r1 and r0; the fifth finds no spare and has to be a
// new object.
TEST_F(Rooms, FiveRowsAfterFourReuseTheHiddenRowsLastFirst) {
    start_server();
    UIFriendSiteRoomPanel* popup = open();
    // Lets the opening's own fetch finish, so its answer cannot come between the two lists below
    // and change the order of the spares.
    ASSERT_TRUE(settle_auxi());
    popup->on_auxi_result(104, 0, rooms_json(4));
    const std::vector<UIFriendSiteRoomItem*> four = popup->get_rows();
    ASSERT_EQ(four.size(), 4u);
    popup->on_auxi_result(104, 0, rooms_json(5));
    const std::vector<UIFriendSiteRoomItem*> five = popup->get_rows();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], four[3]);
    EXPECT_EQ(five[1], four[2]);
    EXPECT_EQ(five[2], four[1]);
    EXPECT_EQ(five[3], four[0]);
    EXPECT_TRUE(std::find(four.begin(), four.end(), five[4]) == four.end());
    EXPECT_TRUE(popup->get_spares().empty());
    // Reused rows must carry the new data: the widget that showed 100004 now shows 100001.
    EXPECT_EQ(numbers(popup), (strings{"100001", "100002", "100003", "100004", "100005"}));
    // With more than four rows the scrolled area grows by one row height for each: 5 * 115 = 575.
    EXPECT_EQ(popup->get_list()->getInnerContainerSize().height, 5 * 115.0f);
}

TEST_F(Rooms, EachOpeningFetchesEnteringKeepsThePopupOpen) {
    start_server();
    task_log tasks;
    UIFriendSiteRoomPanel* popup = open();
    ASSERT_TRUE(settle_auxi());
    // The opening asked for the list (its answer may already have come).
    size_t asked = 0;
    // Counts by sub command, so that other requests of the client do not disturb the number.
    for (const request& r : requests()) asked += r.sub == auxi_commands::kSubList ? 1 : 0;
    EXPECT_EQ(asked, 1u);
    advance(0.1);
    EXPECT_TRUE(popup->get_no_room()->isVisible());  // the server has no room of this player
    popup->on_auxi_result(104, 0, rooms_json(2));
    // Taps the second row, to show that the task carries that row's number, 100002, and not the
    // first one's.
    ASSERT_TRUE(tap(popup->get_rows()[1]->get_enter()));
    advance(0.2);
    EXPECT_EQ(tasks.texts, strings{"enter_friendsite:102|401|100002"});
    EXPECT_TRUE(popup->isVisible());
    popup->setVisible(false);
    advance(0.3);
    // The popup is hidden and shown again, not rebuilt: the same object comes back, and it still
    // has to ask for the list a second time.
    EXPECT_EQ(open(), popup);
    size_t lists = 0;
    ASSERT_TRUE(settle_auxi());
    for (const request& r : requests()) lists += r.sub == auxi_commands::kSubList ? 1 : 0;
    EXPECT_EQ(lists, 2u);
}

TEST_F(Rooms, ADismissalFetchesTheListAgainEvenWhenRefused) {
    start_server();
    // A room of this player on the server, and one of the list not its own.
    struct quiet : class_auxi_callback {
        void on_auxi_result(int, int, std::string) override {}
    } creator;
    // Puts a real room on the server through the client. With kGame 102 the parameter is 102 * 100
    // + 10 + 1 = 10211. The callback ignores the answer, and it is declared at test scope so that
    // it outlives the request.
    get_share_game_auxi()->action(101, kGame * 100 + 1 * 10 + 1, "", &creator);
    ASSERT_TRUE(settle_auxi());
    ASSERT_EQ(server_->rooms().size(), 1u);
    const std::string number = server_->rooms()[0].number;

    UIFriendSiteRoomPanel* popup = open();
    ASSERT_TRUE(settle_auxi());
    advance(0.1);
    ASSERT_EQ(numbers(popup), strings{number});

    struct dismissal_case {
        const char* name;
        std::string number;
        strings toasts;
        strings after;
    };
    // The order matters: the refusal must leave the room on the server, because the second case
    // dismisses that same room and ends with an empty list.
    const dismissal_case cases[] = {
        {"not the creator's: refused, fetched again", "999999", {"房间不存在"}, {number}},
        {"dismissed, fetched again", number, {}, {}},
    };
    for (const dismissal_case& c : cases) {
        SCOPED_TRACE(c.name);
        UIHinting::clear_shown();
        // Feeds the row by hand, so the popup can offer a number the server does not list for this
        // player.
        popup->on_auxi_result(104, 0, "[" + room_json(kGame, std::stoi(c.number), 1) + "]");
        // Marks the place in the request log: all[sent] is the first request after the tap and
        // all[sent + 1] the one that follows it.
        const size_t sent = requests().size();
        ASSERT_TRUE(tap(popup->get_rows()[0]->get_dismiss()));
        EXPECT_TRUE(overlay_shown());
        EXPECT_EQ(get_share_game_auxi()->get_kind(), 103);
        // The list request goes out after the dismissal's answer has been handled, so the test
        // waits for both to be logged. Settling alone might return between the two.
        ASSERT_TRUE(testkit::frames_until([&] { return requests().size() >= sent + 2; }, 5000));
        ASSERT_TRUE(settle_auxi());
        advance(0.1);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(numbers(popup), c.after);
        const std::vector<request> all = requests();
        EXPECT_EQ(all[sent].sub, auxi_commands::kSubDismiss);
        EXPECT_EQ(all[sent + 1].sub, auxi_commands::kSubList);
        EXPECT_FALSE(overlay_shown());
    }
    EXPECT_TRUE(server_->rooms().empty());
    EXPECT_TRUE(popup->get_no_room()->isVisible());
}

// Calls the row's callback directly, without a server, to show when the row asks for a fresh list:
// on kind 103 with any of the codes tried here (5 and 0), and not on kind 104.
TEST_F(Rooms, ARowIgnoresOtherKindsAndPostsTheRefresh) {
    UIFriendSiteRoomPanel* popup = open();
    get_share_game_auxi()->stop();
    popup->on_auxi_result(104, 0, rooms_json(1));
    UIFriendSiteRoomItem* row = popup->get_rows()[0];
    // Counts the refresh messages. It registers itself and takes itself off in the destructor,
    // because the bus would otherwise keep a listener to an object on this test's stack.
    struct layouts : engine::Ref {
        layouts() { get_share_game_observer()->insert_listener(this, &layouts::on, "MSG_LAYOUT_FRIENDSITE"); }
        ~layouts() override { get_share_game_observer()->delete_listener(this, "MSG_LAYOUT_FRIENDSITE"); }
        void on(engine::Ref*) { ++count; }
        int count = 0;
    } seen;
    row->on_auxi_result(104, 0, "");
    advance(0.1);
    EXPECT_EQ(seen.count, 0);
    get_share_game_auxi()->stop();
    // (Stopping the client may end the list request with its own toast.)
    UIHinting::clear_shown();
    row->on_auxi_result(103, 5, "只有房主可以解散房间");
    EXPECT_EQ(seen.count, 0);  // queued: delivered by the bus step
    advance(0.1);
    EXPECT_EQ(seen.count, 1);
    // (The stopped client's own toast may come before or after it.)
    const strings shown = toasts();
    // Searches for the message instead of comparing the whole list, since another toast may stand
    // beside it.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "只有房主可以解散房间"), shown.end());
    get_share_game_auxi()->stop();
    row->on_auxi_result(103, 0, "");
    advance(0.1);
    // A success posts the refresh just as the refusal did, which brings the count from 1 to 2.
    EXPECT_EQ(seen.count, 2);
}

}  // namespace
}  // namespace friends_test
