// The reward popup: what each kind of input shows (filters, texts, buttons,
// the row of items), the exchange reload, the bus messages of its buttons
// and of the back key, and outside input of the wrong shape.
#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "kit_fixture.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "web/class_global_web_data.h"

namespace kit_test {
namespace {

// JSON text is parsed and handed to the static show functions of the single UIAward popup, which
// filter it and answer whether anything is shown. The tests then read the popup's items, labels
// and buttons, together with the exchange requests, sounds and bus messages it caused. The fixture
// installs descriptions for a few props and rights in the global data, hooks a recording listener
// to the observer and undoes both afterwards. Since the popup is reused between shows, a test must
// close it and let the closing run before it shows the next input.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

// Records the bus messages the popup posts.
struct listener : engine::Ref {
    // Kept in order of arrival, so a test can check which message came first.
    std::vector<std::string> got;
    void on_closed(engine::Ref*) { got.push_back("closed"); }
    void on_task(engine::Ref* object) {
        // A message without a string object is recorded as "task ?", which fails a comparison
        // without dereferencing null.
        auto* s = dynamic_cast<engine::String*>(object);
        got.push_back("task " + (s ? s->getString() : std::string("?")));
    }
};

class AwardTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        class_global_data* g = get_share_global_data();
        // The global data outlives the test, so both tables are copied here and put back in
        // TearDown.
        saved_props_ = g->prop_describes;
        saved_status_ = g->status_describes;
        // 1500 is left out on purpose of this list: the case of a prop without description uses
        // that id. Entries already in the map stay, unlike the statuses, which are replaced as a
        // whole.
        for (int id : {1041, 1063, 1300, 1301, 2001}) {
            struct_prop_describe d;
            d.id = id;
            d.name = "道具" + std::to_string(id);
            g->prop_describes[id] = d;
        }
        g->status_describes.clear();
        for (int id : {100007, 100008}) {
            struct_status_describe d;
            d.id = id;
            d.name = "特权" + std::to_string(id);
            // Only 100007 may be shown; 100008 has a description but is filtered out by this flag.
            d.show = id == 100007;
            g->status_describes.push_back(d);
        }
        get_share_global_web_data()->reset_requests();
        // The fixture owns this reference. TearDown takes both registrations off the observer
        // before it releases the listener.
        bus_ = new listener();
        get_share_game_observer()->insert_listener(bus_, &listener::on_closed, "MSG_UI_AWARD_VISIBLE_FALSE");
        get_share_game_observer()->insert_listener(bus_, &listener::on_task, "MSG_DO_TASK");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(bus_, "MSG_UI_AWARD_VISIBLE_FALSE");
        get_share_game_observer()->delete_listener(bus_, "MSG_DO_TASK");
        bus_->release();
        get_share_global_data()->prop_describes = saved_props_;
        get_share_global_data()->status_describes = saved_status_;
        KitTest::TearDown();
    }
    // The shown items' (x, count text, name).
    static std::vector<std::string> shown_items() {
        // Hidden items are skipped because the popup keeps the items of an earlier, larger show.
        // One entry reads like "-77 x1 金币", with x cut to a whole number.
        std::vector<std::string> out;
        for (UIAwardProp* item : UIAward::Instance()->get_items()) {
            if (!item->isVisible()) continue;
            out.push_back(std::to_string(static_cast<int>(item->getPosition().x)) + " " +
                          item->get_count()->getText() + " " + item->get_name()->getText());
        }
        return out;
    }
    int sounds(const std::string& name) const {
        int n = 0;
        for (const auto& c : engine::AudioEngine::getInstance()->calls()) {
            if (c.op == "playEffect" && c.path == package_file(name)) ++n;
        }
        return n;
    }
    listener* bus_ = nullptr;
    std::map<int32_t, struct_prop_describe> saved_props_;
    std::vector<struct_status_describe> saved_status_;
};

TEST_F(AwardTest, RewardObjectsAndChangeListsShowWhatPassesTheFilters) {
    struct award_case {
        const char* name;
        // Chooses the entry point: true sends the input to ShowNewAward as a list of changes,
        // false to ShowAward as a reward object.
        bool change_list;
        const char* input;
        bool shown;
        std::vector<std::string> items;
        const char* button;  // action label text, "" = no action button
        // Exchange requests expected from this one case; two exchange props together still cause a
        // single request.
        int exchange_reloads;
    };
    // Right amounts are seconds shown as whole days: 259200 / 86400 = 3. A change counts by its
    // difference, so 10 to 60 gives 50, and 1000 to 260200 gives 259200, again 3 days. Up to four
    // items stand 154 apart around 0: two at -77 and 77, three at -154, 0 and 154. In the wrong
    // types case the bare 5 is skipped, the text id becomes 0 with its count 7 kept, and the text
    // count becomes 0.
    const award_case cases[] = {
        {"gold centred", false, R"({"prop_award":[{"id":1,"cnt":5000}]})", true, {"0 x5000 金币"}, "", 0},
        {"id 1000 only", false, R"({"prop_award":[{"id":1000,"cnt":5}]})", false, {}, "", 0},
        {"prop without description", false, R"({"prop_award":[{"id":1500,"cnt":5}]})", false, {}, "", 0},
        {"two exchange props, one reload", false,
         R"({"prop_award":[{"id":1300,"cnt":1},{"id":1301,"cnt":2}]})", true,
         {"-77 x1 道具1300", "77 x2 道具1301"}, "", 1},
        {"later element replaces", false, R"({"prop_award":[{"id":2,"cnt":1},{"id":2,"cnt":9}]})", true,
         {"0 x9 元宝"}, "", 0},
        {"contest prop", false, R"({"prop_award":[{"id":1063,"cnt":1}]})", true, {"0 x1 道具1063"}, "立即前往", 0},
        {"own button wins", false, R"({"prop_award":[{"id":1063,"cnt":1}],"award_btn":"去看看"})", true,
         {"0 x1 道具1063"}, "去看看", 0},
        {"status hidden by show false", false, R"({"status_award":[{"id":100008,"cnt":86400}]})", false, {}, "",
         0},
        {"status shown in days", false, R"({"status_award":[{"id":100007,"cnt":259200}]})", true,
         {"0 x3天 特权100007"}, "", 0},
        {"wrong types read as missing", false,
         R"({"prop_award":[5,{"id":"1","cnt":7},{"id":1,"cnt":"9"},{"id":2,"cnt":3}],"status_award":{"id":1}})",
         true, {"-154 x7 ", "0 x0 金币", "154 x3 元宝"}, "", 0},  // a text id reads as id 0
        {"prop_award not an array", false, R"({"prop_award":{"id":1,"cnt":1}})", false, {}, "", 0},
        {"not an object", false, R"([1,2])", false, {}, "", 0},
        {"change: 3..999 dropped", true, R"([{"propid":5,"type":1,"startvalue":1,"endvalue":9}])", false, {}, "",
         0},
        {"change: ingots gained", true, R"([{"propid":2,"type":1,"startvalue":10,"endvalue":60}])", true,
         {"0 x50 元宝"}, "", 0},
        {"change: loss dropped", true, R"([{"propid":1,"type":1,"startvalue":60,"endvalue":10}])", false, {}, "",
         0},
        {"change: right of three days", true,
         R"([{"propid":100007,"type":3,"startvalue":1000,"endvalue":260200}])", true, {"0 x3天 特权100007"}, "",
         0},
        {"change: right from 0 dropped", true, R"([{"propid":100007,"type":3,"startvalue":0,"endvalue":9}])",
         false, {}, "", 0},
        {"change: contest", true, R"([{"propid":1063,"type":1,"startvalue":0,"endvalue":1}])", true,
         {"0 x1 道具1063"}, "去比赛", 0},
        {"change: exchange", true, R"([{"propid":1300,"type":1,"startvalue":0,"endvalue":1},"junk"])", true,
         {"0 x1 道具1300"}, "", 1},
        {"change: empty", true, R"([])", false, {}, "", 0},
    };
    for (const award_case& c : cases) {
        SCOPED_TRACE(c.name);
        get_share_global_web_data()->reset_requests();
        // Without this a refused input would find the popup still visible from the case before.
        // The 0.3 seconds let the closing finish.
        if (UIAward::Instance()->isVisible()) {
            UIAward::Instance()->setVisible(false);
            advance(0.3);
        }
        const Json::Value input = parse(c.input);
        const bool shown = c.change_list ? UIAward::ShowNewAward(input) : UIAward::ShowAward(input);
        EXPECT_EQ(shown, c.shown);
        UIAward* award = UIAward::Instance();
        EXPECT_EQ(award->isVisible(), c.shown);
        EXPECT_EQ(get_share_global_web_data()->exchange_requests(), c.exchange_reloads);
        // A refused input may leave the items of an earlier case in place, so they are not
        // compared.
        if (!c.shown) continue;
        EXPECT_EQ(shown_items(), c.items);
        EXPECT_EQ(award->get_action_button()->isVisible(), std::string(c.button) != "");
        if (std::string(c.button) != "") {
            EXPECT_EQ(award->get_action_label()->getText(), c.button);
            // With two buttons OK moves left to make room; alone it stands in the centre.
            EXPECT_EQ(award->get_ok()->getPosition(), Vec2(-150, -210));
        } else {
            EXPECT_EQ(award->get_ok()->getPosition(), Vec2(0, -210));
        }
    }
}

TEST_F(AwardTest, RowSpacingShrinksWithTheNumberOfItems) {
    // The first x is minus half the row's width. Four items at 154 give 3 * 154 / 2 = 231, five at
    // 144 give 288, six at 134 give 335 and seven at 124 give 372. Eight fit a spacing of 119 with
    // the half of 416.5 dropped. From nine on the spacing stays at 114: 8 * 114 / 2 = 456, and
    // twelve give 627.
    const int expected[][2] = {{1, 0}, {4, -231}, {5, -288}, {6, -335}, {7, -372}, {8, -416}, {9, -456}, {12, -627}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(UIAward::first_item_x(e[0]), e[1]);
    }
    struct_award_data record;
    // The keys are 1, 2 and 2003 to 2009, which makes nine different props. The fixture describes
    // none of the last seven, yet a ready record is expected to show them all.
    for (int i = 1; i <= 9; ++i) record.props[i <= 2 ? i : 2000 + i] = i;
    EXPECT_TRUE(UIAward::ShowAward(record));
    std::vector<float> xs;
    for (UIAwardProp* item : UIAward::Instance()->get_items()) xs.push_back(item->getPosition().x);
    ASSERT_EQ(xs.size(), 9u);
    EXPECT_EQ(xs.front(), -456);
    EXPECT_EQ(xs[1] - xs[0], 114);
    // A smaller show reuses the items and hides the rest.
    UIAward::Instance()->setVisible(false);
    advance(0.3);
    struct_award_data two;
    two.props[1] = 1;
    two.statuses[100007] = 86399;  // under a day: 0 days
    EXPECT_TRUE(UIAward::ShowAward(two));
    // The item list does not shrink, so the visible flag alone tells which items belong to the
    // current show.
    EXPECT_EQ(UIAward::Instance()->get_items().size(), 9u);
    EXPECT_EQ(shown_items(), (std::vector<std::string>{"-77 x1 金币", "77 x0天 特权100007"}));
    // An empty record is refused even while the popup is up with the previous one.
    EXPECT_FALSE(UIAward::ShowAward(struct_award_data{}));
}

TEST_F(AwardTest, TypeOneShowsTheActionButtonAloneAndItPostsTheAction) {
    EXPECT_TRUE(UIAward::ShowAward(parse(R"({"prop_award":[{"id":1063,"cnt":1}],"award_type":1})")));
    UIAward* award = UIAward::Instance();
    // Award type 1 hides OK, so the action button takes the centre place that OK has when it
    // stands alone.
    EXPECT_FALSE(award->get_ok()->isVisible());
    EXPECT_EQ(award->get_action_button()->getPosition(), Vec2(0, -210));
    EXPECT_EQ(award->get_hint_label()->getText(), "用于春节狂欢赛");
    EXPECT_TRUE(award->get_hint_label()->isVisible());
    EXPECT_EQ(sounds("sound/award.mp3"), 1);
    advance(0.7);
    ASSERT_TRUE(engine::testing::tapWidget(award->get_action_button()));
    EXPECT_TRUE(bus_->got.empty());  // delivered on a later tick
    advance(0.3);
    // The closing is posted before the task, so a receiver of the task can count on the popup
    // having announced its end.
    EXPECT_EQ(bus_->got, (std::vector<std::string>{"closed", "task contest:124"}));
    EXPECT_FALSE(award->isVisible());
    EXPECT_EQ(sounds("sound/click.mp3"), 1);
}

TEST_F(AwardTest, TitleAnimationLoopsAfterItsFirstMovement) {
    EXPECT_TRUE(UIAward::ShowAward(parse(R"({"prop_award":[{"id":1,"cnt":1}],"award_title":"签到奖励"})")));
    UIAward* award = UIAward::Instance();
    EXPECT_EQ(award->get_title_label()->getText(), "签到奖励");
    // The same animation object is read before and after the change of movement, so no second
    // fetch is needed.
    engine::ArmatureAnimation* animation = award->get_title_animation()->getAnimation();
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 0.7f);
    EXPECT_EQ(animation->getCurrentMovementID(), "hall_get");
    // One second outlasts the first movement even at its slowed speed of 0.7; the loop that
    // follows runs at normal speed.
    advance(1.0);
    EXPECT_EQ(animation->getCurrentMovementID(), "hall_get_loop");
    EXPECT_FLOAT_EQ(animation->getSpeedScale(), 1.0f);
}

TEST_F(AwardTest, BackKeyClosesWithoutSoundAndPostsTheClosing) {
    EXPECT_TRUE(UIAward::ShowAward(parse(R"({"prop_award":[{"id":1,"cnt":1}]})")));
    advance(0.7);
    engine::testing::pressBack();
    advance(0.3);
    // False means the popup used the key up and it was not passed on.
    EXPECT_EQ(top_.results, std::vector<bool>{false});
    EXPECT_FALSE(UIAward::Instance()->isVisible());
    // No task message may follow, because the back key only closes and does not run the action.
    EXPECT_EQ(bus_->got, std::vector<std::string>{"closed"});
    EXPECT_EQ(sounds("sound/click.mp3"), 0);
    EXPECT_EQ(sounds("sound/close.mp3"), 0);
}

TEST_F(AwardTest, AStoredRecordShowsLater) {
    UIAward* award = UIAward::Instance();
    struct_award_data record;
    record.props[1] = 100;
    // Storing a record does not open the popup; it is filled in when the wait-visible queue shows
    // it on a later tick.
    award->set_award_data(record);
    EXPECT_FALSE(award->isVisible());
    UIBaseView::insertWaitVisible(award);
    advance(0.1);
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(shown_items(), std::vector<std::string>{"0 x100 金币"});
}

}  // namespace
}  // namespace kit_test
