// The records road against the bundled web server's sample data: demo1's
// twelve games from the node panel's record button, the players of a game
// with the own player first, and an accepted collusion report.
#include <fstream>
#include <iterator>
#include <memory>

#include "features/contest/popups/contest_fixture.h"
#include "core/tools_json.h"
#include "core/web_api.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRecordDetails.h"
#include "kit/shown_views.h"
#include "kit/web_session.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "web_server.h"

namespace contest_test {
namespace {

constexpr uint32_t kDemo1 = 10001;
const char* const kSampleBase = "http://127.0.0.1:8080";

class BundledRecords : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        devserver::WebServerOptions options;
        options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        options.api_port = 0;
        options.package_port = -1;
        options.https_port = -1;
        options.keep_alive_requests = 1;
        server_ = std::make_unique<devserver::WebServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
        Json::Value config;
        ASSERT_TRUE(parse_json_text(
            testkit_read(std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json"), config));
        for (const Json::Value& entry : config["http_address"]) {
            const int id = entry["id"].asInt();
            if (id < web_api::kGameRecord || id > web_api::kReportPlayer) continue;
            std::string address = entry["address"].asString();
            address = server_->api_base() + address.substr(std::string(kSampleBase).size());
            g()->url_map[id] = address;
        }
        g()->self_user_data.user_id = kDemo1;
        g()->self_user_data.session = "s3cr3t";
        testkit::log_in_client(*server_);
    }
    void TearDown() override {
        settle_http();
        if (server_) server_->stop();
        g()->self_user_data = struct_global_user_data();
        ContestTest::TearDown();
    }
    static std::string testkit_read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<devserver::WebServer> server_;
};

TEST_F(BundledRecords, Demo1sGamesPlayersAndReport) {
    ASSERT_EQ(g()->url_map.size(), 3u) << "the sample configuration lists 119, 120 and 121";
    UIGameRecord::ShowRecord(106);
    ASSERT_TRUE(settle_http());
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
    ASSERT_TRUE(settle_http());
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
    ASSERT_TRUE(settle_http());
    EXPECT_EQ(toasts(), std::vector<std::string>{"举报成功，我们会尽快核实处理"});
    EXPECT_TRUE(details->get_report()->isVisible());
    save_shot("record_details_demo1");
}

}  // namespace
}  // namespace contest_test
