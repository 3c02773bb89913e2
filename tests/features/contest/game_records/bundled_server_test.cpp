// The records road against the bundled web server's sample data: demo1's
// twelve games from the node panel's record button, the players of a game
// with the own player first, and an accepted collusion report.
#include "features/contest/popups/contest_fixture.h"
#include "core/web_api.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRecordDetails.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "web_server.h"

namespace contest_test {
namespace {

constexpr uint32_t kDemo1 = 10001;

class BundledRecords : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // The sample configuration's addresses lead to the server, under
        // demo1's login.
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        web_.log_in(kDemo1, "s3cr3t");
    }
    void TearDown() override {
        testkit::settle();
        web_.stop();
        g()->self_user_data = struct_global_user_data();
        ContestTest::TearDown();
    }
    testkit::sample_web web_;
};

TEST_F(BundledRecords, Demo1sGamesPlayersAndReport) {
    for (int id : {web_api::kGameRecord, web_api::kRecordDetails, web_api::kReportPlayer}) {
        ASSERT_EQ(g()->url_map[id].rfind(web_->api_base() + "/mobile/", 0), 0u)
            << "the sample configuration lists " << id << ": " << g()->url_map[id];
    }
    UIGameRecord::ShowRecord(106);
    ASSERT_TRUE(testkit::settle());
    advance(0.4);
    UIGameRecord* view = UIGameRecord::Instance();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->get_rows().size(), 12u) << "more than the ten pooled rows";
    EXPECT_TRUE(view->get_pool().empty());
    bool friend_room = false;
    bool wide_gold = false;
    for (const UIGameRecordItem* row : view->get_rows()) {
        friend_room = friend_room || row->get_data().is_friend;
        wide_gold = wide_gold || row->get_amount()->getString() == "+5000000000";
    }
    EXPECT_TRUE(friend_room);
    EXPECT_TRUE(wide_gold);
    save_shot("game_records_demo1");

    // The second game lists the own player last; the popup shows it first.
    ASSERT_TRUE(tap(view->get_rows()[1]));
    ASSERT_TRUE(testkit::settle());
    advance(0.2);
    UIRecordDetails* details = UIRecordDetails::Instance();
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->get_rows().size(), 4u);
    const UIDetailsItem* top = nullptr;
    for (const UIDetailsItem* row : details->get_rows()) {
        if (top == nullptr || row->getPositionY() > top->getPositionY()) top = row;
    }
    EXPECT_EQ(top->get_data().userid, static_cast<int>(kDemo1));
    EXPECT_EQ(top->get_nickname()->getString(), "演示玩家一");

    ASSERT_TRUE(tap(details->get_report()));
    advance(0.2);
    int ticked = 0;
    for (UIDetailsItem* row : details->get_rows()) {
        if (row->is_own() || ticked == 2) continue;
        ASSERT_TRUE(tap(row->get_tick_box()));
        ++ticked;
    }
    ASSERT_TRUE(tap(details->get_ok()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"举报成功，我们会尽快核实处理"});
    EXPECT_TRUE(details->get_report()->isVisible());
    save_shot("record_details_demo1");
}

}  // namespace
}  // namespace contest_test
