// The order history: rows by the number of orders, the reuse of hidden rows,
// the status texts and colours, the request, and each failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "centre_fixture.h"
#include "core/web_api.h"
#include "engine/ui/scroll_view.h"
#include "features/exchange/UIExchangeRecord.h"
#include "kit/popup_fixture.h"

namespace exchange_centre_test {
namespace {

std::string orders_reply(int count, int status = 1) {
    Json::Value root(Json::objectValue);
    root["rescode"] = 1;
    root["resmsg"] = "ok";
    root["resdata"]["list"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value order(Json::objectValue);
        order["create_time"] = "2026-12-2" + std::to_string(i % 10) + " 10:00";
        order["fund_name"] = "奖品" + std::to_string(i);
        order["order_no"] = "NO" + std::to_string(i);
        order["status"] = status;
        root["resdata"]["list"].append(order);
    }
    return hall_json::write_compact(root, true);
}

class RecordTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        set_url(web_api::kExchangeRecord, "/orders?page={PAGENO}&size={PAGESIZE}");
        page_ = UIExchangeRecord::create();
        ASSERT_NE(page_, nullptr);
        root_->addChild(page_);
    }
    void enter(const std::string& reply) {
        http_.serve("/orders", reply);
        page_->on_item_enter(0);
        ASSERT_TRUE(testkit::settle());
    }
    std::vector<UIExchangeRecordItem*> visible_rows() const {
        std::vector<UIExchangeRecordItem*> out;
        for (UIExchangeRecordItem* row : page_->get_rows()) {
            if (row->isVisible()) out.push_back(row);
        }
        return out;
    }
    UIExchangeRecord* page_ = nullptr;
};

TEST_F(RecordTest, RowsFillTheListAndTheInnerHeight) {
    struct row {
        int orders;
        float inner;
        float first_y;
    };
    for (const row& r : {row{0, 370, 0}, row{7, 370, 345}, row{8, 400, 375}}) {
        SCOPED_TRACE(r.orders);
        enter(orders_reply(r.orders));
        EXPECT_EQ(visible_rows().size(), static_cast<size_t>(r.orders));
        EXPECT_EQ(page_->get_list()->getInnerContainerSize().height, r.inner);
        EXPECT_EQ(page_->get_hint()->isVisible(), r.orders == 0);
        if (r.orders == 0) continue;
        EXPECT_EQ(page_->get_rows()[0]->getPosition(), engine::Vec2(348, r.first_y));
        EXPECT_EQ(page_->get_rows()[1]->getPosition().y, r.first_y - 50);
        EXPECT_NE(page_->get_rows()[0]->get_picture().find("record_back_0.png"), std::string::npos);
        EXPECT_NE(page_->get_rows()[1]->get_picture().find("record_back_1.png"), std::string::npos);
        EXPECT_EQ(page_->get_rows()[0]->get_name()->getString(), "奖品0");
        EXPECT_EQ(page_->get_rows()[0]->get_order()->getString(), "NO0");
    }
    ASSERT_FALSE(http_.requests("/orders").empty());
    EXPECT_EQ(http_.requests("/orders").back().query, "page=1&size=100");
}

TEST_F(RecordTest, ALaterShorterListReusesRowsAndKeepsTheRestHidden) {
    enter(orders_reply(10));
    const std::vector<UIExchangeRecordItem*> first = page_->get_rows();
    enter(orders_reply(4));
    ASSERT_EQ(page_->get_rows().size(), 4u);
    EXPECT_EQ(page_->get_spares().size(), 6u);
    for (UIExchangeRecordItem* spare : page_->get_spares()) EXPECT_FALSE(spare->isVisible());
    for (UIExchangeRecordItem* row : page_->get_rows()) {
        EXPECT_NE(std::find(first.begin(), first.end(), row), first.end());
    }
}

TEST_F(RecordTest, StatusTextsAndColours) {
    struct row {
        int status;
        const char* text;
        engine::Color3B colour;
    };
    const row rows[] = {{1, "等待审核", {54, 131, 226}}, {2, "已经发放", {39, 199, 99}}, {4, "发放失败", {216, 37, 8}},
                        {8, "驳回审核", {216, 37, 8}},   {16, "订单处理中", {54, 131, 226}}, {3, "处理中", {54, 131, 226}},
                        {0, "处理中", {54, 131, 226}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.status);
        enter(orders_reply(1, r.status));
        ASSERT_EQ(visible_rows().size(), 1u);
        EXPECT_EQ(visible_rows()[0]->get_status()->getString(), r.text);
        EXPECT_EQ(visible_rows()[0]->get_status()->getColor(), r.colour);
    }
}

TEST_F(RecordTest, FailuresToastAndKeepTheRows) {
    enter(orders_reply(3));
    struct row {
        std::string body;
        bool stop;
        const char* toast;
    };
    const row rows[] = {{"not json", false, "解析兑换数据失败"},
                        {R"({"rescode":5,"resmsg":"忙"})", false, "忙(5)"},
                        {"", true, "获取兑换数据失败,请稍后再试"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.toast);
        UIHinting::clear_shown();
        if (r.stop) {
            http_.stop();
            page_->on_item_enter(0);
            ASSERT_TRUE(testkit::settle());
        } else {
            enter(r.body);
        }
        EXPECT_EQ(toasts(), std::vector<std::string>{r.toast});
        EXPECT_EQ(visible_rows().size(), 3u);
        EXPECT_FALSE(page_->get_hint()->isVisible());
    }
}

}  // namespace
}  // namespace exchange_centre_test

namespace exchange_centre_test {
namespace {

// The bundled web server's sample orders: one of every processing state.
TEST_F(RecordTest, TheBundledServerListsItsSampleOrders) {
    const struct_global_user_data self = g()->self_user_data;
    testkit::sample_web web;
    std::string error;
    ASSERT_TRUE(web.start(error)) << error;
    web.log_in(10001);
    page_->on_item_enter(0);
    ASSERT_TRUE(testkit::settle());
    std::vector<std::string> states;
    for (UIExchangeRecordItem* row : visible_rows()) states.push_back(row->get_status()->getString());
    EXPECT_EQ(states, (std::vector<std::string>{"订单处理中", "等待审核", "已经发放", "发放失败", "驳回审核", "处理中"}));
    web.stop();
    g()->self_user_data = self;
}

}  // namespace
}  // namespace exchange_centre_test
