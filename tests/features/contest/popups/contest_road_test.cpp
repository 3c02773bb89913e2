// The contest road against the bundled web server and its sample data: the
// sample player (user 10001) opens the contest view, signs up for the
// contest that starts when full through its detail popup ("报名成功"), sees
// the row signed up after the refresh, and enters the started contest's
// room from its row.
#include <ctime>

#include "contest_fixture.h"
#include "core/own_props.h"
#include "features/contest/UIContest.h"
#include "features/contest/UIContestDetails.h"
#include "kit/popup_fixture.h"

namespace contest_test {
namespace {

class ContestRoad : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // The sample configuration's addresses lead to the server, under
        // the sample player's login.
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        g()->self_user_data = struct_global_user_data();
        web_.log_in(10001, "s3cr3t");
        g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
        g()->props().entries().clear();
        g()->set_prop_value_by_id(1, 250000);
        modules(0xFFFFFFFF);
    }
    void TearDown() override {
        testkit::settle();
        web_.stop();
        g()->self_user_data = struct_global_user_data();
        ContestTest::TearDown();
    }
    UIContestItem* row_of(UIContest* view, int id) const {
        for (UIContestItem* row : view->get_items()) {
            if (row->get_contest().id == id) return row;
        }
        return nullptr;
    }
    testkit::sample_web web_;
};

TEST_F(ContestRoad, SignUpAndEnterTheStartedContest) {
    UIContest* view = UIContest::create();
    ASSERT_NE(view, nullptr);
    // The lobby hangs its views on the main root, under the popups.
    UIBaseView::main_root()->addChild(view);
    view->setVisible(true);
    view->enter();
    ASSERT_TRUE(testkit::frames_until([&] { return view->get_items().size() == 4; }));
    ASSERT_NE(row_of(view, 1), nullptr);
    EXPECT_TRUE(row_of(view, 1)->get_sign()->isVisible());
    EXPECT_EQ(row_of(view, 5), nullptr) << "the hidden sample contest";

    ASSERT_TRUE(tap(row_of(view, 1)->get_sign()));
    UIContestDetails* details = UIContestDetails::Current();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(testkit::frames_until([&] { return details->get_sign()->isVisible(); }));
    EXPECT_EQ(details->get_status_text().find("已报名<color value=0xfffffd5d>7人"), 0u);
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(details->get_sign()));
    ASSERT_TRUE(testkit::frames_until([] { return !testkit::toast_texts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"报名成功"});
    // The popup's status and the view's rows follow the sign-up.
    ASSERT_TRUE(testkit::frames_until([&] { return details->get_status().applied; }));
    EXPECT_EQ(details->get_status().apply_count, 8);
    ASSERT_TRUE(testkit::frames_until([&] { return row_of(view, 1) != nullptr && row_of(view, 1)->get_status().applied; }));
    EXPECT_EQ(row_of(view, 1)->get_stamp(), "status_alsign.png");
    details->setVisible(false);
    advance(0.3);

    tasks_.texts.clear();
    ASSERT_TRUE(tap(row_of(view, 4)->get_enter()));
    advance(0.1);
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106601"});
    view->leave();
}

}  // namespace
}  // namespace contest_test
