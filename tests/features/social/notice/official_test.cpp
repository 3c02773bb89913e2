// The official-account popup: the claim state from group prop 220008
// against the server time, the rule request it sends, the reply table, one
// request per tap, and the fixed reward items.
#include "core/web_api.h"
#include "engine/clock.h"
#include "features/social/UIOfficial.h"
#include "features/social/UIOfficialItem.h"
#include "notice_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace notice_test {
namespace {

// Each test opens the popup through its static entry, taps the claim button where it needs a
// reply, waits with settle and then reads the outcome from widgets, toasts, recorded award calls
// and the local server's request log.
class Official : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        // Has to follow NoticeTest::SetUp, which starts the server and clears url_map. The names
        // p3 and p4 exist only in this url, so the query checked in the reply table shows that the
        // placeholders were filled from this template.
        set_url(web_api::kRule, "/rule?propid={PROPID}&type={TYPE}&p3={PARAM3}&p4={PARAM4}&target={TARGET}");
    }
    static int64_t device_now() { return engine::Clock::instance().epochSeconds(); }
    UIOfficial* open() {
        UIOfficial::ShowOfficial();
        advance(0.2);
        return UIOfficial::Instance();
    }
    static bool claimed_shown(UIOfficial* popup) {
        // Exactly one of the two widgets may be visible. A failure here is recorded without
        // stopping the test, and the caller still gets an answer.
        EXPECT_NE(popup->get_claim()->isVisible(), popup->get_claimed()->isVisible());
        return popup->get_claimed()->isVisible();
    }
};

TEST_F(Official, TheClaimStateComparesTheEndTimeWithTheServerTime) {
    struct state_case {
        const char* name;
        bool has_entry;
        int64_t end_from_device_now;
        int64_t server_ahead;  // server clock minus device clock
        bool claimed;
    };
    // The last two cases tell the clocks apart. With the server at D-86400 and the end at D-3600,
    // the entry has 82800 seconds left although the device clock is past it. With the server at
    // D+86400 and the end at D+3600 it ended 82800 seconds ago, although the device clock gives it
    // another hour.
    const state_case cases[] = {
        {"no entry", false, 0, 0, false},
        {"ends in an hour", true, 3600, 0, true},
        {"ended", true, -1, 0, false},
        {"device a day ahead of the server", true, -3600, -86400, true},
        {"device a day behind the server", true, 3600, 86400, false},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->prop_map.clear();
        g()->set_server_time(static_cast<int32_t>(device_now() + c.server_ahead));
        if (c.has_entry) {
            g()->prop_map[UIOfficial::kAwardPropId] =
                struct_prop_info{UIOfficial::kAwardPropId, 1, device_now() - 86400, device_now() + c.end_from_device_now};
        }
        UIOfficial* popup = open();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(claimed_shown(popup), c.claimed);
        // Hidden at the end of each pass, so that the next open is a new showing that has to work
        // the state out again.
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(Official, TheRewardItemsAndThePageName) {
    UIOfficial* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->page_name(), "UIPopups");
    EXPECT_EQ(popup->getDescription(), "UIOfficial");
    std::vector<UIOfficialItem*> items;
    for (engine::Node* child : popup->get_back()->getChildren()) {
        // The cast picks the reward items out of the back's children. They are then compared by
        // position, so child order must match the order of ids.
        if (auto* item = dynamic_cast<UIOfficialItem*>(child)) items.push_back(item);
    }
    ASSERT_EQ(items.size(), 3u);
    const int ids[] = {1, 1002, 1043};
    const char* counts[] = {"1000", "10", "5"};
    const float xs[] = {0, 130, 260};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->getPosition(), engine::Vec2(xs[i], 0));
        EXPECT_EQ(items[i]->get_label()->getText(), g()->get_prop_name_by_id(ids[i]) + "x" + counts[i]);
        EXPECT_EQ(items[i]->get_icon()->getTextureFile(),
                  g()->get_common_file(5000, "prop_" + std::to_string(ids[i]) + ".png"));
    }
    EXPECT_EQ(popup->get_claim()->getPosition(), engine::Vec2(80, -140));
    EXPECT_EQ(popup->get_close()->getPosition(), engine::Vec2(350, 100));
}

TEST_F(Official, TheReplyTable) {
    struct reply_case {
        const char* name;
        const char* body;
        int status;
        strings toasts;
        bool claimed;
        size_t awards;
    };
    // Code 3 has the bits of both 1 and 2, yet only the toast of code 1 is expected. Without a
    // usable code the reply counts as a claim, even with no changes, and then no award call is
    // recorded. A refusal toasts resmsg with the rescode in brackets, while unreadable or failed
    // replies change nothing and show no toast.
    const reply_case cases[] = {
        {"code 1", R"({"rescode":1,"resdata":{"code":1}})", 200, {"执行错误（1）"}, false, 0},
        {"code 3: the error first", R"({"rescode":1,"resdata":{"code":3}})", 200, {"执行错误（1）"}, false, 0},
        {"code 2", R"({"rescode":1,"resdata":{"code":2}})", 200, {"今日奖励已经领取"}, false, 0},
        {"changes", R"({"rescode":1,"resdata":{"changes":[{"propid":220008,"type":3,"startvalue":0,"endvalue":1}]}})",
         200, {}, true, 1},
        {"no changes", R"({"rescode":1,"resdata":{"changes":[]}})", 200, {}, true, 0},
        {"code of the wrong type", R"({"rescode":1,"resdata":{"code":"1","changes":{}}})", 200, {}, true, 0},
        {"refused", R"({"rescode":5,"resmsg":"活动未开始"})", 200, {"活动未开始(5)"}, false, 0},
        {"not json", "oops", 200, {}, false, 0},
        {"failed transfer", "", 502, {}, false, 0},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene drops the popup that an earlier case left claimed. The end time 1 in the
        // "changes" reply is long past, so that entry could not make a later case start as claimed
        // either.
        build_scene();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        http_.serve("/rule", c.body, "application/json", c.status);
        // The server and its log last for the whole test, so the request is counted from here and
        // not from zero.
        const size_t sent_before = http_.requests("/rule").size();
        UIOfficial* popup = open();
        ASSERT_FALSE(claimed_shown(popup));
        ASSERT_TRUE(tap(popup->get_claim()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(claimed_shown(popup), c.claimed);
        EXPECT_EQ(class_global_web_data::award_calls().size(), c.awards);
        // Holds for each row, failures included: whatever the reply, the button can be used again
        // and the claim is no longer running.
        EXPECT_TRUE(popup->get_claim()->isTouchEnabled());
        EXPECT_FALSE(popup->is_claiming());
        const auto sent = http_.requests("/rule");
        ASSERT_EQ(sent.size(), sent_before + 1);
        EXPECT_EQ(sent.back().query, "propid=220008&type=1&p3=0&p4=0&target=0");
    }
}

TEST_F(Official, TwoQuickTapsSendOneRequest) {
    // The delay keeps the first request in flight while the second tap comes.
    http_.serveDelayed("/rule", std::chrono::milliseconds(200), R"({"rescode":1,"resdata":{"code":2}})");
    UIOfficial* popup = open();
    ASSERT_TRUE(tap(popup->get_claim()));
    EXPECT_TRUE(popup->is_claiming());
    // The result is ignored, since it does not matter whether the button refuses the touch or the
    // popup drops it; the hit count decides.
    tap(popup->get_claim());
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/rule"), 1u);
    EXPECT_FALSE(popup->is_claiming());
    // Code 2 leaves the claim button showing, so a third tap is possible. It must send a second
    // request, which proves that the guard ends with the reply.
    ASSERT_TRUE(tap(popup->get_claim()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/rule"), 2u);
}

TEST_F(Official, AClaimedEntryKeepsThePictureAtTheNextShowing) {
    // SetUp gave the server clock the device time, so this end is still an hour ahead when the
    // popup is shown again.
    const int64_t midnight = device_now() + 3600;
    http_.serve("/rule",
                R"({"rescode":1,"resdata":{"changes":[{"propid":220008,"type":3,"startvalue":0,"endvalue":)" +
                    std::to_string(midnight) + "}]}}",
                "application/json");
    UIOfficial* popup = open();
    ASSERT_TRUE(tap(popup->get_claim()));
    ASSERT_TRUE(testkit::settle());
    ASSERT_TRUE(claimed_shown(popup));
    popup->setVisible(false);
    advance(0.3);
    // The popup is the same object, but a showing takes its state from prop 220008, so the picture
    // stays only if the reply's end time reached that entry.
    EXPECT_EQ(open(), popup);
    EXPECT_TRUE(claimed_shown(popup));
}

}  // namespace
}  // namespace notice_test
