// Sample offers taken from the bundled web server, as the player does it,
// and what the popup shows afterwards: the fortune draw's day's purchase
// ("pay:3087", bought with ingots) turns the pot into the day's prize,
// buying the full piggy bank's tier shows the emptied bank of the next
// tier, and the growth fund's claim shows the claimed levels' awards.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/activity/UIOracleNew.h"
#include "features/shop/UISimpleShop.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/welfare/UIGrowthFundItem.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace rewards_test {
namespace {

struct_product_data sample_product(const std::string& id, const std::string& alias, int32_t price) {
    struct_product_data p;
    p.id = id;
    p.alias = alias;
    p.price = price;
    p.type = 3;
    return p;
}

class OffersRoad : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        if (HasFatalFailure()) return;
        testkit::install_sample_packages(folder_, {"5000"});  // the reward's prop pictures
        // The server's clock: the sample props are timed from its start.
        g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
        // The sample configuration's products of these offers.
        g()->products = {sample_product("3087", "oracle_1", 1), sample_product("5106", "pig_6", 6)};
        start_web_server();
        g()->request_user_data();
        ASSERT_TRUE(settle());
        ASSERT_EQ(g()->get_self_ingot(), 60);
    }
    // Confirms the ingot purchase's box and lets the purchase and the
    // reloads it brings run; the reward popup then shows the gold gained,
    // and is closed.
    static void confirm_purchase(int32_t gained_gold) {
        const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        testkit::press_ok(boxes[0]);
        ASSERT_TRUE(settle());
        UIAward* award = UIAward::Instance();
        ASSERT_NE(award, nullptr);
        EXPECT_TRUE(award->isVisible());
        EXPECT_EQ(award->get_award_data().props, (std::map<int32_t, int32_t>{{1, gained_gold}}));
        award->setVisible(false);
        engine::testing::advance(0.5);
    }
};

TEST_F(OffersRoad, TheDaysFortuneBoughtShowsTheDaysPrize) {
    UIOracleNew::ShowOracleNew();
    oracle_popup* popup = UIOracleNew::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(settle());
    // The draw: the sample server's first level is 1, the low one.
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_ask_button()));
    ASSERT_TRUE(settle());
    engine::testing::advance(1.6);
    ASSERT_TRUE(popup->get_result_panel()->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
    drain_bus();
    ASSERT_EQ(posted(), std::vector<std::string>{oracle_popup::kBuyTask});
    // The lobby's reading of "pay:3087": the product of the local list, paid at once.
    const int64_t gold = g()->get_self_gold();
    UISimpleShop::ShowSimpleShopWithID("3087", "", true);
    engine::testing::advance(0.3);
    confirm_purchase(2500);
    EXPECT_EQ(g()->get_self_gold(), gold + 2500);
    EXPECT_EQ(g()->get_self_ingot(), 50);
    // The day's purchase is done: the prize instead of the draw button.
    UIOracleNew::ShowOracleNew();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popup->get_ask_button()->isVisible());
    EXPECT_EQ(popup->get_prize_amount()->getString(), "2500金币");
    EXPECT_TRUE(popup->get_prize_panel()->isVisible());
    EXPECT_EQ(popup->get_count_label()->getString(), "1");
    EXPECT_EQ(popup->get_pot_movement(), "huode_xiao");
    engine::testing::advance(0.5);
    EXPECT_GT(save_shot("fortune_bought").size(), 1000u);
}

TEST_F(OffersRoad, TheBanksTierBoughtEmptiesTheBank) {
    UIMoneyBoxNew::ShowMoneyNewBox();
    ASSERT_TRUE(settle());
    UIMoneyBoxNew* popup = dynamic_cast<UIMoneyBoxNew*>(UIMoneyBoxNew::Instance());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_amount_label()->getString(), "5000金币/5000金币");
    ASSERT_TRUE(popup->get_buy_button()->isVisible());
    const int64_t gold = g()->get_self_gold();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
    engine::testing::advance(0.3);
    confirm_purchase(5000);
    EXPECT_EQ(g()->get_self_gold(), gold + 5000);
    EXPECT_EQ(g()->get_self_ingot(), 0);
    // The emptied bank of the next tier, to be filled again.
    EXPECT_EQ(popup->get_amount_label()->getString(), "0金币/12000金币");
    EXPECT_EQ(popup->get_hint_label()->getString(), "再累积12000金币即可开启");
    EXPECT_FALSE(popup->get_buy_button()->isVisible());
    EXPECT_EQ(popup->get_tiers_bought(), 1);
    engine::testing::advance(0.5);
    EXPECT_GT(save_shot("bank_emptied").size(), 1000u);
}

TEST_F(OffersRoad, TheGrowthFundsClaimShowsTheLevelsAwards) {
    // demo1: level 12, the low tier claimed to level 10; levels 11 and 12
    // of the first period give 11000 and 12000 gold.
    UIGrowthFund::ShowGrowthFund();
    ASSERT_TRUE(settle());
    UIGrowthFund* popup = UIGrowthFund::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_level(), 12);
    ASSERT_GE(popup->get_rows().size(), 12u);
    UIGrowthFundItem* row = popup->get_rows()[11];
    ASSERT_TRUE(row->get_claim_all_button()->isVisible());
    ASSERT_FALSE(row->get_low().stamp->isVisible());
    const int64_t gold = g()->get_self_gold();
    row->on_btn_ok(row->get_claim_all_button(), engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(settle());
    UIAward* award = UIAward::Instance();
    ASSERT_NE(award, nullptr);
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->get_award_data().props, (std::map<int32_t, int32_t>{{1, 23000}}));
    EXPECT_EQ(g()->get_self_gold(), gold + 23000);
    engine::testing::advance(0.5);
    EXPECT_GT(save_shot("growthfund_claimed").size(), 1000u);
    // Both levels are claimed: stamped, and no claim button is left.
    for (UIGrowthFundItem* claimed : {popup->get_rows()[10], row}) EXPECT_TRUE(claimed->get_low().stamp->isVisible());
    EXPECT_FALSE(row->get_claim_all_button()->isVisible());
    EXPECT_FALSE(row->get_claim_button()->isVisible());
}

}  // namespace
}  // namespace rewards_test
