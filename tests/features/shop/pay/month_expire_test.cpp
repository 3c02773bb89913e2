// The month-card reminder: the remaining-time text at its bounds, its
// placement, the name and picture of the right, the refresh on a change of
// the own data, and where its buy button leads.
#include "features/shop/UIMonthExpireHint.h"
#include "pay_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIRichText.h"

namespace pay_test {
namespace {

constexpr int32_t kNow = 1800000000;

// Holds the server's clock at kNow, so the time left is simply the expiry minus kNow. It also
// describes one right, 101007, which is sold as the products 3093 and 3094.
class MonthExpire : public PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        testkit::install_sample_packages(folder_, {"5000"});
        g()->set_server_time(kNow);
        struct_status_describe card;
        card.id = 101007;
        card.name = "月卡特权";
        card.prop_use = 2;
        card.props = {3093, 3094};
        g()->status_describes = {card};
    }
    void TearDown() override {
        // The descriptions sit in the shared global data and would otherwise be seen by later
        // tests.
        g()->status_describes.clear();
        PayTest::TearDown();
    }
    static UIMonthExpireHint* hint() { return UIMonthExpireHint::Instance(); }
};

TEST_F(MonthExpire, RemainingTimeAtItsBounds) {
    struct time_case {
        int64_t seconds;
        const char* text;
    };
    // A bound itself still belongs to the smaller unit: 3600 seconds are "60分" and 3601 "1小时",
    // 86400 are "24小时" and 86401 "1天0小时". Parts of a unit are dropped, so 59 seconds give 0
    // minutes.
    const time_case cases[] = {
        {59, "0分"}, {3600, "60分"}, {3601, "1小时"}, {86400, "24小时"}, {86401, "1天0小时"}, {90000, "1天1小时"},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UIMonthExpireHint::remaining_text(c.seconds), c.text);
    }
}

TEST_F(MonthExpire, ShowsTheRightAndFollowsTheOwnData) {
    // One second more than an hour is the smallest value shown in hours.
    g()->set_group_prop_data(101007, 1, kNow - 86400, kNow + 3601);
    UIMonthExpireHint::ShowMonthExpireHint(101007);
    advance(0.3);
    ASSERT_TRUE(hint()->isVisible());
    EXPECT_EQ(hint()->get_time_line(), "剩余时间 <color value=0xfff8dd47>1小时");
    EXPECT_EQ(hint()->get_name_label()->getString(), "月卡特权");
    EXPECT_GT(hint()->get_time_text()->getSize().width, 0);
    // The x position is minus half the text's own width, so it must be worked out again whenever
    // the text changes.
    EXPECT_EQ(hint()->get_time_text()->getPosition(), Vec2(-hint()->get_time_text()->getSize().width / 2, 123));
    save_shot("monthexpire");
    g()->set_group_prop_data(101007, 1, kNow - 86400, kNow + 90000);
    // Changing the data alone is not what the test relies on: this message tells the open popup to
    // read it again. 90000 seconds are one day and one hour.
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    advance(0.1);
    EXPECT_EQ(hint()->get_time_line(), "剩余时间 <color value=0xfff8dd47>1天1小时");
    // A right without an entry changes only the picture.
    hint()->show(101009);
    EXPECT_EQ(hint()->get_time_line(), "剩余时间 <color value=0xfff8dd47>1天1小时");
    hint()->on_btn_close(hint()->get_close_button(), engine::ui::Widget::TouchEventType::ENDED);
    advance(0.3);
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(MonthExpire, BuyLeadsToTheRightsProductOrTheShop) {
    struct buy_case {
        const char* what;
        int right;
        const char* command;
    };
    // The first right has a description, so its first product, 3093, is bought. The second has
    // none and falls back to opening a shop page.
    const buy_case cases[] = {
        {"sold through its first product", 101007, "MSG_DO_TASK|buy:3093"},
        {"no description: the ingot page", 101008, "MSG_DO_TASK|open:3"},
    };
    for (const buy_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIMonthExpireHint::ShowMonthExpireHint(c.right);
        advance(0.3);
        messages.clear();
        ASSERT_TRUE(tap(hint()->get_buy_button()));
        advance(0.1);
        EXPECT_EQ(messages, std::vector<std::string>{c.command});
        // Buying only posts the command; the reminder stays open.
        EXPECT_TRUE(hint()->isVisible());
    }
}

}  // namespace
}  // namespace pay_test
