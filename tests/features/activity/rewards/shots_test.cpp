// Pictures of the cornucopia mid-roll and of the fortune draw's result
// panel, for a person to look at, under build/tests/features/activity/rewards/shots/
// (the full piggy bank is money_box_test's). Each must differ from the other.
#include <string>

#include "features/activity/rewards/rewards_fixture.h"
#include "core/web_api.h"
#include "features/activity/UICornucopia.h"
#include "features/activity/UIOracle.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UICustomRoll.h"

namespace rewards_test {
namespace {

// A bound of real time for a reply on the loopback.
constexpr int kReplyWaitMs = 10000;

const char* const kPoolOneState =
    R"({"rescode":1,"resmsg":"","resdata":{"changes":[{"propid":220012,"type":1,"startvalue":0,"endvalue":250},)"
    R"({"propid":220018,"type":1,"startvalue":0,"endvalue":0}]}})";
const char* const kPoolOneDraw =
    R"({"rescode":1,"resmsg":"","resdata":{"code":0,"changes":[)"
    R"({"propid":220012,"type":1,"startvalue":250,"endvalue":347}]}})";

class Shots : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        ASSERT_TRUE(server_.started());
        server_.route("GET", "/rule", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 200;
            response.set_content(request.get_param_value("type") == "3" ? kPoolOneState : kPoolOneDraw, "text/plain");
        });
        server_.serve("/oracle", R"({"rescode":1,"resmsg":"","resdata":{"level":1}})");
        g()->url_map[web_api::kRule] =
            server_.url("/rule") + "?propid={PROPID}&type={TYPE}&param3={PARAM3}&param4={PARAM4}&target={TARGET}";
        g()->url_map[web_api::kOracleDraw] = server_.url("/oracle");
    }

    void TearDown() override {
        server_.stop();
        RewardsTest::TearDown();
    }

    testkit::HttpTestServer server_;
};

TEST_F(Shots, TheCornucopiaMidRollAndTheFortuneDrawsResult) {
    UICornucopia::ShowCornucopia(nullptr);
    ASSERT_TRUE(settle());
    UICornucopia* cornucopia = UICornucopia::Current();
    ASSERT_NE(cornucopia, nullptr);
    ASSERT_TRUE(cornucopia->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(cornucopia->get_again_button()));
    ASSERT_TRUE(settle());
    engine::testing::advance(0.6);
    ASSERT_EQ(cornucopia->get_roller(0)->get_cur_status(), UICustomRoll::kRolling);
    ASSERT_NE(cornucopia->get_armature(1)->get_armature(), nullptr);
    const std::string rolling = save_shot("cornucopia_rolling");
    cornucopia->setVisible(false);
    engine::testing::advance(1.0);

    UIOracle::ShowOracle();
    UIOracle* oracle = UIOracle::Instance();
    ASSERT_NE(oracle, nullptr);
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::tapWidget(oracle->get_ask_button()));
    // The draw's reply is taken without running frames, so that it lands
    // before the 1.5 s check however long the loopback takes.
    ASSERT_TRUE(testkit::queued_work_until(testkit::web_idle, kReplyWaitMs));
    engine::testing::advance(2.0);
    ASSERT_TRUE(oracle->get_result_panel()->isVisible());
    ASSERT_NE(oracle->get_result_pot()->get_armature(), nullptr);
    // The result panel's pot and buttons sit on the screen, the pot at its centre.
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(oracle->get_result_pot()->getWorldPosition(), engine::Vec2(screen.width / 2, screen.height / 2));
    for (engine::ui::Widget* w : {static_cast<engine::ui::Widget*>(oracle->get_result_close()),
                                  static_cast<engine::ui::Widget*>(oracle->get_ask_again_button()),
                                  static_cast<engine::ui::Widget*>(oracle->get_buy_button())}) {
        const engine::Vec2 at = w->getWorldPosition();
        EXPECT_TRUE(at.x > 0 && at.x < screen.width && at.y > 0 && at.y < screen.height) << at.x << ", " << at.y;
    }
    const std::string result = save_shot("oracle_result");

    EXPECT_GT(rolling.size(), 1000u);
    EXPECT_GT(result.size(), 1000u);
    EXPECT_NE(rolling, result);
}

}  // namespace
}  // namespace rewards_test
