// The exchange pages against the bundled web server on a free loopback port
// with its sample data: the draw records of a prize (106) and the own loot
// records (134) from the treasure-hunt sample periods, the invitation reward
// of the rule route (147, rule 220003) from group props 220002 and 220003,
// the order history (26) with a redeemed prize first, the sample catalogue
// (107) in four categories, and the feedback page that the sample
// configuration's "feedbackurl" names.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "centre_fixture.h"
#include "core/web_api.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UIExchangeProp.h"
#include "features/exchange/UIExchangeRecord.h"
#include "features/exchange/UILootRecord.h"
#include "features/exchange/UITreasureRecord.h"
#include "kit/popup_fixture.h"
#include "kit/web_session.h"
#include "ui/kit/UILabelEx.h"
#include "web/UIWebImage.h"
#include "web_server.h"
#include "web_server_state.h"

namespace exchange_centre_test {
namespace {

constexpr uint32_t kDemo1 = 10001;
constexpr char kSession[] = "s";
// The sample lane of the prize 21 ("喇叭礼包") and the fixed periods of
// prize 32 (one drawing, one drawn).
constexpr int kLanePrize = 21;
constexpr int kFixedPrize = 32;
constexpr int64_t kRoundSeconds = 180;
constexpr int64_t kDrawSeconds = 10;

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class BundledRoutes : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        // The sample configuration's addresses lead to the server, under
        // demo1's login.
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        web_.log_in(kDemo1, kSession);
    }
    void TearDown() override {
        testkit::settle();
        // demo1 stays the own user, as before this server: the web data
        // service drops the lists it holds when the user changes, and the
        // centre tests after this one fill those lists by hand.
        web_.stop();
        CentreTest::TearDown();
    }
    Json::Value get(const std::string& path_and_query) {
        httplib::Client client("127.0.0.1", web_->api_port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        auto result = client.Get(testkit::with_session(path_and_query, kSession).c_str());
        Json::Value out;
        if (!result || result->status != 200 || !parse_json_text(result->body, out)) return Json::Value();
        return out;
    }
    // The sample lanes started rounds full rounds ago, so that their
    // earlier periods are drawn.
    void age_the_lanes(int64_t rounds) {
        Json::Value document = web_->state().document(kDemo1, "treasure");
        document["first_start"] = Json::Int64(static_cast<int64_t>(std::time(nullptr)) -
                                              rounds * (kRoundSeconds + kDrawSeconds) - kRoundSeconds / 2);
        web_->state().set_document(kDemo1, "treasure", document);
    }

    testkit::sample_web web_;
};

TEST_F(BundledRoutes, DrawRecordsOfAPrizeFromTheSamplePeriods) {
    UITreasureRecord* page = UITreasureRecord::create();
    ASSERT_NE(page, nullptr);
    root_->addChild(page);
    struct row {
        int prize;
        int64_t rounds;  // lane rounds already run (-1: the lanes as sampled)
        size_t rows;
        const char* winner;
        float inner;
    };
    // Prize 32: its fixed periods, one drawing and one drawn (won by demo3);
    // prize 21: its lane, a running period and the drawn ones before it, ten
    // entries asked for.
    const row rows[] = {{kFixedPrize, -1, 1, "演示玩家三", 430}, {kLanePrize, -1, 0, "", 430},
                        {kLanePrize, 3, 3, "演示玩家二", 430}, {kLanePrize, 12, 9, "演示玩家二", 900}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.prize) + " " + std::to_string(r.rounds));
        if (r.rounds >= 0) age_the_lanes(r.rounds);
        page->set_exchange_id(r.prize);
        page->on_item_enter(0);
        ASSERT_TRUE(testkit::settle());
        EXPECT_TRUE(toasts().empty());
        ASSERT_EQ(page->get_rows().size(), r.rows);
        EXPECT_EQ(page->get_list()->getInnerContainerSize().height, r.inner);
        if (r.rows == 0) continue;
        UITreasureRecordItem* first = page->get_rows()[0];
        EXPECT_TRUE(first->get_face()->isVisible());
        EXPECT_FALSE(first->get_middle_picture()->isVisible());
        EXPECT_EQ(first->get_nickname()->getString(), r.winner);
    }
    // The lane's newest drawn period first: period 12 of twelve drawn.
    EXPECT_EQ(page->get_rows()[0]->get_period()->getString(), loot_records::period_text(12));
    EXPECT_EQ(page->get_rows()[0]->get_right_name()->getString(), "喇叭礼包");
}

TEST_F(BundledRoutes, LootRecordsOfTheOwnStakesAndTheSampleHistory) {
    UILootRecord::ShowLootRecord();
    ASSERT_TRUE(testkit::settle());
    UILootRecord* popup = UILootRecord::Instance();
    ASSERT_NE(popup, nullptr);
    // The sample history: won by demo1, won by demo2, not known; its drawing
    // period is left out.
    const auto results = [&] {
        std::vector<std::string> out;
        for (UILootRecordItem* row : popup->get_rows()) {
            const std::string& file = row->get_result_file();
            out.push_back(file.substr(file.rfind('/') + 1) + " " + row->get_puts()->getString());
        }
        return out;
    };
    EXPECT_EQ(results(), (std::vector<std::string>{"img_award.png 3次", "img_unaward.png 1次", "img_unopen.png 2次"}));
    EXPECT_EQ(popup->get_rows()[0]->get_name()->getString(), "幸运喇叭");

    // Stakes on the drawn sample period 9003 (won by demo3) come first.
    Json::Value stakes(Json::objectValue);
    stakes["puts"]["9003"] = 4;
    web_->state().set_document(kDemo1, "treasurestakes", stakes);
    UILootRecord::ShowLootRecord();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(results(), (std::vector<std::string>{"img_unaward.png 4次", "img_award.png 3次", "img_unaward.png 1次",
                                                   "img_unopen.png 2次"}));
    EXPECT_EQ(popup->get_rows()[0]->get_period()->getString(), loot_records::period_text(6));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(BundledRoutes, TheInvitationRewardFromTheGroupProps) {
    // demo1's sample: three players invited, one reward claimed.
    g()->set_group_prop_data(220002, 3, 0, 0);
    g()->set_group_prop_data(220003, 1, 0, 0);
    g()->set_group_prop_data(1061, 8, 0, 0);
    UIExchangeActive* page = UIExchangeActive::create();
    ASSERT_NE(page, nullptr);
    root_->addChild(page);
    page->on_item_enter(0);
    const UIExchangeActive::task_row& invite = page->get_invite_row();
    EXPECT_EQ(invite.text->getString(), "成功邀请玩家进入游戏 2/1人(不限次数)");
    ASSERT_TRUE(invite.claim->isTouchEnabled());

    struct step {
        const char* text;
        bool touchable;
        int64_t tickets;
    };
    for (const step& s : {step{"成功邀请玩家进入游戏 1/1人(不限次数)", true, 18},
                          step{"成功邀请玩家进入游戏 0/1人(不限次数)", false, 28}}) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(tap(invite.claim));
        ASSERT_TRUE(testkit::frames_until([&] { return invite.text->getString() == s.text; }));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(invite.claim->isTouchEnabled(), s.touchable);
        EXPECT_EQ(g()->get_group_prop_value_by_id(1061), s.tickets);
    }
    EXPECT_TRUE(toasts().empty());
    // Nothing left to claim: the server answers code 18.
    page->on_btn_task_rule(invite.claim, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"邀请好友不足，请继续加油！"});
    EXPECT_EQ(g()->get_group_prop_value_by_id(220003), 3);
}

TEST_F(BundledRoutes, TheOrderHistoryListsARedeemedPrizeFirst) {
    const Json::Value redeemed = get("/mobile/exchangeredeem.php?exchangeid=711&showtype=1&userid=10001");
    ASSERT_EQ(redeemed["rescode"].asInt(), 1) << redeemed.toStyledString();
    UIExchangeRecord* page = UIExchangeRecord::create();
    ASSERT_NE(page, nullptr);
    root_->addChild(page);
    page->on_item_enter(0);
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(page->get_rows().size(), 7u);
    const UIExchangeRecordItem* first = page->get_rows()[0];
    EXPECT_EQ(first->get_name()->getString(), "记牌器三天");
    EXPECT_EQ(first->get_status()->getString(), "已经发放");
    EXPECT_EQ(first->get_order()->getString().substr(0, 2), "EX");
    EXPECT_EQ(first->get_time()->getString().size(), 16u);  // "YYYY-MM-DD HH:MM"
    EXPECT_EQ(page->get_rows()[1]->get_name()->getString(), "话费10元");

    // Pages of the whole list.
    const Json::Value second_page = get("/mobile/exchangerecord.php?pageno=2&pagesize=3&userid=10001");
    ASSERT_EQ(second_page["resdata"]["list"].size(), 3u);
    EXPECT_EQ(second_page["resdata"]["list"][0]["fund_name"].asString(), "小喇叭x5");
    EXPECT_EQ(get("/mobile/exchangerecord.php?pageno=9&pagesize=3&userid=10001")["resdata"]["list"].size(), 0u);
}

TEST_F(BundledRoutes, TheSampleCatalogueScrollsThroughFourCategories) {
    web()->request_exchange_data();
    ASSERT_TRUE(testkit::frames_until([] { return web()->exchange_list.size() == 15; }));
    ASSERT_TRUE(testkit::settle());
    UIExchangeProp* page = UIExchangeProp::create();
    ASSERT_NE(page, nullptr);
    root_->addChild(page);
    page->reload_data();
    std::vector<int> types;
    std::vector<float> heights;
    for (UIExchangePropPanel* panel : page->get_panels()) {
        types.push_back(panel->get_panel_type());
        heights.push_back(panel->getSize().height);
    }
    // Game props first (no title), then phone credit, the seven digital
    // prizes in three rows, and the everyday goods.
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(heights, (std::vector<float>{270, 310, 830, 310}));
    EXPECT_EQ(page->get_panels()[2]->get_exchange_count(), 7);
}

TEST_F(BundledRoutes, TheFeedbackAddressIsTheCustomerServicePage) {
    httplib::Client client("127.0.0.1", web_->api_port());
    auto page = client.Get("/mobile/feedback.php?kindid=1&userid=10001&session=s");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(ends_with(page->get_header_value("Content-Type"), "charset=utf-8"));
    EXPECT_NE(page->body.find("客服"), std::string::npos);
}

}  // namespace
}  // namespace exchange_centre_test
